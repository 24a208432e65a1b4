// The pages of a print-window run and the page options of its labels.
#pragma once

#include "appcore/printwindow/PrintWindowInput.h"
#include "appcore/printwindow/PrintWindowJob.h"
#include "print/sheets/PrintPageLayout.h"
#include "print/sheets/PrintSheetOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct JobPages {
    // Each page the label positions printed on it, in printing order.
    std::vector<Orvane::Print::PrintPageLayout::Page> pages;
    // The refusal of a run of more than 1,000,000 labels (PrintPageLayout::TooMany); none otherwise.
    std::optional<std::string> refused;
};

// The chosen positions ("range" from..to clipped to the run, "selected" those of selected rows,
// else all) times the copies, one label per page on the "a4" medium, else perSheet, with the job's
// collation, odd or even pages and reverse page order. More than 1,000,000 labels give no pages
// and the refusal text.
JobPages JobSheets(const PrintWindowInput& input, const PrintWindowJob& job, std::string_view medium);

// The job's page options for the label: the media is the label size or the job's valid media key,
// the paper A4 when the job's paper is "A4", else the media.
Orvane::Print::PrintSheetOptions SheetOptions(const Orvane::Core::Json& document, const PrintWindowJob& job);

// All pages in order, one list.
std::vector<std::int32_t> FlatPlan(const std::vector<Orvane::Print::PrintPageLayout::Page>& pages);

}
