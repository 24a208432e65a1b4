// Encoding one barcode value: the kind's checks and rewriting, one library run, the record.
#include "barcode/Zint.h"

#include "barcode/BarcodeDimensions.h"
#include "barcode/Gs1ElementStrings.h"
#include "barcode/ZintKinds.h"
#include "barcode/ZintLibrary.h"
#include "barcode/ZintTexts.h"
#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"
#include "core/text/Utf16.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace Orvane::Barcode {
namespace {

// The two flags share no bit, so their sum, 0x2800, equals their bitwise OR. The record stores the
// same value that the library was given.
constexpr std::int32_t OutputOptions = 0x0800 + 0x2000; // BARCODE_QUIET_ZONES + COMPLIANT_HEIGHT
constexpr std::size_t ByteLimit = 4096;
// Millimetres of slack in the fit check, so that rounding in the unit conversion does not refuse a
// symbol exactly as large as its limit.
constexpr double FitTolerance = 1e-6;
constexpr std::int32_t Utf8Eci = 26;

// Local checks pass 5 for too long, 6 for bad content and 7 for a wrong check digit, in line with
// the library's own statuses; without a status the refusal carries none.
[[noreturn]] void Refuse(std::string field, std::optional<std::int32_t> status = std::nullopt)
{
    throw Tamsel::TamselError("BARCODE_ENCODING", std::move(field), status);
}

bool AllDigits(std::string_view value)
{
    // True for an empty value. The explicit range keeps the test independent of the locale and
    // rejects the bytes of non-ASCII digits.
    return std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AnyByte(std::string_view value, bool (*test)(unsigned char))
{
    // The cast comes before the test because char may be signed: byte 0xD0 would otherwise be
    // negative and fail a "> 0x7F" comparison.
    return std::any_of(value.begin(), value.end(), [test](char c) { return test(static_cast<unsigned char>(c)); });
}

// Any byte of a character above U+007F is itself above 0x7F.
bool NonAscii(unsigned char c) { return c > 0x7F; }

// Spaces and hyphen-minus removed, every other character upper-cased by the invariant rules.
std::string CleanIsbnOrIssn(std::string_view value)
{
    std::u16string units;
    for (const char32_t c : Core::Utf16::CodePoints(value)) {
        if (c == U' ' || c == U'-') {
            continue;
        }
        // Maps one code point to one code point, so no character grows into several; "12-3 x"
        // becomes "123X".
        const auto upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
        if (upper > 0xFFFF) {
            // 0xD7C0 is 0xD800 less 0x40, the part that 0x10000 adds after the shift. U+1F600
            // gives 0xD7C0 + 0x7D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            units += static_cast<char16_t>(0xD7C0 + (upper >> 10));
            units += static_cast<char16_t>(0xDC00 + (upper & 0x3FF));
        } else {
            units += static_cast<char16_t>(upper);
        }
    }
    return Core::Utf16::ToUtf8(units);
}

void CheckContent(const ZintKind& kind, std::string_view value)
{
    if (kind.DigitsOnly && !AllDigits(value)) {
        Refuse("Допустимы только цифры");
    }
    // Counts bytes, which equals digits for the kinds with a FullLength, since their rows also set
    // DigitsOnly and that test has already run.
    const auto length = static_cast<std::int32_t>(value.size());
    // An empty value passes here so that Encode can refuse it as empty rather than as having the
    // wrong length.
    if (kind.FullLength > 0 && !value.empty() && length != kind.FullLength) {
        Refuse(Zint::LengthMessage(kind.Name, value, kind.FullLength), 6);
    }
    // The test for 8 also keeps value[0] from being read when the value is empty.
    if (kind.Name == "upce" && length == 8 && value[0] != '0' && value[0] != '1') {
        Refuse("Первая цифра UPC-E должна быть 0 или 1", 6);
    }
    if (kind.Check == ValueCheck::Code128 && AnyByte(value, NonAscii)) {
        Refuse("Code 128 не поддерживает русские буквы. Используйте QR или Data Matrix", 6);
    }
    // Set C packs digits in pairs, so "1234" passes and "123" does not; DigitsOnly has already
    // excluded other characters. Set A ends at 0x5F, which excludes lower-case letters but admits
    // control characters, while set B refuses those, a tab for example.
    const bool outsideSet = (kind.Check == ValueCheck::Code128C && length % 2 != 0)
        || (kind.Check == ValueCheck::Code128A && AnyByte(value, [](unsigned char c) { return c > 0x5F; }))
        || (kind.Check == ValueCheck::Code128B
            && AnyByte(value, [](unsigned char c) { return c < 0x20 || c > 0x7F; }));
    if (outsideSet) {
        Refuse("Недопустимое содержимое выбранного набора Code 128");
    }
}

std::string Rewrite(const ZintKind& kind, std::string_view value)
{
    switch (kind.Rewrite) {
    case ValueRewrite::Unchanged:
        return std::string(value);
    case ValueRewrite::Gs1Input:
        return Gs1ElementStrings::ZintInput(value);
    case ValueRewrite::Isbn:
        return CleanIsbnOrIssn(value);
    case ValueRewrite::Issn: {
        std::string cleaned = CleanIsbnOrIssn(value);
        // An empty result skips the conversion and is left to the empty-payload refusal in Encode.
        return cleaned.empty() ? cleaned : Zint::IssnToEan(cleaned);
    }
    case ValueRewrite::FimLetter:
        // The value is ignored, so even an empty one encodes: "fimA" always yields "A".
        return std::string(1, kind.Name.back());
    }
    return std::string(value);
}

// The code set that the kind forces, or 0.
char ForcedSet(const ZintKind& kind)
{
    switch (kind.Check) {
    case ValueCheck::Code128A:
        return 'A';
    case ValueCheck::Code128B:
        return 'B';
    case ValueCheck::Code128C:
        return 'C';
    default:
        return 0;
    }
}

// The library reads zint's escapes before the code-set escapes: every backslash is doubled so that
// the first pass gives it back, and the user's "\^" (by then "\\^") becomes "\\^^", which the two
// passes turn back into "\^" rather than a code-set escape. The prefix then forces the set.
std::string ForceSet(char set, std::string_view value)
{
    std::string doubled;
    for (const char c : value) {
        doubled += c;
        if (c == '\\') {
            doubled += c;
        }
    }
    std::string escaped;
    // The header has no increment because a step consumes either one character or the three of a
    // match. Near the end compare shortens its range, so nothing past the string is read.
    for (std::size_t i = 0; i < doubled.size();) {
        if (doubled.compare(i, 3, "\\\\^") == 0) {
            escaped += "\\\\^^";
            i += 3;
        } else {
            escaped += doubled[i++];
        }
    }
    return std::string("\\^") + set + escaped;
}

// Needs at least seven ASCII digits. For "1234567" the weighted sum is 1+4+9+16+25+36+49 = 140,
// and 140 % 11 = 8 gives '8'. For "0000003" the sum is 21 and the remainder 10, so valid becomes
// false and the returned character must not be used.
char PznCheckDigit(std::string_view sevenDigits, bool& valid)
{
    int sum = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        sum += (sevenDigits[i] - '0') * static_cast<int>(i + 1);
    }
    valid = sum % 11 != 10;
    return static_cast<char>('0' + sum % 11);
}

// The data handed to the library. Where zint 2.11 only computes a kind's check digit, a payload
// that carries it has it verified here and removed, and a longer one is refused with the limit of
// the full length, as a newer zint would.
std::string LibraryInput(const ZintKind& kind, const std::string& payload)
{
    if (kind.CheckDigitOfLibrary == LibraryCheckDigit::None) {
        return payload;
    }
    const auto full = static_cast<std::size_t>(kind.LengthWithCheckDigit);
    if (payload.size() > full) {
        Refuse(std::string(ZintTexts::TooLongAtMost) + std::to_string(full), 5);
    }
    // A shorter value goes on as it is, and the library computes the check digit: 17 digits for
    // sscc18 or 7 for pzn8.
    if (payload.size() < full) {
        return payload;
    }
    // A view into payload, copied into a string only on return. With gtin14, "00000000000017" has
    // the body "0000000000001", whose check digit is 7, so the 13-digit body is passed on.
    const std::string_view body = std::string_view(payload).substr(0, full - 1);
    bool valid = true;
    const char expected = kind.CheckDigitOfLibrary == LibraryCheckDigit::Gs1Modulo10
        ? Zint::CheckDigit(body)
        : PznCheckDigit(body, valid);
    // A PZN whose check sum gives 10 has no valid check digit; zint refuses its body itself.
    if (valid && payload.back() != expected) {
        Refuse(std::string(ZintTexts::CheckDigitShouldBe) + expected, 7);
    }
    return std::string(body);
}

std::string SizeText(std::string_view kind, double width, double height, double widthLimit, double heightLimit)
{
    return std::string(kind) + ": " + Core::CultureNumbers::Fixed(width, 4) + "×" + Core::CultureNumbers::Fixed(height, 4)
        + " > " + Core::CultureNumbers::Shortest(widthLimit) + "×" + Core::CultureNumbers::Shortest(heightLimit);
}

std::string Caption(const ZintKind& kind, std::string text)
{
    // Only the asterisks at the edges go: "*A*B*" becomes "A*B", and a text of nothing but
    // asterisks becomes empty.
    if (kind.Name == "code39" && !text.empty() && (text.front() == '*' || text.back() == '*')) {
        const std::size_t first = text.find_first_not_of('*');
        text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of('*') - first + 1);
    }
    return text;
}

}

