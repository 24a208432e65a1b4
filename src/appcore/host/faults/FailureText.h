// The full text of a failure for logs a developer reads: its kind with namespace, and its message.
#pragma once

#include <exception>
#include <string>

namespace Tamsel::FailureText {


// "Tamsel::TamselError: SCHEMA_DEFINITIONS: …"; for a thrown value that is no std::exception,
// a fixed line saying so. C++ exceptions carry no stack trace, so none is written.
std::string Full(const std::exception_ptr& failure);

}
