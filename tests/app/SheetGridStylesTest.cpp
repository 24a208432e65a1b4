// The look the sheet grids resolve: element descriptors and the built-in colours of the two grids.
#include "appearance/BuiltInStyleValues.h"
#include "appearance/InterfaceStyles.h"
#include "core/TamselError.h"
#include "toolkit/UiContext.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Tamsel::BuiltInStyleValues;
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

    const auto child = UiContext::Describe("about", std::string(119, 'x') + "яя", "panel", "body", "editor.root");
    EXPECT_EQ(child.Window, "about") << "an id without a dot is its own window";
    EXPECT_EQ(child.Name, std::string(119, 'x') + "я") << "120 UTF-16 units";
    EXPECT_EQ(child.Parent, "editor.root");
    EXPECT_EQ(child.BackgroundOwner, "editor.root");
}

TEST(SheetGridStylesTest, TheTwoGridsResolveTheirOwnColours)
{
    InterfaceStyles styles;
    const auto window = UiContext::Describe("sheets.grid.paint", "Сетка листа", "sheetGrid", "", std::nullopt);
    const auto panel = UiContext::Describe("editor.left.sheet.grid.paint", "Сетка листа", "sheetGrid", "", std::nullopt);
    struct Row {
        const char* part;
        std::vector<double> window;
        std::vector<double> panel;
    };
    const std::vector<Row> rows = {
        {"grid", Rgba(0xDA, 0xDA, 0xDA), Rgba(0xDA, 0xDA, 0xDA)},
        {"selected", Rgba(0x00, 0x8E, 0xFF), Rgba(0x8E, 0xFF, 0x30, 0x00)}, // alpha first: invisible
        {"focus", Rgba(0x00, 0x8E, 0xFF), Rgba(0x00, 0x8E, 0xFF)},
        {"badgeAuto", Rgba(0x00, 0x8E, 0xFF), Rgba(0xDA, 0xDA, 0xDA)},
        {"blocked", Rgba(0x47, 0x5B, 0x6B), Rgba(0x80, 0x80, 0x70, 0x80)},
        {"badgeManual", Rgba(174, 183, 193), Rgba(0xDA, 0xDA, 0xDA)},
        {"badgeText", Rgba(0xFF, 0xFF, 0xFF), Rgba(0xDA, 0xDA, 0xDA)},
        {"someOtherPart", Rgba(0xDA, 0xDA, 0xDA), Rgba(0xDA, 0xDA, 0xDA)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        for (const char* state : {"normal", "inactive"}) {
            EXPECT_EQ(styles.Resolve(window, row.part, state, "color").first.Rgba(), row.window);
            EXPECT_EQ(styles.Resolve(panel, row.part, state, "color").first.Rgba(), row.panel);
        }
    }
}

TEST(SheetGridStylesTest, WhatHasNoBuiltInValueIsRefused)
{
    InterfaceStyles styles;
    const auto grid = UiContext::Describe("sheets.grid.paint", "Сетка листа", "sheetGrid", "", std::nullopt);
    const auto button = UiContext::Describe("editor.toolbar.save", "Сохранить", "button", "primary", std::nullopt);
    EXPECT_THROW(styles.Resolve(grid, "grid", "normal", "visible"), Tamsel::InvalidOperationError);
    EXPECT_THROW(styles.Resolve(button, "backing", "normal", "color"), Tamsel::InvalidOperationError);
    for (const char* text : {"", "008EFF", "#008EF", "#008EFFG0", "#12345678A"}) {
        EXPECT_THROW(BuiltInStyleValues::FromHex(text), std::invalid_argument) << text;
    }
}

}
