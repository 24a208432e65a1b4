/*
 * Finds a button's short caption by element id in the ShellTables list, sets or clears it on the
 * button, then has the density manager process the button again before layout and painting are
 * refreshed.
 */
#include "mainwindow/toolbar/ShortCaptions.h"

#include "appcore/shell/ShellTables.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/windows/density/DensityManager.h"

#include <algorithm>
#include <optional>

namespace Tamsel::ShortCaptions {
namespace {

std::optional<QString> ShortCaptionOf(const std::string& elementId)
{
    const auto& captions = ShellTables::ShortCaptions();
    const auto found = std::ranges::find(captions, elementId, &ShortCaption::DescriptorId);
    return found == captions.end() ? std::nullopt : std::optional(QString::fromStdString(found->Caption));
}

}

void Apply(UButton& button, bool on, DensityManager& density)
{
    const std::optional<QString> caption = ShortCaptionOf(button.Descriptor().Id);
    // Without a table entry the button is left untouched, whether `on` is true or false.
    if (!caption) {
        return;
    }
    button.ToolCaption = on ? caption : std::nullopt;
    density.ApplyOwner(button);
    button.updateGeometry();
    button.update();
}

}
