// Compositions as bytes: encoding (whole or for chosen pages), decoding, and a format-only copy.
#include "sheet/Composition.h"

#include "core/json/CautiousJson.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "sheet/BlankPage.h"

#include <algorithm>
#include <stdexcept>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;

// Puts a single page into a fresh version 2 composition with an empty source list. Nothing is
// checked here: Decode validates the result afterwards, while FormatOnly hands it out as it is.
Json Wrapped(Json page)
{
    return Json {
        {"format", "com.orvane.sheet"},
        {"version", 2},
        {"sheets", Json::array({std::move(page)})},
        {"imported", Json::array()},
    };
}

}

std::string Composition::Encode(const Json& composition, const DocumentValidator& validator)
{
    // Validation comes first, so a composition that breaks the schema never becomes bytes.
    CompositionSchema::Validate(composition, validator);
    return Core::CautiousJson::Compact(composition);
}

std::string Composition::EncodeScope(
    const Json& composition, const std::vector<std::int32_t>& pages, const DocumentValidator& validator)
{
    const Json& sheets = composition.at("sheets");
    Json chosen = Json::array();
    // Pages {2, 0, 2} give three sheets in that order, the first and last being equal copies. One
    // index out of range fails the whole call.
    for (const std::int32_t index : pages) {
        if (index < 0 || static_cast<std::size_t>(index) >= sheets.size()) {
            throw std::out_of_range("page index outside the composition");
        }
        chosen.push_back(sheets.at(static_cast<std::size_t>(index)));
    }
    // The copy keeps the caller's composition untouched. Every other key stays, so the sources go
    // along even when the chosen pages do not use them.
    Json scoped = composition;
    scoped["sheets"] = std::move(chosen);
    scoped.erase("panelOrder");
    return Encode(scoped, validator);
}

Json Composition::Decode(std::string_view bytes, const DocumentValidator& validator)
{
    // Checked before parsing, so oversized input costs no parse; exactly MaxBytes still passes.
    if (bytes.size() > MaxBytes) {
        throw Tamsel::InvalidDataError("Слишком много данных");
    }
    Json composition;
    try {
        composition = Core::StrictJson::ParseComposition(bytes);
    } catch (const Tamsel::JsonParseError&) {
        // Malformed text and nesting past the depth limit.
        throw Tamsel::InvalidDataError("Неверная компоновка");
    }
    const double version = Core::ValueRules::N(composition, "version");
    // The root object of a version 1 file is the page itself, so it becomes the only sheet as it
    // stands. Validation must wait until after this step, because it then sees one layout for both
    // versions.
    if (version == 1) {
        composition = Wrapped(std::move(composition));
    } else if (version != 2) {
        // Named before the key check, which would only report the first key a newer file added.
        throw Tamsel::InvalidDataError("Неподдерживаемая компоновка");
    }
    CompositionSchema::Validate(composition, validator);
    return composition;
}

Json Composition::FormatOnly(const Json& composition, std::int32_t page)
{
    const Json& sheets = composition.at("sheets");
    if (!sheets.is_array() || sheets.empty()) {
        throw Tamsel::InvalidOperationError("the composition has no pages");
    }
    // With three pages, -1 gives page 0 and 7 gives page 2. The check for an empty list above is
    // needed because clamp is undefined when its upper bound, here -1, lies below the lower one.
    const auto index = std::clamp(page, 0, static_cast<std::int32_t>(sheets.size()) - 1);
    return Wrapped(BlankPage(sheets.at(static_cast<std::size_t>(index))));
}

}
