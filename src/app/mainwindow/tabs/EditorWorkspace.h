// One tab of the editor: the editing session of one label, and what the editor shows of it while
// another tab is active.
#pragma once

#include "canvas/LabelRaster.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class DocumentSession;

struct EditorWorkspace {
    // A new GUID for a new tab; also the key of the tab's controls.
    std::string Id;
    // Owned by the tab and closed when the tab goes.
    std::shared_ptr<DocumentSession> Session;
    // Taken in when the tab is left, given back when it is active again.
    std::vector<std::string> Selection;
    double Zoom = 1.0;
    // The canvas's pixels of the label as it was left; only the tab left last keeps them.
    std::optional<LabelRaster> Pixels;
};

}
