// What the window knows of the newest version of a label's history, so that a save need not read
// that version back to compare with it.
#pragma once

#include "core/json/Json.h"

#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

struct KnownVersion {
    // The newest entry's "sha256" when it was known; another copy of the program may append since.
    std::string Sha256;
    // Equal to that version but perhaps for "modifiedAt".
    std::shared_ptr<const Orvane::Core::Json> Document;
    // The hash of the label's file while the file holds that version.
    std::optional<std::string> FileHash;
};

}
