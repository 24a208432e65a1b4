// The arithmetic of generated labels printed on sheets and of their previews: which way a run
// takes, where each sheet starts, how a count of sheets sent turns into labels, each label's cell
// on its own sheet, and the resolution a label preview is drawn at.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Tamsel::GeneratedSheets {

// The sheet way: a target or an export path, sheet options, per-sheet counts, and counts that add
// up to the plan's pages; otherwise one label per page.
bool TakesSheetWay(bool targetOrExport, bool sheetOptions, const std::optional<std::vector<std::int32_t>>& perSheet,
    std::int64_t planPages);

// One longer than the counts: start 0 is 0, start i + 1 is start i plus the count of sheet i.
std::vector<std::int64_t> Starts(const std::vector<std::int32_t>& perSheet);

// The labels on the first `sheets` sheets (held to 0 .. the number of sheets): what a page
// observer's sheet count means to the numbering.
std::int64_t LabelsOn(const std::vector<std::int64_t>& starts, std::int64_t sheets);

// Every label's cell within its own sheet, in label order: 0 .. count − 1 of each sheet in turn.
std::vector<std::int32_t> CellsOnSheets(const std::vector<std::int32_t>& perSheet);

// Dots per inch of a label preview: 600 over the width in inches (narrower than an inch counts as
// one), held to 72..600 and truncated, so that labels 1 to 8.33 inches wide give about 600 pixels.
std::int32_t PreviewDpi(double widthPt);

}
