// Reading, checking and writing the user's key chord overrides.
#include "commands/ShortcutProfile.h"

#include "appcore/host/faults/AppFaults.h"
#include "commands/KeyRows.h"
#include "core/services/TamselError.h"
#include "documents/values/ValueFileAside.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

Json EmptyProfile()
{
    return Json{{"version", 1}, {"mac", Json::object()}, {"win", Json::object()}};
}

// Content equality: the order of an object's members does not count.
bool SameContent(const Json& left, const Json& right)
{
    if (left.is_object() && right.is_object()) {
        if (left.size() != right.size()) {
            return false;
        }
        for (const auto& [key, value] : left.items()) {
            const auto other = right.find(key);
            if (other == right.end() || !SameContent(value, *other)) {
                return false;
            }
        }
        return true;
    }
    if (left.is_array() && right.is_array()) {
        return std::equal(left.begin(), left.end(), right.begin(), right.end(), SameContent);
    }
    return left == right;
}

[[noreturn]] void Refuse(const std::string& what)
{
    throw InvalidDataError("Файл сочетаний клавиш повреждён: " + what + ".");
}

}

ShortcutProfile::ShortcutProfile(const std::string& path) : path_(path), document_(EmptyProfile())
{
    file_.emplace(path, ByteLimit, ValidateProfile);
    if (file_->LoadError()) {
        loadFailure_ = LoadFailureText;
        SetAside();
        return;
    }
    if (const auto current = file_->Current()) {
        document_ = *current;
    }
}

void ShortcutProfile::SetAside() const
{
    try {
        ValueFileAside::SetAside(path_, ByteLimit, ValidateProfile);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The file stays where it is: this run keeps the defaults either way, and the next start
        // tries again.
        AppFaults::Remember(std::current_exception());
    }
}

void ShortcutProfile::ValidateProfile(const Json& profile)
{
    if (!profile.is_object() || profile.size() != 3) {
        Refuse("нужны ровно три свойства");
    }
    const auto version = profile.find("version");
    if (version == profile.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1) {
        Refuse("версия не 1");
    }
    for (const char* section : {"mac", "win"}) {
        const auto found = profile.find(section);
        if (found == profile.end() || !found->is_object() || found->size() > MaxIds) {
            Refuse(std::string("раздел ") + section);
        }
        for (const auto& [id, chords] : found->items()) {
            Decode(chords);
        }
    }
}

CommandKeys ShortcutProfile::Decode(const Json& node)
{
    if (!node.is_array() || node.size() > MaxChords) {
        Refuse("список сочетаний");
    }
    CommandKeys chords;
    for (const Json& element : node) {
        if (!element.is_object() || element.size() != 2) {
            Refuse("сочетание");
        }
        const auto key = element.find("key");
        const auto modifiers = element.find("modifiers");
        if (key == element.end() || !key->is_string() || modifiers == element.end() || !modifiers->is_number_integer()) {
            Refuse("сочетание");
        }
        const auto parsed = KeyNames::Parse(key->get<std::string>());
        if (!parsed || *parsed == Key::None) {
            Refuse("клавиша");
        }
        const auto flags = modifiers->get<std::int64_t>();
        if (flags < 0 || flags > KeyModifiers::All) {
            Refuse("модификаторы");
        }
        chords.push_back(CommandKey{*parsed, static_cast<std::int32_t>(flags)});
    }
    return chords;
}

Json ShortcutProfile::Encode(const CommandKeys& chords)
{
    Json list = Json::array();
    for (const CommandKey& chord : chords) {
        list.push_back(Json{{"key", std::string(KeyNames::Name(chord.Key))}, {"modifiers", chord.Modifiers}});
    }
    return list;
}

bool ShortcutProfile::Customized(const std::string& id) const
{
    return !Blocked() && document_.at("win").contains(id);
}

bool ShortcutProfile::AnyCustomized() const
{
    return !Blocked() && !document_.at("win").empty();
}

std::shared_ptr<const CommandKeys> ShortcutProfile::Resolve(const AppCommand& defaults, bool mac) const
{
    if (!Blocked()) {
        const Json& section = document_.at(mac ? "mac" : "win");
        if (const auto found = section.find(defaults.Id); found != section.end()) {
            return AppCommand::Keys(Decode(*found));
        }
    }
    return mac ? defaults.Mac : defaults.Win;
}

void ShortcutProfile::SaveAll(const std::vector<ShortcutChange>& changes)
{
    if (Blocked()) {
        throw InvalidDataError(*loadFailure_);
    }
    Json copy = document_;
    Json& section = copy["win"];
    for (const auto& [id, chords] : changes) {
        if (chords) {
            section[id] = Encode(*chords);
        } else {
            section.erase(id);
        }
    }
    Write(std::move(copy));
}

void ShortcutProfile::Save(const std::string& id, const std::optional<CommandKeys>& chords)
{
    SaveAll({ShortcutChange{id, chords}});
}

Json ShortcutProfile::Snapshot() const
{
    return document_.at("win");
}

bool ShortcutProfile::Matches(const Json& snapshot) const
{
    return SameContent(document_.at("win"), snapshot);
}

void ShortcutProfile::Restore(const std::optional<Json>& snapshot)
{
    if (Blocked()) {
        throw InvalidDataError(*loadFailure_);
    }
    Json copy = document_;
    copy["win"] = snapshot ? *snapshot : Json::object();
    Write(std::move(copy));
}

void ShortcutProfile::Write(Json document)
{
    file_->Save(document);
    document_ = std::move(document);
}

}
