// Helpers of the sheet grid tests: a composition on the default A4 format (3 × 7 cells of 58 × 40 mm,
// margins 18 and 8.5), placements written straight into it, and a page renderer that paints every
// placed cell red so that the tests can see where placements land.
#pragma once

#include "appearance/styles/InterfaceStyles.h"

#include "core/json/Json.h"
#include "rendering/scene/model/Scene.h"
#include "sheet/Composition.h"
#include "sheet/SheetLayout.h"
#include "sheets/SheetGrid.h"
#include "support/Guids.h"
#include "toolkit/context/UiContext.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace SheetGridTests {

using Orvane::Core::Json;
using Orvane::SheetComposition::Composition;
using Orvane::SheetComposition::SheetLayout;
using Tamsel::SheetGrid;
using TestSupport::Guid;

constexpr double PointsPerMM = 72 / 25.4;
constexpr const char* PlacedRed = "#ffff0000";

inline Json PlacementOf(unsigned long long id)
{
    return Json {{"id", Guid(id)}, {"sourceDocumentID", Guid(7)}, {"sourceName", "Молоко"}, {"colorHex", "#008EFF"},
        {"document", Json {{"id", Guid(100 + id)}, {"ziver", {{"widthMM", 58}, {"heightMM", 40}}}}},
        {"previewPNGBase64", ""}};
}

// A page scene of the sheet's size with one red rectangle over each placed cell.
inline std::unique_ptr<Tamsel::Scene> RedPlacements(const Json& sheet, bool /*withSheetPaper*/)
{
    const auto page = SheetLayout::Page(sheet);
    auto paths = std::make_shared<std::vector<Tamsel::ScenePath>>();
    auto order = std::make_shared<std::vector<std::string>>();
    if (sheet.contains("placements")) {
        for (const auto& [key, placement] : sheet["placements"].items()) {
            const auto r = SheetLayout::Cell(sheet, std::stoi(key));
            const auto pt = [](double mm) { return std::to_string(mm * PointsPerMM); };
            Tamsel::ScenePath path;
            path.ElementId = "cell" + key;
            path.Kind = "ziverFill";
            path.Svg = "M" + pt(r.x) + " " + pt(r.y) + " H" + pt(r.x + r.width) + " V" + pt(r.y + r.height) + " H"
                + pt(r.x) + " Z";
            path.Color = PlacedRed;
            order->push_back(path.ElementId);
            paths->push_back(path);
        }
    }
    Tamsel::Scene::Content content;
    content.Digest = "page";
    content.WidthPt = page.width * PointsPerMM;
    content.HeightPt = page.height * PointsPerMM;
    content.Paths = paths;
    content.Order = order;
    return std::make_unique<Tamsel::Scene>(std::move(content));
}

// The sheet window's selection in the light look: the built-in "#008EFF", which is the Fill token.
inline const QColor SelectionFill(0x16, 0x73, 0xCC);
// A red placement drawn at opacity 0.72 over that selection: 0.72 × 255 + 0.28 × 0x16 = 190, …
inline const QColor SelectedPlacement(190, 32, 57);

class SheetGridFixture : public testing::Test {
protected:
    // The grid tests read the pixels of the light look.
    SheetGridFixture() { styles.SetTheme("Light"); }

    // The composition's own rules are what matter here: every label document passes.
    Composition composition {[](const Json&) {}};
    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context {styles};

    void PlaceAt(std::int32_t cell, unsigned long long id, std::optional<int> manualTurns = std::nullopt)
    {
        composition.Edit([&](Json& value, std::vector<std::string>&) {
            Json placement = PlacementOf(id);
            if (manualTurns) {
                placement["manualRotationQuarterTurns"] = *manualTurns;
            }
            value["sheets"][composition.ActiveIndex()]["placements"][std::to_string(cell)] = placement;
        });
    }

    void BlockCells(const std::vector<std::int32_t>& cells)
    {
        composition.Selection(cells);
        composition.Block(true);
        composition.Selection({});
    }

    std::unique_ptr<SheetGrid> Grid(SheetGrid::Settings settings, SheetGrid::PageScenes pages = RedPlacements)
    {
        return std::make_unique<SheetGrid>(context, std::move(pages), composition, std::move(settings));
    }

    // The sheet window's face in a control of 800 × 600.
    std::unique_ptr<SheetGrid> SheetWindowGrid(SheetGrid::PageScenes pages = RedPlacements)
    {
        auto grid = Grid({"sheets.grid.paint", 700, true, false}, std::move(pages));
        grid->resize(800, 600);
        grid->Update();
        return grid;
    }

    static QImage Drawn(SheetGrid& grid)
    {
        return grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static std::set<std::string> PlacedKeys(const Composition& composition)
    {
        std::set<std::string> keys;
        const Json sheet = composition.Sheet();
        if (sheet.contains("placements")) {
            for (const auto& [key, placement] : sheet["placements"].items()) {
                keys.insert(key);
            }
        }
        return keys;
    }
};

// Channels within 10 of each other: anti-aliasing and rounding aside.
inline bool Near(const QColor& actual, const QColor& expected)
{
    constexpr int tolerance = 10;
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Pixels of the area that the drawing left not white.
inline int CountInked(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        }
    }
    return count;
}

}
