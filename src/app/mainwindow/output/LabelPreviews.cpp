// Label previews: filled at the print clock, drawn by the exports' own scene drawing.
#include "mainwindow/output/LabelPreviews.h"

#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/model/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Tamsel {

using Orvane::Core::DocumentFields;

// Turns a label document into a preview picture: its fields are resolved at the print clock, a
// scene is built from them, and the scene is rasterised to PNG and decoded into a QImage. The
// counter store is only read for the shown values. A label that cannot be built gives a null
// scene, which RenderPreview passes on as a null image.
std::unique_ptr<Scene> LabelPreviews::PreviewScene(
    const DocumentPtr& document, std::int32_t number, const FieldCounterStore& counters, TextShaper* shaper)
{
    const auto counterValue = [&counters, number](const Orvane::Core::Json& variable) {
        const std::int64_t shown = counters.Shown(variable);
        // A counter that cannot be advanced, or would overflow, keeps its shown value, so it does
        // not cost the whole preview.
        try {
            return DocumentFields::After(variable, shown, number);
        } catch (const InvalidDataError&) {
            return shown;
        } catch (const std::overflow_error&) {
            return shown;
        }
    };
    // Covers resolving and building alike; exceptions of other kinds still reach the caller.
    try {
        return SceneBuilder::Build(DocumentFields::Resolve(document, PrintClock::Now(), counterValue), shaper);
    } catch (const TamselError&) {
    } catch (const InvalidDataError&) {
    } catch (const std::invalid_argument&) {
    }
    return nullptr;
}

QImage LabelPreviews::RenderPreview(
    const DocumentPtr& document, std::int32_t number, const FieldCounterStore& counters, TextShaper* shaper)
{
    const std::unique_ptr<Scene> scene = PreviewScene(document, number, counters, shaper);
    if (!scene) {
        return {};
    }
    return PreviewBitmap(*scene);
}

std::int32_t LabelPreviews::PreviewDpi(double widthPoints)
{
    // A width of 144 points is 2 inches and gets half of MostDpi, unless FewestDpi is higher.
    // Anything under one inch counts as one, which also keeps a zero width from dividing by zero.
    const double inches = std::max(widthPoints / 72, 1.0);
    return std::int32_t(std::clamp(MostDpi / inches, double(FewestDpi), double(MostDpi)));
}

QImage LabelPreviews::PreviewBitmap(const Scene& scene)
{
    const double dpi = PreviewDpi(scene.WidthPt());
    const std::vector<unsigned char> png = Orvane::Rendering::SceneDrawing::Raster(scene, dpi, dpi, false, true);
    QImage picture;
    picture.loadFromData(png.data(), int(png.size()), "PNG");
    return picture;
}

}
