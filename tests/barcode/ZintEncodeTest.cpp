// Encoding through the real barcode library: every kind is encoded and, where zxing-cpp knows
// the symbology, read back; every refusal carries its code, Russian text and status.
#include "SymbolReader.h"
#include "ZintRefusalTexts.h"

#include "barcode/Zint.h"
#include "barcode/ZintKinds.h"
#include "core/document/DocumentValues.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>

namespace {

using Orvane::Barcode::Zint;
using Orvane::Barcode::Testing::Read;

// One value expected of every kind in the table, whatever its symbology.
constexpr std::int32_t OutputOptions = 0x2800;

// One row per barcode kind, with what goes in, what the record must say was encoded, and what an
// independent reader must find.
struct KindRow {
    const char* kind;
    // What a user would type. It may differ from the payload: ISBN loses spaces and hyphens, and
    // the FIM kinds ignore it and encode their own letter. ISSN "0317-8471" becomes 977 + 0317847
    // + 00, and the reader then finds the check digit 1 added at the end. For the forced Code 128
    // sets the payload gains a set prefix and each backslash is doubled.
    const char* value;
    // What the record says was handed to the library.
    const char* payload;
    // Several kinds may share a number: the four plain Code 128 kinds are told apart by input mode
    // and payload, ean13 and issn by payload alone.
    std::int32_t symbology;
    std::int32_t inputMode;
    // zxing-cpp's format name and decoded text; no format where zxing cannot read the symbology.
    const char* format;
    // Differs from the payload where the symbol itself adds something: sscc18 reads back with a
    // leading 00 and pzn8 with a leading hyphen. Null together with the format.
    const char* decoded;
    // The human-readable line. It is empty for the matrix and postal kinds and for pharmacode, and
    // it shows the typed text, not the escaped payload, for the forced Code 128 sets.
    const char* caption;
};

// The decoded GS1 strings carry a group separator after each variable-length element but the last.
const KindRow Kinds[] = {
    {"qr", "Привет, мир", "Привет, мир", 58, 1, "QRCode", "Привет, мир", ""},
    {"qrMicro", "12345", "12345", 97, 1, "MicroQRCode", "12345", ""},
    {"dataMatrix", "Ziver Quorin", "Ziver Quorin", 71, 1, "DataMatrix", "Ziver Quorin", ""},
    {"gs1DataMatrix", "(01)04600000000008(21)ABC123(93)Ab1c", "[01]04600000000008[21]ABC123[93]Ab1c", 71, 2,
        "DataMatrix", "010460000000000821ABC123\x1D" "93Ab1c", ""},
    {"pdf417", "Label 42", "Label 42", 55, 1, "PDF417", "Label 42", ""},
    {"aztec", "Aztec 123", "Aztec 123", 92, 1, "Aztec", "Aztec 123", ""},
    {"code128", "ABC-123 abc\\n", "ABC-123 abc\\n", 20, 0, "Code128", "ABC-123 abc\\n", "ABC-123 abc\\n"},
    {"code128A", "ABC\\DEF", "\\^AABC\\\\DEF", 20, 256, "Code128", "ABC\\DEF", "ABC\\DEF"},
    {"code128B", "ab\\^Axy\\", "\\^Bab\\\\^^Axy\\\\", 20, 256, "Code128", "ab\\^Axy\\", "ab\\^Axy\\"},
    {"code128C", "123456", "\\^C123456", 20, 256, "Code128", "123456", "123456"},
    {"gs1128", "(01)04600000000008(10)ABC", "(01)04600000000008(10)ABC", 16, 18, "Code128",
        "010460000000000810ABC", "(01)04600000000008(10)ABC"},
    {"sscc18", "376104250021234569", "376104250021234569", 75, 0, "Code128", "00376104250021234569",
        "(00)376104250021234569"},
    {"ean13", "4600000000008", "4600000000008", 15, 0, "EAN-13", "4600000000008", "4600000000008"},
    {"ean8", "46000002", "46000002", 10, 0, "EAN-8", "46000002", "46000002"},
    {"upca", "036000291452", "036000291452", 34, 0, "UPC-A", "036000291452", "036000291452"},
    {"upce", "01234565", "01234565", 37, 0, "UPC-E", "01234565", "01234565"},
    {"isbn", " 978-0-306-40615-7 ", "9780306406157", 69, 0, "EAN-13", "9780306406157", "9780306406157"},
    {"issn", "0317-8471", "977031784700", 15, 0, "EAN-13", "9770317847001", "9770317847001"},
    {"gtin14", "00012345600012", "00012345600012", 89, 0, "ITF", "00012345600012", "00012345600012"},
    {"interleaved2of5", "1234567890", "1234567890", 3, 0, "ITF", "1234567890", "1234567890"},
    {"code39", "ABC-123", "ABC-123", 8, 0, "Code39", "ABC-123", "ABC-123"},
    {"code93", "CODE93", "CODE93", 25, 0, "Code93", "CODE93", "CODE93"},
    {"codabar", "A123456B", "A123456B", 18, 0, "Codabar", "A123456B", "A123456B"},
    {"msi", "1234", "1234", 47, 0, nullptr, nullptr, "1234"},
    {"pzn8", "12345678", "12345678", 52, 0, "Code39", "-12345678", "PZN -12345678"},
    {"pharmacode", "1234", "1234", 51, 0, nullptr, nullptr, ""},
    {"dbarOmni", "09501101530003", "09501101530003", 29, 0, "DataBar", "09501101530003", "(01)09501101530003"},
    {"dbarLimited", "15012345678907", "15012345678907", 30, 0, nullptr, nullptr, "(01)15012345678907"},
    {"dbarExpanded", "(01)04600000000008(21)ABC", "(01)04600000000008(21)ABC", 31, 18, "DataBarExpanded",
        "(01)04600000000008(21)ABC", "(01)04600000000008(21)ABC"},
    {"postnet", "12345", "12345", 40, 0, nullptr, nullptr, ""},
    {"planet", "12345678901", "12345678901", 82, 0, nullptr, nullptr, ""},
    {"intelligentMail", "01234567094987654321", "01234567094987654321", 85, 0, nullptr, nullptr, ""},
    {"japanPost", "15400233-16-4-205", "15400233-16-4-205", 76, 0, nullptr, nullptr, ""},
    {"fimA", "", "A", 49, 0, nullptr, nullptr, ""},
    {"fimB", "ignored", "B", 49, 0, nullptr, nullptr, ""},
    {"fimC", "", "C", 49, 0, nullptr, nullptr, ""},
};

TEST(ZintEncodeTest, EveryKindEncodesAndReadsBack)
{
    // Fails the build when a row is added or lost without this number being changed on purpose.
    static_assert(std::size(Kinds) == 36);
    for (const KindRow& row : Kinds) {
        SCOPED_TRACE(row.kind);
        // The last argument switches the fit check off, so the 58 by 24 mm frame does not matter
        // to symbols that would need more.
        const Tamsel::BarcodeRecord record = Zint::Encode(row.kind, row.value, 0.33, 58, 24, false);
        EXPECT_EQ(record.Kind(), row.kind);
        EXPECT_EQ(record.Payload(), row.payload);
        EXPECT_EQ(record.Symbology(), row.symbology);
        EXPECT_EQ(record.InputMode(), row.inputMode);
        // PDF417 gets zint's automatic error-correction level; 0 is each other kind's default.
        EXPECT_EQ(record.Option1(), row.symbology == 55 ? -1 : 0);
        EXPECT_EQ(record.Option2(), 0);
        // 71 is the symbology of both Data Matrix kinds in the table; the other kinds leave this
        // option at 0.
        EXPECT_EQ(record.Option3(), record.Symbology() == 71 ? 100 : 0);
        EXPECT_EQ(record.OutputOptions(), OutputOptions);
        // These values must pass without even a warning. Warnings do not throw, so they would
        // otherwise go unnoticed.
        EXPECT_EQ(record.Status(), 0);
        EXPECT_EQ(record.ModuleMM(), 0.33);
        EXPECT_EQ(record.Caption(), row.caption);
        EXPECT_GT(record.Rows(), 0);
        EXPECT_GT(record.Modules(), 0);
        EXPECT_GT(record.EngineWidth(), 0);
        EXPECT_GT(record.EngineHeight(), 0);
        EXPECT_GT(record.SymbolHeight(), 0);
        // Stops the test, later kinds included: without rectangles the checks below would have
        // nothing to look at.
        ASSERT_FALSE(record.Rects()->empty());
        for (const Tamsel::VectorRect& rect : *record.Rects()) {
            // Bounds are exact, without a margin. Layout scales by the engine size, so a rectangle
            // beyond it would be drawn outside the space reserved for the symbol.
            EXPECT_TRUE(rect.X() >= 0 && rect.Y() >= 0 && rect.W() > 0 && rect.H() > 0
                && rect.X() + rect.W() <= record.EngineWidth() && rect.Y() + rect.H() <= record.EngineHeight())
                << rect.ToString();
        }
        // Kinds without a reader are checked by their record fields and geometry alone.
        if (row.format) {
            const auto read = Read(record);
            // Has to be an ASSERT, because the result is dereferenced on the next lines.
            ASSERT_TRUE(read) << "zxing-cpp found no symbol";
            EXPECT_EQ(read->Format, row.format);
            EXPECT_EQ(read->Text, row.decoded);
        }
    }
}

TEST(ZintEncodeTest, Pdf417ReadsBackWithDamagedCodewords)
{
    // zint's automatic level for this value is 2: eight correction codewords, 7 rows where level 0
    // (two codewords that only detect errors) makes 4. Three wrong codewords are repaired; at
    // level 0 two already leave zxing-cpp nothing to read.
    const Tamsel::BarcodeRecord record = Zint::Encode("pdf417", "Label 42", 0.33, 58, 24, false);
    EXPECT_EQ(record.Rows(), 7);
    // 17 + 17 + 2 * 17 + 17 + 18 = 103 modules across. The positions of the damaged codewords
    // below rest on this row layout.
    EXPECT_EQ(record.Modules(), 103);

    // The minimum starts at the far edge and the maximum at 0, so the first rectangle replaces
    // both.
    float left = record.EngineWidth();
    float top = record.EngineHeight();
    float right = 0;
    float bottom = 0;
    // Measures the area the bars really cover. The codeword grid must start at the first bar,
    // whatever room the engine size includes around it.
    for (const Tamsel::VectorRect& rect : *record.Rects()) {
        left = std::min(left, rect.X());
        top = std::min(top, rect.Y());
        right = std::max(right, rect.X() + rect.W());
        bottom = std::max(bottom, rect.Y() + rect.H());
    }
    // Valid because a PDF417 row both begins and ends with a bar, so the covered width is exactly
    // 103 modules.
    const float module = (right - left) / static_cast<float>(record.Modules());
    const float rowHeight = (bottom - top) / static_cast<float>(record.Rows());
    // A row: start pattern 17, left row indicator 17, two data codewords of 17, right indicator 17, stop 18.
    const auto codeword = [&](int row, int column) {
        // 34 skips the start pattern and the left indicator. Column 0 therefore begins at module
        // 34 and column 1 at module 51, each 17 wide and one row high.
        return Tamsel::VectorRect(left + static_cast<float>(34 + 17 * column) * module,
            top + static_cast<float>(row) * rowHeight, 17 * module, rowHeight);
    };
    // One codeword in each of the first three rows. Indicators and the start and stop patterns
    // stay intact, so the reader can still find the rows and has to repair only data.
    const std::vector<Tamsel::VectorRect> damage {codeword(0, 0), codeword(1, 1), codeword(2, 0)};
    const auto read = Read(record, damage);
    ASSERT_TRUE(read) << "zxing-cpp could not read the damaged symbol";
    EXPECT_EQ(read->Text, "Label 42");
}

TEST(ZintEncodeTest, KindsAreTheDocumentsBarcodeKindsButOpc)
{
    std::vector<std::string_view> document(
        Orvane::Core::DocumentValues::BarcodeKinds.begin(), Orvane::Core::DocumentValues::BarcodeKinds.end());
    // "opc" is a kind a document may hold but the encoder refuses; the refusal table expects
    // BARCODE_UNSUPPORTED for it.
    std::erase(document, "opc");
    std::vector<std::string_view> encodable;
    for (const Orvane::Barcode::ZintKind& kind : Orvane::Barcode::ZintKinds()) {
        encodable.push_back(kind.Name);
    }
    std::vector<std::string_view> tested;
    for (const KindRow& row : Kinds) {
        tested.push_back(row.kind);
    }
    // The three lists may be in different orders, so they are sorted before comparing. Duplicates
    // are kept and would show up as a difference.
    std::ranges::sort(document);
    std::ranges::sort(encodable);
    std::ranges::sort(tested);
    EXPECT_EQ(encodable, document);
    // Ties the table of this test to the document's kinds: a new kind fails here until it has a
    // row of its own.
    EXPECT_EQ(tested, document);
}

TEST(ZintEncodeTest, RetailKindsGetTheirBarHeight)
{
    // 22.85 mm / 0.33 mm and 18.23 mm / 0.33 mm, in X-dimensions.
    EXPECT_FLOAT_EQ(Zint::Encode("ean13", "4600000000008", 0.33, 58, 24, false).SymbolHeight(), 69.242424F);
    // ISBN is drawn as an EAN-13 and must get the same height, although its symbology number is
    // different.
    EXPECT_FLOAT_EQ(Zint::Encode("isbn", "9780306406157", 0.33, 58, 24, false).SymbolHeight(), 69.242424F);
    EXPECT_FLOAT_EQ(Zint::Encode("ean8", "46000002", 0.33, 58, 24, false).SymbolHeight(), 55.242424F);
    // Shows that a kind outside the retail group is left at the library's own height.
    EXPECT_FLOAT_EQ(Zint::Encode("code128", "A", 0.33, 58, 24, false).SymbolHeight(), 50.0F) << "zint's default";
}

// The start character of a Code 128 symbol as its six bar and space widths in modules.
std::string StartCharacter(const Tamsel::BarcodeRecord& record)
{
    // Relies on the rectangles coming bar by bar from left to right. At least four are needed,
    // because the third space ends at the fourth bar.
    const auto& rects = *record.Rects();
    std::string widths;
    for (std::size_t i = 0; i < 3; ++i) {
        // Two vector units are one module, so a bar 4 units wide gives the digit 2.
        widths += static_cast<char>('0' + static_cast<int>(rects[i].W() / 2));
        // The space runs from the right edge of this bar to the left edge of the next. With bars
        // at 0 (width 4) and 6 it is (6 - 0 - 4) / 2 = 1.
        widths += static_cast<char>('0' + static_cast<int>((rects[i + 1].X() - rects[i].X() - rects[i].W()) / 2));
    }
    return widths;
}

TEST(ZintEncodeTest, ForcedCode128SetsStartInTheirSet)
{
    // Widths in the order bar, space, bar, space, bar, space; each of the three patterns adds up
    // to 11 modules.
    const std::string startA = "211412";
    const std::string startB = "211214";
    const std::string startC = "211232";
    // zint alone would start "ABCD" in B and "1234" in C.
    EXPECT_EQ(StartCharacter(Zint::Encode("code128", "ABCD", 0.33, 58, 24, false)), startB);
    EXPECT_EQ(StartCharacter(Zint::Encode("code128A", "ABCD", 0.33, 58, 24, false)), startA);
    EXPECT_EQ(StartCharacter(Zint::Encode("code128", "1234", 0.33, 58, 24, false)), startC);
    // Same value as the line before, but kept out of set C, although C would pack two digits into
    // each character.
    EXPECT_EQ(StartCharacter(Zint::Encode("code128B", "1234", 0.33, 58, 24, false)), startB);
    EXPECT_EQ(StartCharacter(Zint::Encode("code128C", "1234", 0.33, 58, 24, false)), startC);
}

TEST(ZintEncodeTest, Code128SetsCarryExactlyWhatWasTyped)
{
    // Backslashes, carets and what looks like zint's own escapes stay as typed.
    const std::pair<const char*, const char*> rows[] = {
        {"code128A", "\\"}, {"code128A", "\\\\"}, {"code128A", "\\^"}, {"code128A", "\\^A"},
        {"code128A", "\\\\^"}, {"code128A", "\\^^"}, {"code128A", "^A"}, {"code128A", "\\E\\G\\R\\0"},
        {"code128A", "\\^@\\^1"}, {"code128A", "END\\"}, {"code128B", "\\^B\\\\^C"}, {"code128B", "a\\nb"},
        {"code128B", "\\x41\\u0041\\d065"}, {"code128B", "\\^^^"}, {"code128B", "~\\"},
    };
    for (const auto& [kind, value] : rows) {
        SCOPED_TRACE(std::string(kind) + " " + value);
        // The symbols are read back directly, so frame size is irrelevant and the fit check stays
        // off.
        const auto read = Read(Zint::Encode(kind, value, 0.33, 1000, 1000, false));
        ASSERT_TRUE(read);
        // Compares the bytes, not the text, so no character conversion by the reader can hide or
        // cause a difference.
        EXPECT_EQ(read->Bytes, value);
    }
    // Control characters of set A, NUL included.
    const std::string controls("A\0\t\x1F", 4);
    // The length of 4 given above is needed: built from the literal alone, the string would end at
    // the NUL and hold just "A".
    const auto read = Read(Zint::Encode("code128A", controls, 0.33, 1000, 1000, false));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Bytes, controls);
}

