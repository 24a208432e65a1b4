// What each typed inspector row shows for the label and the selection.
#include "mainwindow/inspector/InspectorFill.h"

#include "appcore/shell/MeasurementUnits.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "editor/EditorRounding.h"
#include "mainwindow/inspector/InspectorRows.h"
#include "mainwindow/inspector/InspectorValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace Tamsel {

namespace {

using Orvane::Core::AuthoringValues;
using Orvane::Core::Json;
using Targets = std::vector<const Json*>;

// Rows shown only while at least one target uses custom sizes.
constexpr std::array<std::string_view, 5> InspectorCustomSizeKeys = {
    "barcodeBarWidthMM", "barcodeBarHeightMM", "barcodeFitMM", "barcodeSpacing", "barcodeBottomOffsetMM"};
// Hidden while the corners of every target are linked; the top left row then stands for all four.
constexpr std::array<std::string_view, 3> InspectorFollowingCorners = {
    "cornerTopRightMM", "cornerBottomRightMM", "cornerBottomLeftMM"};

template <std::size_t N>
bool InspectorAmong(const std::array<std::string_view, N>& keys, std::string_view key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// True for no targets, so a caller for whom that matters tests for emptiness first.
bool InspectorAll(const Targets& targets, const std::function<bool(const Json&)>& test)
{
    return std::all_of(targets.begin(), targets.end(), [&test](const Json* target) { return test(*target); });
}

bool InspectorCustomSized(const Json& element)
{
    return AuthoringValues::Flag(element, "barcodeUseCustomSize", false);
}

bool InspectorMatrixKind(const Json& element)
{
    return Orvane::Core::DocumentValues::Matrix(element.value("kind", ""));
}

// The objects a row reads from. A label row ignores the selection and has one target or none; an
// object row keeps only the elements whose kind has the property, so in a mixed selection the
// others neither count as differing nor affect whether the row is enabled.
Targets InspectorTargets(const InspectorFillInput& input, const InspectorRow& row)
{
    if (row.scope == "ziver") {
        return input.ziver ? Targets {input.ziver} : Targets {};
    }
    Targets targets;
    for (const Json* element : input.selection) {
        if (InspectorApplies(element->value("kind", ""), row.key)) {
            targets.push_back(element);
        }
    }
    return targets;
}

// The tests run from the general to the particular, and the first that fits decides. Past the
// first one there is a target, which the later use of front() relies on.
bool InspectorEnabled(const InspectorRow& row, const Targets& targets)
{
    if (targets.empty() || row.key == "barcodeSpacing") {
        return false;
    }
    // One editable target is enough: a locked element selected beside a free one does not close
    // the row.
    if (row.scope == "object"
        && std::none_of(targets.begin(), targets.end(), [](const Json* target) { return AuthoringValues::Editable(*target); })) {
        return false;
    }
    if (row.scope == "ziver" && row.key == "cornerRadiusMM") {
        // A label with no shape, or a null one, counts as a rounded rectangle.
        const auto shape = targets.front()->find("shape");
        return shape == targets.front()->end() || shape->is_null() || *shape == "roundedRectangle";
    }
    // Only when every target is a matrix code; with a linear one among them the custom size rule
    // below decides.
    if (row.key == "barcodeBarHeightMM" && InspectorAll(targets, InspectorMatrixKind)) {
        return false;
    }
    if (InspectorAmong(InspectorCustomSizeKeys, row.key)) {
        // Enabled when at least one target has custom sizes, the same condition that shows the
        // row.
        return !InspectorAll(targets, [](const Json& target) { return !InspectorCustomSized(target); });
    }
    return true;
}

QString InspectorToolTip(const InspectorRow& row, const Targets& targets, bool enabled)
{
    if (row.key == "barcodeSpacing") {
        return QStringLiteral("Не применяется к этому формату");
    }
    if (row.key != "barcodeBarHeightMM") {
        return {};
    }
    // Tested before enabled, because a selection of matrix codes alone also disables the row and
    // would otherwise get the hint about custom sizes.
    if (!targets.empty() && InspectorAll(targets, InspectorMatrixKind)) {
        return QStringLiteral("Для этого вида кода высота задаётся рамкой");
    }
    return enabled ? QStringLiteral("Высота штрихов") : QStringLiteral("Доступно при включённом «Свои размеры»");
}

// Any key but the first three gives the height, so the caller passes geometry rows only.
std::optional<double> InspectorBoundsValue(std::string_view key, const std::optional<Orvane::Core::MmRect>& bounds)
{
    if (!bounds) {
        return std::nullopt;
    }
    if (key == "xMM") {
        return bounds->x;
    }
    if (key == "yMM") {
        return bounds->y;
    }
    return key == "widthMM" ? bounds->width : bounds->height;
}

// Caption, visibility, enabled state and tooltip are settled first, because they are needed even
// without targets; the text comes after, from the union frame for geometry rows and from the
// targets' own values for the rest.
InspectorRowFill InspectorFillRow(const InspectorFillInput& input, const InspectorRow& row)
{
    const Targets targets = InspectorTargets(input, row);
    const std::string property(row.key);
    InspectorRowFill fill;
    fill.caption = QString::fromUtf8(row.caption);
    // A missing flag means linked. Without targets nothing is linked, so all four corner rows keep
    // their own captions and stay shown.
    const bool linked = !targets.empty()
        && InspectorAll(targets, [](const Json& target) { return AuthoringValues::Flag(target, "cornerRadiiLinked", true); });
    if (InspectorAmong(InspectorCustomSizeKeys, row.key)) {
        fill.shown = std::any_of(targets.begin(), targets.end(), [](const Json* target) { return InspectorCustomSized(*target); });
    } else if (InspectorAmong(InspectorFollowingCorners, row.key)) {
        fill.shown = !linked;
    } else if (row.key == "cornerTopLeftMM" && linked) {
        fill.caption = QStringLiteral("Скругление");
    }
    fill.enabled = InspectorEnabled(row, targets);
    fill.toolTip = InspectorToolTip(row, targets, fill.enabled);

    std::optional<double> number;
    if (targets.empty()) {
        return fill;
    }
    // Geometry rows come before the comparison: several objects at different places still have one
    // union frame to show, so these rows never get the placeholder.
    if (InspectorGeometryRow(row.RowKey())) {
        number = InspectorBoundsValue(row.key, input.bounds);
    } else if (!InspectorSame(targets, property)) {
        fill.placeholder = QStringLiteral("Разные значения");
        return fill;
    } else if (row.value == InspectorValue::Text) {
        const auto value = targets.front()->find(property);
        // A value that is no string leaves the field empty, without a placeholder.
        if (value != targets.front()->end() && value->is_string()) {
            fill.text = QString::fromStdString(value->get<std::string>());
        }
        return fill;
    } else {
        // The targets agree on the property here, so the first one speaks for all, including when
        // the key is missing from each and a default is shown.
        number = InspectorDisplayedNumber(*targets.front(), property);
    }
    if (number && InspectorGeometryRow(row.RowKey())) {
        // The frame to the hundredth of a millimetre the editor writes it in, whatever a computed
        // frame (a barcode's, a union's) holds beyond.
        const double shown = Orvane::Editor::EditorRounding::Hundredths(*number);
        fill.text = InspectorNumberText(FromMM(input.units, shown), HundredthDecimals(input.units));
    } else if (number) {
        // Rounded as shown before it is converted, so that a length reads the same in every unit.
        const double shown = std::round(*number * 10000) / 10000;
        // A stored 12.34567 becomes 12.3457 first, and only then is a length converted; counts,
        // degrees and points are shown as they are.
        fill.text = InspectorNumberText(MillimeterField(row.key) ? FromMM(input.units, shown) : shown);
    }
    return fill;
}

}

bool InspectorSame(const std::vector<const Json*>& elements, const std::string& property)
{
    if (elements.empty()) {
        return false;
    }
    // A null pointer stands for a missing key. A key that holds JSON null still gives a pointer,
    // so it differs from a missing one.
    const auto value = [&property](const Json& element) -> const Json* {
        const auto found = element.find(property);
        return found == element.end() ? nullptr : &*found;
    };
    const Json* first = value(*elements.front());
    return std::all_of(elements.begin(), elements.end(), [&](const Json* element) {
        const Json* other = value(*element);
        return first == nullptr ? other == nullptr : other != nullptr && *other == *first;
    });
}

std::map<std::string, InspectorRowFill> InspectorFill(const InspectorFillInput& input)
{
    std::map<std::string, InspectorRowFill> rows;
    for (const InspectorRow& row : InspectorRows) {
        // Separators share the key "ziver." and the other controls change their property at once,
        // so neither gets an entry.
        if (row.Typed()) {
            rows.emplace(row.RowKey(), InspectorFillRow(input, row));
        }
    }
    return rows;
}

}
