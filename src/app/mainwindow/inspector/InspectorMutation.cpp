// The values typed into the inspector read and checked, and the one edit that writes them.
#include "mainwindow/inspector/InspectorMutation.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/shell/MeasurementUnits.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "editor/InspectorTransform.h"
#include "mainwindow/inspector/InspectorRows.h"
#include "mainwindow/inspector/InspectorValues.h"
#include "toolkit/fields/NumericStep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Bounds the absolute value, so a position may run from -10000 to 10000.
constexpr double InspectorElementLimitMM = 10000;
constexpr double InspectorSmallestSizeMM = 0.1;
// The label validator's ranges, so that a label saved from the inspector opens again.
constexpr double InspectorZiverLimitMM = 1000;

// The corners that receive the same radius while an element's corners are linked.
constexpr std::array<std::string_view, 4> InspectorCornerKeys = {
    "cornerTopLeftMM", "cornerTopRightMM", "cornerBottomRightMM", "cornerBottomLeftMM"};

// Marks the row before throwing, so the message stands at the field by the time the caller sees
// the error.
[[noreturn]] void InspectorRefuse(const InspectorInput& input, const std::string& rowKey, const QString& message)
{
    input.fieldProblem(rowKey, message);
    throw InvalidDataError(message.toStdString());
}

// The value the label would have after the edit: the typed one if there is one, else the
// document's, else the fallback. It lets a check combine a typed value with one left as it was.
double InspectorZiverNumber(const InspectorInput& input, const std::map<std::string, Json>& values,
    const std::string& property, double fallback)
{
    const auto typed = values.find("ziver." + property);
    if (typed != values.end()) {
        return typed->second.get<double>();
    }
    return input.ziver ? input.ziver->value(property, fallback) : fallback;
}

// What the label validator refuses, told under the row instead of as a document that cannot open.
void InspectorCheckZiver(const InspectorInput& input, const std::map<std::string, Json>& values)
{
    for (const auto& [rowKey, value] : values) {
        // The map also holds object rows and the label's name, which is text; neither has a range
        // here.
        if (!rowKey.starts_with("ziver.") || !value.is_number()) {
            continue;
        }
        const std::string property = rowKey.substr(6);
        // Always found, because the keys in values were made from these same typed rows.
        const auto row = std::find_if(InspectorRows.begin(), InspectorRows.end(),
            [&rowKey](const InspectorRow& candidate) { return candidate.Typed() && candidate.RowKey() == rowKey; });
        const QString caption = QString::fromUtf8(row->caption);
        const double number = value.get<double>();
        if (property == "widthMM" || property == "heightMM") {
            // 0 is refused and 1000 accepted.
            if (!(number > 0 && number <= InspectorZiverLimitMM)) {
                InspectorRefuse(input, rowKey, caption + QStringLiteral(": больше 0 и не больше 1000 мм."));
            }
        } else if (property == "columns" || property == "rows") {
            // 3 passes, 2.5 and 0 do not. The upper bound is on the product of both, below.
            if (number < 1 || number != std::floor(number)) {
                InspectorRefuse(input, rowKey, caption + QStringLiteral(": целое число не меньше 1."));
            }
        } else if (number < 0 || number > InspectorZiverLimitMM) {
            // The remaining numeric label rows, margins, gaps and the corner radius, may be 0.
            InspectorRefuse(input, rowKey, caption + QStringLiteral(": от 0 до 1000 мм."));
        }
    }
    // Multiplied as doubles, so the product cannot overflow before it is compared: 50000 columns
    // by 50000 rows give 2 500 000 000, which is refused. If only the rows were typed, the columns
    // come from the document.
    const double sheet = InspectorZiverNumber(input, values, "columns", 1) * InspectorZiverNumber(input, values, "rows", 1);
    if (sheet > std::numeric_limits<std::int32_t>::max()) {
        const std::string rowKey = values.contains("ziver.rows") ? "ziver.rows" : "ziver.columns";
        InspectorRefuse(input, rowKey, QStringLiteral("Этикеток на листе: не больше 2 147 483 647."));
    }
}

// Takes millimetres, already converted from the typed units. Positions need only the outer limit;
// width and height also have a smallest size.
void InspectorCheckElementSize(const InspectorInput& input, const std::string& rowKey, double millimetres)
{
    if (std::abs(millimetres) > InspectorElementLimitMM) {
        throw InvalidDataError("Положение и размер объекта: не больше 10 000 мм.");
    }
    if (rowKey != "object.widthMM" && rowKey != "object.heightMM") {
        return;
    }
    // Only a line selected alone may have a zero side, as a horizontal one has no height. With
    // several objects the typed size is that of their union, and 0 is refused.
    const bool singleLine = input.eligible.size() == 1 && input.eligible.front()->value("kind", "") == "line";
    if (millimetres >= InspectorSmallestSizeMM || (singleLine && millimetres == 0)) {
        return;
    }
    const QString caption = rowKey == "object.widthMM" ? QStringLiteral("Ширина") : QStringLiteral("Высота");
    input.fieldProblem(rowKey,
        caption + (singleLine ? QStringLiteral(" линии должна быть 0 или не меньше 0,1 мм")
                              : QStringLiteral(" должна быть не меньше 0,1 мм")));
    // Cuts "object." off, so the error names the property, such as widthMM.
    throw TamselError("EMPTY_GEOMETRY", rowKey.substr(7));
}

