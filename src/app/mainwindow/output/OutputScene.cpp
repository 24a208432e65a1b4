// A label's printed scene, refused whole when one of its visible barcodes was left out.
#include "mainwindow/output/OutputScene.h"

#include "appcore/scenes/SceneBuilder.h"
#include "core/services/TamselError.h"

#include <string>
#include <utility>

namespace Tamsel {

std::unique_ptr<Scene> OutputScene::Build(
    const Orvane::Core::DocumentFields::DocumentPtr& document, std::int32_t dpi, TextShaper* shaper)
{
    // Construction lists exactly the visible barcode elements that left no bars.
    Orvane::Rendering::SceneConstruction::Result built = SceneBuilder::ComposeForPrint(document, dpi, shaper);
    if (!built.SkippedBarcodes.empty()) {
        // The scene goes with `built`, its pictures released, before the caller sees the failure.
        throw InvalidDataError(std::string(UnencodableMessage));
    }
    return std::move(built.Scene);
}

}
