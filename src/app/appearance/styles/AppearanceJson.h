// The stored JSON forms of the appearance records: written through the host JSON contract, every
// member under its own name in declaration order, nulls included; read back strictly.
#pragma once

#include "appcore/hostjson/HostValue.h"
#include "appearance/elements/PaintValue.h"
#include "appearance/elements/PartContract.h"
#include "appearance/elements/UiDescriptor.h"
#include "appearance/styles/InterfaceProfile.h"
#include "core/json/JsonFwd.h"

#include <map>
#include <string>

namespace Tamsel {

// Readers start from a record with its defaults, keep them for missing keys and refuse with
// InvalidDataError a key the record does not know, or a null or a value of another kind where a
// member belongs (a member that may be none takes null).
class AppearanceJson {
public:
    AppearanceJson() = delete;

    // "Schema", "SavedColors", "LocatorEnabled", "LocatorColor", "Values", "Groups", "Membership".
    static Orvane::Core::Json Write(const InterfaceProfile& profile);
    // "Неизвестное поле профиля: <key>.", "Некорректное поле профиля: <key>." and, for a null
    // palette, "Некорректная палитра."; values fail as PaintValue::FromJson does.
    static InterfaceProfile ReadProfile(const Orvane::Core::Json& json);

    static Orvane::Core::Json Write(const StyleGroup& group);

    // The eleven members in their order; "Parts" as part objects, "Metrics" an object of numbers.
    static Orvane::Core::Json Write(const UiDescriptor& descriptor);
    // A missing "Instance" is "primary"; missing "Parent", "BackgroundOwner", "Metrics" and
    // "StyleOwner" are none; the others are required. "Неизвестное поле каталога: <key>.",
    // "Некорректное поле каталога: <key>.".
    static UiDescriptor ReadDescriptor(const Orvane::Core::Json& json);

    // "Id", "Name" and "Properties" (property name to its states).
    static Orvane::Core::Json Write(const PartContract& part);

    // One object whose members are appearance values (PaintValue::FromJson), none of them null.
    static std::map<std::string, PaintValue> DictionaryStringPaintValue(const Orvane::Core::Json& json);
};

// The member tables of the contract; a paint value writes itself (PaintValue::ToJson).
template <> struct HostValue<PaintValue> {
    static Orvane::Core::Json Write(const PaintValue& value) { return value.ToJson(); }
};
template <> struct HostTable<StyleGroup> {
    static const HostRecord<StyleGroup>& Get();
};
template <> struct HostTable<PartContract> {
    static const HostRecord<PartContract>& Get();
};
template <> struct HostTable<UiDescriptor> {
    static const HostRecord<UiDescriptor>& Get();
};
template <> struct HostTable<InterfaceProfile> {
    static const HostRecord<InterfaceProfile>& Get();
};

}
