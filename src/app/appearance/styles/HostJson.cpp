// Writing and strictly reading the appearance profile, its style groups and the element descriptors
// of the catalogue.
#include "appearance/styles/HostJson.h"

#include "core/Json.h"
#include "core/TamselError.h"

#include <climits>
#include <cstdint>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Refusals worded for one file: "профиля" or "каталога".
class Refusals {
public:
    explicit Refusals(std::string file) : file_(std::move(file)) {}

    // ProfileRefusals.Unknown("Size") throws "Неизвестное поле профиля: Size."; since neither
    // refusal returns, callers need no return or else after one.
    [[noreturn]] void Unknown(const std::string& key) const
    {
        throw InvalidDataError("Неизвестное поле " + file_ + ": " + key + ".");
    }
    [[noreturn]] void Wrong(const std::string& key) const
    {
        throw InvalidDataError("Некорректное поле " + file_ + ": " + key + ".");
    }

    // Hands back the same reference so that a check can stand directly in a loop over items(). The
    // key only words the refusal: for nested values callers pass the enclosing member's name.
    const Json& Object(const Json& value, const std::string& key) const
    {
        if (!value.is_object()) {
            Wrong(key);
        }
        return value;
    }
    // The kind is tested before get, so a mismatch, null included, is refused as InvalidDataError
    // with the member's name and not as the JSON library's own type error.
    std::string Text(const Json& value, const std::string& key) const
    {
        if (!value.is_string()) {
            Wrong(key);
        }
        return value.get<std::string>();
    }
    std::optional<std::string> OptionalText(const Json& value, const std::string& key) const
    {
        return value.is_null() ? std::nullopt : std::optional(Text(value, key));
    }
    // Null, numbers and text are refused here under the member's name; what stands inside the
    // object is for PaintValue::FromJson to judge.
    PaintValue Paint(const Json& value, const std::string& key) const
    {
        return PaintValue::FromJson(Object(value, key));
    }

private:
    std::string file_;
};

const Refusals ProfileRefusals("профиля");
const Refusals CatalogueRefusals("каталога");

// Accepts whole numbers that fit an int and checks nothing else about the schema number. A
// fraction, even 1.0, is refused.
int Schema(const Json& value)
{
    // Unsigned must be tested first, because is_number_integer is true for unsigned values too.
    // Otherwise 18446744073709551615 would be read as a signed -1 and pass. As it stands
    // 2147483647 is taken and 2147483648 refused, where a bare get<int> would convert it silently.
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT_MAX
        : value.is_number_integer()              ? value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX
                                                 : false;
    if (!fits) {
        ProfileRefusals.Wrong("Schema");
    }
    return value.get<int>();
}

// Members missing from the object stay empty text. A group that is no object is refused as
// "Groups", an unknown member inside it under its own name.
StyleGroup ReadGroup(const Json& json)
{
    StyleGroup group;
    for (const auto& [key, value] : ProfileRefusals.Object(json, "Groups").items()) {
        // All three members are text, so the key only picks where the text goes; a null pointer
        // means that the key is not known.
        std::string* member = key == "Id" ? &group.Id : key == "Name" ? &group.Name : key == "Family" ? &group.Family : nullptr;
        if (!member) {
            ProfileRefusals.Unknown(key);
        }
        *member = ProfileRefusals.Text(value, key);
    }
    return group;
}

// Unlike ReadDescriptor this demands no member: whatever is missing keeps the value the record
// starts with.
PartContract ReadPart(const Json& json)
{
    PartContract part;
    for (const auto& [key, value] : CatalogueRefusals.Object(json, "Parts").items()) {
        if (key == "Id") {
            part.Id = CatalogueRefusals.Text(value, key);
        } else if (key == "Name") {
            part.Name = CatalogueRefusals.Text(value, key);
        } else if (key == "Properties") {
            // Properties are kept as a list of pairs, so they are appended in the order in which
            // the object yields them. A property whose states are no array, or hold anything but
            // text, is refused as "Properties", not under the property's name.
            for (const auto& [property, states] : CatalogueRefusals.Object(value, key).items()) {
                if (!states.is_array()) {
                    CatalogueRefusals.Wrong(key);
                }
                std::vector<std::string> names;
                for (const Json& state : states) {
                    names.push_back(CatalogueRefusals.Text(state, key));
                }
                part.Properties.emplace_back(property, std::move(names));
            }
        } else {
            CatalogueRefusals.Unknown(key);
        }
    }
    return part;
}

