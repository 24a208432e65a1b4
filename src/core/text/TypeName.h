// The readable names of C++ types, for logs and for failure kinds shown by name.
#pragma once

#include <string>
#include <typeinfo>

namespace Orvane::Core {

// "Tamsel::TamselError": the demangled name, namespaces included; the mangled one when it cannot
// be read.
std::string TypeName(const std::type_info& type);
// "TamselError": the same without its namespaces.
std::string ShortTypeName(const std::type_info& type);

}
