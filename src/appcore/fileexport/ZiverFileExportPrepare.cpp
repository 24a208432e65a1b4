// The document a file export renders: the whole label cleaned of hidden objects, or one barcode
// on a document of its own, with the export's counters and codes applied.
#include "appcore/fileexport/ZiverFileExport.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "barcode/BarcodeRules.h"
#include "core/document/AuthoringValues.h"
#include "core/document/BlankDocument.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

namespace Tamsel {
namespace {

using Orvane::Barcode::BarcodeRules;
using Orvane::Core::AuthoringValues;
using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

constexpr const char* ChooseOneBarcode = "Выберите один штрихкод";
constexpr const char* HiddenBarcode = "Скрытый штрихкод нельзя экспортировать. Включите видимость слоя.";

bool IdIs(const Json& item, const std::string& id)
{
    // Array items of any type are tolerated: one that is not an object, or whose id is not a
    // string, simply does not match.
    if (!item.is_object()) {
        return false;
    }
    const auto found = item.find("id");
    return found != item.end() && found->is_string() && found->get_ref<const std::string&>() == id;
}

bool KindIs(const Json& element, std::string_view kind)
{
    const auto found = element.find("kind");
    return found != element.end() && found->is_string() && found->get_ref<const std::string&>() == kind;
}

bool IsBarcode(const Json& element)
{
    const auto& kinds = Orvane::Core::DocumentValues::BarcodeKinds;
    return std::any_of(kinds.begin(), kinds.end(), [&](std::string_view kind) { return KindIs(element, kind); });
}

bool Hidden(const Json& element) { return AuthoringValues::Flag(element, "hidden", false); }

// The array under the key, or none when it is absent or of another type.
Json* ArrayAt(Json& document, const char* key)
{
    const auto found = document.find(key);
    // The pointer leads into the document itself, so callers replace the array in place through
    // it.
    return found != document.end() && found->is_array() ? &*found : nullptr;
}

// The index of the first element object with the id in `elements`.
std::optional<std::size_t> FirstWithId(const Json& document, const std::string& id)
{
    const auto found = document.find("elements");
    if (found == document.end() || !found->is_array()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < found->size(); ++i) {
        if (IdIs((*found)[i], id)) {
            return i;
        }
    }
    return std::nullopt;
}

// Hidden objects go; with a selected barcode (at `kept`), everything but it and the visible fills.
void RemoveElements(Json& document, std::optional<std::size_t> kept)
{
    Json* elements = ArrayAt(document, "elements");
    if (elements == nullptr) {
        return;
    }
    Json remaining = Json::array();
    for (std::size_t i = 0; i < elements->size(); ++i) {
        Json& item = (*elements)[i];
        // Comparing an index with an empty optional gives "not equal", so without a selection this
        // removes just the hidden objects. With `kept` at 2, item 2 stays whatever its state, and
        // of the other objects only visible fills stay. Items that are not objects are left in
        // both cases.
        const bool removed = item.is_object() && i != kept && (Hidden(item) || (kept && !KindIs(item, "ziverFill")));
        if (!removed) {
            remaining.push_back(std::move(item));
        }
    }
    *elements = std::move(remaining);
}

// Bindings of elements no longer there, and variables nothing uses any more.
void RemoveOrphans(Json& document)
{
    // The ids come from the elements that remain, so this has to run after RemoveElements; before
    // it, bindings of removed elements would still look bound.
    std::set<std::string, std::less<>> ids;
    if (const Json* elements = ArrayAt(document, "elements")) {
        for (const Json& item : *elements) {
            if (item.is_object() && item.contains("id") && item["id"].is_string()) {
                ids.insert(item["id"].get<std::string>());
            }
        }
    }
    if (Json* bindings = ArrayAt(document, "dataColumnBindings")) {
        Json kept = Json::array();
        for (Json& binding : *bindings) {
            const bool bound = binding.is_object() && binding.contains("elementID") && binding["elementID"].is_string()
                && ids.contains(binding["elementID"].get_ref<const std::string&>());
            if (bound) {
                kept.push_back(std::move(binding));
            }
        }
        *bindings = std::move(kept);
    }
    // Variables come last, when the elements and bindings that might have used them are already
    // gone. With one barcode exported, a counter shown only in a removed text is dropped here, so
    // Number gets a document without it. A variable with no string name cannot be tested for use
    // and stays.
    if (Json* variables = ArrayAt(document, "variables")) {
        Json used = Json::array();
        for (Json& variable : *variables) {
            const bool unused = variable.is_object() && variable.contains("name") && variable["name"].is_string()
                && !DocumentFields::Uses(document, variable["name"].get_ref<const std::string&>());
            if (!unused) {
                used.push_back(std::move(variable));
            }
        }
        *variables = std::move(used);
    }
}

// The one element of the document with the id; the barcode export needs exactly one.
const Json& OnlyWithId(const Json& document, const std::string& id)
{
    // The loop counts to the end instead of stopping at the first match. RemoveElements has
    // already dropped other objects with the same id, except a visible fill. Such a fill must be
    // refused, because BarcodeDocument looks the barcode up by id again and could pick the fill
    // instead.
    const Json* match = nullptr;
    std::size_t count = 0;
    const auto found = document.find("elements");
    if (found != document.end() && found->is_array()) {
        for (const Json& item : *found) {
            if (IdIs(item, id)) {
                match = &item;
                ++count;
            }
        }
    }
    if (count != 1) {
        throw InvalidDataError(ChooseOneBarcode);
    }
    return *match;
}

// The fill of the last visible label fill, else the document's own background, else null.
Json BackgroundOf(const Json& document)
{
    const auto found = document.find("elements");
    if (found != document.end() && found->is_array()) {
        // The search runs from the end of the array, so of several visible fills the last one
        // decides.
        for (auto item = found->rbegin(); item != found->rend(); ++item) {
            if (item->is_object() && KindIs(*item, "ziverFill") && !Hidden(*item)) {
                const auto fill = item->find("fill");
                if (fill != item->end() && !fill->is_null()) {
                    return *fill;
                }
                // A last visible fill without a colour of its own ends the search: the document's
                // background is used, not an earlier fill.
                break;
            }
        }
    }
    const auto background = document.find("backgroundColor");
    return background != document.end() ? *background : Json(nullptr);
}

struct Box {
    // The limits start inside out, so the first point added sets all four. A box that got no
    // points stays infinite, so something must be added before its size is read.
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void Add(const BarcodeRules::Polygon& points)
    {
        for (const BarcodePoint& point : points) {
            minX = std::min(minX, point.X());
            minY = std::min(minY, point.Y());
            maxX = std::max(maxX, point.X());
            maxY = std::max(maxY, point.Y());
        }
    }
};

}

ZiverFileExport::DocumentPtr ZiverFileExport::Prepare(const DocumentPtr& document,
    const std::optional<std::string>& selectedId, ExportNumbering& numbering, TextShaper* shaper)
{
    if (!selectedId) {
        // The label goes back as it is, without a copy and with its hidden objects still in it.
        // Needed looks at the variables alone, so a counter that no element uses still leads past
        // this return.
        if (!ExportNumbering::Needed(*document)) {
            return document;
        }
        // The check sees the original document. After RemoveElements a hidden marking-code element
        // would be gone and could no longer be reported.
        numbering.ValidateMarkPlacement(*document);
    }
    // The caller's document is shared and const, so all the removals are made on a copy.
    Json copy = *document;
    std::optional<std::size_t> selected;
    if (selectedId) {
        selected = FirstWithId(copy, *selectedId);
        if (!selected || !IsBarcode(copy["elements"][*selected])) {
            throw InvalidDataError(ChooseOneBarcode);
        }
        // RemoveElements spares the selected element even when it is hidden, so a hidden barcode
        // has to be refused before that call.
        if (Hidden(copy["elements"][*selected])) {
            throw InvalidDataError(HiddenBarcode);
        }
    }
    RemoveElements(copy, selected);
    RemoveOrphans(copy);
    // The whole label ends here; the steps below serve the single barcode.
    if (!selectedId) {
        return numbering.Number(std::make_shared<const Json>(std::move(copy)));
    }
    // Without this the image would stay in `dated`, which is handed to RememberSelectedLayout as
    // the template.
    copy.erase("backgroundImageBase64");
    // Dates are fixed once and before numbering, so the numbered document and the remembered
    // template start from the same ones.
    const DocumentPtr dated = DocumentFields::FixDates(std::make_shared<const Json>(std::move(copy)), PrintClock::Now());
    // The barcode is taken before numbering, so this copy is the one from the template and not the
    // numbered one. BarcodeDocument uses its id to find the numbered element, and
    // RememberSelectedLayout receives it unchanged. Taking it first also means that an ambiguous
    // id fails before any number is asked for.
    const Json barcode = OnlyWithId(*dated, *selectedId);
    const DocumentPtr numbered = numbering.Number(dated);
    auto result = std::make_shared<const Json>(BarcodeDocument(barcode, *numbered, shaper));
    numbering.RememberSelectedLayout(*result, *dated, barcode);
    return result;
}

Json ZiverFileExport::BarcodeDocument(
    const Json& barcode, const Json& document, TextShaper* shaper, const std::optional<std::string>& value)
{
    const DocumentPtr resolved = DocumentFields::Resolve(
        std::make_shared<const Json>(document), PrintClock::Now(), FieldCounterStore::ShownInProfile);
    const std::string id = barcode.contains("id") && barcode["id"].is_string() ? barcode["id"].get<std::string>() : "";
    // The element is taken from the resolved document, where its fields have been filled in. The
    // barcode passed in serves only when the document has no element with its id.
    const std::optional<std::size_t> index = FirstWithId(*resolved, id);
    Json element = index ? (*resolved)["elements"][*index] : barcode;
    if (value) {
        // The value is set after resolving, so it goes in literally and a token inside it is not
        // filled in.
        element["barcodeValue"] = *value;
    }

    // The shown form serves encoding and measuring only; `element` itself is what goes into the
    // new document.
    const Json shown = BarcodePolicy::Shown(element);
    const BarcodeRecord record = BarcodeRules::Encode(shown);
    const BarcodeMetrics metrics = BarcodePolicy::Metrics(shown, record, shaper);
    Box box;
    // The page is the union of the protected area and the frame, so neither is cut when the other
    // reaches less far on some side.
    box.Add(BarcodeRules::Protected(shown, record, metrics));
    box.Add(BarcodeRules::FramePolygon(shown));

    Json result = Orvane::Core::BlankDocument(box.maxX - box.minX, box.maxY - box.minY, PrintClock::UtcNow());
    // The page ends exactly at the box, so a rounded corner would reach into the barcode's own
    // area.
    result["ziver"]["cornerRadiusMM"] = 0;
    // The element moves by the box's lower corner so that the box starts at 0. With a box from 8
    // to 42 across, the page is 34 wide and an element at xMM 10 moves to 2. This must come before
    // the element is moved into the array below.
    element["xMM"] = Orvane::Core::ValueRules::N(element, "xMM") - box.minX;
    element["yMM"] = Orvane::Core::ValueRules::N(element, "yMM") - box.minY;
    result["elements"] = Json::array({std::move(element)});
    // The fills themselves are not copied into the result, only their colour. It is read from the
    // document passed in, which is why RemoveElements keeps visible fills beside the selected
    // barcode.
    result["backgroundColor"] = BackgroundOf(document);
    return result;
}

}
