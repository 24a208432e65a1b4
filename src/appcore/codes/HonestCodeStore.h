// The marking-code store, so far only as far as print runs need it: the key a code is kept by.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

class HonestCodeStore {
public:
    HonestCodeStore() = delete;

    // The GTIN (01) and the serial (21) of a marking code joined by "/"; none when the code is
    // not a GS1 element string that holds both.
    static std::optional<std::string> StoredKey(std::string_view code);
    // Whether the text is already a store key: 14 digits, "/", a serial.
    static bool IsStoredKey(std::string_view text);
};

}
