/*
 * Turns the path of a recent document into a PNG and its size in millimetres, with failures
 * carried in the result. Make reads and hashes the file, then compares the hash with that of the
 * scene the request brought. On a match that scene is drawn and dies with the call; otherwise the
 * bytes are decoded, the given function builds a scene, and the result hands it back for later
 * use.
 */
#include "appcore/home/HomePreviewBuild.h"

#include "appcore/home/HomePreviewResolution.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/editing/DocumentCodec.h"
#include "documents/paths/Paths.h"
#include "documents/publication/DocumentTarget.h"
#include "rendering/drawing/SceneDrawing.h"

namespace Tamsel {
namespace {

// A point is 1/72 inch, so 144 points make 50.8 mm.
constexpr double HomePreviewMmPerPoint = 25.4 / 72;

struct HomePreviewBytes {
    std::vector<unsigned char> Bytes;
    std::string Hash;
};

HomePreviewBytes ReadHomePreviewFile(const std::string& path)
{
    const Paths::Selection selection(path, false);
    HomePreviewBytes read;
    read.Bytes = DocumentTarget::Read(selection.Path());
    read.Hash = Orvane::Core::ValueRules::Hash(read.Bytes);
    // The file read must be the one the path named when the read began.
    selection.Revalidate(false);
    return read;
}

}

std::unique_ptr<Scene> HomePreviewBuild::PreviewScene(
    const Orvane::Core::DocumentFields::DocumentPtr& document, TextShaper& shaper)
{
    return SceneBuilder::Build(document, &shaper);
}

HomePreviewResult HomePreviewBuild::Make(HomePreviewRequest request, TextShaper& shaper, const SceneOf& build)
{
    HomePreviewResult result;
    result.Path = request.Path;
    result.Size = request.Size;
    try {
        HomePreviewBytes read = ReadHomePreviewFile(request.Path);
        result.Hash = read.Hash;
        std::unique_ptr<Scene> known;
        if (request.Known && request.Known->Hash == read.Hash) {
            known = std::move(request.Known->Scene);
        }
        // Frees an outdated scene before the new one is built, so the two are not held together.
        request.Known.reset();
        if (!known) {
            const auto document
                = std::make_shared<const Orvane::Core::Json>(Orvane::Documents::DocumentCodec::Read(read.Bytes));
            read.Bytes.clear();
            result.Built = build(document, shaper);
            if (!result.Built) {
                throw TamselError("SCENE_MISSING", "");
            }
        }
        const Scene& scene = known ? *known : *result.Built;
        const double dpi = request.Size == HomePreviewSize::Large
            ? HomePreviewResolution::Large(scene.WidthPt(), scene.HeightPt())
            : HomePreviewResolution::Thumbnail;
        result.Png = Orvane::Rendering::SceneDrawing::Raster(
            scene, dpi, dpi, false, false, &shaper.Session().CoverageMasks());
        result.WidthMm = scene.WidthPt() * HomePreviewMmPerPoint;
        result.HeightMm = scene.HeightPt() * HomePreviewMmPerPoint;
    } catch (...) {
        // A scene built before drawing failed stays in Built, and the hash stays too. The
        // millimetre sizes are still 0 then, as they are set after drawing.
        result.Failure = std::current_exception();
        result.Png.clear();
    }
    return result;
}

}
