/*
 * Copies the whole document, then replaces ids in two passes: the elements pass fills a map from
 * old to new ids, and the bindings pass uses it, so their order matters.
 */
#include "editor/DocumentDuplicate.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/text/GuidText.h"
#include "editor/GroupRenumbering.h"

#include <map>
#include <string>

namespace Tamsel {

using Orvane::Core::GuidText;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

Json DocumentDuplicate(const Json& document)
{
    Json copy = document;
    copy["id"] = GuidText::New();
    copy["title"] = ValueRules::S(document, "title") + " копия";
    std::map<std::string, std::string> newIds;
    GroupRenumbering groups;
    if (const auto elements = copy.find("elements"); elements != copy.end() && elements->is_array()) {
        for (Json& element : *elements) {
            if (!element.is_object()) {
                continue;
            }
            std::string id = GuidText::New();
            // The old id must be read before the next line overwrites it.
            newIds[ValueRules::S(element, "id")] = id;
            element["id"] = std::move(id);
            groups.Renumber(element);
        }
    }
    if (const auto bindings = copy.find("dataColumnBindings"); bindings != copy.end() && bindings->is_array()) {
        for (Json& binding : *bindings) {
            if (!binding.is_object()) {
                continue;
            }
            // A binding whose element is not in the map keeps its elementID.
            if (const auto renamed = newIds.find(ValueRules::S(binding, "elementID")); renamed != newIds.end()) {
                binding["elementID"] = renamed->second;
            }
        }
    }
    return copy;
}

}
