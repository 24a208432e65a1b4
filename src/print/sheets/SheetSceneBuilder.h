// One page of a sheet composition as a page scene: its cells, cut borders and placed label scenes.
#pragma once

#include "core/json/JsonFwd.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/model/Scene.h"

#include <functional>
#include <memory>

namespace Orvane::Print {

// Static. The label scenes come from the caller's function, so that printing does not know how
// the application builds a label.
class SheetSceneBuilder {
public:
    // The scene of one placed label document, owned by the builder from then on.
    using LabelSceneFunction = std::function<std::unique_ptr<Tamsel::Scene>(const Core::Json& document)>;

    // The page scene of the sheet, owned by the caller. Every placement's scene is built, charged to
    // the budget, placed into its cell (turned and scaled) and disposed before the next one is built.
    // Any failure (of a label scene, a placement key that is not an integer, a missing "placements"
    // or "document", a number field that is not a number) ends the build with that failure; every
    // scene built so far is disposed and no page scene is returned.
    static std::unique_ptr<Tamsel::Scene> Build(const Core::Json& sheet, const LabelSceneFunction& labelScene,
        Tamsel::IRasterBudget& budget, bool withSheetPaper);
};

}
