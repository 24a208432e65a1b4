// The sealing of the marking-code store: documents that hold marking codes are kept only sealed.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace Tamsel {

// Made by the marking-code store, which owns the key and the sealed format.
class CodeVault {
public:
    virtual ~CodeVault() = default;

    // The bytes sealed under the store's key; fails with the store's messages when the key is missing.
    virtual std::vector<unsigned char> Seal(std::span<const unsigned char> bytes) const = 0;
    // Sealed content opened with the store's key, plain content unchanged; a missing key or a
    // damaged seal fails with the store's messages. `path` names the file in those messages.
    virtual std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string& path) const = 0;
};

}
