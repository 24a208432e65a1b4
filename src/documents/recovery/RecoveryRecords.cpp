// The values crash recovery is written from and read back into.
#include "documents/recovery/RecoveryRecords.h"

#include <stdexcept>

namespace Tamsel {

RecoveryDocument::RecoveryDocument(bool hasDocument, CurrentDocument current, std::optional<std::string> path, bool dirty,
    std::optional<std::string> boundHash)
    : hasDocument_(hasDocument)
    , current_(std::move(current))
    , path_(std::move(path))
    , dirty_(dirty)
    , boundHash_(std::move(boundHash))
{
    if (!current_) {
        throw std::invalid_argument("current");
    }
}

}
