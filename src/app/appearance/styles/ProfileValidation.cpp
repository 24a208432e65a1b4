// Validating the appearance profile against the contracts and the catalogue, and the descriptors the
// catalogue file brings back.
#include "appearance/styles/ProfileValidation.h"

#include "appearance/elements/StyleKey.h"
#include "appearance/elements/UiContracts.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace Tamsel {
namespace {

namespace Utf16 = Orvane::Core::Utf16;

// Refuses stored appearance data by throwing InvalidDataError at the first rule it breaks. A
// profile is checked from the outside in: its schema and sizes, its colours, each value with its
// key, the groups and then the memberships. Catalogue descriptors are checked separately, against
// the full contract of their family. Text lengths are counted in UTF-16 units, not in bytes of the
// string.
constexpr std::size_t KeyFieldLimit = 400;
constexpr std::size_t IdLimit = 400;
constexpr std::size_t ProfileNameLimit = 512;
constexpr std::size_t GroupNameLimit = 100;
constexpr std::size_t StatesLimit = 12;
constexpr std::size_t PartsLimit = 12;

bool IsTheme(const std::string& text) { return text == "Dark" || text == "Light" || text == "Gray"; }

// C0, DEL and C1.
bool HasControl(std::string_view text)
{
    // The text is decoded first because C1 controls share their byte values with parts of ordinary
    // letters: Cyrillic А is the bytes D0 90 in UTF-8, and a byte test would take 90 for a
    // control.
    const std::u32string points = Utf16::CodePoints(text);
    return std::any_of(points.begin(), points.end(), [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
}

// Exactly 32 hexadecimal digits in either case, without hyphens or braces.
bool CompactGuid(const std::string& text)
{
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Group values and stored descriptors are both measured against this contract, so a change of the
// arguments moves both checks.
std::vector<PartContract> FullContract(const std::string& family) { return UiContracts::For(family, true, false, true); }

// The stand-alone element a group's values are checked on.
UiDescriptor GroupElement(const StyleGroup& group)
{
    UiDescriptor element;
    element.Id = "group.target";
    element.Window = "group";
    element.Name = "Группа";
    element.Family = group.Family;
    // A group has no catalogue entry of its own, so its parts come from the family's full
    // contract.
    element.Parts = FullContract(group.Family);
    return element;
}

// Combinations the contracts list as legacy and inert are accepted too, so a profile that still
// holds them is not refused as a whole.
bool Styleable(const UiDescriptor& element, const std::string& part, const std::string& property, const std::string& state)
{
    return UiContracts::Supports(element, part, property, state) || UiContracts::LegacyInert(element, part, property, state);
}

// Without a catalogue, keys, values and groups are still checked in full; only the look-up of
// element targets is left out.
void ValidateValues(const InterfaceProfile& profile, const std::map<std::string, UiDescriptor>* catalogue)
{
    // A set, so an element styled in several themes or properties counts once towards the target
    // limit. Group targets are not counted.
    std::set<std::string> targets;
    for (const auto& [key, value] : profile.Values) {
        const std::vector<std::string> fields = StyleKey::Fields(key);
        // The field count is tested first, as the theme test and the reads below index into the
        // fields. They are theme, target, part, state and property, in that order.
        if (fields.size() != 5 || !IsTheme(fields[0]) || std::any_of(fields.begin(), fields.end(), [](const std::string& field) {
                return Utf16::Length(field) > KeyFieldLimit || HasControl(field);
            })) {
            throw InvalidDataError("Некорректный ключ профиля.");
        }
        const std::string& target = fields[1];
        const std::string& part = fields[2];
        const std::string& state = fields[3];
        const std::string& property = fields[4];
        UiContracts::Validate(part, property, value);
        if (target.starts_with('@')) {
            const auto group = profile.Groups.find(target.substr(1));
            if (group == profile.Groups.end()) {
                throw InvalidDataError("Группа профиля отсутствует.");
            }
            if (!Styleable(GroupElement(group->second), part, property, state)) {
                throw InvalidDataError("Неизвестное свойство группы.");
            }
            continue;
        }
        targets.insert(target);
        if (catalogue) {
            const auto element = catalogue->find(target);
            if (element == catalogue->end() || !Styleable(element->second, part, property, state)) {
                throw InvalidDataError("Неизвестная цель или свойство: " + target);
            }
        }
    }
    // This covers groups without any values, which the loop above does not reach.
    for (const auto& [key, group] : profile.Groups) {
        // The id is stored twice, as map key and inside the group, and both must agree. A name of
        // white space alone counts as empty, while the length limit applies to the name untrimmed.
        if (group.Id != key || !CompactGuid(key) || WhiteSpaceText::Trim(group.Name).empty()
            || Utf16::Length(group.Name) > GroupNameLimit) {
            throw InvalidDataError("Некорректное описание группы.");
        }
    }
    // Exactly TargetLimit distinct elements still pass.
    if (targets.size() > ProfileValidation::TargetLimit) {
        throw InvalidDataError("Слишком много целей.");
    }
}

void ValidateMembership(const InterfaceProfile& profile, const std::map<std::string, UiDescriptor>* catalogue)
{
    for (const auto& [key, groupId] : profile.Membership) {
        // A membership key has two fields, theme and element id, as in "Dark|editor.title"; the
        // mapped value is the group's id.
        const std::vector<std::string> fields = StyleKey::Fields(key);
        const auto group = profile.Groups.find(groupId);
        if (fields.size() != 2 || !IsTheme(fields[0]) || group == profile.Groups.end()) {
            throw InvalidDataError("Некорректный состав группы.");
        }
        if (catalogue) {
            const auto element = catalogue->find(fields[1]);
            // The member need not have the group's exact family, only one the contracts call
            // compatible with it.
            if (element == catalogue->end() || !UiContracts::CompatibleFamily(element->second.Family, group->second.Family)) {
                throw InvalidDataError("Несовместимый участник группы.");
            }
        }
    }
}

// A state passes as a legacy combination, as the title backdrop exception or through the family's
// full contract. A part or property unknown to all three is refused.
bool AcceptedState(const UiDescriptor& descriptor, const std::vector<PartContract>& full, const std::string& part,
    const std::string& property, const std::string& state)
{
    if (UiContracts::LegacyInert(descriptor, part, property, state)) {
        return true;
    }
    // Title backdrops are styled inactive too, although the panel contract lists only normal.
    if (descriptor.Family == "panel" && descriptor.Role == "titleBackdrop" && part == "backing"
        && (property == "color" || property == "visible") && (state == "normal" || state == "inactive")) {
        return true;
    }
    const auto known = std::find_if(full.begin(), full.end(), [&part](const PartContract& entry) { return entry.Id == part; });
    const std::vector<std::string>* states = known == full.end() ? nullptr : known->StatesOf(property);
    return states && std::find(states->begin(), states->end(), state) != states->end();
}

}

void ProfileValidation::Validate(const InterfaceProfile& profile, const std::map<std::string, UiDescriptor>* catalogue)
{
    // The sizes are checked before the loops, so an oversized profile is refused without walking
    // its entries. Each limit itself is still allowed.
    if (profile.Schema != 1 || profile.Values.size() > ValueLimit || profile.Membership.size() > MembershipLimit
        || profile.Groups.size() > GroupLimit) {
        throw InvalidDataError("Несовместимая версия или превышен лимит профиля; исходный файл сохранён.");
    }
    if (profile.SavedColors.size() > ColorLimit) {
        throw InvalidDataError("Некорректная палитра.");
    }
    for (const PaintValue& color : profile.SavedColors) {
        // "palette" and "locator" stand in for a part name here, so that loose colours go through
        // the same value check as styled ones.
        UiContracts::Validate("palette", "color", color);
    }
    UiContracts::Validate("locator", "color", profile.LocatorColor);
    ValidateValues(profile, catalogue);
    ValidateMembership(profile, catalogue);
}

void ProfileValidation::ValidateDescriptor(const UiDescriptor& descriptor)
{
    const auto& families = UiContracts::Families();
    const std::string& id = descriptor.Id;
    // The id must begin with its window and a dot, so window "main" needs ids like "main.x". A '|'
    // is refused because keys join their fields with it, and an id holding one would read as two
    // fields. The part limit is 12 or the family's own number of parts, whichever is larger: a
    // family with 15 parts may store 15, one with 5 may store 12.
    if (std::find(families.begin(), families.end(), descriptor.Family) == families.end() || Utf16::Length(id) > IdLimit
        || !id.starts_with(descriptor.Window + ".") || HasControl(id) || id.find_first_of("|/\\") != std::string::npos
        || Utf16::Length(descriptor.Name) > ProfileNameLimit
        || descriptor.Parts.size() > std::max(PartsLimit, UiContracts::For(descriptor.Family).size())) {
        throw InvalidDataError("Несовместимая цель каталога.");
    }
    const std::vector<PartContract> full = FullContract(descriptor.Family);
    for (const PartContract& part : descriptor.Parts) {
        // Each state is judged together with its part and property. A property with an empty state
        // list passes, as there is nothing to refuse.
        for (const auto& [property, states] : part.Properties) {
            if (states.size() > StatesLimit || !std::all_of(states.begin(), states.end(), [&](const std::string& state) {
                    return AcceptedState(descriptor, full, part.Id, property, state);
                })) {
                throw InvalidDataError("Несовместимые свойства каталога.");
            }
        }
    }
}

}
