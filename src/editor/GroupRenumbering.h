// Copied elements get groups of their own: each group of the source gets one new id, shared by the
// copies of its members, so the copies stay together but apart from the source's groups.
#pragma once

#include "core/json/JsonFwd.h"

#include <map>
#include <string>

namespace Tamsel {

class GroupRenumbering {
public:
    // Replaces the element's non-null "groupID" by the new id of that group.
    void Renumber(Orvane::Core::Json& element);

private:
    // By the old group id's JSON text, so that any value of a damaged file maps too.
    std::map<std::string, std::string> groups_;
};

}