TEST(ZintEncodeTest, QrUsesUtf8EciOnlyBeyondAscii)
{
    // The ECI is not in the record; zxing reads the Cyrillic text back only through it.
    const auto cyrillic = Read(Zint::Encode("qr", "Ёлка", 0.33, 58, 24, false));
    ASSERT_TRUE(cyrillic);
    EXPECT_EQ(cyrillic->Text, "Ёлка");
    // Without the declared encoding the library would only warn, and the symbol would still be
    // produced, so the status has to be checked separately from the text.
    EXPECT_EQ(Zint::Encode("qr", "Ёлка", 0.33, 58, 24, false).Status(), 0) << "no Shift JIS warning";
}

TEST(ZintEncodeTest, WarningsStayExceptForGs1DataMatrix)
{
    // zint chooses ECI 7 for Cyrillic in Data Matrix and warns about it.
    const Tamsel::BarcodeRecord matrix = Zint::Encode("dataMatrix", "Ж", 0.33, 58, 24, false);
    // A warning comes back inside a usable record. The refusal table below shows 5, 6 and 7
    // arriving as exceptions instead.
    EXPECT_EQ(matrix.Status(), 3);
    // zint only warns about a wrong GS1 check digit; GS1-128 keeps the warning.
    const Tamsel::BarcodeRecord gs1128 = Zint::Encode("gs1128", "(01)04600000000009", 0.33, 58, 24, false);
    // The same value given to gs1DataMatrix is refused, with a text about the GTIN check digit and
    // without a status, as a row of the refusal table shows.
    EXPECT_EQ(gs1128.Status(), 4);
}

