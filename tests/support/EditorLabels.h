// Small labels made of numbered elements, and the process's one text shaper, for the tests and
// benchmarks that edit or draw labels.
#pragma once

#include "support/Guids.h"

#include "core/json/Json.h"

#include <memory>
#include <string>
#include <vector>

namespace Tamsel {
class TextShaper;
}

namespace TestSupport {

using Orvane::Core::Json;

// Making one loads the shipped fonts.
std::shared_ptr<Tamsel::TextShaper> SharedShaper();

// An element of the kind with the policy's defaults and the given frame; id Guid(n), name "n".
Json Element(int n, const std::string& kind, double x, double y, double width, double height);
Json Text(int n, double x, double y, double width, double height, const std::string& text = "Текст");
// A barcode of the kind holding the kind's sample value, with its caption unless it is a matrix code.
Json Barcode(int n, const std::string& kind, double x, double y, double width, double height);
// Filled black.
Json Rectangle(int n, double x, double y, double width, double height);
// A label of the size with these elements, created at a fixed time.
Json Label(double width, double height, const std::vector<Json>& elements);
// A new element of the kind as the editor makes it on an empty 58 × 40 mm label.
Json NewElement(const std::string& kind);

}
