// A label's free marking codes for a GTIN: the least over the stocks its fields print from, and 0
// without a field, for an empty GTIN and for an unreadable store.
#include "appcore/datapanel/RowFreeCodes.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::PanelTexts::CodeStock;
using Tamsel::PanelTexts::RowFreeCodes;

constexpr const char* FreeGtin = "04607004650642";

// With no argument the remark key is left out, so the default can be tested apart from an explicit
// false.
Json HonestField(std::optional<bool> remark)
{
    Json field {{"id", "f"}, {"kind", "honestSign"}, {"name", "Код"}, {"gtin", FreeGtin}};
    if (remark) {
        field["remark"] = *remark;
    }
    return field;
}

// A column field is always added, so the case without marking-code fields still has a variable
// that must be passed over. The list is taken by value, so the case's own fields stay unchanged.
Json FieldsLabel(std::vector<Json> fields)
{
    fields.push_back({{"id", "c"}, {"kind", "column"}, {"name", "Название"}, {"column", "Название"}});
    return {{"id", "label"}, {"variables", fields}};
}

// Three free ordinary codes and one free re-marking code of the product.
struct FakeStore {
    std::map<bool, std::int64_t> free {{false, 3}, {true, 1}};
    bool broken = false;

    // The returned function holds a pointer to this store, so the store must outlive it. It reads
    // the broken flag at each call.
    CodeStock Stock()
    {
        return [this](std::string_view gtin, bool remark) -> std::int64_t {
            if (broken) {
                throw Tamsel::InvalidDataError("Хранилище кодов повреждено");
            }
            return gtin == FreeGtin ? free[remark] : 0;
        };
    }
};

}

TEST(RowFreeCodes, TheLeastOverTheFieldsStocksOfTheGtin)
{
    // With both kinds of field the answer is min(3, 1) = 1, not the sum 4. In the last case the
    // field itself holds the GTIN with free codes, yet the result is 0, so the GTIN passed in
    // decides and not the one in the field.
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

TEST(RowFreeCodes, AnUnreadableStoreCountsNone)
{
    // The label has a marking-code field, so the store is asked and throws. The same label gives 3
    // with a working store; here the exception must end as 0 and not reach the caller.
    FakeStore store {.broken = true};
    const Json label = FieldsLabel({HonestField(std::nullopt)});
    EXPECT_EQ(RowFreeCodes(label, FreeGtin, store.Stock()), 0);
}
