// Joining and splitting style keys.
#include "appearance/elements/StyleKey.h"

namespace Tamsel::StyleKey {

std::string Join(const std::string& theme, const std::string& target, const std::string& part,
    const std::string& state, const std::string& property)
{
    std::string key;
    // The 4 counts the bars between the five fields, so the key is built without growing.
    key.reserve(theme.size() + target.size() + part.size() + state.size() + property.size() + 4);
    // Fields are written unescaped, so none may contain a bar: a target of "a|b" would split back
    // into six fields.
    key.append(theme).append(1, '|').append(target).append(1, '|').append(part).append(1, '|').append(state);
    key.append(1, '|').append(property);
    return key;
}

std::vector<std::string> Fields(const std::string& key)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t bar = key.find('|'); bar != std::string::npos; bar = key.find('|', start)) {
        fields.push_back(key.substr(start, bar - start));
        start = bar + 1;
    }
    // After a trailing bar, start equals the key's length, and substr then gives an empty string.
    // A key without bars comes back as one field, so the result is never empty.
    fields.push_back(key.substr(start));
    return fields;
}

}
