// The fingerprint of the generation folders the two recovery indexes name: what a write or a
// reset compares to tell whether another running copy changed them since they were captured.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Tamsel::RecoveryFingerprint {

// ValueRules::Hash of one line per named generation (its name and folder stamp) and per entry of
// its folder (its name and the SHA-256 of its bytes, or "directory"), joined with "|". An index
// that cannot be parsed or names no valid generation adds nothing: capturing a damaged folder
// must still work, so that the user can reset it.
std::string Of(const std::string& root, const std::optional<std::vector<unsigned char>>& current,
    const std::optional<std::vector<unsigned char>>& previous);

}
