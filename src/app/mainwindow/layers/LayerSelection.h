// A click on a row of the layers list applied to the editor's selection: plain, Ctrl toggles,
// Shift selects the range from the anchor, in the order of the rows.
#pragma once

#include "toolkit/rows/DatasetSelection.h"

#include <Qt>

#include <optional>
#include <string>

namespace Orvane::Editor {
class EditorEngine;
}

namespace Tamsel {

// The list keeps its own anchor, which follows the editor's primary element whenever the canvas
// (or anything else) changed the selection since the last click. UI thread only.
class LayerSelection {
public:
    // `documentKey`: the active workspace's id, else the open document's id, else empty. Fails with
    // InvalidDataError "Набор уже недоступен" when the element is no longer in the document; the
    // selection is unchanged then.
    void Select(Orvane::Editor::EditorEngine& engine, const std::string& documentKey, const std::string& elementId,
        Qt::KeyboardModifiers modifiers);

    const std::optional<std::string>& Anchor() const noexcept { return model_.Anchor(); }

private:
    DatasetSelection model_;
    std::optional<std::string> documentKey_;
};

}
