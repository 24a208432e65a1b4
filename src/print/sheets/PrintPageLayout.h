// Which labels land on which page of a sheet print, in which cell, and the page scene they make.
#pragma once

#include "print/sheets/PrintSheetOptions.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Print {

// A grid position or size in cells, both counted from 0 for positions.
struct GridCell {
    std::int32_t Column = 0;
    std::int32_t Row = 0;

    bool operator==(const GridCell&) const = default;
};

struct GridSize {
    std::int32_t Columns = 1;
    std::int32_t Rows = 1;

    bool operator==(const GridSize&) const = default;
};

// Static.
class PrintPageLayout {
public:
    // Indices into the run's label list, one list per page.
    using Page = std::vector<std::int32_t>;

    // Labels × copies of one print.
    static constexpr std::int64_t MaxLabels = 1'000'000;
    // Frames are stroked this wide; the inner frame of Border 2 lies this far inside the outer one.
    static constexpr double FrameWidthPt = 0.75;
    static constexpr double InnerFrameInsetPt = 2;

    // The pages of a print. Starts from the chosen order (repeats allowed) or 0 .. count − 1,
    // drops indices outside 0 .. count − 1, repeats it copies times (at least 1; collated: the whole
    // list again and again, else each index copies times in a row), cuts it into pages of perPage
    // (at least 1; the last may be shorter), keeps only the odd or even pages when parity is exactly
    // "odd" or "even" (any other text keeps all), and reverses the pages with reverse. Fails with
    // an InvalidDataError carrying TooMany when the labels × copies pass MaxLabels.
    static std::vector<Page> Arrange(std::int32_t count, const std::optional<std::vector<std::int32_t>>& order,
        std::int32_t copies, bool collate, std::int32_t perPage, std::string_view parity, bool reverse);

    // Columns and rows for n labels of one size on a page, in any one length unit: the divisor of n
    // whose cells let the label grow most, the more columns on equal scores; 1 × 1 for n below 2.
    static GridSize Grid(
        std::int32_t perPage, double labelWidth, double labelHeight, double pageWidth, double pageHeight);

    // Where the index-th label of a page goes in a grid, by PrintSheetOptions::Order.
    static GridCell Cell(std::int32_t index, GridSize grid, std::int32_t order);

    // The page scene of one page's labels (none null, all taken to have the first one's size), owned by the
    // caller: laid out on the media, each label reduced to its cell but never enlarged, centred in
    // the cells from firstCell on, with frames, then scaled onto the paper with Fit. The labels
    // are only read and every label is charged to the budget. On failure nothing is left behind.
    static std::unique_ptr<Tamsel::Scene> Compose(const std::vector<std::unique_ptr<Tamsel::Scene>>& labels,
        const PrintSheetOptions& options, Tamsel::IRasterBudget& budget, const std::string& name,
        std::int32_t firstCell);

    // The finished Russian refusal of a print of `total` labels.
    static std::string TooMany(std::int64_t total);
};

}
