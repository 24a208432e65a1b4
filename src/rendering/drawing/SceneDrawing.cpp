// Draws an immutable scene, or one of its elements, on a Cairo canvas in points.
#include "rendering/drawing/SceneDrawing.h"

#include "core/services/ObjectDisposedError.h"
#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/ElementDrawing.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

namespace {

    // Cairo snaps a clip without anti-aliasing to whole device units. On a vector surface those are
    // points, and the scene's right and bottom edges would lose up to a point; there the clip stays
    // exact, as a PDF reader clips anyway.
    cairo_antialias_t SceneClipAntialias(cairo_t* canvas)
    {
        switch (cairo_surface_get_type(cairo_get_target(canvas))) {
        case CAIRO_SURFACE_TYPE_PDF:
        case CAIRO_SURFACE_TYPE_PS:
        case CAIRO_SURFACE_TYPE_SVG:
            return CAIRO_ANTIALIAS_DEFAULT;
        default:
            return CAIRO_ANTIALIAS_NONE;
        }
    }

    void RequireLive(const Tamsel::Scene& scene)
    {
        if (scene.Disposed()) {
            throw Tamsel::ObjectDisposedError("Scene");
        }
    }

    // The paths and the visible pictures of each element, in scene order, found in one pass over the
    // scene instead of one pass per element.
    class ElementParts {
    public:
        // With `drawn`, the parts of those elements alone are collected; of the others only whether
        // they are background.
        ElementParts(const Tamsel::Scene& scene, const std::unordered_set<std::string_view>* drawn)
        {
            parts_.reserve(scene.Order()->size());
            // An element's paths mostly follow one another: its entry is looked up once per run.
            Parts* last = nullptr;
            std::string_view lastId;
            for (const Tamsel::ScenePath& path : *scene.Paths()) {
                if (last == nullptr || path.ElementId != lastId) {
                    lastId = path.ElementId;
                    last = &parts_[lastId];
                    last->Drawn = drawn == nullptr || drawn->contains(lastId);
                }
                last->HasPaths = true;
                last->OnlyFills = last->OnlyFills && path.Kind == "ziverFill";
                if (last->Drawn) {
                    last->Paths.push_back(&path);
                }
            }
            for (const Tamsel::SceneImage& image : scene.Images()) {
                if (!image.Hidden && (drawn == nullptr || drawn->contains(image.ElementId))) {
                    parts_[image.ElementId].Images.push_back(&image);
                }
            }
        }

        // The label's background: its colour and picture ("$…") and the label fills, which are
        // drawn before every other element.
        bool Background(std::string_view elementId) const
        {
            if (elementId.starts_with('$')) {
                return true;
            }
            const auto found = parts_.find(elementId);
            return found != parts_.end() && found->second.HasPaths && found->second.OnlyFills;
        }

        // The parts of one element, with nothing of their paint left on the canvas afterwards.
        void Draw(cairo_t* canvas, std::string_view elementId, bool crispLimitedBars, MaskedFills& masks) const
        {
            const auto found = parts_.find(elementId);
            if (found == parts_.end()) {
                return;
            }
            const Cairo::SavedState state(canvas);
            RectangleFills rectangles(canvas);
            for (const Tamsel::ScenePath* path : found->second.Paths) {
                ElementDrawing::Path(canvas, *path, crispLimitedBars, rectangles, masks);
            }
            rectangles.Flush();
            for (const Tamsel::SceneImage* image : found->second.Images) {
                ElementDrawing::Image(canvas, *image);
            }
        }

    private:
        struct Parts {
            std::vector<const Tamsel::ScenePath*> Paths;
            std::vector<const Tamsel::SceneImage*> Images;
            bool Drawn = true;
            bool HasPaths = false;
            bool OnlyFills = true;
        };

        // Entries stay where they are while others are added, so `last` above stays valid.
        std::unordered_map<std::string_view, Parts> parts_;
    };

    constexpr std::string_view PaperBackgroundId = "$paper";

