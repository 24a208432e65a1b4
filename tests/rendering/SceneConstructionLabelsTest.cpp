// Three labels as users make them, built and drawn: every symbol reads back from the print, every
// mark stays on the label and every text in its frame, and Chinese text comes from the CJK font.
#include "SceneConstructionLabels.h"
#include "SceneConstructionReadBack.h"

#include "rendering/drawing/SceneDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ConstructionTests;
using Orvane::Rendering::SceneDrawing;

using SceneConstructionLabelsTest = ConstructionTest;

// Within a micrometre: ink boxes come from single-precision paths.
bool Inside(const Tamsel::InkBox& ink, double x, double y, double width, double height)
{
    constexpr double slack = 0.001;
    return ink.X >= x - slack && ink.Y >= y - slack && ink.X + ink.W <= x + width + slack
        && ink.Y + ink.H <= y + height + slack;
}

struct LabelRow {
    const char* name;
    Json document;
    std::vector<ReadBack> symbols;
};

TEST_F(SceneConstructionLabelsTest, RealLabelsPrintEverySymbolAndKeepEveryMarkInPlace)
{
    const std::vector<LabelRow> rows{
        {"product 58 × 40 mm", Labels::Product(),
         {{"0104607001234562215Jk7mN2q\x1D" "93Ab1c", "DataMatrix"}, {"4607001234562", "EAN-13"}}},
        {"shipping 100 × 150 mm", Labels::Shipping(),
         {{"00376104250021234569", "Code128"}, {"https://track.example.ru/RU123456789", "QRCode"}}},
        {"Chinese 60 × 40 mm", Labels::Chinese(), {{"6901234567892", "EAN-13"}, {"绿茶 500毫升 批号A1", "QRCode"}}},
    };
    for (const LabelRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto scene = Scene(row.document);
        const auto png = SceneDrawing::Raster(*scene, 300, 300, false, false);
        for (const ReadBack& symbol : row.symbols) {
            EXPECT_EQ(ReadFormat(png, symbol.format), symbol);
        }

        const double width = row.document["ziver"]["widthMM"];
        const double height = row.document["ziver"]["heightMM"];
        for (const Json& element : row.document["elements"]) {
            const std::string id = element["id"];
            SCOPED_TRACE(element["name"].get<std::string>());
            if (element["kind"] == "ziverFill") {
                continue;
            }
            ASSERT_TRUE(scene->InkBoxes()->contains(id));
            const Tamsel::InkBox ink = scene->InkBoxes()->at(id);
            EXPECT_TRUE(Inside(ink, 0, 0, width, height)) << ink.ToString();
            if (element["kind"] == "text") {
                EXPECT_TRUE(Inside(ink, element["xMM"], element["yMM"], element["widthMM"], element["heightMM"]))
                    << ink.ToString();
            }
        }
    }
}

TEST_F(SceneConstructionLabelsTest, ChineseTextIsShapedWithTheCjkFont)
{
    const auto scene = Scene(Labels::Chinese());
    const auto cjk = std::count_if(scene->Glyphs()->begin(), scene->Glyphs()->end(),
                                   [&](const Tamsel::GlyphRecord& glyph) { return glyph.FontHash == CjkHash(); });
    // "绿茶饮料" and the 17 characters of the details that Inter lacks, full-width colons included;
    // digits and dashes stay in Inter.
    EXPECT_EQ(cjk, 4 + 17);
    EXPECT_LT(std::size_t(cjk), scene->Glyphs()->size());
}

}
