// The marking-code card's lines: free and total codes per file, the earlier loads without a date,
// a file without free codes, and the products that ran out named by article and name.
#include "appcore/datapanel/HonestCardRows.h"

#include "data/TableReader.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace Tamsel::PanelTexts;

Tamsel::HonestFile CardFile(const std::string& id, const std::string& name, const std::string& organisation = "")
{
    Tamsel::HonestFile file;
    file.Id = id;
    file.Name = name;
    file.Loaded = Tamsel::OffsetDateTime::Parse("2026-03-14T10:00:00+03:00");
    file.Organisation = organisation;
    return file;
}

}

TEST(HonestCardRows, ListEachFileWithItsCountsAndItsProductsThatRanOut)
{
    const std::vector<Tamsel::HonestFile> files = {CardFile("a1", "Коды.csv", "ООО «Ромашка»"), CardFile("earlier", "Загружено ранее"),
        CardFile("b2", "Пусто.pdf")};
    const std::map<std::string, std::vector<FileCount>> counts = {
        {"a1", {{"04607000000014", 0, 5}, {"04600000000008", 3, 10}, {"04600000000015", 0, 2}, {"04600000000022", 0, 1}}},
        {"earlier", {{"04600000000008", 2, 2}}},
        {"b2", {{"04600000000008", 0, 4}}},
    };
    const std::vector<Tamsel::HonestProduct> products = {{.Gtin = "04607000000014", .Name = "Чай"},
        {.Gtin = "04600000000015", .Name = "Название не указано"}, {.Gtin = "04600000000022", .Name = "Сок"}};
    const std::map<std::string, std::string> articles = {{"04607000000014", "A-1"}, {"04600000000015", "A-2"}};
    const std::vector<const Tamsel::HonestFile*> listed = {&files[0], &files[1], &files[2]};
    const std::vector<HonestFileRow> rows = HonestCardRows({.Files = listed,
        .Counts = [&counts](const Tamsel::HonestFile& file) { return counts.at(file.Id); },
        .Products = products,
        .Articles = &articles,
        .LocalDate = [](const Tamsel::OffsetDateTime&) { return std::string("14.03.2026"); }});
    const std::vector<HonestFileRow> expected = {
        {"Коды.csv · загружен 14.03.2026", "свободно 3 из 18", false, "ООО «Ромашка»", {"A-2", "Сок", "A-1 · Чай"}},
        {"Загружено ранее", "свободно 2 из 2", false, "", {}},
        {"Пусто.pdf · загружен 14.03.2026", "закончились", true, "", {}},
    };
    EXPECT_EQ(rows, expected);
    // An unreadable store: no products, so the GTIN names them.
    EXPECT_EQ(ProductLabel("04600000000022", {}, nullptr), "товар 04600000000022");
}

TEST(HonestCardRows, TheArticleOfAGtinIsThatOfItsFirstRowWithOne)
{
    const auto table = [](const std::string& text) {
        return Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    };
    // The short GTIN is padded; an empty article leaves the GTIN to a later row; "Артикул поставщика"
    // is no article column.
    const std::map<std::string, std::string> articles = GtinArticles(table(
        "Артикул поставщика,GTIN, Артикул \nS-1,4607004650642,\nS-2,04607004650642,W-2\nS-3,4607004650642,W-3\nS-4,,X\nS-5,04600000000008,T-1\n"));
    const std::map<std::string, std::string> expected = {{"04607004650642", "W-2"}, {"04600000000008", "T-1"}};
    EXPECT_EQ(articles, expected);
    EXPECT_TRUE(GtinArticles(table("Артикул,Название\nA-1,Чай\n")).empty()) << "no GTIN column";
    EXPECT_TRUE(GtinArticles(table("GTIN,Название\n4607004650642,Чай\n")).empty()) << "no article column";
}
