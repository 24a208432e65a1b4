// Removal of the features of newer versions that a label document itself declares droppable.
#include "documents/editing/DocumentCompat.h"

#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/fields/FieldKinds.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string_view>

namespace Orvane::Core {

namespace {

using namespace std::string_view_literals;

// The names every version knows besides the keys of the schema policy.
constexpr std::array DocumentBaseKeys = {"id"sv, "title"sv, "ziver"sv, "elements"sv, "createdAt"sv, "modifiedAt"sv,
    "variables"sv, "featureNames"sv, "preferredPrinter"sv};
// Keys of the object stored under "ziver"; Strip pairs them with the policy section of the same
// name.
constexpr std::array LabelBaseKeys = {"name"sv, "widthMM"sv, "heightMM"sv};
constexpr std::array ElementBaseKeys = {
    "id"sv, "kind"sv, "name"sv, "xMM"sv, "yMM"sv, "widthMM"sv, "heightMM"sv, "frameAuto"sv, "shrinkToFit"sv};

// Counted in UTF-16 units; a text of exactly 120 is still shown.
constexpr std::size_t DisplayNameLimit = 120;

bool Contains(std::span<const std::string_view> names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool KnownElementKind(std::string_view kind)
{
    return Contains(DocumentValues::DrawingKinds, kind) || Contains(DocumentValues::BarcodeKinds, kind);
}

// A member of another type counts as missing, so malformed content yields the fallback instead of
// an exception.
std::string StringOr(const Json& object, const std::string& key, std::string fallback)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::move(fallback);
}

// One strip run: the document's declarations and the descriptions gathered so far.
class Stripper {
public:
    explicit Stripper(const Json& document) : declared_(Declarations(document)) {}

    // A name counts as declared only if its value in "featureNames" is a string; a number or null
    // there declares nothing.
    bool Declared(const std::string& name) const { return DeclaredText(name) != nullptr; }

    // Call it only for a name that Declared accepts, since the pointer is used unchecked. An empty
    // text or one over the limit gives way to the raw name.
    std::string DisplayName(const std::string& name) const
    {
        const Json* text = DeclaredText(name);
        const std::string& shown = text->get_ref<const std::string&>();
        const std::size_t length = Utf16::Length(shown);
        return length >= 1 && length <= DisplayNameLimit ? shown : name;
    }

    // The linear search keeps the order of first appearance: one declared key dropped from three
    // elements is described once.
    void Describe(std::string text)
    {
        if (std::find(descriptions_.begin(), descriptions_.end(), text) == descriptions_.end()) {
            descriptions_.push_back(std::move(text));
        }
    }

    // Removes the declared keys that are neither the policy section's nor base keys.
    void StripKeys(Json& object, const Json& section, std::span<const std::string_view> baseKeys)
    {
        // Names are gathered first because erasing a member during the iteration would invalidate
        // it.
        std::vector<std::string> removed;
        for (const auto& [key, value] : object.items()) {
            if (!section.contains(key) && !Contains(baseKeys, key) && Declared(key)) {
                removed.push_back(key);
            }
        }
        for (const std::string& key : removed) {
            object.erase(key);
            Describe(DisplayName(key));
        }
    }

    // Empties the gathered list, so it is called once, as the run ends.
    std::vector<std::string> Take() { return std::move(descriptions_); }

private:
    // A copy: erasing other keys of the document moves its members, "featureNames" among them.
    static Json Declarations(const Json& document)
    {
        // Without an object here nothing is declared, and the run then strips no key, element or
        // variable as a feature.
        const auto found = document.find("featureNames");
        return found != document.end() && found->is_object() ? *found : Json::object();
    }

    // The pointer leads into declared_, which is const and so stays valid for the stripper's
    // lifetime.
    const Json* DeclaredText(const std::string& name) const
    {
        const auto found = declared_.find(name);
        return found != declared_.end() && found->is_string() ? &*found : nullptr;
    }

