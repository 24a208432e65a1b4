// Shared helpers of the scene construction tests: valid label documents made from the shipped
// policy's defaults, an engine over the shipped fonts, the barcode layout as the application's
// metrics function, and budgets that log or refuse charges.
#pragma once

#include "support/Guids.h"
#include "support/ShippedPolicy.h"
#include "TextLayoutTestSupport.h"

#include "barcode/BarcodeRules.h"
#include "barcode/CaptionMetrics.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/SvgPathData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ConstructionTests {

using namespace LayoutTests;
using Orvane::Rendering::SceneConstruction;
namespace Geometry = Orvane::Rendering::Geometry;

constexpr double K = SceneConstruction::PointsPerMM;

using TestSupport::Guid;
using TestSupport::InstallShippedPolicy;

inline Json Colour(double r, double g, double b, double a) { return Json{{"r", r}, {"g", g}, {"b", b}, {"a", a}}; }

// An element of the kind with the policy's defaults, placed at (x, y) with the given size.
inline Json Element(int n, const std::string& kind, double x, double y, double width, double height)
{
    Json element = Orvane::Core::ValueRules::Policy("element");
    element["id"] = Guid(n);
    element["kind"] = kind;
    element["name"] = kind + " " + std::to_string(n);
    element["xMM"] = x;
    element["yMM"] = y;
    element["widthMM"] = width;
    element["heightMM"] = height;
    return element;
}

inline Json TextElement(int n, const std::string& text, double x, double y, double width, double height,
                        double sizePt = 10)
{
    Json element = Element(n, "text", x, y, width, height);
    element["text"] = text;
    element["fontSizePt"] = sizePt;
    return element;
}

inline Json BarcodeElement(int n, const std::string& kind, const std::string& value, double x, double y,
                           double width, double height)
{
    Json element = Element(n, kind, x, y, width, height);
    element["barcodeValue"] = value;
    element["fontSizePt"] = 8;
    return element;
}

inline Json PictureElement(int n, const std::string& base64Png, double x, double y, double width, double height)
{
    Json element = Element(n, "image", x, y, width, height);
    element["imageBase64"] = base64Png;
    element["imageMime"] = "image/png";
    return element;
}

// A label of the given size with the policy's defaults and no elements.
inline Json Document(double widthMM = 58, double heightMM = 40)
{
    InstallShippedPolicy();
    Json document = Orvane::Core::ValueRules::Policy("document");
    document["id"] = "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60";
    document["title"] = "Этикетка";
    Json ziver = Orvane::Core::ValueRules::Policy("ziver");
    ziver["widthMM"] = widthMM;
    ziver["heightMM"] = heightMM;
    document["ziver"] = ziver;
    return document;
}

inline Json With(Json document, std::vector<Json> elements)
{
    document["elements"] = Json(std::move(elements));
    return document;
}

// What the application's barcode policy does once the caption is measured.
inline Tamsel::BarcodeMetrics LayoutMetrics(const Json& element, const Tamsel::BarcodeRecord& record,
                                            const Tamsel::CaptionGeometry& caption)
{
    return Orvane::Barcode::BarcodeRules::Metrics(
        element, record, Orvane::Barcode::CaptionMetrics(caption.FontSize, caption.HeightMM, caption.GapMM));
}

inline std::vector<const Tamsel::ScenePath*> PathsOf(const Tamsel::Scene& scene, const std::string& id)
{
    std::vector<const Tamsel::ScenePath*> found;
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        if (path.ElementId == id) {
            found.push_back(&path);
        }
    }
    return found;
}

// The bounds of every path of the element, in points of the label frame.
inline Geometry::RectF BoundsOf(const Tamsel::Scene& scene, const std::string& id)
{
    std::optional<Geometry::RectF> all;
    for (const Tamsel::ScenePath* path : PathsOf(scene, id)) {
        const Geometry::RectF bounds = Geometry::TightBounds(path->Parse());
        all = all ? Geometry::RectF{std::min(all->left, bounds.left), std::min(all->top, bounds.top),
                                    std::max(all->right, bounds.right), std::max(all->bottom, bounds.bottom)}
                  : bounds;
    }
    return all.value_or(Geometry::RectF{});
}

// An engine over the shipped fonts, budgets that log every charge, and the barcode layout.
class ConstructionTest : public LayoutTest {
protected:
    ConstructionTest() { InstallShippedPolicy(); }

    // Applies to every budget the factories make from now on.
    std::optional<std::size_t> refuseAfter;
    std::optional<std::size_t> captionRefuseAfter;
    std::vector<std::string> traced;
    SceneConstruction::MetricsFunction metrics = LayoutMetrics;

    SceneConstruction::Result Build(const Json& document, Tamsel::IRasterBudget* budget = nullptr)
    {
        return SceneConstruction::Build(document, *session, Factory(refuseAfter), Factory(captionRefuseAfter), metrics,
                                        [this](std::string_view what) { traced.emplace_back(what); }, budget);
    }

    std::unique_ptr<Tamsel::Scene> Scene(const Json& document)
    {
        auto result = Build(document);
        EXPECT_TRUE(result.SkippedBarcodes.empty())
            << result.SkippedBarcodes.front().Kind << ": " << result.SkippedBarcodes.front().Error.Code();
        return std::move(result.Scene);
    }

private:
    static SceneConstruction::BudgetFactory Factory(std::optional<std::size_t> refuse)
    {
        return [refuse] {
            auto budget = std::make_unique<ChargeLog>();
            budget->refuseAfter = refuse;
            return budget;
        };
    }
};

}
