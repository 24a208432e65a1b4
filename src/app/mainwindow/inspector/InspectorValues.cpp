// Which inspector rows apply to an element, and the numbers and texts the rows show.
#include "mainwindow/inspector/InspectorValues.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace Tamsel {

// Frame and rotation apply to every kind, even one without fields of its own. The last test adds
// two barcode properties for three kinds, whether or not their field list names them.
bool InspectorApplies(std::string_view kind, std::string_view property)
{
    static constexpr std::array<std::string_view, 5> everyKind = {"xMM", "yMM", "widthMM", "heightMM", "rotation"};
    if (std::find(everyKind.begin(), everyKind.end(), property) != everyKind.end()) {
        return true;
    }
    const auto fields = Orvane::Core::AuthoringValues::Fields(kind);
    if (std::find(fields.begin(), fields.end(), property) != fields.end()) {
        return true;
    }
    return (property == "barcodeValue" || property == "barcodeBarWidthMM")
        && (kind == "code128" || kind == "qr" || kind == "dataMatrix");
}

double InspectorDisplayedNumber(const Orvane::Core::Json& element, std::string_view property)
{
    const auto found = element.find(std::string(property));
    // A null value counts as missing and gets the default below.
    if (found != element.end() && !found->is_null()) {
        return Orvane::Core::ValueRules::N(element, property);
    }
    if (property == "barcodeBarWidthMM") {
        return 0.33;
    }
    if (property == "barcodeBarHeightMM") {
        const auto height = element.find("heightMM");
        const double frame = height == element.end() || height->is_null() ? 0 : Orvane::Core::ValueRules::N(element, "heightMM");
        // Three quarters of the frame's height, at least 1: a 20 mm frame gives 15, while a 1 mm
        // or missing one gives 1.
        return std::max(1.0, 0.75 * frame);
    }
    return property == "barcodeSpacing" ? 1 : 0;
}

// Rounds, then cuts trailing zeros and puts a comma for the point: 12.5 with two decimals goes
// from "12.50" to "12,5", and 10 from "10.00" to "10". The pattern expects decimals of at least 1.
QString InspectorNumberText(double value, int decimals)
{
    // Compiled once: every number the inspector fills passes here.
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // Rounding may leave a negative zero, which is shown as 0.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals)
        .remove(trailingZeros)
        .replace('.', ',');
}

// Takes the full row key, so the label's own "ziver.widthMM" does not match. Rotation is no
// geometry row: it is read and written as a plain property.
bool InspectorGeometryRow(std::string_view rowKey)
{
    return rowKey == "object.xMM" || rowKey == "object.yMM" || rowKey == "object.widthMM" || rowKey == "object.heightMM";
}

}
