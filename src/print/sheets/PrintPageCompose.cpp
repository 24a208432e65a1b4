// One page scene from the label scenes of one page: cells, frames and the fit onto other paper.
#include "print/sheets/PrintPageLayout.h"

#include "core/measures/Units.h"
#include "rendering/composer/SceneComposer.h"

#include <algorithm>

namespace Orvane::Print {

namespace {

using Core::MMToPoints;

// Builds one page scene by placing label scenes in grid cells, and on request places that finished
// page on paper of another size. LaidOutPage takes the grid from PrintPageLayout, appends each
// label at the centre of its cell and adds the frames last; FittedOntoPaper then treats the whole
// page as a single source. Both work in points and account for a source before appending it. A
// FrameBox holds the smallest x and y of a frame with its size.
struct FrameBox {
    double x, y, width, height;
};

std::unique_ptr<Tamsel::Scene> LaidOutPage(const std::vector<std::unique_ptr<Tamsel::Scene>>& labels,
    const PrintSheetOptions& options, Tamsel::IRasterBudget& budget, const std::string& name, std::int32_t firstCell)
{
    const double pageWidth = MMToPoints(options.MediaWidthMm);
    const double pageHeight = MMToPoints(options.MediaHeightMm);
    // Disposed on every path by its destructor, with whatever it holds.
    Rendering::SceneComposer composer(pageWidth, pageHeight, false, budget);
    // A page without labels has no first label to measure, so it is completed blank at the media
    // size.
    if (!labels.empty()) {
        const double labelWidth = labels.front()->WidthPt();
        const double labelHeight = labels.front()->HeightPt();
        const GridSize grid = PrintPageLayout::Grid(options.PerSheet, labelWidth, labelHeight, pageWidth, pageHeight);
        const double cellWidth = pageWidth / grid.Columns;
        const double cellHeight = pageHeight / grid.Rows;
        // The tighter direction decides: a 200 × 50 label in a 100 × 100 cell gives min(1,
        // min(0.5, 2)) = 0.5. A single label per page skips this and keeps its size even when it
        // is larger than the page.
        const double scale = options.PerSheet <= 1
            ? 1
            : std::min(1.0, std::min(cellWidth / labelWidth, cellHeight / labelHeight));
        const double boxWidth = labelWidth * scale;
        const double boxHeight = labelHeight * scale;

        std::vector<FrameBox> frames;
        for (std::size_t j = 0; j < labels.size(); ++j) {
            // With firstCell 2 the first label takes the third cell, leaving two free. firstCell
            // plus the number of labels must stay within the grid, since Cell does not limit the
            // index.
            const GridCell cell
                = PrintPageLayout::Cell(firstCell + static_cast<std::int32_t>(j), grid, options.Order);
            const double centreX = cellWidth * (cell.Column + 0.5);
            const double centreY = (cell.Row + 0.5) * cellHeight;
            composer.AccountSource(*labels[j]);
            // The turn is counted in quarters, so 2 is the half turn. It leaves width and height
            // as they were, which is why the frame box below needs no swap.
            composer.Append(*labels[j], "page" + std::to_string(j), scale, centreX, centreY,
                options.Rotate ? 2 : 0, options.Mirror);
            const FrameBox box {centreX - boxWidth / 2, centreY - boxHeight / 2, boxWidth, boxHeight};
            if (options.Border > 0) {
                frames.push_back(box);
            }
            // The outer frame is already in the list. Both sides lose twice the inset to stay
            // centred: a 100 × 60 box at 10, 10 gets an inner one of 96 × 56 at 12, 12.
            if (options.Border == 2) {
                const double inset = PrintPageLayout::InnerFrameInsetPt;
                frames.push_back({box.x + inset, box.y + inset, box.width - 2 * inset, box.height - 2 * inset});
            }
        }
        for (const FrameBox& frame : frames) {
            composer.AddFrame(frame.x, frame.y, frame.width, frame.height, PrintPageLayout::FrameWidthPt);
        }
    }
    return composer.Complete(name + "|sheet");
}

std::unique_ptr<Tamsel::Scene> FittedOntoPaper(const Tamsel::Scene& page, const PrintSheetOptions& options,
    Tamsel::IRasterBudget& budget, const std::string& name)
{
    const double paperWidth = MMToPoints(options.PaperWidthMm);
    const double paperHeight = MMToPoints(options.PaperHeightMm);
    // The smaller ratio keeps the whole page on the paper in its own proportions: 200 × 100 onto
    // 100 × 100 gives 0.5, and centring splits the spare height evenly.
    double scale = std::min(paperWidth / page.WidthPt(), paperHeight / page.HeightPt());
    if (options.DownOnly) {
        scale = std::min(scale, 1.0);
    }
    Rendering::SceneComposer composer(paperWidth, paperHeight, false, budget);
    composer.AccountSource(page);
    composer.Append(page, "sheet", scale, paperWidth / 2, paperHeight / 2, 0, false);
    return composer.Complete(name + "|paper");
}

}

std::unique_ptr<Tamsel::Scene> PrintPageLayout::Compose(const std::vector<std::unique_ptr<Tamsel::Scene>>& labels,
    const PrintSheetOptions& options, Tamsel::IRasterBudget& budget, const std::string& name, std::int32_t firstCell)
{
    std::unique_ptr<Tamsel::Scene> page = LaidOutPage(labels, options, budget, name, firstCell);
    if (!options.Fit) {
        return page;
    }
    // The laid-out page's handle ends here, giving back its pictures, also when the fit fails.
    return FittedOntoPaper(*page, options, budget, name);
}

}
