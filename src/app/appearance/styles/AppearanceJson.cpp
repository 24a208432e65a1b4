// Writing through the contract and strictly reading the appearance profile, its style groups and the element descriptors
// of the catalogue.
#include "appearance/styles/AppearanceJson.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <climits>
#include <cstdint>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Refusals worded for one file: "профиля" or "каталога".
class Refusals {
public:
    // Turns profiles, style groups, parts and descriptors into JSON through tables of fields, and
    // reads them back key by key. The readers refuse unknown keys and wrong types by name, and
    // pass nested objects on to ReadGroup, ReadPart or PaintValue. Refusals carries the word for
    // the file at hand, so both readers share the same checks with their own messages. Writing and
    // reading are tied by the key names alone: a field added to a table also needs a branch in its
    // reader, or the reader will refuse what was written.
    explicit Refusals(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void Unknown(const std::string& key) const
    {
        throw InvalidDataError("Неизвестное поле " + file_ + ": " + key + ".");
    }
    [[noreturn]] void Wrong(const std::string& key) const
    {
        throw InvalidDataError("Некорректное поле " + file_ + ": " + key + ".");
    }

    // Returns the very reference it was given, so the loops can call items() on the result without
    // copying. The value must outlive the loop.
    const Json& Object(const Json& value, const std::string& key) const
    {
        if (!value.is_object()) {
            Wrong(key);
        }
        return value;
    }
    std::string Text(const Json& value, const std::string& key) const
    {
        if (!value.is_string()) {
            Wrong(key);
        }
        return value.get<std::string>();
    }
    std::optional<std::string> OptionalText(const Json& value, const std::string& key) const
    {
        // Null and text are both accepted, anything else is refused. A key that is absent never
        // gets here and leaves the member at its default.
        return value.is_null() ? std::nullopt : std::optional(Text(value, key));
    }
    PaintValue Paint(const Json& value, const std::string& key) const
    {
        // Only the outer shape is checked here; which members the paint may have is up to
        // FromJson.
        return PaintValue::FromJson(Object(value, key));
    }

private:
    std::string file_;
};

const Refusals ProfileRefusals("профиля");
const Refusals CatalogueRefusals("каталога");

int Schema(const Json& value)
{
    // The unsigned case must come first, because an unsigned number also counts as an integer:
    // 18446744073709551615 read as a signed 64-bit value would become -1 and pass. The range is
    // tested before the conversion to int, which would otherwise turn 4294967297 into 1. A number
    // written as 1.0 is not an integer and is refused.
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT_MAX
        : value.is_number_integer()              ? value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX
                                                 : false;
    if (!fits) {
        ProfileRefusals.Wrong("Schema");
    }
    return value.get<int>();
}

// No member is required here: one that is absent stays as the default group has it, and finding it
// missing is left to later validation.
StyleGroup ReadGroup(const Json& json)
{
    StyleGroup group;
    for (const auto& [key, value] : ProfileRefusals.Object(json, "Groups").items()) {
        // Picks the target by key, and null stands for an unknown key. Unknown never returns, so
        // the assignment after it always has a target.
        std::string* member = key == "Id" ? &group.Id : key == "Name" ? &group.Name : key == "Family" ? &group.Family : nullptr;
        if (!member) {
            ProfileRefusals.Unknown(key);
        }
        *member = ProfileRefusals.Text(value, key);
    }
    return group;
}

PartContract ReadPart(const Json& json)
{
    PartContract part;
    for (const auto& [key, value] : CatalogueRefusals.Object(json, "Parts").items()) {
        if (key == "Id") {
            part.Id = CatalogueRefusals.Text(value, key);
        } else if (key == "Name") {
            part.Name = CatalogueRefusals.Text(value, key);
        } else if (key == "Properties") {
            // The property names are taken as they come and are not compared with any contract
            // here. A wrong state list is reported under "Properties", not under the name of the
            // property inside it.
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

}

const HostRecord<StyleGroup>& HostTable<StyleGroup>::Get()
{
    using Row = HostRecord<StyleGroup>;
    // The table is built on the first call and then shared. It pairs each JSON name with a member,
    // and the names must match the keys in ReadGroup.
    static const Row table({Row::Field("Id", &StyleGroup::Id), Row::Field("Name", &StyleGroup::Name),
        Row::Field("Family", &StyleGroup::Family)});
    return table;
}

const HostRecord<PartContract>& HostTable<PartContract>::Get()
{
    using Row = HostRecord<PartContract>;
    // ReadPart is the counterpart of this table and must know the same three names.
    static const Row table({Row::Field("Id", &PartContract::Id), Row::Field("Name", &PartContract::Name),
        Row::Field("Properties", &PartContract::Properties)});
    return table;
}

const HostRecord<UiDescriptor>& HostTable<UiDescriptor>::Get()
{
    using Row = HostRecord<UiDescriptor>;
    // ReadDescriptor must know each of these names. It insists on Id, Window, Name, Family, Role
    // and Parts, so those six have to be written even when their value is empty.
    static const Row table({
        Row::Field("Id", &UiDescriptor::Id),
        Row::Field("Window", &UiDescriptor::Window),
        Row::Field("Name", &UiDescriptor::Name),
        Row::Field("Family", &UiDescriptor::Family),
        Row::Field("Role", &UiDescriptor::Role),
        Row::Field("Parent", &UiDescriptor::Parent),
        Row::Field("BackgroundOwner", &UiDescriptor::BackgroundOwner),
        Row::Field("Parts", &UiDescriptor::Parts),
        Row::Field("Instance", &UiDescriptor::Instance),
        Row::Field("Metrics", &UiDescriptor::Metrics),
        Row::Field("StyleOwner", &UiDescriptor::StyleOwner),
    });
    return table;
}

const HostRecord<InterfaceProfile>& HostTable<InterfaceProfile>::Get()
{
    using Row = HostRecord<InterfaceProfile>;
    // These names are the stored format: renaming one makes ReadProfile refuse existing files with
    // an unknown field.
    static const Row table({
        Row::Field("Schema", &InterfaceProfile::Schema),
        Row::Field("SavedColors", &InterfaceProfile::SavedColors),
        Row::Field("LocatorEnabled", &InterfaceProfile::LocatorEnabled),
        Row::Field("LocatorColor", &InterfaceProfile::LocatorColor),
        Row::Field("Values", &InterfaceProfile::Values),
        Row::Field("Groups", &InterfaceProfile::Groups),
        Row::Field("Membership", &InterfaceProfile::Membership),
    });
    return table;
}

Json AppearanceJson::Write(const InterfaceProfile& profile) { return HostTable<InterfaceProfile>::Get().Write(profile); }
Json AppearanceJson::Write(const StyleGroup& group) { return HostTable<StyleGroup>::Get().Write(group); }
Json AppearanceJson::Write(const UiDescriptor& descriptor) { return HostTable<UiDescriptor>::Get().Write(descriptor); }
Json AppearanceJson::Write(const PartContract& part) { return HostTable<PartContract>::Get().Write(part); }

// No key is required, so an empty object gives a default profile. The keys may come in any order,
// because no branch depends on another.
InterfaceProfile AppearanceJson::ReadProfile(const Json& json)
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
            if (!value.is_array()) {
                throw InvalidDataError("Некорректная палитра.");
            }
            for (const Json& color : value) {
                profile.SavedColors.push_back(refuse.Paint(color, key));
            }
        } else if (key == "LocatorEnabled") {
            if (!value.is_boolean()) {
                refuse.Wrong(key);
            }
            profile.LocatorEnabled = value.get<bool>();
        } else if (key == "LocatorColor") {
            profile.LocatorColor = refuse.Paint(value, key);
        } else if (key == "Values") {
            for (const auto& [valueKey, paint] : refuse.Object(value, key).items()) {
                // A bad paint is reported under "Values", not under its own key. The key itself is
                // stored unchecked here.
                profile.Values.insert_or_assign(valueKey, refuse.Paint(paint, key));
            }
        } else if (key == "Groups") {
            for (const auto& [groupId, group] : refuse.Object(value, key).items()) {
                // The key of the entry and the "Id" inside the group are read separately and not
                // compared here.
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

UiDescriptor AppearanceJson::ReadDescriptor(const Json& json)
{
    const Refusals& refuse = CatalogueRefusals;
    UiDescriptor descriptor;
    // The members the descriptor cannot do without.
    bool id = false, window = false, name = false, family = false, role = false, parts = false;
    // Each flag records that its key was present with the right type, not that the value is
    // useful: an empty text or an empty "Parts" array is enough.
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
            parts = true;
        } else if (key == "Instance") {
            descriptor.Instance = refuse.Text(value, key);
        } else if (key == "Metrics") {
            // Null leaves the metrics unset, whereas an empty object sets an empty map; the two
            // stay distinct in the descriptor. Whole numbers are accepted and stored as double.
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
    // Runs after all keys have been seen, since their order is free. The first absent one in this
    // list is reported, worded like a wrong type: with only "Id" and "Name" given, the message
    // names "Window".
    for (const auto& [present, key] : {std::pair {id, "Id"}, std::pair {window, "Window"}, std::pair {name, "Name"},
             std::pair {family, "Family"}, std::pair {role, "Role"}, std::pair {parts, "Parts"}}) {
        if (!present) {
            refuse.Wrong(key);
        }
    }
    return descriptor;
}

// Reads a bare object of paints, without the wording for profile or catalogue. Unlike the "Values"
// branch above, it names the entry that is null, and it leaves other wrong types to FromJson. An
// empty object gives an empty map.
std::map<std::string, PaintValue> AppearanceJson::DictionaryStringPaintValue(const Orvane::Core::Json& json)
{
    if (!json.is_object()) {
        throw InvalidDataError("ожидается объект");
    }
    std::map<std::string, PaintValue> values;
    for (const auto& [name, value] : json.items()) {
        if (value.is_null()) {
            throw InvalidDataError("значение «" + name + "» пусто");
        }
        values.emplace(name, PaintValue::FromJson(value));
    }
    return values;
}

}
