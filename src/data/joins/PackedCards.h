// The product-card identifiers of one variant packed into one text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel::Joins {

// (normal card header, value)
using CardPair = std::pair<std::string, std::string>;

// Pairs written as header U+001F value and joined by U+001E, ordered by header and then value
// (UTF-16 order), blank values left out, each pair once; "" for no cards. Both separators are
// dropped from headers and values, so a cell holding them cannot make pairs of its own.
std::string PackCards(const std::vector<CardPair>& pairs);
// The pairs of a packed text; a piece that is not exactly header and value gives ("", "").
std::vector<CardPair> Cards(std::string_view packed);
// The value of the first pair whose header is the card header of `header`, or "".
std::string CardValue(std::string_view packed, std::string_view header);

}
