// The text of CSV bytes: byte-order marks, strict UTF-8 and the code page 1251 fallback, decoded piece by piece.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Orvane::Core {
class OperationAccounting;
}

namespace Tamsel {

// The decoded text of CSV bytes, made again from the bytes each time it is read, a piece at a
// time: a read that stops early (at the 100,002nd record, or after the delimiter sample) never
// decodes the rest, and the whole text is never held beside the bytes. The bytes must outlive it.
class CsvText {
public:
    enum class Source { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1251 };

    CsvText(std::span<const unsigned char> bytes, Source source, bool hasNul);

    // "utf8", "utf16" or "windows1251", as the import options record it.
    const std::string& Encoding() const noexcept { return encoding_; }
    // A NUL character anywhere in the text, found on the bytes.
    bool HasNul() const noexcept { return hasNul_; }

    // Gives consecutive pieces of the text, in order, until `piece` returns false or the text ends.
    void Read(const std::function<bool(std::u16string_view)>& piece) const;
    // The first `units` UTF-16 code units of the text, or all of it when shorter.
    std::u16string Prefix(std::size_t units) const;

private:
    std::span<const unsigned char> bytes_;
    Source source_;
    bool hasNul_;
    std::string encoding_;
};

// Charges the bytes and the decoded text to the budget, as the whole text would cost. With the
// request "utf8", invalid UTF-8 fails with std::invalid_argument (not a data failure: the caller
// asked for exactly UTF-8).
CsvText DecodeCsv(std::span<const unsigned char> bytes, std::string_view request,
    Orvane::Core::OperationAccounting& accounting);

}
