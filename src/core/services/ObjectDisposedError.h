// The failure of an operation on an object that has already been disposed.
#pragma once

#include "core/services/TamselError.h"

#include <string>

namespace Tamsel {

class ObjectDisposedError : public InvalidOperationError {
public:
    explicit ObjectDisposedError(const std::string& objectName);

    const std::string& ObjectName() const noexcept { return objectName_; }

private:
    std::string objectName_;
};

}
