// The look the sheet grids resolve: element descriptors and the built-in colours of the two grids.
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tamsel::InterfaceStyles;
using Tamsel::PaintValue;
using Tamsel::UiContext;

std::vector<double> Rgba(int red, int green, int blue, int alpha = 255)
{
    return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

TEST(SheetGridStylesTest, DescribeNamesTheElementOnOneLine)
{
    const auto grid = UiContext::Describe("sheets.grid.paint", "Сетка\r\nлиста", "sheetGrid", "", std::nullopt);
    EXPECT_EQ(grid.Id, "sheets.grid.paint");
    EXPECT_EQ(grid.Window, "sheets");
    EXPECT_EQ(grid.Name, "Сетка  листа");
    EXPECT_EQ(grid.Family, "sheetGrid");
    EXPECT_EQ(grid.Instance, "primary");
    EXPECT_FALSE(grid.Parent);
    EXPECT_FALSE(grid.StyleOwner);

    // Named, not a temporary: GCC 12 warns falsely on a temporary string's operator+ under precompiled headers.
    const std::string xs(119, 'x');
    const auto child = UiContext::Describe("about", xs + "яя", "panel", "body", "editor.root");
    EXPECT_EQ(child.Window, "about") << "an id without a dot is its own window";
    EXPECT_EQ(child.Name, xs + "я") << "120 UTF-16 units";
    EXPECT_EQ(child.Parent, "editor.root");
    EXPECT_EQ(child.BackgroundOwner, "editor.root");
}

// The sheet window's grid has its own look; every other sheet grid (the editor's side panel) the
// family's, where "#008EFF30" is read alpha first and the selection is invisible. Colours of the
// palette come back as their design tokens.
TEST(SheetGridStylesTest, TheTwoGridsResolveTheirOwnColours)
{
    InterfaceStyles styles;
    const auto window = UiContext::Describe("sheets.grid.paint", "Сетка листа", "sheetGrid", "", std::nullopt);
    const auto panel = UiContext::Describe("editor.left.sheet.grid.paint", "Сетка листа", "sheetGrid", "", std::nullopt);
    struct Row {
        const char* theme;
        const char* part;
        std::vector<double> window;
        std::vector<double> panel;
    };
    const std::vector<double> fill = Rgba(0x16, 0x73, 0xCC);
    const std::vector<double> darkFill = Rgba(0x2A, 0x78, 0xCC);
    const std::vector<double> invisible = Rgba(0x8E, 0xFF, 0x30, 0x00);
    const std::vector<double> veil = Rgba(0x80, 0x80, 0x70, 0x80);
    const std::vector<Row> rows = {
        {"Light", "grid", Rgba(0xDA, 0xDA, 0xDA), Rgba(0xC4, 0xDD, 0xF4)}, // the panel's "#D7E5EF" is the Line token
        {"Light", "selected", fill, invisible},
        {"Light", "focus", fill, fill},
        {"Light", "badgeAuto", fill, Rgba(0xDA, 0xDA, 0xDA)},
        {"Light", "blocked", Rgba(0x4B, 0x61, 0x76), veil}, // "#475B6B" is TextMuted
        {"Light", "badgeManual", Rgba(174, 183, 193), Rgba(0xDA, 0xDA, 0xDA)},
        {"Light", "badgeText", Rgba(0xFF, 0xFF, 0xFF), Rgba(0xDA, 0xDA, 0xDA)},
        {"Light", "someOtherPart", Rgba(0xDA, 0xDA, 0xDA), Rgba(0xDA, 0xDA, 0xDA)},
        {"Dark", "selected", darkFill, invisible},
        {"Dark", "focus", darkFill, darkFill},
        {"Dark", "blocked", Rgba(0xA0, 0xA7, 0xB1), veil},
        {"Dark", "badgeManual", Rgba(174, 183, 193), Rgba(0x74, 0x80, 0x90)},
        {"Dark", "someOtherPart", Rgba(0x47, 0x4D, 0x55), Rgba(0x74, 0x80, 0x90)},
        {"Gray", "selected", Rgba(0x00, 0x8E, 0xFF), invisible}, // Gray keeps the literal colours
        {"Gray", "blocked", Rgba(0x47, 0x5B, 0x6B), veil},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.theme) + " " + row.part);
        styles.SetTheme(row.theme);
        for (const char* state : {"normal", "inactive"}) {
            EXPECT_EQ(styles.Resolve(window, row.part, state, "color").first.Rgba(), row.window);
            EXPECT_EQ(styles.Resolve(panel, row.part, state, "color").first.Rgba(), row.panel);
        }
    }
}

TEST(SheetGridStylesTest, EveryPartOfTheGridsIsShown)
{
    InterfaceStyles styles;
    for (const char* id : {"sheets.grid.paint", "editor.left.sheet.grid.paint"}) {
        const auto grid = UiContext::Describe(id, "Сетка листа", "sheetGrid", "", std::nullopt);
        for (const char* part : {"grid", "selected", "blocked", "badgeText"}) {
            EXPECT_EQ(styles.Resolve(grid, part, "normal", "visible").first, PaintValue::Bool(true)) << id << " " << part;
        }
    }
}

}
