// A message text with a list of items as its details part.
#include "toolkit/dialogs/Dialogs.h"

namespace Tamsel {

std::string Dialogs::WithList(const std::string& text, const std::vector<std::string>& items)
{
    if (items.empty()) {
        return text;
    }
    std::string joined = text.substr(0, text.find_last_not_of(" \t\r\n\f\v") + 1);
    joined += "\x1F";
    for (std::size_t at = 0; at < items.size(); ++at) {
        joined += (at == 0 ? "" : "\n") + items[at];
    }
    return joined;
}

}
