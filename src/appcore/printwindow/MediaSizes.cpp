// Media keys read and written, size texts, the own size typed by the user and the media list.
#include "appcore/printwindow/MediaSizes.h"

#include "appcore/route/ZiverPrinterRoute.h"
#include "appcore/shell/ShellTables.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "sheet/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// A fixed set instead of the C library's test, whose answer depends on the locale.
bool IsNumberWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only the view is narrowed, nothing is copied; the result points into the caller's text and is
// valid only as long as that text.
std::string_view TrimmedNumberText(std::string_view text)
{
    while (!text.empty() && IsNumberWhite(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsNumberWhite(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits with at most one point, at least one digit, then an optional exponent with its own digits:
// the invariant culture's float form. Anything else, thousands separators and words included, fails.
std::optional<double> InvariantNumber(std::string_view text)
{
    text = TrimmedNumberText(text);
    bool negative = false;
    // One sign at most is taken off; in "--5" the second one stops the digit scan at once and the
    // text fails.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t at = 0;
    std::size_t digits = 0;
    // Digits on both sides of the point go into one count, so "5." and ".5" pass while a lone "."
    // fails.
    while (at < text.size() && IsAsciiDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsAsciiDigit(text[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentDigits = exponent;
        while (exponent < text.size() && IsAsciiDigit(text[exponent])) {
            ++exponent;
        }
        // An exponent mark needs digits of its own: "1e" and "1e+" are refused here, while "1e2"
        // goes on and reads as 100.
        if (exponent == exponentDigits) {
            return std::nullopt;
        }
        at = exponent;
    }
    // The scan must have used up the text. In "1,000" it stops at the comma, so the number is
    // refused instead of being read as 1.
    if (at != text.size()) {
        return std::nullopt;
    }
    double value = 0;
    // The sign is off: from_chars reads no leading "+".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Far outside 5..1000 either way: too large is infinite, too small is 0.
        value = std::abs(value) < 1 ? 0 : HUGE_VAL;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // The sign taken off earlier is put back, so a negative size is read as a number and then
    // fails the range check in MediaSize.
    return negative ? -value : value;
}

bool InMediaRange(double millimetres)
{
    // Both ends are allowed.
    return millimetres >= SmallestMediaMm && millimetres <= LargestMediaMm;
}

bool DiffersFromLabel(ZiverSize a, double width, double height)
{
    // Sizes are compared with a tolerance of 0.01 mm, so rounding noise does not make a second
    // size; a difference in one side is enough.
    return std::abs(a.WidthMm - width) > 0.01 || std::abs(a.HeightMm - height) > 0.01;
}

}

std::optional<ZiverSize> MediaSize(std::string_view key)
{
    const std::size_t cross = key.find('x');
    // Exactly one Latin lower-case "x" must separate the sides: "58x40" is split into 58 and 40,
    // while "58" and "58x40x2" are refused. Spaces around either number do no harm, since
    // InvariantNumber trims them.
    if (cross == std::string_view::npos || key.find('x', cross + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = InvariantNumber(key.substr(0, cross));
    const auto height = InvariantNumber(key.substr(cross + 1));
    if (!width || !height || !InMediaRange(*width) || !InMediaRange(*height)) {
        return std::nullopt;
    }
    return ZiverSize {*width, *height};
}

std::string MediaKey(double widthMm, double heightMm)
{
    using Orvane::SheetComposition::DecimalText::Invariant;
    // Uses the invariant form, with a point for the decimals, because MediaSize must be able to
    // read the key back and accepts no comma.
    return Invariant(widthMm, 2) + "x" + Invariant(heightMm, 2);
}

ZiverSize ZiverSizeOf(const Json& document)
{
    // A document without a label object reads as one whose sizes are missing, failing on "widthMM".
    static const Json none;
    const Json* label = &none;
    if (document.is_object()) {
        const auto found = document.find("ziver");
        label = found == document.end() ? &none : &*found;
    }
    return {Orvane::Core::ValueRules::N(*label, "widthMM"), Orvane::Core::ValueRules::N(*label, "heightMM")};
}

std::string SizeText(double widthMm, double heightMm)
{
    return ZiverPrinterRoute::Millimetres(widthMm) + " × " + ZiverPrinterRoute::Millimetres(heightMm);
}

std::optional<std::string> OwnMediaKey(std::string_view typed)
{
    std::string key;
    for (std::size_t at = 0; at < typed.size();) {
        const std::string_view rest = typed.substr(at);
        // The multiplication sign takes several bytes in UTF-8, so it is matched as a whole and
        // skipped by its full length; going byte by byte would leave pieces of it in the key.
        if (rest.starts_with("×")) {
            key += 'x';
            at += std::string_view("×").size();
        } else if (rest.starts_with("х")) {
            // The Cyrillic letter looks like the Latin "x" and is what a Russian keyboard gives,
            // so it is accepted as the separator too.
            key += 'x';
            at += std::string_view("х").size();
        } else {
            // A decimal comma becomes a point and spaces are dropped wherever they stand: "58,5 ×
            // 40" turns into "58.5x40". Other characters are kept and left for MediaSize to
            // refuse.
            if (typed[at] == ',') {
                key += '.';
            } else if (typed[at] != ' ') {
                key += typed[at];
            }
            ++at;
        }
    }
    const auto size = MediaSize(key);
    if (!size) {
        return std::nullopt;
    }
    // The key is written anew from the parsed numbers, so "058x40" and "58x40" end up as the same
    // key.
    return MediaKey(size->WidthMm, size->HeightMm);
}

std::vector<MediaChoice> MediaChoices(ZiverSize label, std::string_view jobMedia, bool sheetMode)
{
    std::vector<MediaChoice> choices;
    choices.push_back({ZiverMedia,
        SizeText(label.WidthMm, label.HeightMm) + (sheetMode ? " мм — лист" : " мм — как у этикетки")});
    const auto listed = [&choices](const std::string& key) {
        // The first choice is skipped because it stands for the label's own size and carries a
        // special key, not a size. It is added before this runs, so begin() + 1 is valid.
        return std::any_of(choices.begin() + 1, choices.end(), [&key](const MediaChoice& c) { return c.key == key; });
    };
    for (const WizardSize& size : ShellTables::RollSizes()) {
        const std::string key = MediaKey(size.W, size.H);
        // A roll size equal to the label would repeat the first choice, and two table rows with
        // the same size would repeat each other; both are left out.
        if (DiffersFromLabel(label, size.W, size.H) && !listed(key)) {
            choices.push_back({key, SizeText(size.W, size.H) + " мм"});
        }
    }
    // The job's current media is added when the table lacks it, so that it can be found in the
    // list. It keeps the job's own spelling as its key; a key that does not read as a size adds
    // nothing.
    if (jobMedia != ZiverMedia && !listed(std::string(jobMedia))) {
        if (const auto size = MediaSize(jobMedia)) {
            choices.push_back({std::string(jobMedia), SizeText(size->WidthMm, size->HeightMm) + " мм"});
        }
    }
    // Added last, after the duplicate checks, so the entry for typing an own size closes the list.
    choices.push_back({OwnMediaChoice, "Свой размер"});
    return choices;
}

}
