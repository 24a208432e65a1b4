/*
 * Finds a tab's place among those sharing its title in one pass over the strip, then picks the
 * bare title, the file name or the number.
 */
#include "appcore/shell/TabNames.h"

#include <filesystem>

namespace Tamsel {

std::string TabName(const std::vector<TabTitle>& tabs, std::size_t index)
{
    // at throws std::out_of_range for a bad index, so the loop below is sure to set place.
    const TabTitle& tab = tabs.at(index);
    std::size_t place = 0;
    std::size_t sameTitled = 0;
    for (std::size_t at = 0; at < tabs.size(); ++at) {
        if (tabs[at].Title == tab.Title) {
            ++sameTitled;
            // With titles A, B, A, index 2 gets place 2.
            if (at == index) {
                place = sameTitled;
            }
        }
    }
    if (sameTitled <= 1 || place == 1) {
        return tab.Title;
    }
    if (tab.FilePath) {
        const std::filesystem::path file(*tab.FilePath);
        if (file.stem().string() != tab.Title) {
            return tab.Title + " — " + file.filename().string();
        }
    }
    return tab.Title + " (" + std::to_string(place) + ")";
}

}
