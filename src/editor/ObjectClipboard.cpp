// Encoding, decoding and planning the pastes of the object clipboard.
#include "editor/ObjectClipboard.h"

#include "core/document/CompleteValues.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"
#include "editor/EditorEngine.h"
#include "editor/GroupRenumbering.h"

#include <functional>
#include <set>
#include <string_view>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::GuidText;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

constexpr char Unsupported[] = "В буфере нет поддерживаемых объектов Ziver Quorin.";

const Json::array_t& Items(const Json& node)
{
    return node.get_ref<const Json::array_t&>();
}

// Returns a reference into the document, or to a shared empty array when "variables" is missing or
// not an array, so callers can loop without a check. The reference must not be used after the
// document's variables are changed.
const Json::array_t& Variables(const Json& document)
{
    static const Json::array_t none;
    const auto found = document.find("variables");
    return found != document.end() && found->is_array() ? Items(*found) : none;
}

// Searches just the one field that Slot names for the element, as plain text; elements without a
// slot or with a non-text value cannot match.
bool UsesToken(std::span<const Json> elements, const std::string& token)
{
    for (const Json& element : elements) {
        const auto slot = DocumentFields::Slot(element);
        if (!slot) {
            continue;
        }
        const auto value = element.find(std::string(*slot));
        if (value != element.end() && value->is_string()
            && value->get_ref<const std::string&>().find(token) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The names "{name}" stands for anywhere in the elements' texts and barcode values: each "{" with
// its next "}" and no brace between. For a name without braces, as every valid one is, holding it
// is the same as UsesToken finding its token.
std::set<std::string, std::less<>> UsedNames(std::span<const Json> elements)
{
    std::set<std::string, std::less<>> names;
    for (const Json& element : elements) {
        const auto slot = DocumentFields::Slot(element);
        if (!slot) {
            continue;
        }
        const auto value = element.find(std::string(*slot));
        if (value == element.end() || !value->is_string()) {
            continue;
        }
        const std::string_view text = value->get_ref<const std::string&>();
        std::size_t open = std::string_view::npos;
        // A later "{" replaces an earlier one and a "}" without an open brace is skipped:
        // "{a{b}c}" yields only "b".
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '{') {
                open = at;
            } else if (text[at] == '}' && open != std::string_view::npos) {
                names.emplace(text.substr(open + 1, at - open - 1));
                open = std::string_view::npos;
            }
        }
    }
    return names;
}

// The name with the counter's suffix, cut so that the whole stays within the name limit.
std::string Suffixed(const std::string& name, int counter)
{
    const std::string suffix = " (" + std::to_string(counter) + ")";
    // The suffix is plain ASCII, so its size is its length: " (2)" takes 4 of the 40 and leaves 36
    // for the name.
    const std::string cut = Orvane::Core::Utf16::Prefix(name, ObjectClipboard::NameLimit - suffix.size());
    // Trailing white space left by the cut is removed, so the suffix's own space is the only one
    // before the bracket.
    return std::string(WhiteSpaceText::TrimEnd(cut)) + suffix;
}

}

std::string ObjectClipboard::Encode(std::span<const Json> elements, const Json* source)
{
    if (elements.empty()) {
        throw InvalidDataError("Нет выбранных объектов.");
    }
    Json content = {{"format", std::string(Format)}, {"version", 1}, {"elements", Json::array_t(elements.begin(), elements.end())}};
    // Only variables in use are copied, because Decode refuses a variable that no element uses.
    // The version is 2 whenever a source is given, even if the list stays empty.
    if (source) {
        Json used = Json::array();
        for (const Json& variable : Variables(*source)) {
            if (Uses(elements, ValueRules::S(variable, "name"))) {
                used.push_back(variable);
            }
        }
        content["version"] = 2;
        content["variables"] = std::move(used);
    }
    std::string bytes = Orvane::Core::JsonWriter::Write(content);
    // The result is dropped; the call is made for its errors. This is where too many elements or
    // too many bytes stop a copy.
    Read(bytes);
    return bytes;
}

