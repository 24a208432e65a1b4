// Working out what throwing the draft away changes on screen, from the differences of the two
// profiles in the current theme.
#include "appearance/styles/DiscardChanges.h"

#include "appearance/elements/PaintValue.h"
#include "appearance/elements/StyleKey.h"

namespace Tamsel {
namespace {

// A key the profile lacks reads as the text "null", so one string comparison in Between covers a
// value that was added, removed or changed.
std::string JsonTextOrNull(const InterfaceProfile& profile, const std::string& key)
{
    const auto found = profile.Values.find(key);
    return found == profile.Values.end() ? "null" : found->second.JsonText();
}

std::optional<std::string> GroupOf(const InterfaceProfile& profile, const std::string& membershipKey)
{
    const auto found = profile.Membership.find(membershipKey);
    return found == profile.Membership.end() ? std::nullopt : std::optional(found->second);
}

// The union matters because a key held by one profile alone is itself a difference; walking either
// map by itself would miss it.
template <typename Map> std::set<std::string> KeysOfBoth(const Map& first, const Map& second)
{
    std::set<std::string> keys;
    for (const auto& entry : first) {
        keys.insert(entry.first);
    }
    for (const auto& entry : second) {
        keys.insert(entry.first);
    }
    return keys;
}

}

// Works in two passes: first the style values that differ, then the elements whose group differs.
// The second is needed because moving an element between groups changes its look while the groups'
// values stay the same. An element can end up in both sets when different keys touch it.
DiscardChanges DiscardChanges::Between(const std::string& theme, const InterfaceProfile& draft,
    const InterfaceProfile& saved,
    const std::function<std::set<std::string>(const std::vector<std::string>&)>& inheritors)
{
    DiscardChanges changes;
    const std::string themePrefix = theme + "|";
    const std::set<std::string> membershipKeys = KeysOfBoth(draft.Membership, saved.Membership);
    const std::set<std::string> valueKeys = KeysOfBoth(draft.Values, saved.Values);

    // The elements either profile places in the group under the theme.
    const auto members = [&](const std::string& group) {
        std::vector<std::string> ids;
        for (const std::string& key : membershipKeys) {
            // The prefix ends in "|", so only the whole theme name matches: under "Dark" the key
            // "Dark|main.list" yields "main.list". Both profiles are asked, as an element leaving
            // the group is affected as much as one joining it.
            if (key.starts_with(themePrefix)
                && (GroupOf(draft, key) == group || GroupOf(saved, key) == group)) {
                ids.push_back(key.substr(themePrefix.size()));
            }
        }
        return ids;
    };
    const auto add = [&changes](const std::vector<std::string>& ids, bool metrics) {
        (metrics ? changes.Metrics : changes.Paint).insert(ids.begin(), ids.end());
    };
    const auto widened = [&inheritors](const std::vector<std::string>& ids) {
        const std::set<std::string> all = inheritors(ids);
        return std::vector<std::string>(all.begin(), all.end());
    };

    for (const std::string& key : valueKeys) {
        if (JsonTextOrNull(draft, key) == JsonTextOrNull(saved, key)) {
            continue;
        }
        const std::vector<std::string> fields = StyleKey::Fields(key);
        // Guards the indexing below, which reads the fields by position: theme, target, part,
        // state.
        if (fields.size() < 5 || fields[0] != theme) {
            continue;
        }
        const std::string& target = fields[1];
        const std::string& part = fields[2];
        // A target such as "@abc" stands for group "abc" and is replaced by its members; a group
        // without members yields no ids and so no change.
        std::vector<std::string> ids = target.starts_with('@') ? members(target.substr(1)) : std::vector {target};
        // Font and text in the normal state also reach the elements below, so those are added;
        // other states stay with the element itself.
        if (fields[3] == "normal" && (part == "font" || part == "text")) {
            ids = widened(ids);
        }
        add(ids, part == "font" || part == "layout");
    }

    for (const std::string& key : membershipKeys) {
        if (!key.starts_with(themePrefix)) {
            continue;
        }
        // Discarding moves the screen from the draft to the saved profile, so the draft's group is
        // the one before.
        const std::optional<std::string> before = GroupOf(draft, key);
        const std::optional<std::string> after = GroupOf(saved, key);
        if (before == after) {
            continue;
        }
        bool inherited = false;
        bool metrics = false;
        // Walks every value of the old and the new group without stopping at the first match,
        // since a later key may still set the other flag.
        for (const std::string& valueKey : valueKeys) {
            const std::vector<std::string> fields = StyleKey::Fields(valueKey);
            // Each optional is tested before it is dereferenced, because an element may have had
            // no group or may get none.
            if (fields.size() < 5 || fields[0] != theme
                || !((before && fields[1] == "@" + *before) || (after && fields[1] == "@" + *after))) {
                continue;
            }
            inherited = inherited || fields[2] == "font" || (fields[2] == "text" && fields[3] == "normal");
            metrics = metrics || fields[2] == "font" || fields[2] == "layout";
        }
        const std::vector<std::string> element = {key.substr(themePrefix.size())};
        // If neither group holds a value in this theme, both flags stay false and the element
        // alone is repainted.
        add(inherited ? widened(element) : element, metrics);
    }
    return changes;
}

}
