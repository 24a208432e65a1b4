// Which element key an inspector colour row paints, which selected elements it paints, and the
// working colours new shapes are drawn with.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// The element key behind the row's key: "text.foreground" is a barcode's "barcodeTextColor" and
// every other kind's "foreground"; the other keys are themselves.
std::string InspectorColorField(const Orvane::Core::Json& element, std::string_view key);

// Of the elements, those the row paints: neither locked nor hidden, of a kind that has the element
// key, for a barcode's text colour no two-dimensional code (it has no text line), and for the
// barcode group's "foreground" barcodes only.
std::vector<const Orvane::Core::Json*> DocumentColorTargets(
    const std::vector<const Orvane::Core::Json*>& elements, std::string_view key);

// The colour the popup starts from: the first target's under its element key, else its
// "foreground".
const Orvane::Core::Json* StartingColor(const Orvane::Core::Json& target, std::string_view key);

// A new rectangle or oval takes the working fill (its flag left to the fill's opacity) and the
// working stroke, a new line the working stroke; other kinds stay as they are.
void ApplyWorkingGraphicsColors(
    Orvane::Core::Json& element, const Orvane::Core::Json& fill, const Orvane::Core::Json& stroke);

}
