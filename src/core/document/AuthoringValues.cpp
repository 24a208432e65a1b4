// What the property inspector edits on each element kind, and how element flags are read.
#include "core/document/AuthoringValues.h"

#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <string>

namespace Orvane::Core {

namespace {

// Answers what can be edited on an element, from constant tables and from the element's JSON.
// Fields looks a kind up in DrawingFields and then among the barcode kinds, which share one list.
// Flag and Editable read the element through NonNull, so a missing key and a null one count alike.
// The tables live as long as the program, so the spans handed out stay valid.
constexpr std::string_view TextFields[] = {"text", "fontSizePt", "fontFamily", "fontName", "bold", "italic",
    "underline", "strikethrough", "horizontalAlignment", "verticalAlignment", "wraps", "lineSpacing", "kerningPt",
    "foreground"};
constexpr std::string_view ImageFields[] = {"imageBase64", "imageMime"};
constexpr std::string_view LineFields[] = {
    "stroke", "strokeEnabled", "lineWidthMM", "strokeStyle", "lineCap", "lineJoin"};
constexpr std::string_view RectangleFields[] = {"fill", "stroke", "fillEnabled", "strokeEnabled", "lineWidthMM",
    "strokeStyle", "lineCap", "lineJoin", "cornerRadiiLinked", "cornerTopLeftMM", "cornerTopRightMM",
    "cornerBottomLeftMM", "cornerBottomRightMM"};
constexpr std::string_view OvalFields[] = {
    "fill", "stroke", "fillEnabled", "strokeEnabled", "lineWidthMM", "strokeStyle", "lineCap", "lineJoin"};
constexpr std::string_view LabelFillFields[] = {"fill", "fillEnabled"};
constexpr std::string_view BarcodeFields[] = {"barcodeValue", "foreground", "barcodeTextColor", "showHumanReadable",
    "barcodeCaptionFontAuto", "barcodeUseCustomSize", "barcodeBarWidthMM", "barcodeBarHeightMM", "barcodeFitMM",
    "barcodeSpacing", "barcodeBottomOffsetMM", "fontFamily", "fontName", "fontSizePt", "bold", "italic"};

struct KindFields {
    std::string_view kind;
    std::span<const std::string_view> fields;
};
constexpr KindFields DrawingFields[] = {
    {"text", TextFields},
    {"image", ImageFields},
    {"line", LineFields},
    {"rectangle", RectangleFields},
    {"oval", OvalFields},
    {"ziverFill", LabelFillFields},
};

// Adding a kind to one table but not the other, or in another order, stops the build here.
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(DrawingFields); ++i) {
            if (DrawingFields[i].kind != DocumentValues::DrawingKinds[i]) {
                return false;
            }
        }
        return std::size(DrawingFields) == DocumentValues::DrawingKinds.size();
    }(),
    "one field list per drawing kind, in the kinds' order");

// A fill counts as present from this opacity on.
constexpr double VisibleFillAlpha = 0.0001;

// The pointer leads into element itself, so it is good only while the element lives and is not
// changed.
const Json* NonNull(const Json& element, std::string_view key)
{
    const auto found = element.find(std::string(key));
    return found == element.end() || found->is_null() ? nullptr : &*found;
}

}

std::span<const std::string_view> AuthoringValues::Fields(std::string_view kind)
{
    for (const auto& entry : DrawingFields) {
        if (entry.kind == kind) {
            return entry.fields;
        }
    }
    const auto& barcodes = DocumentValues::BarcodeKinds;
    if (std::find(barcodes.begin(), barcodes.end(), kind) != barcodes.end()) {
        return BarcodeFields;
    }
    return {};
}

bool AuthoringValues::Flag(const Json& element, std::string_view key, bool fallback)
{
    if (const auto* value = NonNull(element, key)) {
        return value->get<bool>();
    }
    // An explicit value has already returned above. Without one, the fill's "a" decides and
    // fallback is ignored: 0.5 gives true, while 0, exactly 0.0001 or no fill at all gives false.
    if (key == "fillEnabled") {
        const auto* fill = NonNull(element, "fill");
        return fill != nullptr && ValueRules::N(*fill, "a") > VisibleFillAlpha;
    }
    return fallback;
}

bool AuthoringValues::Editable(const Json& element)
{
    // Both flags default to false, so an element that names neither stays editable; a value that
    // is not a boolean throws from Flag.
    if (Flag(element, "locked", false) || Flag(element, "hidden", false)) {
        return false;
    }
    const auto* kind = NonNull(element, "kind");
    // A kind that is missing, null or not a string does not block editing. The type test stands
    // before get_ref, so that the reference is taken only from a string.
    return kind == nullptr || !kind->is_string() || kind->get_ref<const std::string&>() != "ziverFill";
}

}
