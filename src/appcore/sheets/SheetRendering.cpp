// The sheet page scene with every label built by the application's scene builder.
#include "appcore/sheets/SheetRendering.h"

#include "appcore/scenes/SceneBuilder.h"
#include "print/sheets/SheetSceneBuilder.h"
#include "rendering/scene/model/OperationBudget.h"

namespace Tamsel {

std::unique_ptr<Scene> SheetRendering::Build(
    const Orvane::Core::Json& sheet, TextShaper* shaper, bool withSheetPaper, IRasterBudget* budget)
{
    OperationBudget ownBudget;
    IRasterBudget& shared = budget != nullptr ? *budget : ownBudget;
    const auto labelScene = [shaper, &shared](const Orvane::Core::Json& document) {
        // The builder reads the document only while it builds, and the placement outlives that: a
        // pointer that does not own it saves copying every placed document.
        const SceneBuilder::DocumentPtr borrowed(SceneBuilder::DocumentPtr {}, &document);
        return SceneBuilder::Build(borrowed, shaper, {}, &shared);
    };
    return Orvane::Print::SheetSceneBuilder::Build(sheet, labelScene, shared, withSheetPaper);
}

}
