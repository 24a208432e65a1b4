// The stock theme colours of the UI framework that a few dark built-in values take.
#include "appearance/builtin/NativeBrush.h"

#include "appearance/builtin/BuiltInColours.h"

#include <algorithm>
#include <array>

namespace Tamsel::BuiltIn {
namespace {

// Qt on Linux has no theme resources under these keys, so the program carries the stock colours
// itself: the classic system brushes (base colour at a fixed opacity, accent), as alpha-first
// literals. The newer fill-colour keys are absent on purpose: the key lists name them first and
// fall through to these. The accent is the program's own, so that it remaps to the palette's Fill.
struct StockBrush {
    std::string_view Key;
    std::string_view Light;
    std::string_view Dark;
};

constexpr std::array<StockBrush, 6> StockBrushes = {{
    {"SystemControlForegroundBaseHighBrush", "#FF000000", "#FFFFFFFF"},
    {"SystemControlForegroundBaseMediumBrush", "#99000000", "#99FFFFFF"},
    {"SystemControlForegroundBaseMediumLowBrush", "#66000000", "#66FFFFFF"},
    {"SystemControlForegroundBaseLowBrush", "#33000000", "#33FFFFFF"},
    {"SystemControlDisabledBaseMediumLowBrush", "#66000000", "#66FFFFFF"},
    {"SystemControlHighlightAccentBrush", "#FF008EFF", "#FF008FFF"},
}};

}

PaintValue NativeBrush(std::string_view keys, std::string_view theme, const PaintValue& fallback)
{
    const bool dark = theme == "Dark";
    std::size_t start = 0;
    while (start <= keys.size()) {
        const std::size_t bar = std::min(keys.find('|', start), keys.size());
        const std::string_view key = keys.substr(start, bar - start);
        const auto found = std::ranges::find(StockBrushes, key, &StockBrush::Key);
        if (found != StockBrushes.end()) {
            return Hex(dark ? found->Dark : found->Light);
        }
        start = bar + 1;
    }
    return fallback;
}

}
