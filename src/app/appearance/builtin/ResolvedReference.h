// Exact built-in values for single questions, which the style engine leaves as they are.
#pragma once

#include "appearance/elements/PaintValue.h"
#include "core/json/JsonFwd.h"

#include <string>
#include <unordered_map>

namespace Tamsel {

class ResolvedReference {
public:
    // One object whose member names are reference keys (Key) and whose values are appearance values
    // that suit the key's part and property. InvalidDataError naming the fault otherwise.
    static ResolvedReference Read(const Orvane::Core::Json& root);

    // Theme, element id, part, state and property joined by "|".
    static std::string Key(const std::string& theme, const std::string& elementId, const std::string& part,
        const std::string& state, const std::string& property);

    // The stored value under the key; none when the reference has no such key.
    const PaintValue* Find(const std::string& key) const;

private:
    std::unordered_map<std::string, PaintValue> values_;
};

}