// None is written as an explicit null and not left out; Refusals::OptionalText turns that null
// back into none.
Json OptionalText(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

}

// The nested containers are built first and then moved into place. Members that still have their
// defaults are written as well, so the stored form is complete and does not lean on the reader's
// defaults.
Json HostJson::Write(const InterfaceProfile& profile)
{
    Json colors = Json::array();
    for (const PaintValue& color : profile.SavedColors) {
        colors.push_back(color.ToJson());
    }
    Json values = Json::object();
    for (const auto& [key, value] : profile.Values) {
        values[key] = value.ToJson();
    }
    Json groups = Json::object();
    for (const auto& [key, group] : profile.Groups) {
        groups[key] = Write(group);
    }
    Json membership = Json::object();
    for (const auto& [key, group] : profile.Membership) {
        membership[key] = group;
    }
    // New members belong here at their place in the header's order, and ReadProfile must learn the
    // same name, since it refuses keys it does not know.
    Json json = Json::object();
    json["Schema"] = profile.Schema;
    json["SavedColors"] = std::move(colors);
    json["LocatorEnabled"] = profile.LocatorEnabled;
    json["LocatorColor"] = profile.LocatorColor.ToJson();
    json["Values"] = std::move(values);
    json["Groups"] = std::move(groups);
    json["Membership"] = std::move(membership);
    return json;
}

// One pass over the stored members, each routed by its name into a profile that starts with its
// defaults: without "LocatorEnabled" the locator stays on, without "Schema" the number is 1. A
// refusal leaves by exception, so the caller gets no half-read profile.
InterfaceProfile HostJson::ReadProfile(const Json& json)
{
    if (!json.is_object()) {
        throw InvalidDataError("Некорректный профиль.");
    }
    const Refusals& refuse = ProfileRefusals;
    InterfaceProfile profile;
    for (const auto& [key, value] : json.items()) {
        if (key == "Schema") {
            profile.Schema = Schema(value);
        } else if (key == "SavedColors") {
            // A palette of the wrong kind, null included, has a message of its own; a wrong colour
            // inside it is refused as "SavedColors".
            if (!value.is_array()) {
                throw InvalidDataError("Некорректная палитра.");
            }
            for (const Json& color : value) {
                profile.SavedColors.push_back(refuse.Paint(color, key));
            }
        } else if (key == "LocatorEnabled") {
            // Numbers do not stand in for a boolean: 0 and 1 are refused.
            if (!value.is_boolean()) {
                refuse.Wrong(key);
            }
            profile.LocatorEnabled = value.get<bool>();
        } else if (key == "LocatorColor") {
            profile.LocatorColor = refuse.Paint(value, key);
        } else if (key == "Values") {
            // The refusal for a value that is no object names "Values", not the style key it stood
            // under.
            for (const auto& [valueKey, paint] : refuse.Object(value, key).items()) {
                profile.Values.insert_or_assign(valueKey, refuse.Paint(paint, key));
            }
        } else if (key == "Groups") {
            for (const auto& [groupId, group] : refuse.Object(value, key).items()) {
                profile.Groups.insert_or_assign(groupId, ReadGroup(group));
            }
        } else if (key == "Membership") {
            for (const auto& [member, group] : refuse.Object(value, key).items()) {
                profile.Membership.insert_or_assign(member, refuse.Text(group, key));
            }
        } else {
            refuse.Unknown(key);
        }
    }
    return profile;
}

Json HostJson::Write(const StyleGroup& group)
{
    Json json = Json::object();
    json["Id"] = group.Id;
    json["Name"] = group.Name;
    json["Family"] = group.Family;
    return json;
}

// Parts go through their own Write overload; the optional members appear as null when they are
// none, so the members are the same for every descriptor.
Json HostJson::Write(const UiDescriptor& descriptor)
{
    Json parts = Json::array();
    for (const PartContract& part : descriptor.Parts) {
        parts.push_back(Write(part));
    }
    // Keeps no metrics apart from empty ones: none is written as null, an empty map as an empty
    // object, and ReadDescriptor restores each as it was.
    Json metrics = nullptr;
    if (descriptor.Metrics) {
        metrics = Json::object();
        for (const auto& [name, number] : *descriptor.Metrics) {
            metrics[name] = number;
        }
    }
    Json json = Json::object();
    json["Id"] = descriptor.Id;
    json["Window"] = descriptor.Window;
    json["Name"] = descriptor.Name;
    json["Family"] = descriptor.Family;
    json["Role"] = descriptor.Role;
    json["Parent"] = OptionalText(descriptor.Parent);
    json["BackgroundOwner"] = OptionalText(descriptor.BackgroundOwner);
    json["Parts"] = std::move(parts);
    json["Instance"] = descriptor.Instance;
    json["Metrics"] = std::move(metrics);
    json["StyleOwner"] = OptionalText(descriptor.StyleOwner);
    return json;
}