Tamsel::BarcodeRecord Zint::Encode(std::string_view kind, std::string_view value, double moduleWidthMM,
    double widthLimitMM, double heightLimitMM, bool checkFit)
{
    // Tested before the lookup because "opc" is not in the table and would otherwise be reported
    // as an unknown kind.
    if (kind == "opc") {
        throw Tamsel::TamselError("BARCODE_UNSUPPORTED", "OPC");
    }
    const ZintKind* found = FindZintKind(kind);
    if (!found) {
        throw Tamsel::TamselError("BARCODE_KIND", std::string(kind));
    }
    const ZintKind& spec = *found;

    // Rewriting precedes the checks, so they judge the text that will be encoded. The code-set
    // prefix comes after them, because its backslash and caret would fail the digit test of
    // code128C.
    std::string payload = Rewrite(spec, value);
    CheckContent(spec, payload);
    if (const char set = ForcedSet(spec)) {
        payload = ForceSet(set, payload);
    }
    if (payload.empty()) {
        Refuse("Пустое содержимое");
    }
    // Measured after ForceSet, so the three-byte prefix and the doubled backslashes count towards
    // the limit. It also keeps the later narrowing of the size to 32 bits within range.
    if (payload.size() > ByteLimit) {
        Refuse("Данные штрихкода занимают больше 4 096 байт. Сократите значение.", 5);
    }
    const std::string input = LibraryInput(spec, payload);

    // Retail kinds get their standard bar height in reference modules; 0 keeps the library's default.
    const auto height = static_cast<float>(BarcodeDimensions::RetailHeight(kind) / BarcodeDimensions::ReferenceModuleMM);
    // Only "qr" gets the UTF-8 marker, and only when some byte is above 0x7F; plain ASCII keeps 0.
    const std::int32_t eci = spec.Name == "qr" && AnyByte(payload, NonAscii) ? Utf8Eci : 0;
    const ZintLibrary::Run run = ZintLibrary::Encode(spec.Symbology,
        reinterpret_cast<const unsigned char*>(input.data()), static_cast<std::int32_t>(input.size()),
        spec.InputMode, spec.Option1, 0, spec.Option3, OutputOptions, height, eci);
    if (!run) {
        throw Tamsel::TamselError("BARCODE_ALLOCATION", "");
    }

    const std::int32_t status = ZintLibrary::Status(run);
    if (status >= 9 && status <= 12) {
        throw Tamsel::TamselError("BARCODE_ALLOCATION", "Native encoder resource/platform refusal", status);
    }
    // Statuses 9 to 12 have already left as allocation errors, so this takes 5 to 8 and anything
    // from 13 up.
    if (status >= 5) {
        Refuse(Russian(status, ZintLibrary::Error(run)), status);
    }
    // A status of 1 to 4 is a warning. It stops the kind that uses Gs1Input, while for other kinds
    // the symbol is kept and the status goes into the record.
    if (spec.Rewrite == ValueRewrite::Gs1Input && status > 0) {
        Refuse("GS1: " + Russian(status, ZintLibrary::Error(run)), status);
    }

    const float vectorWidth = ZintLibrary::VectorWidth(run);
    const float vectorHeight = ZintLibrary::VectorHeight(run);
    // One module is two vector units: with a 0.5 mm module a unit is 0.25 mm, and a vector width
    // of 100 gives 25 mm.
    const double unitMM = moduleWidthMM * 0.5;
    const double widthMM = vectorWidth * unitMM;
    const double heightMM = vectorHeight * unitMM;
    if (checkFit && (widthMM > widthLimitMM + FitTolerance || heightMM > heightLimitMM + FitTolerance)) {
        throw Tamsel::TamselError(
            "BARCODE_NONFIT", SizeText(spec.Name, widthMM, heightMM, widthLimitMM, heightLimitMM));
    }

    auto rects = std::make_shared<std::vector<Tamsel::VectorRect>>();
    for (std::int32_t i = 0; i < ZintLibrary::RectangleCount(run); ++i) {
        ZintRectangle rectangle;
        // A rectangle that cannot be read abandons the whole symbol instead of leaving a gap in
        // it; the run is released as the exception unwinds.
        if (!ZintLibrary::Rectangle(run, i, rectangle)) {
            throw Tamsel::TamselError("BARCODE_VECTOR", "");
        }
        rects->emplace_back(rectangle.X, rectangle.Y, rectangle.W, rectangle.H);
    }

    // Payload keeps the check digit that LibraryInput may have removed, and any code-set prefix.
    // Everything taken from the run is read before it is deleted at the end of this function.
    return Tamsel::BarcodeRecord({
        .Kind = std::string(spec.Name),
        .Payload = payload,
        .Symbology = spec.Symbology,
        .InputMode = spec.InputMode,
        .Option1 = spec.Option1,
        .Option2 = 0,
        .Option3 = spec.Option3,
        .OutputOptions = OutputOptions,
        .Status = status,
        .Rows = ZintLibrary::Rows(run),
        .Modules = ZintLibrary::Width(run),
        .EngineWidth = vectorWidth,
        .EngineHeight = vectorHeight,
        .ModuleMM = moduleWidthMM,
        .Rects = std::move(rects),
        .Caption = Caption(spec, ZintLibrary::Text(run)),
        .SymbolHeight = ZintLibrary::Height(run),
    });
}

}
