// Looking up command keys by name and by keyboard place.
#include "commands/KeyRows.h"

#include <algorithm>
#include <unordered_map>

namespace Tamsel::KeyNames {
namespace {

template <typename Field> std::unordered_map<Field, Key> IndexBy(Field KeyRow::*field)
{
    std::unordered_map<Field, Key> index;
    for (std::int32_t value = 1; value < KeyCount; ++value) {
        const Field entry = KeyRows[static_cast<std::size_t>(value)].*field;
        index.emplace(entry, static_cast<Key>(value));
    }
    return index;
}

}

std::string_view Name(Key key)
{
    const auto value = static_cast<std::int32_t>(key);
    return value >= 0 && value < KeyCount ? KeyRows[static_cast<std::size_t>(value)].Name : std::string_view();
}

std::optional<Key> Parse(std::string_view name)
{
    if (name == "None") {
        return Key::None;
    }
    static const auto byName = IndexBy(&KeyRow::Name);
    const auto found = byName.find(name);
    return found == byName.end() ? std::nullopt : std::optional<Key>(found->second);
}

std::optional<Key> AtKeycode(std::uint32_t keycode)
{
    static const auto byKeycode = [] {
        auto index = IndexBy(&KeyRow::Keycode);
        index.erase(0);
        return index;
    }();
    const auto found = byKeycode.find(keycode);
    return found == byKeycode.end() ? std::nullopt : std::optional<Key>(found->second);
}

bool IsLetter(Key key)
{
    return key >= Key::A && key <= Key::Z;
}

}
