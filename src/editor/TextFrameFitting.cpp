/*
 * Keeps automatic text frames the size of their text after an edit. The call operator compares
 * each text in the new document with the element of the same id in the old one, and decides
 * whether to fit it, leave it or end its automatic sizing. Texts to be fitted are measured with
 * their fields filled in, and the frame then grows or shrinks about the point its alignment holds.
 * UpdateFeatureNames runs last, because it reads the flags that the pass may have removed.
 */
#include "editor/TextFrameFitting.h"

#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/EditorRounding.h"
#include "rendering/fitting/TextFit.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace Tamsel {
namespace {

using Orvane::Core::AuthoringValues;
using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Orvane::Editor::EditorRounding;

// Frames this close to their text's size are left alone, so repeated passes do not churn.
constexpr double FittedToleranceMM = 0.05;

// The keys whose change makes an automatic frame fit its text again.
constexpr std::array<std::string_view, 9> RefitKeys {
    "text", "fontSizePt", "fontFamily", "fontName", "bold", "italic", "kerningPt", "lineSpacing", "wraps"};

// Two missing keys are equal, but a missing key and a present one differ, so writing out a default
// value counts as a change.
bool SameValue(const Json& a, const Json& b, std::string_view key)
{
    const auto left = a.find(key);
    const auto right = b.find(key);
    if (left == a.end() || right == b.end()) {
        return (left == a.end()) == (right == b.end());
    }
    return *left == *right;
}

bool FrameAuto(const Json& element)
{
    return AuthoringValues::Flag(element, "frameAuto", false);
}

bool Rotated(const Json& element)
{
    const auto rotation = element.find("rotation");
    return rotation != element.end() && rotation->is_number() && rotation->get<double>() != 0;
}

// How much of the change in size the corner moves: half about the centre, all of it from the far
// edge, none from the near edge.
double AnchorShare(const Json& element, std::string_view key, std::string_view centre, std::string_view far)
{
    // A turned element resizes about its centre whatever its alignment says.
    if (Rotated(element)) {
        return 0.5;
    }
    const std::string alignment = ValueRules::S(element, key);
    if (alignment == centre) {
        return 0.5;
    }
    return alignment == far ? 1.0 : 0.0;
}

// The element's id without a copy; empty when it has none.
std::string_view IdOf(const Json& element)
{
    // The view points into the element's own string, so it is valid only while that string is
    // neither changed nor destroyed.
    const auto id = element.find("id");
    return id != element.end() && id->is_string() ? std::string_view(id->get_ref<const std::string&>()) : std::string_view();
}

const Json* ElementsOf(const Json& document)
{
    const auto elements = document.find("elements");
    return elements != document.end() && elements->is_array() ? &*elements : nullptr;
}

Json FilledNow(const Json& document)
{
    return *DocumentFields::Resolve(std::make_shared<const Json>(document), PrintClock::Now(),
        FieldCounterStore::ShownInProfile);
}

}

// An empty `filling` falls back to FilledNow, so `filling_` can be called without a check.
TextFrameFitting::TextFrameFitting(std::shared_ptr<TextShaper> shaper, Filling filling)
    : shaper_(std::move(shaper))
    , filling_(filling ? std::move(filling) : Filling(FilledNow))
{
}