    // True when the element's ink box lies wholly outside every rectangle.
    bool Outside(const Tamsel::Scene& scene, const std::string& elementId,
        const std::optional<std::vector<std::array<double, 4>>>& within)
    {
        if (!within || !scene.InkBoxes()) {
            return false;
        }
        const auto box = scene.InkBoxes()->find(elementId);
        if (box == scene.InkBoxes()->end()) {
            return false;
        }
        const Tamsel::InkBox& ink = box->second;
        return std::none_of(within->begin(), within->end(), [&ink](const std::array<double, 4>& rect) {
            const auto& [x, y, width, height] = rect;
            return !(ink.X > x + width || ink.Y > y + height || ink.X + ink.W < x || ink.Y + ink.H < y);
        });
    }

    void DrawScene(cairo_t* canvas, const Tamsel::Scene& scene, bool crispLimitedBars, CoverageMaskCache* keptMasks,
        const SceneDrawing::CanvasOptions& options = {})
    {
        RequireLive(scene);
        Cairo::Require(cairo_status(canvas));
        {
            const Cairo::SavedState state(canvas);
            cairo_new_path(canvas);
            if (options.ClipToPaper) {
                cairo_rectangle(
                    canvas, 0, 0, static_cast<float>(scene.WidthPt()), static_cast<float>(scene.HeightPt()));
                cairo_set_antialias(canvas, SceneClipAntialias(canvas));
                cairo_clip(canvas);
            }
            // The canvas is looked at before the paper's clip, which is no rectangle list.
            MaskedFills masks(canvas, keptMasks);
            if (options.ClipToPaper && scene.PaperSvg()) {
                const auto paper = scene.PaperOutline();
                ElementDrawing::ClipTo(canvas, *paper);
                masks.AddClip(*paper);
            }
            // A part drawn again skips most elements: their paths are not even collected.
            std::optional<std::unordered_set<std::string_view>> drawn;
            if (options.Within) {
                drawn.emplace();
                for (const std::string& elementId : *scene.Order()) {
                    if (!Outside(scene, elementId, options.Within)) {
                        drawn->insert(elementId);
                    }
                }
            }
            const ElementParts parts(scene, drawn ? &*drawn : nullptr);
            bool overlaid = !options.OverBackground;
            const auto overlay = [&] {
                overlaid = true;
                const Cairo::SavedState over(canvas);
                options.OverBackground(canvas);
            };
            for (const std::string& elementId : *scene.Order()) {
                if (!overlaid && !parts.Background(elementId)) {
                    overlay();
                }
                const bool skipped = (!options.LeftOut.empty() && elementId == options.LeftOut)
                    || (!options.ClipToPaper && elementId == PaperBackgroundId)
                    || (drawn && !drawn->contains(elementId));
                if (!skipped) {
                    parts.Draw(canvas, elementId, crispLimitedBars, masks);
                }
            }
            if (!overlaid) {
                overlay();
            }
        }
        Cairo::Require(cairo_status(canvas));
    }

}

void SceneDrawing::Draw(cairo_t* canvas, const Tamsel::Scene& scene, bool crispLimitedBars, CoverageMaskCache* masks)
{
    DrawScene(canvas, scene, crispLimitedBars, masks);
}

void SceneDrawing::Draw(cairo_t* canvas, const Tamsel::Scene& scene, bool crispLimitedBars, CoverageMaskCache* masks,
    const CanvasOptions& options)
{
    DrawScene(canvas, scene, crispLimitedBars, masks, options);
}

void SceneDrawing::DrawElement(
    cairo_t* canvas, const Tamsel::Scene& scene, std::string_view elementId, bool crispLimitedBars,
    CoverageMaskCache* masks)
{
    RequireLive(scene);
    Cairo::Require(cairo_status(canvas));
    MaskedFills fills(canvas, masks);
    const std::unordered_set<std::string_view> drawn {elementId};
    ElementParts(scene, &drawn).Draw(canvas, elementId, crispLimitedBars, fills);
    Cairo::Require(cairo_status(canvas));
}

}
