// The key the marking-code store keeps a code by: a pack code's first 21 characters, a unit
// code's GTIN and serial, else what the rules read, else the text itself.
#include "PrintRunTestSupport.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"

#include <gtest/gtest.h>

using Tamsel::HonestCodeStore;

// Each row gives StoredKey one text and expects the exact key. A unit code is "01", 14 GTIN
// digits, "21" and the serial, and its key joins GTIN and serial with a slash.
TEST(HonestCodeStore, TheStoredKeyFollowsTheCodesLayout)
{
    struct Row {
        const char* name;
        std::string code;
        std::string key;
    };
    // The literal is split after "\x1d" because the following 93Ab1c are hex digits too and would
    // be read as part of the escape.
    const std::string unit = std::string("0104607004650642215GjdOJ+X1aDtr") + "\x1d" + "93Ab1c";
    // The pack row is 29 characters, 14 + 7 + 8: its key takes the first 21 with a slash after the
    // 14th. The next row is also 29 characters but has a separator at the 14th, so it comes back
    // unchanged.
    const Row rows[] = {
        {"raw with separators", PrintRunTests::Code(7), "04607004650642/S7"},
        {"unit code", unit, "04607004650642/5GjdOJ+X1aDtr"},
        {"no separator after the serial: to the end", "0104607004650642215GjdOJ+X1aDtr93Ab1c",
            "04607004650642/5GjdOJ+X1aDtr93Ab1c"},
        {"pack code", "04607004650642ABC!def12345678", "04607004650642/ABC!def"},
        {"pack length with a separator is no pack", "0460700465064\x1d" "ABC!def12345678", "0460700465064\x1d" "ABC!def12345678"},
        {"scanned with the symbology prefix: the rules' key", "]d2" + unit, "04607004650642/5GjdOJ+X1aDtr"},
        {"bracketed: the rules' key", "(01)04607004650642(21)5GjdOJ+X1aDtr(93)Ab1c", "04607004650642/5GjdOJ+X1aDtr"},
        {"01 and 21 but nothing after", "010460700465064221", "010460700465064221"},
        {"no marking code: the text itself", "просто текст", "просто текст"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HonestCodeStore::StoredKey(row.code), row.key);
    }
}

// A stored key is 14 digits, a slash and a serial that is not empty. 13 or 16 digits before the
// slash fail, as does a full code.
TEST(HonestCodeStore, AKeyIsRecognisedButNeverAFullCode)
{
    EXPECT_TRUE(HonestCodeStore::IsStoredKey("04607004650642/S7"));
    EXPECT_FALSE(HonestCodeStore::IsStoredKey("04607004650642/"));
    EXPECT_FALSE(HonestCodeStore::IsStoredKey("0460700465064/S7"));
    EXPECT_FALSE(HonestCodeStore::IsStoredKey(PrintRunTests::Code(7)));
    EXPECT_FALSE(HonestCodeStore::IsStoredKey("0104607004650642/S7"));
}

TEST(HonestCodeStore, TheRulesGiveTheStoreTheCanonicalCodeAndItsKey)
{
    const Tamsel::HonestStoreCodeRules rules;
    const std::string code = std::string("0104607004650642215GjdOJ+X1aDtr") + "\x1d" + "93Ab1c";
    // Scanned with its symbology prefix, kept as the message alone.
    const auto read = rules.Parse("]d2" + code, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Text, code);
    EXPECT_EQ(read->Gtin, "04607004650642");
    EXPECT_EQ(read->Key, "04607004650642/5GjdOJ+X1aDtr");
    EXPECT_EQ(rules.Parse(code, true)->Key, read->Key);
    // A separator left at the end of the message makes the rules refuse it here.
    EXPECT_FALSE(rules.Parse(code + "\x1d", false));
}
