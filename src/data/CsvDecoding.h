// The text of CSV bytes: byte-order marks, strict UTF-8 and the code page 1251 fallback.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Orvane::Core {
class OperationAccounting;
}

namespace Tamsel {

struct CsvText {
    std::u16string Text;
    // "utf8", "utf16" or "windows1251", as the import options record it.
    std::string Encoding;
};

// Charges the bytes and the decoded text to the budget. With the request "utf8", invalid UTF-8
// fails with std::invalid_argument (not a data failure: the caller asked for exactly UTF-8).
CsvText DecodeCsv(std::span<const unsigned char> bytes, std::string_view request,
    Orvane::Core::OperationAccounting& accounting);

}
