// Label and media sizes of the print window: media keys ("58x40"), the texts they are shown by, and
// the media list of its "Носитель" row.
#pragma once

#include "appcore/route/ZiverPrinterRoute.h"
#include "core/json/JsonFwd.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// A media key's sides lie in this range, bounds included.
inline constexpr double SmallestMediaMm = 5;
inline constexpr double LargestMediaMm = 1000;
// The job's media that means the label's own size.
inline constexpr const char* ZiverMedia = "ziver";

// The key's width and height when it is exactly two invariant floating-point numbers (white space
// around them, a sign, a decimal point and an exponent allowed) joined by "x", each in 5..1000 mm.
std::optional<ZiverSize> MediaSize(std::string_view key);
// Width "x" height, each written "0.##" in the invariant culture: "58x40", "101.6x152.4".
std::string MediaKey(double widthMm, double heightMm);

// The "widthMM" and "heightMM" of the document's "ziver" object (the print window's ZiverSize; the
// name is the route's size record here); fails with the value rules' errors.
ZiverSize ZiverSizeOf(const Orvane::Core::Json& document);
// "58 × 40", "101,6 × 152,4": the sides as Russian readers write millimetres, without the unit.
std::string SizeText(double widthMm, double heightMm);

// The key of the user's own media size as typed: "×" and the Cyrillic "х" read as "x", "," as ".",
// spaces dropped; none unless MediaSize accepts the result.
std::optional<std::string> OwnMediaKey(std::string_view typed);

// One entry of the media list: the key a choice stores and the text it shows.
struct MediaChoice {
    std::string key;
    std::string text;

    bool operator==(const MediaChoice&) const = default;
};

// The key of the list's last entry, which asks for an own size.
inline constexpr const char* OwnMediaChoice = "own";

// The label's own size ("… мм — как у этикетки", for sheets "… мм — лист"), every distinct roll
// size of the standard table more than 0.01 mm off the label on a side, the job's own valid key
// when the list lacks it, and "Свой размер".
std::vector<MediaChoice> MediaChoices(ZiverSize label, std::string_view jobMedia, bool sheetMode);

}
