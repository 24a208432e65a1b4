// The canvas's badges over the label's objects filled from data.
#include "datapanel/problems/DataBadges.h"

#include "canvas/PaperCanvas.h"

namespace Tamsel {

void DataBadges::RefreshDataBadges(PaperCanvas& canvas, bool dark, const Orvane::Core::Json* document,
    const PanelTexts::HintSources& sources)
{
    std::map<std::string, DataBadge> badges;
    if (document != nullptr) {
        for (auto& [id, hint] : PanelTexts::DataHints(*document, sources)) {
            badges.emplace(id, DataBadge {.Icon = std::move(hint.Icon), .Text = std::move(hint.Text), .Warning = hint.Problem});
        }
    }
    // The badges are replaced whole, so none of an earlier label remains. An empty map becomes
    // nullopt: the canvas holds either no map or one with at least one badge. update() only
    // schedules the repaint.
    canvas.Badges = badges.empty() ? std::nullopt : std::optional<std::map<std::string, DataBadge>>(std::move(badges));
    canvas.DarkBadges = dark;
    canvas.update();
}

}
