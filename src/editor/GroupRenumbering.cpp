/*
 * Gives each grouped element a new group id and remembers old and new, so elements passed to the
 * same object stay grouped together.
 */
#include "editor/GroupRenumbering.h"

#include "core/json/Json.h"
#include "core/text/GuidText.h"

namespace Tamsel {

void GroupRenumbering::Renumber(Orvane::Core::Json& element)
{
    const auto group = element.find("groupID");
    if (group == element.end() || group->is_null()) {
        return;
    }
    // The dumped text keeps its quotes, so 5 and "5" remain two groups.
    const auto [entry, added] = groups_.try_emplace(group->dump());
    if (added) {
        entry->second = Orvane::Core::GuidText::New();
    }
    *group = entry->second;
}

}
