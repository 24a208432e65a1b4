// Exact built-in values for single questions, which the style engine leaves as they are.
#include "appearance/builtin/ResolvedReference.h"

#include "appearance/elements/StyleKey.h"
#include "appearance/elements/UiContracts.h"
#include "appearance/styles/AppearanceJson.h"
#include "core/services/TamselError.h"

#include <vector>

namespace Tamsel {
namespace {

// A key no question can ask would be a value that silently never applies.
void CheckKey(const std::string& key, const PaintValue& value)
{
    // Fields keeps empty fields, so a doubled or trailing bar reaches the emptiness tests below
    // instead of shifting the later fields.
    const std::vector<std::string> fields = StyleKey::Fields(key);
    // The count is tested first because the indexes after it rely on it. "Dark|a|b|c" has four
    // fields and is refused, as is "Dark|a||c|color" with its empty part; theme names must match
    // in case.
    const bool askable = fields.size() == 5 && (fields[0] == "Light" || fields[0] == "Dark" || fields[0] == "Gray")
        && !fields[1].empty() && !fields[2].empty() && !fields[3].empty() && !fields[4].empty();
    if (!askable) {
        throw InvalidDataError("ключ «" + key + "» не вида «тема|элемент|часть|состояние|свойство»");
    }
    try {
        // Only the part and property are matched against the value; the element id and state
        // merely have to be non-empty.
        UiContracts::Validate(fields[2], fields[4], value);
    } catch (const InvalidDataError& refusal) {
        throw InvalidDataError("значение «" + key + "»: " + refusal.what());
    }
}

}

ResolvedReference ResolvedReference::Read(const Orvane::Core::Json& root)
{
    ResolvedReference reference;
    for (auto& [key, value] : AppearanceJson::DictionaryStringPaintValue(root)) {
        CheckKey(key, value);
        // The check has to come before the move, which may leave the value empty.
        reference.values_.emplace(key, std::move(value));
    }
    return reference;
}

std::string ResolvedReference::Key(const std::string& theme, const std::string& elementId, const std::string& part,
    const std::string& state, const std::string& property)
{
    return StyleKey::Join(theme, elementId, part, state, property);
}

const PaintValue* ResolvedReference::Find(const std::string& key) const
{
    const auto found = values_.find(key);
    // The pointer leads into the map, so it is good only while this reference lives and keeps its
    // entries.
    return found == values_.end() ? nullptr : &found->second;
}

}
