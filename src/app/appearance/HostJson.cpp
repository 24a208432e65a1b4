// Reading back the stored JSON form of the appearance records.
#include "appearance/HostJson.h"

#include "core/Json.h"
#include "core/TamselError.h"

#include <optional>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Turns a JSON object into a paint value member by member, stopping at the first fault with an
// exception. Member folds a missing name and an explicit null into nullptr, so the readers have
// one unset case, and WrongMember reports a value of the wrong type. DictionaryStringPaintValue
// runs ReadPaintValue over each entry of an outer object. The pointer from Member points into the
// node and is valid only while that node lives unchanged.
const Json* Member(const Json& node, const char* name)
{
    const auto found = node.find(name);
    return found == node.end() || found->is_null() ? nullptr : &*found;
}

[[noreturn]] void WrongMember(const char* name)
{
    throw InvalidDataError(std::string("поле «") + name + "» неверного типа");
}

}

PaintValue HostJson::ReadPaintValue(const Json& node)
{
    if (!node.is_object()) {
        throw InvalidDataError("значение оформления должно быть объектом");
    }
    std::optional<std::vector<double>> rgba;
    if (const Json* channels = Member(node, "Rgba")) {
        if (!channels->is_array()) {
            WrongMember("Rgba");
        }
        // Engaged before the loop so that an empty array gives an empty list, which stays distinct
        // from an unset "Rgba".
        rgba.emplace();
        for (const Json& channel : *channels) {
            // A null inside the array is refused, although a null member counts as unset.
            if (!channel.is_number()) {
                WrongMember("Rgba");
            }
            rgba->push_back(channel.get<double>());
        }
    }
    std::optional<double> number;
    if (const Json* value = Member(node, "Number")) {
        if (!value->is_number()) {
            WrongMember("Number");
        }
        number = value->get<double>();
    }
    std::optional<std::string> text;
    if (const Json* value = Member(node, "Text")) {
        if (!value->is_string()) {
            WrongMember("Text");
        }
        text = value->get<std::string>();
    }
    std::optional<bool> flag;
    if (const Json* value = Member(node, "Flag")) {
        if (!value->is_boolean()) {
            WrongMember("Flag");
        }
        flag = value->get<bool>();
    }
    // An empty object is accepted and gives a value with all four members unset.
    return PaintValue(std::move(rgba), number, std::move(text), flag);
}

std::map<std::string, PaintValue> HostJson::DictionaryStringPaintValue(const Json& node)
{
    if (!node.is_object()) {
        throw InvalidDataError("ожидается объект");
    }
    std::map<std::string, PaintValue> values;
    for (const auto& [name, value] : node.items()) {
        // Caught here because this message can name the entry; ReadPaintValue does not know the
        // name. Any throw discards the entries read so far, so no partial map is returned.
        if (value.is_null()) {
            throw InvalidDataError("значение «" + name + "» пусто");
        }
        values.emplace(name, ReadPaintValue(value));
    }
    return values;
}

}