// The other side of the limit is in the refusal table, where 4097 bytes are turned down with
// status 5.
TEST(ZintEncodeTest, ByteLimitIsInclusive)
{
    const Tamsel::BarcodeRecord record = Zint::Encode("qr", std::string(4096, 'A'), 0.33, 58, 24, false);
    EXPECT_EQ(record.Payload().size(), 4096u);
}

// One refused value with everything the error must carry. The frame and module are the same for
// all rows, and the fit check is off, so the value or the kind is the cause.
struct Refusal {
    const char* kind;
    std::string value;
    const char* code;
    // Usually the Russian text; for a bad kind it is the kind's name. A std::string because
    // several texts are put together from a shared beginning and an expected digit.
    std::string field;
    // An empty status is an expectation too: the error must then carry none. It does not mean that
    // the status goes unchecked.
    std::optional<std::int32_t> status;
};

// 2,049 characters of two bytes each: within 4,096 characters, beyond 4,096 bytes.
std::string Repeat(const std::string& text, int times)
{
    // Repeat("Ж", 2049) is 4098 bytes long. A count of 0 or less gives an empty string.
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

using ZintRefusalTexts::CheckDigit;
using ZintRefusalTexts::TooLong;
using ZintRefusalTexts::Unsuitable;
// Expected when a value cannot be written in the set that was forced, such as lower case in A, a
// tab in B or an odd number of digits in C.
const std::string Code128Set = "Недопустимое содержимое выбранного набора Code 128";

TEST(ZintEncodeTest, RefusalsCarryCodeTextAndStatus)
{
    const std::string issnShape = "ISSN: 7 цифр и контрольная цифра (или X), например 0317-8471";
    // Kind names are matched with case, so "OPC" is unknown while "opc" is known but not
    // encodable. A missing check digit is not filled in: twelve digits for ean13 are a length
    // error. One ean13 length row takes its text from LengthMessage and the next spells it out,
    // which pins the wording. Check digit texts name the right digit: for 460000000000 the sum is
    // 4 + 6 * 3 = 22, so 8.
    const Refusal rows[] = {
        {"opc", "12345", "BARCODE_UNSUPPORTED", "OPC", std::nullopt},
        {"OPC", "12345", "BARCODE_KIND", "OPC", std::nullopt},
        {"Qr", "12345", "BARCODE_KIND", "Qr", std::nullopt},
        {"", "12345", "BARCODE_KIND", "", std::nullopt},
        // Empty
        {"qr", "", "BARCODE_ENCODING", "Пустое содержимое", std::nullopt},
        {"ean13", "", "BARCODE_ENCODING", "Пустое содержимое", std::nullopt},
        {"issn", " - ", "BARCODE_ENCODING", "Пустое содержимое", std::nullopt},
        {"gs1DataMatrix", "", "BARCODE_ENCODING", "Пустое содержимое", std::nullopt},
        {"code128A", "", "BARCODE_ENCODING", Unsuitable, 6},
        // Too long
        {"qr", std::string(4097, 'A'), "BARCODE_ENCODING",
            "Данные штрихкода занимают больше 4 096 байт. Сократите значение.", 5},
        {"dataMatrix", Repeat("Ж", 2049), "BARCODE_ENCODING",
            "Данные штрихкода занимают больше 4 096 байт. Сократите значение.", 5},
        {"qrMicro", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "BARCODE_ENCODING", "Слишком длинное содержимое", 5},
        {"japanPost", std::string(25, '1'), "BARCODE_ENCODING", TooLong + "20", 5},
        {"sscc18", "3761042500212345690", "BARCODE_ENCODING", TooLong + "18", 5},
        {"pzn8", "123456789", "BARCODE_ENCODING", TooLong + "8", 5},
        {"interleaved2of5", std::string(100, '1'), "BARCODE_ENCODING", TooLong + "90", 5},
        // Wrong characters
        {"ean13", "46000000000A8", "BARCODE_ENCODING", "Допустимы только цифры", std::nullopt},
        {"postnet", "1234 5", "BARCODE_ENCODING", "Допустимы только цифры", std::nullopt},
        {"code128C", "12a4", "BARCODE_ENCODING", "Допустимы только цифры", std::nullopt},
        {"code128", "Код", "BARCODE_ENCODING",
            "Code 128 не поддерживает русские буквы. Используйте QR или Data Matrix", 6},
        {"code128A", "abc", "BARCODE_ENCODING", Code128Set, std::nullopt},
        {"code128B", "a\tb", "BARCODE_ENCODING", Code128Set, std::nullopt},
        {"code128B", "ab\x1F", "BARCODE_ENCODING", Code128Set, std::nullopt},
        {"code128C", "12345", "BARCODE_ENCODING", Code128Set, std::nullopt},
        {"code39", "A*B", "BARCODE_ENCODING", Unsuitable, 6},
        {"code93", "Ж", "BARCODE_ENCODING", Unsuitable, 6},
        {"codabar", "123", "BARCODE_ENCODING", Unsuitable, 6},
        {"isbn", "978030640615A", "BARCODE_ENCODING", Unsuitable, 6},
        {"japanPost", "a#b", "BARCODE_ENCODING", Unsuitable, 6},
        {"intelligentMail", "012345", "BARCODE_ENCODING", Unsuitable, 6},
        {"qr", "\xFF\xFE", "BARCODE_ENCODING", Unsuitable, 6},
        {"pharmacode", "2", "BARCODE_ENCODING", "Число вне допустимого диапазона для этого вида штрихкода", 6},
        {"dbarLimited", "2501234567890", "BARCODE_ENCODING",
            "Число вне допустимого диапазона для этого вида штрихкода", 6},
        // Lengths of the fixed-length kinds
        {"ean13", "460000000000", "BARCODE_ENCODING", Zint::LengthMessage("ean13", "460000000000", 13), 6},
        {"ean13", "46000000000", "BARCODE_ENCODING", "Нужно 13 цифр вместе с контрольной, введено 11", 6},
        {"upce", "0123456", "BARCODE_ENCODING", "Нужно 8 цифр вместе с контрольной, введено 7", 6},
        {"upce", "21234565", "BARCODE_ENCODING", "Первая цифра UPC-E должна быть 0 или 1", 6},
        {"gtin14", "0001234560001", "BARCODE_ENCODING", Zint::LengthMessage("gtin14", "0001234560001", 14), 6},
        // Wrong check digits
        {"ean13", "4600000000009", "BARCODE_ENCODING", CheckDigit + "8", 7},
        {"ean8", "46000003", "BARCODE_ENCODING", CheckDigit + "2", 7},
        {"upca", "036000291453", "BARCODE_ENCODING", CheckDigit + "2", 7},
        {"upce", "01234566", "BARCODE_ENCODING", CheckDigit + "5", 7},
        {"isbn", "978-0-306-40615-8", "BARCODE_ENCODING", CheckDigit + "7", 7},
        {"isbn", "0-306-40615-x", "BARCODE_ENCODING", CheckDigit + "2", 7},
        {"issn", "0317-8472", "BARCODE_ENCODING", "Неверная контрольная цифра ISSN", 7},
        {"issn", "0317", "BARCODE_ENCODING", issnShape, 6},
        {"gtin14", "00012345600013", "BARCODE_ENCODING", CheckDigit + "2", 7},
        {"sscc18", "376104250021234568", "BARCODE_ENCODING", CheckDigit + "9", 7},
        {"pzn8", "12345679", "BARCODE_ENCODING", CheckDigit + "8", 7},
        {"dbarOmni", "09501101530004", "BARCODE_ENCODING", CheckDigit + "3", 7},
        // Invalid GS1
        {"gs1128", "0104600000000008", "BARCODE_ENCODING",
            "Нужны идентификаторы GS1 в скобках, например (01)04600000000008", 6},
        {"gs1128", "(01)123", "BARCODE_ENCODING", "Проверьте данные идентификатора (01) и его длину", 6},
        {"dbarExpanded", "(01)046000000000081", "BARCODE_ENCODING",
            "Проверьте данные идентификатора (01) и его длину", 6},
        {"gs1128", "(01)04600000000008(21)Ж", "BARCODE_ENCODING", Unsuitable, 6},
        {"gs1DataMatrix", "(01)04600000000009", "BARCODE_ENCODING", "(01) GTIN: неверная контрольная цифра",
            std::nullopt},
        {"gs1DataMatrix", "01046", "BARCODE_ENCODING", "(01) GTIN: нужно ровно 14 символов", std::nullopt},
    };
    for (const Refusal& row : rows) {
        // Cuts the value to 40 bytes, so the row of 4097 letters does not flood the output.
        SCOPED_TRACE(std::string(row.kind) + " [" + row.value.substr(0, 40) + "]");
        try {
            const Tamsel::BarcodeRecord record = Zint::Encode(row.kind, row.value, 0.33, 58, 24, false);
            // The record is kept and printed, so a value accepted by mistake shows what was
            // encoded from it.
            ADD_FAILURE() << "accepted: " << record.ToString();
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), row.code);
            EXPECT_EQ(error.Field(), row.field);
            // Compares optionals, so a status that is present where none is expected fails as
            // well.
            EXPECT_EQ(error.EncoderStatus(), row.status);
        }
    }
}

