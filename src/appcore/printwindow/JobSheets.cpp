// Planning the pages of a run and the options its pages are laid out with.
#include "appcore/printwindow/JobSheets.h"

#include "appcore/printwindow/MediaSizes.h"
#include "appcore/printwindow/OutputMedium.h"

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Print::PrintPageLayout;

// None for every position, so that Arrange walks them all without a list.
std::optional<std::vector<std::int32_t>> ChosenPositions(const PrintWindowInput& input, const PrintWindowJob& job,
    std::int32_t positions)
{
    if (job.pages == "range") {
        std::vector<std::int32_t> chosen;
        // The job counts positions from 1 and the plan from 0; a start below 1 is taken as the
        // first position.
        const std::int32_t first = std::max(job.from, 1) - 1;
        // The last position is included: from 3 to 5 in a run of 4 gives 2 and 3. When the range
        // lies outside the run or is reversed, the loop adds nothing and the list is empty, which
        // means no labels, unlike the missing list that means all.
        const std::int32_t last = std::min(job.to, positions) - 1;
        for (std::int32_t position = first; position <= last; ++position) {
            chosen.push_back(position);
        }
        return chosen;
    }
    if (job.pages == "selected") {
        std::vector<std::int32_t> chosen;
        for (std::int32_t position = 0; position < positions; ++position) {
            // The selection holds rows, not positions, so each position is looked up through its
            // row. A row that stands at several positions is chosen at each of them.
            if (input.SelectedRows.contains(input.ZiverRows[static_cast<std::size_t>(position)])) {
                chosen.push_back(position);
            }
        }
        return chosen;
    }
    return std::nullopt;
}

}

JobPages JobSheets(const PrintWindowInput& input, const PrintWindowJob& job, std::string_view medium)
{
    const auto positions = static_cast<std::int32_t>(input.ZiverRows.size());
    const auto chosen = ChosenPositions(input, job, positions);
    const std::int64_t count = chosen ? static_cast<std::int64_t>(chosen->size()) : positions;
    // The count is 64-bit, so the product cannot overflow in 32 bits; copies below 1 count as one.
    // 2000 positions with 600 copies make 1,200,000 labels, which is refused.
    const std::int64_t labels = count * std::max(job.copies, 1);
    // Tested before Arrange, so the page list of an oversized run is never built. A run of exactly
    // the limit still passes.
    if (labels > PrintPageLayout::MaxLabels) {
        return {{}, PrintPageLayout::TooMany(labels)};
    }
    // On this medium each planned page holds one label, whatever the job's perSheet says;
    // SheetOptions passes that number on separately.
    const std::int32_t perPage = OutputMedium::OnSheets(medium) ? 1 : job.perSheet;
    return {PrintPageLayout::Arrange(positions, chosen, job.copies, job.collate, perPage, job.which,
                job.sheetOrder == "reverse"),
        std::nullopt};
}

Orvane::Print::PrintSheetOptions SheetOptions(const Orvane::Core::Json& document, const PrintWindowJob& job)
{
    // The label's own size is the starting value and stays when the job names another media whose
    // key cannot be read, so a bad key does not fail the run.
    ZiverSize media = ZiverSizeOf(document);
    if (job.media != ZiverMedia) {
        if (const auto size = MediaSize(job.media)) {
            media = *size;
        }
    }
    const bool a4Paper = job.paper == "A4";
    Orvane::Print::PrintSheetOptions options;
    options.PerSheet = job.perSheet;
    options.Order = job.order;
    options.Border = job.border;
    options.Rotate = job.rotate;
    options.Mirror = job.mirror;
    options.MediaWidthMm = media.WidthMm;
    options.MediaHeightMm = media.HeightMm;
    options.Fit = job.fit;
    // A4 is taken upright, 210 by 297 mm; for other paper the sheet is exactly as large as the
    // media chosen above.
    options.PaperWidthMm = a4Paper ? 210 : media.WidthMm;
    options.PaperHeightMm = a4Paper ? 297 : media.HeightMm;
    options.DownOnly = job.downOnly;
    return options;
}

std::vector<std::int32_t> FlatPlan(const std::vector<Orvane::Print::PrintPageLayout::Page>& pages)
{
    std::vector<std::int32_t> flat;
    for (const auto& page : pages) {
        // The page borders are lost here: pages {0, 1} and {2} become 0, 1, 2, and an empty page
        // leaves no trace.
        flat.insert(flat.end(), page.begin(), page.end());
    }
    return flat;
}

}
