// The element ids that settle typed inspector values before they act.
#include "mainwindow/inspector/DraftBoundary.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <string_view>

namespace Tamsel {
namespace {

// The closing dot is part of the match: an id that continues after it counts as the inspector's,
// while a bare "editor.inspector" does not.
constexpr std::string_view DraftInspectorPrefix = "editor.inspector.";
constexpr std::array<std::string_view, 3> DraftSaveActionIds {
    "editor.toolbar.save", "editor.menu.file.save", "editor.menu.file.saveas"};
// A drawer's "Вернуться к холсту" asks about typed values with its own question.
constexpr std::array<std::string_view, 2> DraftSelfSettlingIds {"editor.left.drawer.return", "editor.right.drawer.return"};

// A widget without a binding gives an empty id, which matches no prefix and no save id, so callers
// simply pass over it.
std::string DraftElementIdOf(QWidget& widget)
{
    auto* bound = dynamic_cast<IUiBound*>(&widget);
    return bound ? bound->Binding().Descriptor().Id : std::string();
}

}

bool DraftBoundary::SaveAction(const std::string& elementId)
{
    return std::find(DraftSaveActionIds.begin(), DraftSaveActionIds.end(), elementId) != DraftSaveActionIds.end();
}

bool DraftBoundary::ButtonAsks(const std::string& elementId)
{
    // These exceptions have to come before the general test below, because their ids begin with
    // "editor." as well: "editor.menu.file.save" leaves here with false, while another
    // "editor.menu." id goes on and gives true.
    if (elementId.starts_with(DraftInspectorPrefix) || SaveAction(elementId)
        || std::find(DraftSelfSettlingIds.begin(), DraftSelfSettlingIds.end(), elementId) != DraftSelfSettlingIds.end()) {
        return false;
    }
    return elementId.starts_with("editor.") || elementId.starts_with("home.");
}

bool DraftBoundary::FocusStays(QWidget& widget)
{
    // The walk starts at the widget itself and climbs, so a plain child without an id of its own,
    // such as one nested in an inspector control, is recognised by the ancestor that has one.
    for (QWidget* at = &widget; at != nullptr; at = at->parentWidget()) {
        const std::string id = DraftElementIdOf(*at);
        if (id.starts_with(DraftInspectorPrefix) || SaveAction(id)) {
            return true;
        }
    }
    return false;
}

}
