// The full text of a failure for logs a developer reads.
#include "appcore/host/FailureText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Tamsel::FailureText {

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so std::free must release it. On failure the
    // mangled name is returned instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string Full(const std::exception_ptr& failure)
{
    if (!failure) {
        return "no failure";
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& described) {
        // typeid on a reference to a polymorphic type gives the dynamic type, so a derived
        // exception is named by its own class.
        return TypeName(typeid(described)) + ": " + described.what();
    } catch (...) {
        return "a thrown value that is no std::exception";
    }
}

}