// Checks run from cheap to costly: size, syntax, outer shape, variables in use, and last the
// validation of a whole document built around the elements.
Json ObjectClipboard::Decode(std::string_view bytes)
{
    // Refuses an oversized payload before any parsing work is spent on it.
    if (bytes.size() > ByteLimit) {
        throw InvalidDataError("Слишком много данных");
    }
    static const Orvane::Core::StrictJson::Failures failures {
        [] { return std::make_exception_ptr(InvalidDataError("Слишком много данных")); },
        [](const std::string&) { return std::make_exception_ptr(InvalidDataError("Повторное поле в буфере объектов.")); },
        {},
    };
    Json root = Orvane::Core::StrictJson::ParseValue(bytes, ByteLimit, DepthLimit, failures);
    if (!root.is_object()) {
        throw InvalidDataError("Неподдерживаемый буфер объектов.");
    }
    const double version = ValueRules::N(root, "version");
    const std::string format = ValueRules::S(root, "format");
    const auto elements = root.find("elements");
    const auto variables = root.find("variables");
    // An empty list is refused as well as one of more than 256 elements, so a decoded clipboard
    // has at least one element to paste.
    const bool elementsFit = elements != root.end() && elements->is_array() && !elements->empty()
        && elements->size() <= MaxElements;
    // The exact field count shuts out unknown fields: format, version and elements make 3, and
    // variables make 4. A version 1 payload that carries variables is therefore refused.
    const bool shapeFits = (version == 1 && root.size() == 3)
        || (version == 2 && root.size() == 4 && variables != root.end() && variables->is_array());
    if (format != Format || !elementsFit || !shapeFits) {
        throw InvalidDataError(Unsupported);
    }
    // The elements are placed in a blank label so that the ordinary document validation can judge
    // them.
    Json document = Orvane::Editor::EditorEngine::Blank(200, 200);
    // Moved, not copied: the payload may be megabytes.
    document["elements"] = std::move(*elements);
    if (variables != root.end()) {
        document["variables"] = std::move(*variables);
    }
    // Must follow the moves above, since both the variables and the elements are now read from the
    // document.
    for (const Json& variable : Variables(document)) {
        if (!Uses(Items(document["elements"]), ValueRules::S(variable, "name"))) {
            throw InvalidDataError("В буфере есть поле без объекта.");
        }
    }
    CompleteValues::Validate(document);
    return document;
}

// The decoded document is local, so its elements can be moved out instead of copied.
std::vector<Json> ObjectClipboard::Read(std::string_view bytes)
{
    Json document = Decode(bytes);
    return std::move(document["elements"].get_ref<Json::array_t&>());
}

bool ObjectClipboard::Uses(std::span<const Json> elements, std::string_view name)
{
    return UsesToken(elements, DocumentFields::Token(name));
}