TEST(ZintEncodeTest, FitCheckWithTolerance)
{
    // Encoded without the check in a 1 by 1 mm frame, just to learn the symbol's size in vector
    // units.
    const Tamsel::BarcodeRecord free = Zint::Encode("ean13", "4600000000008", 0.33, 1, 1, false);
    // Half the module of 0.33 mm, as a module is two units wide: 226 * 0.165 = 37.29 mm.
    const double width = free.EngineWidth() * 0.165;
    const double height = free.EngineHeight() * 0.165;

    EXPECT_NO_THROW(Zint::Encode("ean13", "4600000000008", 0.33, width, height, true));
    // Short by a little less than a millionth of a millimetre and still accepted. The last check
    // is short by two millionths and refused, so the margin lies between them.
    EXPECT_NO_THROW(Zint::Encode("ean13", "4600000000008", 0.33, width - 0.9e-6, height, true));
    try {
        // Width alone is the cause: 37.29 does not go into 37, while the height of 24.5 is well
        // within 30.
        Zint::Encode("ean13", "4600000000008", 0.33, 37, 30, true);
        ADD_FAILURE() << "accepted";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "BARCODE_NONFIT");
        // The text gives the kind, the size needed with four decimals and a comma, then the frame.
        // The layout's error with the same code carries just the kind.
        EXPECT_EQ(error.Field(), "ean13: 37,2900×24,5000 > 37×30");
        EXPECT_EQ(error.EncoderStatus(), std::nullopt);
    }
    // Height is checked too, with the width exactly right.
    EXPECT_THROW(Zint::Encode("ean13", "4600000000008", 0.33, width, height - 2e-6, true), Tamsel::TamselError);
}

