// Removal of the features of newer versions that a label document itself declares droppable.
#pragma once

#include "core/json/JsonFwd.h"

#include <string>
#include <vector>

namespace Orvane::Core {

class DocumentCompat {
public:
    // Removes, in place, every unfamiliar key, element kind and variable kind that the document
    // names in "featureNames", and returns the Russian descriptions of what went, without repeats.
    // Anything unfamiliar that is not declared stays, for validation to refuse. Never fails on
    // content; SCHEMA_DEFINITIONS_MISSING before the schema policy is installed.
    static std::vector<std::string> Strip(Json& document);
};

}
