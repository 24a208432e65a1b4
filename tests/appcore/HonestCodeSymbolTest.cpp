// Marking codes printed as the store prints them (GS1 DataMatrix, a pack as plain DataMatrix) and read
// back by an independent decoder come back as the same code, with or without the reader's "]d2".
#include "SymbolReader.h"
#include "appcore/codes/HonestCodeRules.h"
#include "barcode/Gs1ElementStrings.h"
#include "barcode/Zint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Barcode::Gs1ElementStrings;
using Tamsel::HonestCodeRules;

// A code goes through Parse, Zint's encoder and the decoder, then Parse again, and the two parsed
// codes are compared whole rather than by their text alone.
TEST(HonestCodeSymbol, CodesReadBackFromTheirSymbolsAreTheSameCodes)
{
    const std::string gs = "\x1D";
    // The serial after "21" has no fixed length, so the separator marks where it ends.
    const std::string head = "0104607004650642" "215GjdOJ+X1aDtr" + gs;
    const std::string crypto44 = "dGVzdGNyeXB0b3RhaWx0ZXN0Y3J5cHRvdGFpbHRlc3Q=";
    // The codes vary what follows the serial, including a separator at the very end. The last is a
    // 29-character pack with neither "01" nor a separator.
    const std::string codes[] = {
        head + "93Ab1c",
        head + "91EE06" + gs + "92" + crypto44,
        head + "91EE06" + gs + "92" + crypto44 + crypto44 + gs,
        head + "8005000123" + gs + "93Ab1c",
        "0104607004650642" "21Ab-1x5" + gs + "93Ab1c" + gs + "3103000500",
        "04607004650642ABC1234xyz-+9=!",
    };
    for (const std::string& text : codes) {
        SCOPED_TRACE(Gs1ElementStrings::Printable(text));
        const HonestCodeRules::Parsed parsed = HonestCodeRules::Parse(text, false);
        ASSERT_TRUE(parsed.Ok()) << parsed.Error();
        const HonestCodeRules::Code& code = parsed.Value();
        // The symbol kind follows the parsed text. The decoder reports "DataMatrix" for both
        // kinds, so the format check cannot tell them apart.
        const char* kind = HonestCodeRules::IsPack(code.Text) ? "dataMatrix" : "gs1DataMatrix";
        const auto read =
            Orvane::Barcode::Testing::Read(Orvane::Barcode::Zint::Encode(kind, code.Text, 0.5, 100, 100, false));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->Format, "DataMatrix");
        // A pack has to parse with the prefix as well, though its symbol was encoded as plain
        // DataMatrix.
        for (const std::string& scanned : {read->Text, "]d2" + read->Text}) {
            const HonestCodeRules::Parsed again = HonestCodeRules::Parse(scanned, false);
            ASSERT_TRUE(again.Ok()) << Gs1ElementStrings::Printable(scanned) << ": " << again.Error();
            EXPECT_EQ(again.Value(), code);
        }
    }
}

}
