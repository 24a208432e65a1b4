// The single-use builder of one page scene from several label scenes.
#pragma once

#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// Places label scenes on a page (centred on a point, scaled, turned by quarter turns, optionally
// mirrored, each cut to its own paper outline) and adds the page's own layers: white paper under
// everything, grey cut borders around cells and black frames around labels. Used once: filled,
// completed at most once, disposed always; every operation but Dispose fails with an
// invalid-operation error once the composer is closed. One thread uses it from start to end.
//
// Every picture the composer places holds one reference on its asset until Complete hands it to
// the page scene, or Dispose (also on destruction) gives it back. A failure inside an operation
// leaves in place what was added before it.
class SceneComposer final {
public:
    // Page size in points, y downwards. With paper, a white sheet covering the page comes first.
    // The budget is the running operation's; it is not owned and must outlive the composer.
    SceneComposer(double widthPt, double heightPt, bool withPaper, Tamsel::IRasterBudget& budget);
    ~SceneComposer();

    SceneComposer(const SceneComposer&) = delete;
    SceneComposer& operator=(const SceneComposer&) = delete;

    // Charges what appending the scene will keep: 4 bytes a character of every path's data plus
    // 256, and 4 bytes a pixel of every picture. Size arithmetic that overflows 64 bits fails with
    // std::overflow_error.
    void AccountSource(const Tamsel::Scene& scene);

    // Places the label scene with its centre on (centreX, centreY): its paths (stroked ones as
    // their outlines) cut to its paper outline, its visible pictures clipped to it. Ids become
    // prefix + "/" + id. Glyph and barcode records are not carried over; the scene is only read.
    // A path whose intersection with the paper cannot be computed is left out.
    void Append(const Tamsel::Scene& scene, const std::string& prefix, double scale, double centreX, double centreY,
        std::int32_t quarterTurns, bool mirror);

    // Opens a cut-border layer in the drawing order (on every call).
    void BeginCutBorders();
    // The border of one cell, inset 0.2 pt on every side, stroked 0.4 pt grey.
    void AddCutBorder(double x, double y, double width, double height);
    // A black frame stroked with strokeWidth; all frames share one layer, opened at the first.
    void AddFrame(double x, double y, double width, double height, double strokeWidth);

    // The page scene with the given digest (the composer computes none); the caller owns it. The
    // picture references pass to the scene and the composer is closed.
    std::unique_ptr<Tamsel::Scene> Complete(std::string digest);

    // Closes the composer and gives back the picture references; nothing once closed.
    void Dispose() noexcept;

private:
    void EnsureOpen() const;

    Tamsel::IRasterBudget& budget_;
    std::vector<Tamsel::ScenePath> paths_;
    std::vector<Tamsel::SceneImage> images_;
    std::vector<std::string> order_;
    double widthPt_;
    double heightPt_;
    bool framesOpened_ = false;
    bool closed_ = false;
};

}