// The typed texts as JSON values by row key, in the rows' order, each checked.
std::map<std::string, Json> InspectorReadValues(const InspectorInput& input)
{
    // Texts are read from the top row down, so the topmost bad one is reported among the texts and
    // object sizes. The finished map iterates by key instead, not in the order of the rows.
    std::map<std::string, Json> values;
    for (const InspectorRow& row : InspectorRows) {
        if (!row.Typed()) {
            continue;
        }
        const std::string rowKey = row.RowKey();
        // A row without a typed text is left out of the result, and so its property is not
        // written.
        const auto typed = input.typed.find(rowKey);
        if (typed == input.typed.end()) {
            continue;
        }
        if (row.value == InspectorValue::Text) {
            values[rowKey] = typed->second.toStdString();
            continue;
        }
        std::optional<double> number = NumericStep::Parse(typed->second.toStdString());
        if (!number) {
            throw TamselError("INVALID_NUMBER", std::string(row.key));
        }
        // Converted before the checks and the storing, since the limits and the document are both
        // in millimetres.
        if (MillimeterField(row.key)) {
            number = ToMM(input.units, *number);
        }
        if (InspectorGeometryRow(rowKey)) {
            InspectorCheckElementSize(input, rowKey, *number);
        }
        values[rowKey] = *number;
    }
    // Waits until every row is read, because the sheet check needs the columns and the rows
    // together.
    InspectorCheckZiver(input, values);
    return values;
}

// Writes the typed object values into one element: first the frame, computed from the snapshot and
// the union, then the plain properties its kind has. A value typed for a mixed selection therefore
// skips the elements it does not apply to.
void InspectorWriteElement(Json& element, const Json& snapshot, const std::map<std::string, Json>& values,
    const std::optional<Orvane::Core::MmRect>& bounds, const Orvane::Editor::InspectorTransform::Values& geometry,
    std::size_t count)
{
    if (bounds && !geometry.empty()) {
        Orvane::Editor::InspectorTransform::Apply(element, snapshot, *bounds, count, geometry);
    }
    const std::string kind = element.value("kind", "");
    for (const auto& [rowKey, value] : values) {
        // Geometry is left to the transform above; writing it here would give every element the
        // union's position and size.
        if (!rowKey.starts_with("object.") || InspectorGeometryRow(rowKey)) {
            continue;
        }
        const std::string property = rowKey.substr(7);
        if (!InspectorApplies(kind, property)) {
            continue;
        }
        element[property] = value;
        if (property == "fontSizePt" && Orvane::Core::DocumentValues::Barcode(kind)) {
            // A typed size ends the automatic sizing of the barcode's caption.
            element["barcodeCaptionFontAuto"] = false;
        }
        // Matches the four radii and not cornerRadiiLinked, which lacks the suffix.
        const bool corner = property.starts_with("corner") && property.ends_with("MM");
        // Decided per element: in a mixed selection one typed corner sets all four on a linked
        // element and only itself on an unlinked one.
        if (corner && element.value("cornerRadiiLinked", true)) {
            for (const std::string_view key : InspectorCornerKeys) {
                element[std::string(key)] = value;
            }
        }
    }
}

}

// Reading and checking happen here and may throw; the returned function only writes. It captures
// copies and none of the input's pointers, so it can run after the input is gone.
std::function<void(Json& document)> InspectorMutationOf(const InspectorInput& input)
{
    const std::map<std::string, Json> values = InspectorReadValues(input);
    std::map<std::string, Json> snapshot;
    for (const Json* element : input.eligible) {
        // Copied whole and keyed by id, so that the edit can find the same elements in the
        // document it is given.
        snapshot.emplace(element->value("id", ""), *element);
    }
    Orvane::Editor::InspectorTransform::Values geometry;
    for (const auto& [rowKey, value] : values) {
        if (InspectorGeometryRow(rowKey)) {
            geometry[rowKey] = value.get<double>();
        }
    }
    const bool reframe = values.contains("object.widthMM") || values.contains("object.heightMM");
    const bool customSizes = std::any_of(
        values.begin(), values.end(), [](const auto& entry) { return entry.first.starts_with("object.barcode"); });
    return [values, snapshot, geometry, reframe, customSizes, bounds = input.bounds](Json& document) {
        Json& ziver = document["ziver"];
        for (const auto& [rowKey, value] : values) {
            if (rowKey.starts_with("ziver.")) {
                ziver[rowKey.substr(6)] = value;
            }
        }
        const auto shape = ziver.find("shape");
        if (shape != ziver.end() && shape->is_string() && *shape == "circle") {
            // A circle keeps equal sides. This runs after the typed values are written and copies
            // the typed side to the other; with both typed the width wins, so 40 by 30 becomes 40
            // by 40.
            if (values.contains("ziver.widthMM")) {
                ziver["heightMM"] = ziver["widthMM"];
            } else if (values.contains("ziver.heightMM")) {
                ziver["widthMM"] = ziver["heightMM"];
            }
        }
        for (Json& element : document["elements"]) {
            const auto source = snapshot.find(element.value("id", ""));
            // Elements that were not eligible when the values were typed stay untouched.
            if (source == snapshot.end()) {
                continue;
            }
            InspectorWriteElement(element, source->second, values, bounds, geometry, snapshot.size());
            // Both steps work on the element as just written, so they follow the write; when both
            // apply, the one for a new frame goes first.
            if (Orvane::Core::DocumentValues::Barcode(element.value("kind", ""))) {
                if (reframe) {
                    BarcodePolicy::MetricsToFrame(element);
                }
                if (customSizes) {
                    BarcodePolicy::CustomFrame(element);
                }
            }
        }
    };
}

}
