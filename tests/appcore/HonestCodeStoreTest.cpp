// The key the marking-code store keeps a code by: its GTIN and serial, when it has both.
#include "PrintRunTestSupport.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"

#include <gtest/gtest.h>

using Tamsel::HonestCodeStore;

TEST(HonestCodeStore, TheStoredKeyIsTheGtinAndTheSerial)
{
    struct Row {
        const char* name;
        std::string code;
        std::optional<std::string> key;
    };
    const Row rows[] = {
        {"raw with separators", PrintRunTests::Code(7), "04607004650642/S7"},
        {"with the symbology prefix", "]d2" + PrintRunTests::Code(7), "04607004650642/S7"},
        {"bracketed", "(01)04607004650642(21)Ab-12(91)EE06", "04607004650642/Ab-12"},
        {"serial first", "(21)X1(01)04607004650642", "04607004650642/X1"},
        {"no serial", "(01)04607004650642(17)261231", std::nullopt},
        {"wrong check digit", "(01)04607004650643(21)S1", std::nullopt},
        {"no GS1 at all", "просто текст", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HonestCodeStore::StoredKey(row.code), row.key);
    }
}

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
    EXPECT_FALSE(rules.Parse(code + "\x1d", false));
}