void TextFrameFitting::operator()(Json& next, const Json& before) const
{
    // Views into `before`, which outlives the pass.
    std::unordered_map<std::string_view, const Json*> previous;
    if (const Json* elements = ElementsOf(before)) {
        previous.reserve(elements->size());
        for (const Json& element : *elements) {
            if (element.is_object()) {
                // With repeated ids the first element is kept; elements without an id share the
                // empty key.
                previous.emplace(IdOf(element), &element);
            }
        }
    }
    const bool variablesChanged = !SameValue(next, before, "variables");
    std::optional<Json> filled;
    std::unordered_map<std::string_view, const Json*> filledTexts;
    const auto elements = next.find("elements");
    if (elements != next.end() && elements->is_array()) {
        for (Json& element : *elements) {
            if (!element.is_object() || ValueRules::S(element, "kind") != "text") {
                continue;
            }
            // A copy, not a view, because the element is changed further down.
            const std::string id(IdOf(element));
            const auto found = previous.find(id);
            const Json* was = found != previous.end() ? found->second : nullptr;
            // Most elements of an edit are as they were: one comparison tells, without a lookup per key.
            if (was != nullptr && !variablesChanged && element == *was) {
                continue;
            }
            // A new text, one just made automatic, or one with a "{" after the variables changed
            // has to be fitted. A missing `was` settles the first test, so the later ones and the
            // loop below never follow a null pointer.
            bool needsFit = was == nullptr || (!FrameAuto(*was) && FrameAuto(element))
                || (variablesChanged && ValueRules::S(element, "text").find('{') != std::string::npos);
            for (std::size_t key = 0; !needsFit && key < RefitKeys.size(); ++key) {
                needsFit = !SameValue(element, *was, RefitKeys[key]);
            }
            // This holds only when the size changed and no refit key did. A resize that scales the
            // font as well changes "fontSizePt", so the frame stays automatic and is fitted
            // instead.
            if (was != nullptr && !needsFit
                && (!SameValue(element, *was, "widthMM") || !SameValue(element, *was, "heightMM"))) {
                // The user resized the frame: it keeps the size given.
                element.erase("frameAuto");
                continue;
            }
            if (!needsFit || !FrameAuto(element) || !AuthoringValues::Editable(element)) {
                continue;
            }
            // Filling the whole document is put off until a text needs it and then done once for
            // the pass. `filledTexts` points into `filled`, which must not be assigned again after
            // this.
            if (!filled) {
                filled = filling_(next);
                if (const Json* filledElements = ElementsOf(*filled)) {
                    for (const Json& each : *filledElements) {
                        if (each.is_object()) {
                            filledTexts.emplace(IdOf(each), &each);
                        }
                    }
                }
            }
            const auto shown = filledTexts.find(id);
            const std::string text = shown != filledTexts.end() ? ValueRules::S(*shown->second, "text") : std::string();
            // Without any text to measure, the frame keeps its size.
            if (text.empty()) {
                continue;
            }
            // The filled text is measured, not the stored one, while font and wrapping come from
            // the element itself.
            const auto size = TextFit::Size(*shaper_, element, text, TextFit::UnwrappedWidthMM);
            const double width = ValueRules::N(element, "widthMM");
            const double height = ValueRules::N(element, "heightMM");
            // Both sides must be within the tolerance; if one is off, both are written.
            if (std::abs(size.width - width) < FittedToleranceMM && std::abs(size.height - height) < FittedToleranceMM) {
                continue;
            }
            // The corner moves by the share of the change: a right-aligned frame going from 40 to
            // 30 mm moves x by 10, so its right edge stays. Centred, it moves by 5.
            const double dx = (width - size.width) * AnchorShare(element, "horizontalAlignment", "center", "right");
            const double dy = (height - size.height) * AnchorShare(element, "verticalAlignment", "middle", "bottom");
            // Only the position is rounded to hundredths; the size is stored as measured.
            element["xMM"] = EditorRounding::Hundredths(ValueRules::N(element, "xMM") + dx);
            element["yMM"] = EditorRounding::Hundredths(ValueRules::N(element, "yMM") + dy);
            element["widthMM"] = size.width;
            element["heightMM"] = size.height;
        }
    }
    UpdateFeatureNames(next);
}

// Brings "featureNames" in line with what the document uses now, both adding and removing names,
// so it can be run again without piling up entries.
void TextFrameFitting::UpdateFeatureNames(Json& document)
{
    bool frameAuto = false;
    bool shrinkToFit = false;
    if (const Json* elements = ElementsOf(document)) {
        // Each element's keys looked through once for both flags.
        for (const Json& element : *elements) {
            if (!element.is_object()) {
                continue;
            }
            // Only a boolean true counts; a false flag or one of another type does not declare the
            // feature.
            for (const auto& [key, value] : element.get_ref<const Json::object_t&>()) {
                if (value.is_boolean() && value.get<bool>()) {
                    frameAuto = frameAuto || key == "frameAuto";
                    shrinkToFit = shrinkToFit || key == "shrinkToFit";
                }
            }
            if (frameAuto && shrinkToFit) {
                break;
            }
        }
    }
    // Only these three are this pass's; names another writer declared stay.
    const auto found = document.find("featureNames");
    // Works on a copy and starts from an empty object if the stored value is not one, which the
    // assignment at the end then replaces.
    Json names = found != document.end() && found->is_object() ? *found : Json::object();
    const auto printer = document.find("preferredPrinter");
    // Erasing when unused takes out a name left from an earlier state, such as after the last
    // automatic frame was resized by hand.
    const auto name = [&names](const char* key, bool used, const char* text) {
        if (used) {
            names[key] = text;
        } else {
            names.erase(key);
        }
    };
    // A printer key that is present but null counts as no preferred printer.
    name("preferredPrinter", printer != document.end() && !printer->is_null(), "Принтер этикетки");
    name("frameAuto", frameAuto, "рамка текста по размеру текста (авто)");
    name("shrinkToFit", shrinkToFit, "Автоподбор размера шрифта");
    // The key is removed rather than left holding an empty object.
    if (names.empty()) {
        document.erase("featureNames");
    } else {
        document["featureNames"] = std::move(names);
    }
}
}
