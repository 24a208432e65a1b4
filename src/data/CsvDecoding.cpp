// The text of CSV bytes: byte-order marks, strict UTF-8 and the code page 1251 fallback.
#include "data/CsvDecoding.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "data/TableLimits.h"
#include "data/TableReader.h"
#include "data/TableReaderMessages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Tamsel {

namespace {

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// A new converter substitutes for bytes it cannot convert. Windows1251 and StrictUtf8 replace that
// behaviour on the result; the UTF-16 converters keep it.
Converter Open(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU has no converter ") + name + ": " + u_errorName(status));
    }
    return converter;
}

// Windows decodes the one byte that code page 1251 leaves unassigned (0x98) as the C1 control of
// the same value; anything else falls back to ICU's substitution.
void UnassignedAsControl(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits,
    int32_t length, UConverterCallbackReason reason, UErrorCode* status)
{
    // ICU enters the callback with the error already in status, and ucnv_cbToUWriteUChars does
    // nothing while it stands, so it is cleared before the write.
    if (reason == UCNV_UNASSIGNED && length == 1) {
        *status = U_ZERO_ERROR;
        // Going through unsigned char gives U+0098; where char is signed, a direct cast would
        // extend the sign to U+FF98.
        const auto control = static_cast<UChar>(static_cast<unsigned char>(codeUnits[0]));
        ucnv_cbToUWriteUChars(args, &control, 1, 0, status);
        return;
    }
    UCNV_TO_U_CALLBACK_SUBSTITUTE(context, args, codeUnits, length, reason, status);
}

int32_t SourceLength(std::span<const unsigned char> bytes)
{
    // The size cap keeps every text far below this.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("CSV text too long to decode");
    }
    return static_cast<int32_t>(bytes.size());
}

// UTF-16 code units of the decoded bytes, or none when the converter stops at an invalid
// sequence; nothing is allocated.
std::optional<std::int64_t> DecodedLength(UConverter* converter, std::span<const unsigned char> bytes)
{
    // With no target and capacity 0 ICU only counts, so U_BUFFER_OVERFLOW_ERROR is the normal
    // result for text that has any units. A leading byte-order mark counts as one unit.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(
        converter, nullptr, 0, reinterpret_cast<const char*>(bytes.data()), SourceLength(bytes), &status);
    ucnv_reset(converter);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR && status != U_STRING_NOT_TERMINATED_WARNING) {
        return std::nullopt;
    }
    return length;
}

// Two bytes for each UTF-16 unit plus a fixed 48: 100 units cost 248.
std::int64_t TextCharge(std::int64_t units) { return 2 * units + 48; }

Converter Windows1251()
{
    Converter converter = Open("windows-1251");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UnassignedAsControl, nullptr, nullptr, nullptr, &status);
    return converter;
}

// The stop callback ends the conversion at the first malformed sequence, which DecodedLength
// reports as none. Under ICU's default substitution every input would pass as UTF-8 and DecodeCsv
// would never reach code page 1251.
Converter StrictUtf8()
{
    Converter converter = Open("UTF-8");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

Converter ConverterOf(CsvText::Source source)
{
    switch (source) {
    case CsvText::Source::Utf8:
        return StrictUtf8();
    case CsvText::Source::Utf16LittleEndian:
        // The byte order is named because DecodeCsv has already cut the mark off the bytes.
        return Open("UTF-16LE");
    case CsvText::Source::Utf16BigEndian:
        return Open("UTF-16BE");
    case CsvText::Source::Windows1251:
        break;
    }
    return Windows1251();
}

// A NUL character is a zero byte in UTF-8 and code page 1251, and an aligned zero pair in UTF-16.
bool HasNul(std::span<const unsigned char> bytes, bool utf16)
{
    if (!utf16) {
        return std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
    }
    // Stepping by two keeps to whole units: little-endian 41 00 00 01 is U+0041 U+0100, and its
    // two middle zeros belong to different characters.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0) {
            return true;
        }
    }
    return false;
}

constexpr std::size_t PieceUnits = 65'536;

}

CsvText::CsvText(std::span<const unsigned char> bytes, Source source, bool hasNul)
    : bytes_(bytes), source_(source), hasNul_(hasNul),
      encoding_(source == Source::Utf8 ? "utf8" : source == Source::Windows1251 ? "windows1251" : "utf16")
{
}

