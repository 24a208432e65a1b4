// A value form's preview picture, built and rasterised the way the program draws its labels and sheets.
#include "toolkit/dialogs/valueforms/ValueFormPreview.h"

#include "appcore/printing/PrintClock.h"
#include "appcore/scenes/SceneBuilder.h"
#include "appcore/sheets/SheetRendering.h"
#include "core/document/BlankDocument.h"
#include "core/json/Json.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"
#include "sheet/SheetLayout.h"

#include <algorithm>
#include <vector>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Turns a form's JSON values into a picture in stages: the values become a label document or a
// sheet, that becomes a scene, and the scene is rasterised to PNG bytes which are decoded into a
// QImage. The text shaper is made at the first build and only lent to the scene builders, so it
// stays owned here across pictures. Each scene lives for one call of Picture.
constexpr double BlankWidthMM = 58;
constexpr double BlankHeightMM = 40;
constexpr double MostDpi = 96;

// Disposes the scene however the picture ends.
struct SceneDisposal {
    Scene& Held;
    ~SceneDisposal() { Held.Dispose(); }
};

}

ValueFormPreview::ValueFormPreview() = default;

ValueFormPreview::~ValueFormPreview() { Dispose(); }

bool ValueFormPreview::Wanted(const Json& values)
{
    return values.is_object() && (values.contains("widthMM") || values.contains("pageWidthMM"));
}

double ValueFormPreview::Dpi(const Scene& scene)
{
    // The cap decides up to 315 points: a longer side of 164.4 points would allow about 184 dpi
    // and gets 96, while 841.9 points gets about 35.9.
    const double longer = std::max(scene.WidthPt(), scene.HeightPt());
    return std::min(MostDpi, LongestSide * Orvane::Core::PointsPerInch / longer);
}

std::unique_ptr<Scene> ValueFormPreview::Build(const Json& values)
{
    if (!shaper_) {
        shaper_ = std::make_unique<TextShaper>();
    }
    // Values holding both keys are built as a label, because "widthMM" is tested first.
    if (values.contains("widthMM")) {
        Json document = Orvane::Core::BlankDocument(BlankWidthMM, BlankHeightMM, PrintClock::UtcNow());
        document["ziver"] = values;
        return SceneBuilder::Build(std::make_shared<const Json>(std::move(document)), shaper_.get());
    }
    Json sheet = Orvane::SheetComposition::SheetLayout::Empty(values);
    sheet["printsCutBorder"] = true;
    return SheetRendering::Build(sheet, shaper_.get(), true);
}

QImage ValueFormPreview::Picture(const Json& values)
{
    const std::unique_ptr<Scene> scene = Build(values);
    if (!scene) {
        throw InvalidOperationError("the preview gave no scene");
    }
    // Declared after the null check because it binds a reference, and after the pointer so that
    // Dispose runs before the scene is freed, also when rasterising throws.
    const SceneDisposal disposal {*scene};
    const double dpi = Dpi(*scene);
    const std::vector<unsigned char> png
        = Orvane::Rendering::SceneDrawing::Raster(*scene, dpi, dpi, false, false);
    QImage picture;
    if (!picture.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) {
        throw InvalidOperationError("the preview raster did not decode");
    }
    return picture;
}

void ValueFormPreview::Dispose()
{
    // The check makes a second call harmless, such as the destructor's after an explicit Dispose.
    if (shaper_) {
        shaper_->Dispose();
        shaper_.reset();
    }
}

}
