// The text of CSV bytes: byte-order marks, strict UTF-8 and the code page 1251 fallback.
#include "data/CsvDecoding.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "data/TableLimits.h"
#include "data/TableReader.h"
#include "data/TableReaderMessages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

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
    if (reason == UCNV_UNASSIGNED && length == 1) {
        *status = U_ZERO_ERROR;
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

// The decoded text, or none when the converter stops at an invalid sequence. `chargeLength` is
// given the UTF-16 length before the text is allocated.
std::optional<std::u16string> Decode(UConverter* converter, std::span<const unsigned char> bytes,
    const std::function<void(std::int64_t)>& chargeLength = {})
{
    const auto* source = reinterpret_cast<const char*>(bytes.data());
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, nullptr, 0, source, SourceLength(bytes), &status);
    ucnv_reset(converter);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
        return std::nullopt;
    }
    if (chargeLength) {
        chargeLength(length);
    }
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    ucnv_toUChars(converter, text.data(), length, source, SourceLength(bytes), &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("CSV decoding failed: ") + u_errorName(status));
    }
    return text;
}

std::int64_t TextCharge(std::int64_t units) { return 2 * units + 48; }

// Code page 1251 and UTF-16 decode any bytes (a lone surrogate or an odd last byte gives U+FFFD);
// the charge is for the whole bytes, a byte-order mark included.
std::u16string DecodeAny(Converter converter, std::span<const unsigned char> bytes, std::int64_t chargedBytes,
    Orvane::Core::OperationAccounting& accounting)
{
    TableReader::ReserveText(accounting, TextCharge(chargedBytes));
    return Decode(converter.get(), bytes).value();
}

Converter Windows1251()
{
    Converter converter = Open("windows-1251");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UnassignedAsControl, nullptr, nullptr, nullptr, &status);
    return converter;
}

// Strict UTF-8 with the leading byte-order marks removed; none when a sequence is invalid.
std::optional<std::u16string> DecodeStrictUtf8(std::span<const unsigned char> bytes,
    Orvane::Core::OperationAccounting& accounting)
{
    Converter converter = Open("UTF-8");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::optional<std::u16string> text = Decode(converter.get(), bytes,
        [&](std::int64_t length) { TableReader::ReserveText(accounting, TextCharge(length)); });
    if (text && text->starts_with(u'\uFEFF')) {
        TableReader::ReserveText(accounting, TextCharge(static_cast<std::int64_t>(text->size())));
        text->erase(0, text->find_first_not_of(u'\uFEFF'));
    }
    return text;
}

}

CsvText DecodeCsv(std::span<const unsigned char> bytes, std::string_view request,
    Orvane::Core::OperationAccounting& accounting)
{
    const auto byteCount = static_cast<std::int64_t>(bytes.size());
    if (byteCount > TableLimits::MaxCsvBytes) {
        throw InvalidDataError(TableReaderMessages::CsvTooLarge);
    }
    accounting.Reserve(byteCount);
    if (request != "windows1251" && bytes.size() >= 2) {
        const bool little = bytes[0] == 0xFF && bytes[1] == 0xFE;
        const bool big = bytes[0] == 0xFE && bytes[1] == 0xFF;
        if (little || big) {
            return {DecodeAny(Open(little ? "UTF-16LE" : "UTF-16BE"), bytes.subspan(2), byteCount, accounting), "utf16"};
        }
    }
    if (request == "windows1251") {
        return {DecodeAny(Windows1251(), bytes, byteCount, accounting), "windows1251"};
    }
    if (std::optional<std::u16string> text = DecodeStrictUtf8(bytes, accounting)) {
        return {std::move(*text), "utf8"};
    }
    if (request == "utf8") {
        throw std::invalid_argument("The CSV bytes are not valid UTF-8");
    }
    return {DecodeAny(Windows1251(), bytes, byteCount, accounting), "windows1251"};
}

}
