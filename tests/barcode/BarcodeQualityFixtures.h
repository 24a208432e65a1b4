// Label documents with barcodes for the quality checks, a caption measurement and a fake ink probe.
#pragma once

#include "barcode/BarcodeRules.h"
#include "barcode/quality/VisibleContentProbe.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace BarcodeQualityFixtures {

using Orvane::Barcode::BarcodeRules;
using Orvane::Core::Json;

// A 100 x 60 mm label with square corners unless the test asks for a shape.
inline Json Document(std::vector<Json> elements, const Json& shape = "rectangle", double cornerRadius = 0)
{
    Json ziver = {{"widthMM", 100}, {"heightMM", 60}, {"cornerRadiusMM", cornerRadius}};
    if (!shape.is_null()) {
        ziver["shape"] = shape;
    }
    return Json{{"ziver", ziver}, {"elements", std::move(elements)}};
}

// A barcode whose frame gives exactly `module` millimetres per module; two-dimensional kinds get a
// square frame, the others `height`.
inline Json Barcode(const std::string& id, const std::string& kind, const std::string& value, double x, double y,
    double module, double height = 20)
{
    Json element = {{"id", id}, {"kind", kind}, {"name", "Штрихкод " + id}, {"barcodeValue", value}, {"xMM", x},
        {"yMM", y}, {"widthMM", 50}, {"heightMM", height}, {"showHumanReadable", false}};
    const Tamsel::BarcodeRecord record = BarcodeRules::Encode(element);
    element["widthMM"] = record.EngineWidth() * 0.5 * module;
    if (Orvane::Core::DocumentValues::Matrix(kind)) {
        element["heightMM"] = record.EngineHeight() * 0.5 * module;
    }
    return element;
}

// Code 128 "123456": 88 modules with its quiet zones, the bars from module 10 to module 78.
inline Json Code128(const std::string& id, double x, double y, double module, double height = 20)
{
    return Barcode(id, "code128", "123456", x, y, module, height);
}

// The element with one key set.
inline Json With(Json element, const std::string& key, const Json& value)
{
    element[key] = value;
    return element;
}

inline Json Text(const std::string& id, const std::string& name, const std::string& text = "Молоко")
{
    return Json{{"id", id}, {"kind", "text"}, {"name", name}, {"text", text}, {"xMM", 0}, {"yMM", 0},
        {"widthMM", 10}, {"heightMM", 5}};
}

inline std::string Title(std::string_view kind) { return "«" + std::string(kind) + "»"; }

// Stands in for the text engine: an 8 pt caption that takes no band.
inline Orvane::Barcode::CaptionMetrics Caption(const Json&, const Tamsel::BarcodeRecord&)
{
    return Orvane::Barcode::CaptionMetrics(8, 0, 0);
}

inline Tamsel::BarcodeMetrics Layout(const Json& element, const Tamsel::BarcodeRecord& record)
{
    return BarcodeRules::Metrics(element, record, Caption(element, record));
}

// Ink as one rectangle per element id; a polygon is reached when its bounding box overlaps it.
class RectangleInk : public Orvane::Barcode::VisibleContentProbe {
public:
    struct Ink {
        double left, top, right, bottom;
    };
    struct Question {
        std::string id;
        std::optional<std::string> covering;
    };

    void Put(const std::string& id, Ink ink) { inks_[id] = ink; }

    bool HasVisibleContent(const Json& element, std::span<const Tamsel::BarcodePoint> polygon,
        const std::optional<std::string>& coveringId) const override
    {
        const std::string id = element.at("id").get<std::string>();
        questions.push_back({id, coveringId});
        const auto ink = inks_.find(id);
        if (ink == inks_.end()) {
            return false;
        }
        const auto [minX, maxX] = std::minmax_element(polygon.begin(), polygon.end(),
            [](const auto& a, const auto& b) { return a.X() < b.X(); });
        const auto [minY, maxY] = std::minmax_element(polygon.begin(), polygon.end(),
            [](const auto& a, const auto& b) { return a.Y() < b.Y(); });
        return ink->second.left < maxX->X() && minX->X() < ink->second.right && ink->second.top < maxY->Y()
            && minY->Y() < ink->second.bottom;
    }

    mutable std::vector<Question> questions;

protected:
    std::map<std::string, Ink> inks_;
};

// The same ink, with each element's reach told to the checks up front.
class ReachingRectangleInk : public RectangleInk {
public:
    Orvane::Barcode::InkReach Reach(const Json& element) const override
    {
        using Area = Orvane::Barcode::InkReach::Area;
        const auto ink = inks_.find(element.at("id").get<std::string>());
        if (ink == inks_.end()) {
            return {.Where = Area::Nowhere};
        }
        return {.Where = Area::Within,
            .MinX = ink->second.left,
            .MinY = ink->second.top,
            .MaxX = ink->second.right,
            .MaxY = ink->second.bottom};
    }
};

inline std::vector<Tamsel::BarcodeIssue> Issues(
    const Json& document, int dpi = 203, const Orvane::Barcode::VisibleContentProbe* probe = nullptr)
{
    return BarcodeRules::Issues(document, dpi, Title, Caption, probe);
}

}
