// Clicks on layer rows through the list selection model, kept in step with the editor's selection.
#include "mainwindow/layers/LayerSelection.h"

#include "editor/EditorEngine.h"

#include <algorithm>
#include <vector>

namespace Tamsel {

namespace {

bool LayerSelectionSameSet(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

}

void LayerSelection::Select(Orvane::Editor::EditorEngine& engine, const std::string& documentKey,
    const std::string& elementId, Qt::KeyboardModifiers modifiers)
{
    std::vector<std::string> selected = engine.Selection().Ids();
    if (documentKey_ != documentKey || !LayerSelectionSameSet(model_.Keys(), selected)) {
        // The selection changed elsewhere (the canvas, a command, another tab): its primary element
        // becomes the anchor. The model anchors on the first key it is given.
        if (const std::optional<std::string> primary = engine.PrimaryId()) {
            if (const auto found = std::find(selected.begin(), selected.end(), *primary); found != selected.end()) {
                std::rotate(selected.begin(), found, found + 1);
            }
        }
        model_.Set(selected);
        documentKey_ = documentKey;
    }
    // The rows show the topmost element first.
    std::vector<std::string> items = engine.Elements().Ids();
    std::reverse(items.begin(), items.end());
    const std::optional<std::string> primary = model_.Select(
        items, elementId, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier));
    engine.SelectSet(model_.Keys(), primary);
}

}
