// Which code files a label takes and the code lines it shows: the record's files, its legacy GTINs
// and its marking-code fields.
#include "appcore/sources/LabelCodeFiles.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::HonestFile;
using Tamsel::LabelCodeFiles::CodeLine;
using Json = Orvane::Core::Json;

// As text the three sort water, tea, soap. The expected code lines rest on that order, so changing
// a number can reorder them.
constexpr const char* WaterGtin = "04607004650642";
constexpr const char* TeaGtin = "04650075190012";
constexpr const char* SoapGtin = "04680036754373";

HonestFile ListedFile(const std::string& id, std::initializer_list<const char*> gtins)
{
    HonestFile file;
    file.Id = id;
    for (const char* gtin : gtins) {
        file.Keys[gtin] = {std::string(gtin) + "/s1"};
    }
    return file;
}

// Each GTIN becomes a marking-code field with its own number in the name. The column field is
// added even for an empty list, so the label also holds a field that must not count as a marking
// code.
Json LabelWithFields(std::initializer_list<const char*> gtins)
{
    Json variables = Json::array();
    int n = 0;
    for (const char* gtin : gtins) {
        variables.push_back({{"kind", "honestSign"}, {"name", "Код " + std::to_string(++n)}, {"gtin", gtin}});
    }
    variables.push_back({{"kind", "column"}, {"name", "Цена"}, {"column", "Цена"}});
    return {{"id", "label-1"}, {"variables", variables}};
}

std::shared_ptr<const std::vector<HonestFile>> Listed(std::vector<HonestFile> files)
{
    return std::make_shared<const std::vector<HonestFile>>(std::move(files));
}

}

TEST(LabelCodeFiles, TheRecordsFilesWinOverGtinsAndGtinsPickFilesOtherwise)
{
    // Results follow this order, whatever order a record lists its files in. The mixed file holds
    // two GTINs and so is found by either.
    const auto all = Listed({ListedFile("earlier", {SoapGtin}), ListedFile("water", {WaterGtin}), ListedFile("tea", {TeaGtin}),
        ListedFile("mixed", {TeaGtin, WaterGtin})});
    struct Case {
        const char* name;
        std::optional<Tamsel::ZiverChoice> choice;
        Json document;
        std::vector<std::string> ids;
    };
    // No record and an empty record differ: without one the fields' GTINs choose, while a record
    // with neither files nor GTINs gives nothing even when a field names tea. In the third case
    // the record's water finds water and mixed, the field's soap finds earlier, and tea is left
    // out.
    const std::vector<Case> cases {
        {"no record, no fields", std::nullopt, LabelWithFields({}), {}},
        {"no record: the fields' GTINs", std::nullopt, LabelWithFields({TeaGtin}), {"tea", "mixed"}},
        {"legacy GTIN and empty files: GTINs of record and fields", Tamsel::ZiverChoice {"main", {}, {}, {WaterGtin}},
            LabelWithFields({SoapGtin}), {"earlier", "water", "mixed"}},
        {"one file listed: that file alone", Tamsel::ZiverChoice {"main", {}, {"tea"}, {WaterGtin}}, LabelWithFields({SoapGtin}),
            {"tea"}},
        {"files in store order, gone ids skipped", Tamsel::ZiverChoice {"", {}, {"mixed", "gone", "water"}, {}},
            LabelWithFields({}), {"water", "mixed"}},
        {"a record with neither files nor GTINs has none", Tamsel::ZiverChoice {"main", {}, {}, {}},
            LabelWithFields({TeaGtin}), {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Tamsel::LabelCodeFiles::Ids(Tamsel::LabelCodeFiles::Files(all, row.choice, row.document)), row.ids);
    }
}

TEST(LabelCodeFiles, CodeLinesListTheFilesGtinsFirstAndNameUnknownProductsByTheirGtin)
{
    // The file's products in their key order; the field's water is listed already, soap is not.
    const auto files = Tamsel::LabelCodeFiles::Files(Listed({ListedFile("mixed", {TeaGtin, WaterGtin})}), std::nullopt,
        LabelWithFields({WaterGtin}));
    // Water comes twice, and the relabelling row must not be added in: the line expects 999 of
    // 1000, not 1004 of 1005. Tea carries the placeholder name, for which the GTIN is shown
    // instead.
    const std::vector<Tamsel::HonestProduct> products {
        {.Gtin = WaterGtin, .Name = "Вода", .Loaded = 1000, .Free = 999},
        {.Gtin = WaterGtin, .Name = "Вода · перемаркировка", .Loaded = 5, .Free = 5, .Remark = true},
        {.Gtin = TeaGtin, .Name = "Название не указано", .Loaded = 2, .Free = 1},
    };
    // The fields differ from those that chose the files. Soap has no product and gets a line with
    // zeros, and the empty GTIN gets no line.
    Json document = LabelWithFields({WaterGtin, SoapGtin, ""});

    const std::vector<CodeLine> lines = Tamsel::LabelCodeFiles::Codes(files, document, products);

    EXPECT_EQ(lines, (std::vector<CodeLine> {{WaterGtin, "Вода", 999, 1000}, {TeaGtin, TeaGtin, 1, 2}, {SoapGtin, SoapGtin, 0, 0}}));
}
