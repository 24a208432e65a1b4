// Pictures: the background picture and picture elements, decoded once through the engine and
// counted against the document's picture limits.
#include "core/json/Json.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/construction/ElementConstruction.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/scene/model/RenderNumbers.h"

namespace Orvane::Rendering::Construction {
namespace {

using Core::PointsPerMM;

// Moves the caller's pointer into the record without touching the reference count: the one
// reference the asset came with passes on to AddImage.
Tamsel::SceneImage Placed(std::string id, std::shared_ptr<Tamsel::RasterAsset> asset, float x, float y, float w,
                          float h, float angle, bool hidden)
{
    return Tamsel::SceneImage{.ElementId = std::move(id),
                              .Asset = std::move(asset),
                              .X = x,
                              .Y = y,
                              .W = w,
                              .H = h,
                              .Angle = angle,
                              .Hidden = hidden,
                              .ClipSvg = std::nullopt,
                              .MirrorX = false};
}

}

void AddBackgroundPicture(ConstructionState& state, const Core::Json& document, TextEngine& engine)
{
    const Core::Json* picture = Core::ValueReads::Member(document, "backgroundImageBase64");
    // A missing member and an explicit JSON null both mean that the label has no background.
    if (picture == nullptr || picture->is_null()) {
        return;
    }
    const std::string& text = Core::ValueReads::Text(document, picture, "backgroundImageBase64");
    // The document stores no type for its background: PNG data begins with "iVBOR" in base64.
    const Core::Json element{{"imageBase64", text},
                             {"imageMime", text.starts_with("iVBOR") ? "image/png" : "image/jpeg"}};
    const Core::Json& ziver = document.at("ziver");
    const float width = float(Core::ValueRules::N(ziver, "widthMM") * PointsPerMM);
    const float height = float(Core::ValueRules::N(ziver, "heightMM") * PointsPerMM);
    // Raster reads an element's members, which is why the two background values were wrapped in
    // one above.
    auto asset = engine.Raster(element, state.Budget());
    // The total is not tested here, but the background still uses up part of both limits. With 16
    // images allowed, a background leaves room for 15 picture elements.
    state.CountPicture(*asset);
    state.AddImage(Placed("$background-image", std::move(asset), 0, 0, width, height, 0, false));
}

void AddPicture(ConstructionState& state, const ElementFrame& frame, const Core::Json& element, TextEngine& engine)
{
    // Converted before the asset is fetched, so that a number out of range fails while there is no
    // reference to release.
    const float x = Tamsel::RenderNumbers::Single(frame.XMM * PointsPerMM);
    const float y = Tamsel::RenderNumbers::Single(frame.YMM * PointsPerMM);
    auto asset = engine.Raster(element, state.Budget());
    // The byte total already includes this picture, hence ">", while the image list does not yet,
    // hence ">=".
    if (state.CountPicture(*asset) > SceneConstruction::PictureBytesLimit
        || state.Images().size() >= SceneConstruction::ImageLimit) {
        // The state does not hold this asset yet, so its destructor would not release it; the
        // reference has to go before the throw.
        asset->Dispose();
        throw Tamsel::TamselError("IMAGE_DOCUMENT_LIMIT", "");
    }
    const Geometry::RectF ink = asset->InkRect();
    const float width = float(asset->Width());
    const float height = float(asset->Height());
    state.AddImage(Placed(frame.Id, asset, x, y, frame.W, frame.H, frame.Rotation, frame.Hidden));
    if (ink.IsEmpty()) {
        return;
    }
    // Scales the ink from pixels to points of the frame: in a picture 200 pixels wide placed 100
    // points wide, ink from 50 to 150 becomes 25 to 75.
    const Geometry::RectF inFrame{ink.left / width * frame.W, ink.top / height * frame.H, ink.right / width * frame.W,
                                  ink.bottom / height * frame.H};
    // The ink box is upright, so it takes the bounds of the turned rectangle: ink of 40 by 20
    // points turned 90 degrees gives bounds of 20 by 40.
    state.RecordInk(frame, Geometry::TightBounds(Geometry::Transform(Geometry::RectanglePath(inFrame), frame.M)));
}

}
