// The families of failure that start-up steps record or pass over, each named once.
#pragma once

#include <exception>

namespace Tamsel::FailureKinds {

// A file or I/O error or an access refusal: the platform's IoError, a standard file-system error or
// a stream's failure.
bool IsFile(const std::exception& failure);

// A library condition: Tamsel::TamselError.
bool IsCoded(const std::exception& failure);

}
