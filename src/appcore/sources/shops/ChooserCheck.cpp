// The chooser's message line and save rule.
#include "appcore/sources/shops/ChooserCheck.h"

#include "appcore/sources/shops/ShopTexts.h"

#include <algorithm>

namespace Tamsel {

// Picks one message by priority and decides saving apart from it. CanSave is set before the early
// returns, so each of them carries it, and the warning about used columns leaves it as it is.
ChooserVerdict CheckChooser(const ChooserState& state, const std::vector<std::string>& offered,
    const std::set<std::string>& checked)
{
    ChooserVerdict verdict;
    verdict.CanSave = !checked.empty() && state.Selected > 0 && state.Undecided == 0;
    if (state.Selected == 0) {
        verdict.Message = ShopTexts::ChooseAGood;
        return verdict;
    }
    if (state.Undecided > 0) {
        const auto count = static_cast<std::int64_t>(state.Undecided);
        verdict.Message = "Осталось выбрать штрихкод для " + std::to_string(count) + " " + ShopTexts::GoodsWord(count) + ".";
        return verdict;
    }
    std::string names;
    for (const std::string& used : state.Used) {
        if (std::ranges::find(offered, used) != offered.end() && !checked.contains(used)) {
            // The separator closes one quote and opens the next; the outer pair is added below.
            // Unchecked A and B collect as A», «B and show as «A», «B».
            names += names.empty() ? "" : "», «";
            names += used;
        }
    }
    if (!names.empty()) {
        verdict.Message = "Поле используется на этикетке: «" + names + "»";
    }
    return verdict;
}

}
