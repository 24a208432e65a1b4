// Code 128 whose code sets the input chooses, as the barcode kinds "code128A", "code128B" and "code128C" ask.
#include "ZintLibrary.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <string>

namespace TamselZintTest {
namespace {

// Start A, B and C (ISO/IEC 15417 table 1) as modules.
char StartSet(const std::string& modules)
{
    const std::string start = modules.substr(modules.find('1'), 11);
    if (start == "11010000100")
        return 'A';
    if (start == "11010010000")
        return 'B';
    if (start == "11010011100")
        return 'C';
    return '?';
}

TEST(Code128Sets, ChosenSetsAreKeptAndTheSymbolReadsBack)
{
    struct Row {
        const char* input;
        std::int32_t inputMode;
        char start;
        std::int32_t width; // (symbol characters + 1 check) * 11 + 13 stop
        std::string readBack;
    };
    const Row table[] = {
        {"ABC", DATA_MODE, 'B', 68, "ABC"}, // zint's own choice, for contrast with the next
        {"\\^AABC", kExtraEscapeMode, 'A', 68, "ABC"},
        {"\\^A1234", kExtraEscapeMode, 'A', 79, "1234"}, // no fall into C for the digits
        {"\\^B1234", kExtraEscapeMode, 'B', 79, "1234"},
        {"\\^C123456", kExtraEscapeMode, 'C', 68, "123456"},
        {"\\^Aab", kExtraEscapeMode, 'A', 79, "ab"},            // lower case in A takes a SHIFT each
        {"\\^Ba\\tb", kExtraEscapeMode, 'B', 79, "a\tb"},        // as does a control character in B
        {"\\^C12345", kExtraEscapeMode, 'C', 79, "12345"},       // the odd digit goes to A or B
        {"\\^Babc\\^C1234", kExtraEscapeMode, 'B', 101, "abc1234"},
        {"\\^A\\^@1234", kExtraEscapeMode, 'C', 57, "1234"},     // the choice given back
        {"\\^BAB\\^1CD", kExtraEscapeMode, 'B', 90, "AB\x1D" "CD"}, // FNC1, read back as GS
        {"\\^B\xC3\xA9", UNICODE_MODE | kExtraEscapeMode, 'B', 57, "\xE9"}, // FNC4 for Latin-1
        // The binding doubles each backslash, and turns a doubled one before a caret into two carets.
        {"\\^Ba\\\\b", kExtraEscapeMode, 'B', 68, "a\\b"},
        {"\\^B\\\\^^X", kExtraEscapeMode, 'B', 68, "\\^X"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.input);
        const Encoding e = Encode({.symbology = BARCODE_CODE128, .data = row.input, .inputMode = row.inputMode});
        ASSERT_EQ(Zint().status(e.get()), 0) << Zint().error(e.get());
        EXPECT_EQ(Zint().rows(e.get()), 1);
        EXPECT_EQ(Zint().width(e.get()), row.width);
        EXPECT_EQ(StartSet(BarModules(e.get())), row.start);
        EXPECT_EQ(ReadBack(e.get()), row.readBack);
    }
}

TEST(Code128Sets, ReaderInitialisationReachesSetCThroughB)
{
    const Encoding e = Encode({.symbology = BARCODE_CODE128, .data = "\\^C1234", .inputMode = kExtraEscapeMode,
        .outputOptions = kQuietZonesCompliantHeight | READER_INIT});
    ASSERT_EQ(Zint().status(e.get()), 0) << Zint().error(e.get());
    EXPECT_EQ(StartSet(BarModules(e.get())), 'B');
    EXPECT_EQ(Zint().width(e.get()), (1 + 1 + 1 + 2 + 1) * 11 + 13); // start, FNC3, Code C, 12, 34, check
    EXPECT_EQ(ReadBack(e.get()), "1234");
}

TEST(Code128Sets, MalformedEmptyOrOverlongInputIsRefusedWithoutASymbol)
{
    struct Row {
        std::string input;
        std::int32_t inputMode;
        std::int32_t status;
        const char* message;
    };
    const Row table[] = {
        {"\\^A", kExtraEscapeMode, ZINT_ERROR_INVALID_DATA, "No input data"},
        {"\\^Babc\\", kExtraEscapeMode, ZINT_ERROR_INVALID_DATA, "Incomplete escape character"},
        {"\\^B\\q", kExtraEscapeMode, ZINT_ERROR_INVALID_DATA, "Unrecognised escape character '\\q'"},
        {"\\^B\\x4", kExtraEscapeMode, ZINT_ERROR_INVALID_DATA, "Incomplete '\\x'"},
        {"\\^B\\xZZ", kExtraEscapeMode, ZINT_ERROR_INVALID_DATA, "Invalid character in '\\x'"},
        {"\\^B\\d300", kExtraEscapeMode, ZINT_ERROR_INVALID_DATA, "out of range"},
        {"\\^B\\uD800", kExtraEscapeMode, ZINT_ERROR_INVALID_DATA, "out of range"},
        {"\\^B" + std::string(254, 'a'), kExtraEscapeMode, ZINT_ERROR_TOO_LONG, "maximum 256"},
        // 110 digits fit zint's own choice of set C, but forced into A they need 111 symbol characters.
        {"\\^A" + std::string(110, '1'), kExtraEscapeMode, ZINT_ERROR_TOO_LONG, "maximum 102"},
        {"\\^B\xD0\x96", UNICODE_MODE | kExtraEscapeMode, ZINT_ERROR_INVALID_DATA, "8859-1"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.input);
        const Encoding e = Encode({.symbology = BARCODE_CODE128, .data = row.input, .inputMode = row.inputMode});
        EXPECT_EQ(Zint().status(e.get()), row.status);
        EXPECT_NE(std::string(Zint().error(e.get())).find(row.message), std::string::npos) << Zint().error(e.get());
        EXPECT_EQ(Zint().rows(e.get()), 0);
        EXPECT_EQ(Zint().width(e.get()), 0);
        EXPECT_EQ(Zint().rectangleCount(e.get()), 0);
    }
}

}
}
