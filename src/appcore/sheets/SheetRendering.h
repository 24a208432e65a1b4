// One sheet of a composition as a page scene, every placed label built as the application builds it.
#pragma once

#include "core/json/JsonFwd.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"

#include <memory>

namespace Tamsel {

// Static; UI thread only.
struct SheetRendering {
    // The page scene of the sheet, owned by the caller; with the flag the page gets white sheet
    // paper. Every label is built by SceneBuilder::Build with the shaper and one budget shared by
    // the whole page (a new one when none is given), so all labels together stay under its cap.
    // Any failure of a label or of the sheet reaches the caller, and no page scene is returned.
    static std::unique_ptr<Scene> Build(
        const Orvane::Core::Json& sheet, TextShaper* shaper, bool withSheetPaper, IRasterBudget* budget = nullptr);
};

}
