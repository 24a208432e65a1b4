// The Russian texts for the barcode library's messages. The rows hold the messages that zint 2.11
// (the zint of this build) and the barcode library really write, recorded from encodings of bad
// inputs; the last rows hold zint 2.16's forms, which the same table must also read.
#include "ZintRefusalTexts.h"

#include "barcode/Zint.h"

#include <gtest/gtest.h>

namespace {

using Orvane::Barcode::Zint;

// Feeds encoder statuses and English messages to Zint::Russian and compares the answers with the
// Russian texts expected for them. The first test runs a table of these rows, where a short
// expectation is completed from the shared refusal texts before the comparison. The second test
// pairs wordings with statuses that do not fit them, to show that the answer depends on both. The
// strings are passed in directly, so no barcode is encoded here.
struct Row {
    int status;
    const char* message;
    // Holds either the whole expected text or just the value that ends it, such as "8" or "13".
    // The loop tells the two apart by size.
    std::string russian;
};

using ZintRefusalTexts::CheckDigit;
using ZintRefusalTexts::TooLong;
using ZintRefusalTexts::Unsuitable;
// Expected with status 6 and also with status 8, so in these rows the words "out of range" select
// this text rather than one particular status.
constexpr const char* OutOfRange = "Число вне допустимого диапазона для этого вида штрихкода";

// Several rows carry two candidate values, and the expectation fixes which one must reach the
// user. "Invalid check digit '9', expecting '8'" must give 8, the digit wanted and not the one
// typed. "Input length 14 too long (maximum 13)" must give 13, the limit and not the length
// entered. For GS1 data the identifier in brackets is kept, while the position and the detailed
// reason are dropped.
TEST(ZintRussianTest, MessagesOfTheLibrary)
{
    // The rows are built when the test runs, so the namespace-scope strings they copy are already
    // initialized.
    const Row rows[] = {
        // EAN-13, EAN-8, UPC-A, UPC-E, ISBN, SBN, DataBar
        {7, "Error 275: Invalid check digit '9', expecting '8'", "8"},
        {7, "Error 276: Invalid check digit '3', expecting '2'", "2"},
        {7, "Error 270: Invalid check digit '3', expecting '2'", "2"},
        {7, "Error 274: Invalid check digit '6', expecting '5'", "5"},
        {7, "Error 280: Invalid ISBN check digit '8', expecting '7'", "7"},
        {7, "Error 281: Invalid ISBN check digit 'X', expecting '2'", "2"},
        {7, "Error 281: Invalid SBN check digit '5', expecting '3'", "3"},
        {7, "Error 388: Invalid check digit '4', expecting '3'", "3"},
        {7, "Error 389: Invalid check digit '8', expecting '7'", "7"},
        // GS1 element strings
        {6, "Error 259: Invalid data length for AI (01)", "Проверьте данные идентификатора (01) и его длину"},
        {4, "Warning 261: AI (01) position 14: Bad checksum '9', expected '8'",
            "Проверьте данные идентификатора (01) и его длину"},
        {4, "Warning 261: AI (21) position 3: Invalid CSET 82 character ' '",
            "Проверьте данные идентификатора (21) и его длину"},
        {4, "Warning 261: AI (17) position 3: Invalid month '13'",
            "Проверьте данные идентификатора (17) и его длину"},
        {6, "Error 252: Data does not start with an AI",
            "Нужны идентификаторы GS1 в скобках, например (01)04600000000008"},
        {6, "Error 250: Extended ASCII characters are not supported by GS1", Unsuitable},
        // Ranges: pharmacode, DataBar Limited
        {6, "Error 352: Data out of range (3 to 131070)", OutOfRange},
        {6, "Error 384: Input out of range (0 to 1999999999999)", OutOfRange},
        // Characters and shapes
        {6, "Error 285: Invalid character in data (digits, \"X\" and \"+\" only)", Unsuitable},
        {6, "Error 324: Invalid character in data (alphanumerics, space and \"-.$/+%\" only)", Unsuitable},
        {6, "Error 331: Invalid character in data, extended ASCII not allowed", Unsuitable},
        {6, "Error 357: Invalid character in data (\"0123456789-$:/.+ABCD\" only)", Unsuitable},
        {6, "Error 358: Does not begin with \"A\", \"B\", \"C\" or \"D\"", Unsuitable},
        {6, "Error 452: Invalid length for tracking code (20 characters required)", Unsuitable},
        {6, "Error 497: Invalid character in data (alphanumerics and \"-\" only)", Unsuitable},
        {6, "Error 245: Invalid UTF-8 in input data", Unsuitable},
        {6, "Error 778: No input data", Unsuitable},
        {6, "No input data", Unsuitable},
        {6, "Empty or invalid explicit input length", Unsuitable},
        // Lengths, in zint 2.11's "(n character maximum)"
        {5, "Error 311: Input too long (13 character maximum)", "13"},
        {5, "Error 345: Input too long (17 character maximum)", "17"},
        {5, "Error 325: Input wrong length (7 character maximum)", "7"},
        {5, "Error 350: Input too long (6 character maximum)", "6"},
        {5, "Error 380: Input too long (14 character maximum)", "14"},
        {5, "Error 486: Input too long (1 character maximum)", "1"},
        {5, "Error 496: Input too long (20 character maximum)", "20"},
        {5, "Error 341: Input too long (60 symbol character maximum)", "60"},
        {5, "Error 565: Input data too long", "Слишком длинное содержимое"},
        // The barcode library's own lengths, and zint 2.16's forms
        {5, "Input length 14 too long (maximum 13)", "13"},
        {5, "Error 345: Input length 19 too long (maximum 18)", "18"},
        {6, "Error 346: Invalid character at position 3 in input (digits only)",
            "Недопустимый символ: знак номер 3"},
        {7, "Error 275: Invalid check digit", "Неверная контрольная цифра"},
        {8, "Error 999: Something out of range", OutOfRange},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        std::string expected = row.russian;
        // The size is in bytes. A new whole text must be longer than two bytes, or it would be
        // taken for a value and given a prefix.
        if (expected.size() <= 2) {
            // Status 7 with "8" becomes the check digit text ending in 8. A short value with
            // another status is read as a length limit, so status 5 with "13" becomes the too-long
            // text ending in 13.
            expected = (row.status == 7 ? CheckDigit : TooLong) + expected;
        }
        EXPECT_EQ(Zint::Russian(row.status, row.message), expected);
    }
}

// Each wording here would lead to a different text under another status, so changing the order of
// the checks inside Zint::Russian shows up in this test.
TEST(ZintRussianTest, StatusDecidesBetweenTooLongAndUnsuitable)
{
    // "maximum" only counts for status 5; "out of range" never does.
    EXPECT_EQ(Zint::Russian(6, "Input too long (13 character maximum)"), Unsuitable);
    // With no limit to quote, the text ends before the "не больше" part instead of showing an
    // empty number.
    EXPECT_EQ(Zint::Russian(5, "Data out of range"), "Слишком длинное содержимое");
    // An empty message is valid input: the status alone still gives a usable text.
    EXPECT_EQ(Zint::Russian(5, ""), "Слишком длинное содержимое");
    EXPECT_EQ(Zint::Russian(6, ""), Unsuitable);
    // A check digit text needs status 7.
    EXPECT_EQ(Zint::Russian(6, "expecting '8'"), Unsuitable);
}

}