TEST(ZintEncodeTest, RecordsOfSeparateEncodingsDiffer)
{
    const Tamsel::BarcodeRecord first = Zint::Encode("code39", "ABC", 0.33, 58, 24, false);
    const Tamsel::BarcodeRecord second = Zint::Encode("code39", "ABC", 0.33, 58, 24, false);
    // Two encodings of the same input do not compare equal even though their rectangles match, so
    // == on records cannot be used to tell whether a symbol has changed.
    EXPECT_NE(first, second);
    EXPECT_EQ(*first.Rects(), *second.Rects());
    // Caption() is the typed value; the asterisks the library adds for the start and stop
    // characters are left out.
    EXPECT_EQ(first.Caption(), "ABC") << "zint's text is *ABC*";
}

TEST(ZintEncodeTest, EncodesFromSeveralThreads)
{
    std::vector<std::thread> threads;
    // One counter per thread, sized before the threads start so that the vector never reallocates
    // under them. Distinct int elements may be written at the same time without a lock; packed
    // elements, as in vector<bool>, could not.
    std::vector<int> decoded(4, 0);
    for (std::size_t t = 0; t < decoded.size(); ++t) {
        // The index is captured by value because the loop changes it while earlier threads are
        // still running.
        threads.emplace_back([&decoded, t] {
            for (int i = 0; i < 25; ++i) {
                // Each value names its thread and turn, so a symbol mixed up with another thread's
                // data reads back as the wrong text.
                const std::string value = "T" + std::to_string(t) + "-" + std::to_string(i);
                const auto read = Read(Zint::Encode("code128", value, 0.33, 58, 24, false));
                // Adds 1 for a correct reading and 0 for a wrong or missing one; the && keeps an
                // empty result from being dereferenced.
                decoded[t] += read && read->Bytes == value;
            }
        });
    }
    for (std::thread& thread : threads) {
        // Every thread must be joined before the counters are read, and destroying a thread that
        // is still joinable would end the program.
        thread.join();
    }
    // 4 threads with 25 values each; any lower sum means that at least one symbol was damaged or
    // unreadable.
    EXPECT_EQ(std::accumulate(decoded.begin(), decoded.end(), 0), 100);
}

}
