// A card's text as one line of the shop chooser's lists: the table keeps it whole, the list only
// needs what a row can show.
#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace Tamsel {

// Control characters shown as blanks, and at most `limit` characters, the cut marked with "…";
// bytes that are not UTF-8 show as Qt replaces them.
QString ShopDisplayText(std::string_view text, std::size_t limit = 240);

}
