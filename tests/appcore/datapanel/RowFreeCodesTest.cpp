// A label's free marking codes for a GTIN: the least over the stocks its fields print from, only the
// codes of its chosen files, and 0 without a field, for an empty GTIN and for an unreadable store.
#include "appcore/datapanel/RowFreeCodes.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::PanelTexts::CodeStock;
using Tamsel::PanelTexts::RowFreeCodes;

constexpr const char* FreeGtin = "04607004650642";

Json HonestField(std::optional<bool> remark)
{
    Json field {{"id", "f"}, {"kind", "honestSign"}, {"name", "Код"}, {"gtin", FreeGtin}};
    if (remark) {
        field["remark"] = *remark;
    }
    return field;
}

Json FieldsLabel(std::vector<Json> fields)
{
    fields.push_back({{"id", "c"}, {"kind", "column"}, {"name", "Название"}, {"column", "Название"}});
    return {{"id", "label"}, {"variables", fields}};
}

// Three free ordinary codes (k1, k2, k3) and one free re-marking code (r1) of the product.
struct FakeStore {
    std::map<bool, std::set<std::string, std::less<>>> keys {{false, {"k1", "k2", "k3"}}, {true, {"r1"}}};
    bool broken = false;

    CodeStock Stock(const std::vector<const Tamsel::HonestFile*>* chosen = nullptr)
    {
        return {.FreeCount =
                    [this](std::string_view gtin, bool remark) -> std::int64_t {
                        Read();
                        return gtin == FreeGtin ? static_cast<std::int64_t>(keys[remark].size()) : 0;
                    },
            .FreeKeys =
                [this](std::string_view gtin, bool remark) {
                    Read();
                    return gtin == FreeGtin ? keys[remark] : std::set<std::string, std::less<>>();
                },
            .Chosen = chosen};
    }
    void Read() const
    {
        if (broken) {
            throw Tamsel::InvalidDataError("Хранилище кодов повреждено");
        }
    }
};

Tamsel::HonestFile ChosenFile(std::vector<std::string> keys)
{
    Tamsel::HonestFile file;
    file.Id = "file";
    file.Keys[FreeGtin] = std::move(keys);
    return file;
}

}

TEST(RowFreeCodes, TheLeastOverTheFieldsStocksOfTheGtin)
{
    struct Case {
        const char* what;
        std::vector<Json> fields;
        std::string gtin;
        std::int64_t free;
    } cases[] = {
        {"no marking-code field", {}, FreeGtin, 0},
        {"an ordinary field", {HonestField(std::nullopt)}, FreeGtin, 3},
        {"remark false is the ordinary stock", {HonestField(false)}, FreeGtin, 3},
        {"a re-marking field", {HonestField(true)}, FreeGtin, 1},
        {"both stocks: the smaller", {HonestField(std::nullopt), HonestField(true)}, FreeGtin, 1},
        {"an empty GTIN", {HonestField(std::nullopt)}, "", 0},
        {"a product without codes", {HonestField(std::nullopt)}, "04600000000008", 0},
    };
    FakeStore store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RowFreeCodes(FieldsLabel(c.fields), c.gtin, store.Stock()), c.free);
    }
}

TEST(RowFreeCodes, ChosenFilesCountOnlyTheirFreeCodes)
{
    FakeStore store;
    const Json label = FieldsLabel({HonestField(std::nullopt)});
    // k2 is free; k9 was printed; k3 is free but in no chosen file.
    const Tamsel::HonestFile first = ChosenFile({"k1", "k9"});
    const Tamsel::HonestFile second = ChosenFile({"k2", "k1"});
    const std::vector<const Tamsel::HonestFile*> both {&first, &second};
    EXPECT_EQ(RowFreeCodes(label, FreeGtin, store.Stock(&both)), 2);
    const std::vector<const Tamsel::HonestFile*> none;
    EXPECT_EQ(RowFreeCodes(label, FreeGtin, store.Stock(&none)), 0) << "chosen files without the product's codes";
}

TEST(RowFreeCodes, AnUnreadableStoreCountsNone)
{
    FakeStore store {.broken = true};
    const Json label = FieldsLabel({HonestField(std::nullopt)});
    EXPECT_EQ(RowFreeCodes(label, FreeGtin, store.Stock()), 0);
    const Tamsel::HonestFile file = ChosenFile({"k1"});
    const std::vector<const Tamsel::HonestFile*> chosen {&file};
    EXPECT_EQ(RowFreeCodes(label, FreeGtin, store.Stock(&chosen)), 0);
}
