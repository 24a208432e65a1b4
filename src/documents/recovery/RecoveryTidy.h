// Removal of recovery generations no index refers to any more, and of old preserved index copies.
#pragma once

#include "core/json/JsonFwd.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace Tamsel::RecoveryTidy {

// Deletes the generation folder the index names only when it holds nothing but the index's
// snapshot files, each with its recorded SHA-256. False when the folder is missing or holds
// anything else; the folder is then left as it is.
// `removing` is told each file and the folder just before it goes.
bool RemoveRetired(const std::string& root, const Orvane::Core::Json& index,
    const std::function<void(const std::string& path)>& removing);

// Deletes generation folders other than the kept ones that are empty, at least 7 days old, or
// not among the 30 latest and at least 1 day old, and preserved index copies beyond the 20
// newest that are more than 1 day old. Stops quietly at the first failure: nothing depends on it.
void Tidy(const std::string& root, const std::string& keep, const std::optional<std::string>& alsoKeep,
    std::chrono::system_clock::time_point now);

}