// Reads the members in whatever order they come and notes which required ones were seen; only
// after the loop can a missing one be told. Presence is tracked by flags, not by testing for empty
// text, so an "Id" of "" counts as present.
UiDescriptor HostJson::ReadDescriptor(const Json& json)
{
    const Refusals& refuse = CatalogueRefusals;
    UiDescriptor descriptor;
    // The members the descriptor cannot do without.
    bool id = false, window = false, name = false, family = false, role = false, parts = false;
    for (const auto& [key, value] : refuse.Object(json, "descriptor").items()) {
        if (key == "Id") {
            descriptor.Id = refuse.Text(value, key);
            id = true;
        } else if (key == "Window") {
            descriptor.Window = refuse.Text(value, key);
            window = true;
        } else if (key == "Name") {
            descriptor.Name = refuse.Text(value, key);
            name = true;
        } else if (key == "Family") {
            descriptor.Family = refuse.Text(value, key);
            family = true;
        } else if (key == "Role") {
            descriptor.Role = refuse.Text(value, key);
            role = true;
        } else if (key == "Parent") {
            descriptor.Parent = refuse.OptionalText(value, key);
        } else if (key == "BackgroundOwner") {
            descriptor.BackgroundOwner = refuse.OptionalText(value, key);
        } else if (key == "Parts") {
            if (!value.is_array()) {
                refuse.Wrong(key);
            }
            for (const Json& part : value) {
                descriptor.Parts.push_back(ReadPart(part));
            }
            // An empty array is enough to satisfy the requirement.
            parts = true;
        } else if (key == "Instance") {
            descriptor.Instance = refuse.Text(value, key);
        } else if (key == "Metrics") {
            // Null leaves the member as none. The map is filled completely before it is moved in,
            // and whole numbers are taken too: 12 becomes 12.0.
            if (!value.is_null()) {
                std::map<std::string, double> metrics;
                for (const auto& [metric, number] : refuse.Object(value, key).items()) {
                    if (!number.is_number()) {
                        refuse.Wrong(key);
                    }
                    metrics.insert_or_assign(metric, number.get<double>());
                }
                descriptor.Metrics = std::move(metrics);
            }
        } else if (key == "StyleOwner") {
            descriptor.StyleOwner = refuse.OptionalText(value, key);
        } else {
            refuse.Unknown(key);
        }
    }
    // A missing member is refused in the same words as a wrong one. The fixed order decides which
    // is named: with "Window" and "Role" both absent the message names "Window".
    for (const auto& [present, key] : {std::pair {id, "Id"}, std::pair {window, "Window"}, std::pair {name, "Name"},
             std::pair {family, "Family"}, std::pair {role, "Role"}, std::pair {parts, "Parts"}}) {
        if (!present) {
            refuse.Wrong(key);
        }
    }
    return descriptor;
}

Json HostJson::Write(const PartContract& part)
{
    Json properties = Json::object();
    // The list becomes an object keyed by property name, so if a name were repeated in the list
    // its last states would be the ones written.
    for (const auto& [property, states] : part.Properties) {
        properties[property] = states;
    }
    Json json = Json::object();
    json["Id"] = part.Id;
    json["Name"] = part.Name;
    json["Properties"] = std::move(properties);
    return json;
}

// Works outside the two Refusals wordings: its messages are short phrases without a file name. An
// empty object gives an empty map.
std::map<std::string, PaintValue> HostJson::DictionaryStringPaintValue(const Orvane::Core::Json& json)
{
    if (!json.is_object()) {
        throw InvalidDataError("ожидается объект");
    }
    std::map<std::string, PaintValue> values;
    for (const auto& [name, value] : json.items()) {
        // Tested before FromJson so that the refusal can name the entry that is null.
        if (value.is_null()) {
            throw InvalidDataError("значение «" + name + "» пусто");
        }
        values.emplace(name, PaintValue::FromJson(value));
    }
    return values;
}

}