void CsvText::Read(const std::function<bool(std::u16string_view)>& piece) const
{
    // A new converter for each read starts at the first byte, with no state left from an earlier
    // read.
    Converter converter = ConverterOf(source_);
    std::u16string buffer(PieceUnits, u'\0');
    const auto* source = reinterpret_cast<const char*>(bytes_.data());
    const char* const sourceEnd = source + bytes_.size();
    // Every leading byte-order mark of UTF-8 goes, as it would from the whole text.
    bool leading = source_ == Source::Utf8;
    for (;;) {
        // Each turn refills the same buffer, so a piece is valid only during the call that
        // receives it. ICU moves source forward itself; status starts clean because ICU calls
        // return at once on an earlier error.
        UChar* target = buffer.data();
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, buffer.data() + buffer.size(), &source, sourceEnd, nullptr, true, &status);
        if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
            throw std::runtime_error(std::string("CSV decoding failed: ") + u_errorName(status));
        }
        std::u16string_view decoded(buffer.data(), static_cast<std::size_t>(target - buffer.data()));
        if (leading) {
            // A piece of nothing but marks gives npos, which min turns into the whole length; the
            // piece becomes empty and the next one is stripped too.
            decoded.remove_prefix(std::min(decoded.find_first_not_of(u'\uFEFF'), decoded.size()));
            leading = decoded.empty();
        }
        // Overflow means the buffer filled before the text ended, so only that status goes round
        // again. The callback runs before the status is tested, which delivers the last piece, and
        // it never gets an empty one.
        if ((!decoded.empty() && !piece(decoded)) || status != U_BUFFER_OVERFLOW_ERROR) {
            return;
        }
    }
}

std::u16string CsvText::Prefix(std::size_t units) const
{
    std::u16string prefix;
    Read([&](std::u16string_view piece) {
        // The subtraction cannot wrap, because the read stops once the prefix is full. For 100,000
        // units of a long text without a mark, the first piece gives 65,536 and the second 34,464.
        prefix.append(piece.substr(0, units - prefix.size()));
        return prefix.size() < units;
    });
    return prefix;
}

CsvText DecodeCsv(std::span<const unsigned char> bytes, std::string_view request,
    Orvane::Core::OperationAccounting& accounting)
{
    const auto byteCount = static_cast<std::int64_t>(bytes.size());
    if (byteCount > TableLimits::MaxCsvBytes) {
        throw InvalidDataError(TableReaderMessages::CsvTooLarge);
    }
    accounting.Reserve(byteCount);
    // Code page 1251 and UTF-16 decode any bytes (a lone surrogate or an odd last byte gives
    // U+FFFD); their charge is for the whole bytes, a byte-order mark included.
    if (request != "windows1251" && bytes.size() >= 2) {
        // Neither 0xFF nor 0xFE occurs in valid UTF-8, so these marks must be tested before the
        // strict UTF-8 attempt, which would reject them.
        const bool little = bytes[0] == 0xFF && bytes[1] == 0xFE;
        const bool big = bytes[0] == 0xFE && bytes[1] == 0xFF;
        if (little || big) {
            TableReader::ReserveText(accounting, TextCharge(byteCount));
            // The mark is cut here because Read strips it only from UTF-8.
            const auto text = bytes.subspan(2);
            return CsvText(text, little ? CsvText::Source::Utf16LittleEndian : CsvText::Source::Utf16BigEndian,
                HasNul(text, true));
        }
    }
    if (request != "windows1251") {
        // An empty input has length 0, which is still a value, so it is taken as UTF-8.
        if (const std::optional<std::int64_t> length = DecodedLength(StrictUtf8().get(), bytes)) {
            TableReader::ReserveText(accounting, TextCharge(*length));
            const bool marked = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
            // Text with a mark is charged twice, the mark's unit included: a mark and "ab" are 3
            // units, so 54 and 54 again.
            if (marked) {
                TableReader::ReserveText(accounting, TextCharge(*length));
            }
            return CsvText(bytes, CsvText::Source::Utf8, HasNul(bytes, false));
        }
        if (request == "utf8") {
            throw std::invalid_argument("The CSV bytes are not valid UTF-8");
        }
    }
    // In this code page one byte gives one unit, so the byte count is the exact length.
    TableReader::ReserveText(accounting, TextCharge(byteCount));
    return CsvText(bytes, CsvText::Source::Windows1251, HasNul(bytes, false));
}

}
