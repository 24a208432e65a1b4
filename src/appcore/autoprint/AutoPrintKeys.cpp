// Stable keys of texts and the fingerprint of a print's input.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "core/digests/Sha256.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Tamsel {
namespace {

std::string Upper(std::string hex)
{
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return hex;
}

// The fields of the fingerprint, each framed so that no two different inputs give the same bytes.
class InputBytes {
public:
    void Text(std::string_view text)
    {
        // Unsigned LEB128 length: 7 bits a byte, lowest first, the high bit on all but the last.
        std::uint64_t length = text.size();
        do {
            auto byte = static_cast<unsigned char>(length & 0x7F);
            length >>= 7;
            if (length != 0) {
                byte |= 0x80;
            }
            hash_.Update(std::span(&byte, 1));
        } while (length != 0);
        hash_.Update(text);
    }

    void Int32(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        const std::array<unsigned char, 4> bytes {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        hash_.Update(bytes);
    }

    void Row(const std::vector<std::string>& cells)
    {
        Int32(static_cast<std::int32_t>(cells.size()));
        for (const std::string& cell : cells) {
            Text(cell);
        }
    }

    std::string Key() { return Upper(hash_.Final()); }

private:
    Orvane::Core::Sha256 hash_;
};

}

std::string AutoPrintFiles::Key(std::string_view text)
{
    return Upper(Orvane::Core::ValueRules::Hash(text));
}

std::string AutoPrintFiles::InputKey(
    const Orvane::Core::Json& document, const AutoPrintTable& table, std::int32_t copies, std::string_view printer)
{
    InputBytes bytes;
    bytes.Text(Orvane::Core::CompactText(document));
    bytes.Text(printer);
    bytes.Int32(copies);
    bytes.Row(table.Columns);
    for (const std::vector<std::string>& row : table.Rows) {
        bytes.Row(row);
    }
    return bytes.Key();
}

}
