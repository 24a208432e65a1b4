// The readable names of C++ types.
#include "core/text/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Orvane::Core {

// Demangles a type's name through the C++ ABI, falling back to the raw name on failure; the short
// form keeps what follows the last "::".
std::string TypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type)
{
    const std::string name = TypeName(type);
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}