// Adds variables to `target` as it goes but only returns the elements; appending them is the
// caller's part. Pass a working copy, as Paste does, so that a failure halfway can be thrown away.
std::vector<Json> ObjectClipboard::Plan(std::string_view bytes, Json& target, double offsetMM)
{
    Json clipboard = Decode(bytes);
    Json::array_t& pasted = clipboard["elements"].get_ref<Json::array_t&>();
    const std::span<const Json> targetElements = target.contains("elements") && target["elements"].is_array()
        ? std::span<const Json>(Items(target["elements"]))
        : std::span<const Json>();
    // Gathered once: a clipboard crowded with "{D (2)}", "{D (3)}"… would otherwise be read again
    // for every candidate. The variables' names, and so the candidates, were validated by Decode.
    const auto usedByTarget = UsedNames(targetElements);
    const auto usedByPasted = UsedNames(pasted);

    DocumentFields::ValueMap renamed;
    for (const Json& variable : Variables(clipboard)) {
        const std::string name = ValueRules::S(variable, "name");
        // Looks at the target as it is now, including variables added in earlier rounds, so two
        // pasted variables cannot take the same name.
        const auto named = [&](const std::string& candidate) -> const Json* {
            for (const Json& existing : Variables(target)) {
                if (existing.is_object() && existing.value("name", Json()) == candidate) {
                    return &existing;
                }
            }
            return nullptr;
        };
        if (const Json* existing = named(name)) {
            Json same = variable;
            // Ids differ between documents, so the existing id is put into the copy before
            // comparing; otherwise an equal variable would never be recognised.
            same["id"] = existing->value("id", Json());
            // An equal variable is reused: nothing is added and the elements' tokens stay as they
            // are.
            if (Orvane::Core::JsonEqual(same, *existing)) {
                continue;
            }
        }
        // A candidate must also not appear as a token in the target's texts, which the new
        // variable would then fill. The pasted texts naturally use the original name, so that one
        // is exempt, but another name they use would merge two fields: if they hold "{D}" and "{D
        // (2)}" and D is taken, D becomes "D (3)".
        const auto free = [&](const std::string& candidate) {
            return !named(candidate) && !usedByTarget.contains(candidate)
                && (candidate == name || !usedByPasted.contains(candidate));
        };
        std::string candidate = name;
        // The suffix goes on the original name each time, giving "D (2)" then "D (3)", not "D (2)
        // (3)".
        for (int counter = 2; !free(candidate); ++counter) {
            candidate = Suffixed(name, counter);
        }
        Json added = variable;
        added["id"] = GuidText::New();
        added["name"] = candidate;
        // A missing or null list is created first, so that there is an array to append to.
        if (!target.contains("variables") || target["variables"].is_null()) {
            target["variables"] = Json::array();
        }
        target["variables"].push_back(std::move(added));
        if (candidate != name) {
            // The replacement is itself a token, so filling the text swaps "{D}" for "{D (2)}" and
            // leaves the field live instead of putting in a final value.
            renamed.insert_or_assign(name, DocumentFields::Token(candidate));
        }
    }

    // One object serves the whole paste, so members of a group stay together, while the next paste
    // starts afresh and gets other groups.
    GroupRenumbering groups;
    std::vector<Json> elements;
    // The variables are planned: the clipboard's elements are not needed any more and are moved.
    for (Json& element : pasted) {
        // With nothing renamed the texts are not passed through Fill at all.
        if (const auto slot = DocumentFields::Slot(element); slot && !renamed.empty()) {
            if (auto value = element.find(std::string(*slot)); value != element.end() && value->is_string()) {
                *value = DocumentFields::Fill(value->get_ref<const std::string&>(), renamed);
            }
        }
        element["id"] = GuidText::New();
        // Both coordinates shift by the same amount, so the elements keep their places relative to
        // each other: with offset 5, x 12 and 20 become 17 and 25.
        element["xMM"] = ValueRules::N(element, "xMM") + offsetMM;
        element["yMM"] = ValueRules::N(element, "yMM") + offsetMM;
        groups.Renumber(element);
        elements.push_back(std::move(element));
    }
    return elements;
}

// The new ids are collected inside the edit, because Plan creates them there, and are used for the
// selection afterwards.
void ObjectClipboard::Paste(Orvane::Editor::EditorEngine& engine, std::string_view bytes, double offsetMM)
{
    std::vector<std::string> ids;
    engine.Edit([&](Json& document) {
        // Keeps only the ids of the latest run, should the engine call the function again.
        ids.clear();
        for (Json& element : Plan(bytes, document, offsetMM)) {
            // The id has to be read before the element is moved into the document on the next
            // line.
            ids.push_back(element["id"].get<std::string>());
            document["elements"].push_back(std::move(element));
        }
        // The session takes any working copy: the pasted document is checked whole here (the
        // element limit among the rest), so a refused paste leaves the document as it was.
        CompleteValues::Validate(document);
    });
    // Runs after the edit, when the elements are in the document; an exception from the edit skips
    // it and leaves the selection alone.
    engine.SelectSet(ids);
}

}
