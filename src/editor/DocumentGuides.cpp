/*
 * Reads and edits the guide lines kept in a document's "guides" array. Reading tolerates malformed
 * entries by skipping them or filling in defaults, while the edits find a guide by its id. The
 * lines live in the document itself, with no state kept here between calls.
 */
#include "editor/DocumentGuides.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"

#include <algorithm>

namespace Orvane::Editor {

using Core::Json;

namespace {

    // A guide without a text id matches nothing, not even an empty id.
    bool GuideIdIs(const Json& guide, const std::string& id)
    {
        const auto found = guide.find("id");
        return found != guide.end() && found->is_string() && found->get_ref<const std::string&>() == id;
    }

}

std::vector<GuideLine> DocumentGuides::Of(const Json& document)
{
    std::vector<GuideLine> lines;
    const auto guides = document.find("guides");
    if (guides == document.end() || !guides->is_array()) {
        return lines;
    }
    lines.reserve(guides->size());
    for (const Json& guide : *guides) {
        if (!guide.is_object()) {
            continue;
        }
        const auto id = guide.find("id");
        const auto orientation = guide.find("orientation");
        const auto position = guide.find("positionMM");
        // Wrong or missing fields get defaults: an empty id, horizontal for anything but
        // "vertical", and position 0. So an entry with just a positionMM of 12.5 becomes a
        // horizontal line at 12.5 with no id.
        lines.push_back({id != guide.end() && id->is_string() ? id->get<std::string>() : std::string(),
            orientation != guide.end() && orientation->is_string() && *orientation == "vertical",
            position != guide.end() && position->is_number() ? position->get<double>() : 0});
    }
    return lines;
}

bool DocumentGuides::Any(const Json& document)
{
    const auto guides = document.find("guides");
    return guides != document.end() && guides->is_array() && !guides->empty();
}

bool DocumentGuides::Visible(const Json& document)
{
    return Core::AuthoringValues::Flag(document, "guidesVisible", true);
}

bool DocumentGuides::Locked(const Json& document)
{
    return Core::AuthoringValues::Flag(document, "guidesLocked", false);
}

// Moves the guide with this id, adds it when there is none, or erases it when remove is set.
// Moving changes the position alone; the stored orientation stays even if line.Vertical differs.
void DocumentGuides::Place(Json& document, const GuideLine& line, bool remove)
{
    const auto existing = document.find("guides");
    // The work is done on a copy, and a missing or non-array value starts as an empty list.
    Json guides = existing != document.end() && existing->is_array() ? *existing : Json::array();
    const auto found = std::find_if(guides.begin(), guides.end(), [&](const Json& guide) { return GuideIdIs(guide, line.Id); });
    if (found != guides.end()) {
        if (remove) {
            guides.erase(found);
        } else {
            (*found)["positionMM"] = line.PositionMM;
        }
    } else if (!remove) {
        Json guide = Json::object();
        guide["id"] = line.Id;
        guide["orientation"] = line.Vertical ? "vertical" : "horizontal";
        guide["positionMM"] = line.PositionMM;
        guides.push_back(std::move(guide));
    }
    document["guides"] = std::move(guides);
    // Guides become visible after a removal too, even if no guide matched.
    document["guidesVisible"] = true;
}

// Unlike Place, edits the array in place and leaves visibility alone. False means the document was
// not changed.
bool DocumentGuides::Remove(Json& document, const std::string& id)
{
    const auto guides = document.find("guides");
    if (guides == document.end() || !guides->is_array()) {
        return false;
    }
    const auto found = std::find_if(guides->begin(), guides->end(), [&](const Json& guide) { return GuideIdIs(guide, id); });
    if (found == guides->end()) {
        return false;
    }
    guides->erase(found);
    return true;
}

}
