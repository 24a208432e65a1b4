// A page's format without its content.
#include "sheet/BlankPage.h"

namespace Orvane::SheetComposition {

Core::Json BlankPage(const Core::Json& page)
{
    Core::Json blank = page;
    blank["placements"] = Core::Json::object();
    blank["blockedIndices"] = Core::Json::array();
    return blank;
}

}
