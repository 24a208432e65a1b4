// A page's format without its content.
#include "sheet/BlankPage.h"

#include "core/json/Json.h"

namespace Orvane::SheetComposition {

Core::Json BlankPage(const Core::Json& page)
{
    // Member by member, so that a full page's placements are not copied only to be dropped.
    Core::Json blank = Core::Json::object();
    for (auto item = page.begin(); item != page.end(); ++item) {
        const bool content = item.key() == "placements" || item.key() == "blockedIndices";
        blank[item.key()] = content ? Core::Json() : *item;
    }
    blank["placements"] = Core::Json::object();
    blank["blockedIndices"] = Core::Json::array();
    return blank;
}

}
