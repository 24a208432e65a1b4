// A barcode's kind changed and its custom sizes reset, as one element edit each.
#include "mainwindow/barcodes/BarcodeSectionEdits.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/BarcodeRules.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <array>

namespace Tamsel {

namespace {

using Orvane::Core::DocumentValues;
using Orvane::Core::Json;

constexpr std::array<const char*, 5> BarcodeCustomSizeKeys = {
    "barcodeBarWidthMM", "barcodeBarHeightMM", "barcodeFitMM", "barcodeSpacing", "barcodeBottomOffsetMM"};

// Tries the encoder and throws the result away; only a TamselError counts as "cannot encode", and
// another exception passes on to the caller.
bool BarcodeEncodesAsShown(const Json& element)
{
    try {
        Orvane::Barcode::BarcodeRules::Encode(BarcodePolicy::Shown(element));
        return true;
    } catch (const TamselError&) {
        return false;
    }
}

}

bool BarcodeSectionChanges(const Json& element)
{
    // The type test has to come before get_ref, which throws on a kind that is no string. A
    // missing or non-string kind thus answers false.
    const auto kind = element.find("kind");
    return kind != element.end() && kind->is_string() && DocumentValues::Barcode(kind->get_ref<const std::string&>())
        && !Orvane::Core::AuthoringValues::Flag(element, "locked", false);
}

Json* BarcodeSectionTarget(Json& document, std::string_view id)
{
    Json* element = DocumentValues::ElementWithId(document, id);
    return element && BarcodeSectionChanges(*element) ? element : nullptr;
}

void SetBarcodeKind(Json& element, const std::string& kind, const Json& newValue)
{
    element["kind"] = kind;
    element["name"] = BarcodePolicy::Title(kind);
    element["keepAspect"] = DocumentValues::Matrix(kind);
    // Asked after the new kind is written, so the old value is tried against the new kind. A value
    // that still encodes is kept; otherwise `newValue` takes its place.
    if (!BarcodeEncodesAsShown(element)) {
        element["barcodeValue"] = newValue;
    }
    // Last, so that the frame is worked out from the final kind and value.
    BarcodePolicy::CustomFrame(element);
}

void ClearBarcodeSizes(Json& element)
{
    for (const char* key : BarcodeCustomSizeKeys) {
        element[key] = nullptr;
    }
    // A two-dimensional code keeps whatever barcodeCaptionFontAuto it had.
    if (!DocumentValues::Matrix(element.at("kind").get<std::string>())) {
        element["barcodeCaptionFontAuto"] = true;
    }
    BarcodePolicy::CustomFrame(element);
}

}