    const Json declared_;
    std::vector<std::string> descriptions_;
};

// Drops the data-column bindings of removed elements: a binding to a missing element would make
// the whole document invalid although its writer declared the element droppable.
void DropBindings(Json& document, const std::set<std::string>& removedIds)
{
    const auto bindings = document.find("dataColumnBindings");
    if (removedIds.empty() || bindings == document.end() || !bindings->is_array()) {
        return;
    }
    auto& items = *bindings;
    // After an erase the next item slides into position i, so i advances only past an item that is
    // kept.
    for (std::size_t i = 0; i < items.size();) {
        const bool orphaned = items[i].is_object() && removedIds.contains(StringOr(items[i], "elementID", {}));
        if (orphaned) {
            items.erase(i);
        } else {
            ++i;
        }
    }
}

// An element of an unfamiliar, declared kind goes whole. Any other object stays and loses just its
// declared unfamiliar keys, even when its own kind is unfamiliar but undeclared.
void StripElements(Json& document, Json& elements, const Json& elementSection, Stripper& stripper)
{
    std::set<std::string> removedIds;
    for (std::size_t i = 0; i < elements.size();) {
        Json& element = elements[i];
        if (!element.is_object()) {
            ++i;
            continue;
        }
        const std::string kind = StringOr(element, "kind", {});
        if (!KnownElementKind(kind) && stripper.Declared(kind)) {
            // A kind shown as "Hologram" on an element named "Logo" is described as "Hologram
            // («Logo»)", so differently named elements of one kind are listed separately.
            std::string description = stripper.DisplayName(kind);
            const auto name = element.find("name");
            if (name != element.end() && name->is_string()) {
                description += " («" + name->get<std::string>() + "»)";
            }
            stripper.Describe(std::move(description));
            // The id has to be copied out before the erase below, which ends the life of what
            // element refers to.
            const auto id = element.find("id");
            if (id != element.end() && id->is_string()) {
                removedIds.insert(id->get<std::string>());
            }
            elements.erase(i);
            continue;
        }
        stripper.StripKeys(element, elementSection, ElementBaseKeys);
        ++i;
    }
    // Runs after the loop, when the ids of the removed elements are complete.
    DropBindings(document, removedIds);
}

// The search resumes behind the inserted text, so a replacement that contains the token is not
// expanded again. With token "T" and replacement "TT", "aTb" becomes "aTTb" and the search goes on
// at "b".
void ReplaceAll(std::string& text, const std::string& token, const std::string& replacement)
{
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + replacement.size())) {
        text.replace(at, token.size(), replacement);
    }
}

// Writes the variable's stand-in text wherever a fillable value names it.
void FillToken(Json& elements, const std::string& name, const std::string& replacement)
{
    const std::string token = DocumentFields::Token(name);
    for (Json& element : elements) {
        if (!element.is_object()) {
            continue;
        }
        const auto slot = DocumentFields::Slot(element);
        // An element with no fillable slot gets end(), so the one test below covers a missing
        // slot, a missing value and a value that is not text.
        const auto value = slot ? element.find(std::string(*slot)) : element.end();
        if (value != element.end() && value->is_string()) {
            ReplaceAll(value->get_ref<std::string&>(), token, replacement);
        }
    }
}

// Takes out variables of unfamiliar, declared kinds, first putting plain text where the elements
// name them, so that no token is left pointing at a removed variable.
void StripVariables(Json& variables, Json& elements, Stripper& stripper)
{
    for (std::size_t i = 0; i < variables.size();) {
        const Json& variable = variables[i];
        if (!variable.is_object()) {
            ++i;
            continue;
        }
        const std::string kind = StringOr(variable, "kind", {});
        const std::string name = StringOr(variable, "name", {});
        // A known kind stays even if it is declared; an unfamiliar, undeclared one stays for
        // validation.
        if (FieldKinds::Find(kind) != nullptr || !stripper.Declared(kind)) {
            ++i;
            continue;
        }
        if (!name.empty()) {
            // The variable's "sample" text stands in; without one, its bare name does.
            FillToken(elements, name, StringOr(variable, "sample", name));
        }
        stripper.Describe("переменная «" + name + "» (" + stripper.DisplayName(kind) + ")");
        variables.erase(i);
    }
}

}

std::vector<std::string> DocumentCompat::Strip(Json& document)
{
    const Json& policy = ValueRules::Definitions();
    // Built before the first removal, so the declarations are taken from the document as it
    // arrived.
    Stripper stripper(document);
    stripper.StripKeys(document, policy.at("document"), DocumentBaseKeys);

    const auto label = document.find("ziver");
    if (label != document.end() && label->is_object()) {
        stripper.StripKeys(*label, policy.at("ziver"), LabelBaseKeys);
    }

    // Looked up only after the top-level keys are stripped, since that erase can move members. The
    // steps that follow erase inside members, not members of the document, so this iterator holds
    // until "variables" is dropped at the end.
    const auto elements = document.find("elements");
    // Without an element array the variables are left as they are too.
    if (elements == document.end() || !elements->is_array()) {
        return stripper.Take();
    }
    StripElements(document, *elements, policy.at("element"), stripper);

    const auto variables = document.find("variables");
    if (variables == document.end() || !variables->is_array()) {
        return stripper.Take();
    }
    // Elements come first, so tokens are filled only in those that remain.
    StripVariables(*variables, *elements, stripper);
    // An array that arrived empty is dropped as well.
    if (variables->empty()) {
        document.erase(variables);
    }
    return stripper.Take();
}

}
