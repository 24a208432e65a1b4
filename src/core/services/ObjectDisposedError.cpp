// The failure of an operation on an object that has already been disposed.
#include "core/services/ObjectDisposedError.h"

namespace Tamsel {

ObjectDisposedError::ObjectDisposedError(const std::string& objectName)
    : InvalidOperationError("Cannot access a disposed object. Object name: '" + objectName + "'.")
    , objectName_(objectName)
{
}

}
