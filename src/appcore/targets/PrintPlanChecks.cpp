// The checks a print plan passes before it goes to a printer, the labels a direct run counts as
// handed, and the page numbers of a printed range.
#include "appcore/targets/PrintAdapters.h"

#include "appcore/direct/DirectPrintSending.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tamsel {

std::vector<ZiverSize> PrintAdapters::Sizes(const SoftwarePrintPlan& plan)
{
    std::vector<ZiverSize> sizes;
    sizes.reserve(plan.Pages->size());
    for (const PrintPagePlan& page : *plan.Pages) {
        sizes.push_back({page.WidthMM, page.HeightMM});
    }
    return sizes;
}

void PrintAdapters::CheckPages(const SoftwarePrintPlan& plan)
{
    if (plan.Pages->empty()) {
        throw InvalidDataError("Пустой план печати");
    }
    // The limit itself passes: 131,072 pages are accepted and 131,073 are refused. An empty plan
    // has already been refused with its own error.
    if (std::int64_t(plan.Pages->size()) > MostStagedPages) {
        throw TamselError("OPERATION_STAGING_CAP", "");
    }
}

void PrintAdapters::CheckOneSize(const SoftwarePrintPlan& plan)
{
    // The plan must have at least one page, which CheckPages establishes.
    const PrintPagePlan& first = plan.Pages->front();
    const bool mixed = std::any_of(plan.Pages->begin(), plan.Pages->end(), [&first](const PrintPagePlan& page) {
        // Each page is compared with the first one only, and a difference of exactly 0.5 mm
        // passes. With a first page 58 mm wide, 57.5 and 58.5 are both accepted although they
        // differ from each other by 1 mm.
        return std::abs(page.WidthMM - first.WidthMM) > 0.5 || std::abs(page.HeightMM - first.HeightMM) > 0.5;
    });
    if (mixed) {
        throw InvalidDataError("В одном задании этикетки разного размера: напечатайте их по отдельности.");
    }
}

bool PrintAdapters::Identical(const SoftwarePrintPlan& plan)
{
    // Reading the first page requires a non-empty plan.
    const std::string& first = plan.Pages->front().SceneDigest;
    // An empty digest says nothing about the picture, so a plan whose first page has none counts
    // as not identical, even if all the others are empty too.
    return !first.empty() && std::all_of(plan.Pages->begin(), plan.Pages->end(), [&first](const PrintPagePlan& page) {
        return page.SceneDigest == first;
    });
}

std::int32_t PrintAdapters::Counted(const ZiverPrintCommandsResult& result, std::int32_t total)
{
    if (result.Problem && result.Problem->Kind == ZiverPrintProblemKind::Undelivered) {
        // The unknown batch is added to what was handed, but the sum never exceeds the run: with a
        // batch of 500, 1000 handed out of 1200 gives min(1500, 1200) = 1200.
        return std::min(result.Handed + DirectPrintSending::DistinctBatch, total);
    }
    return result.Handed;
}

std::int32_t PrintAdapters::Page(const FormValues& values, const std::string& key, std::int32_t maximum)
{
    const auto found = values.find(key);
    if (found == values.end()) {
        // A missing key means the form was built without that field, so it raises a different
        // error from a bad number typed by the user.
        throw InvalidOperationError("The page-range form has no value " + key);
    }
    const std::string& text = found->second;
    std::int64_t number = 0;
    // Empty text skips the loop below, so it has to be ruled out here.
    bool valid = !text.empty();
    for (const char c : text) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        number = number * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit value from overflowing however long the text
        // is, because it stops at the first value beyond 32 bits. Leading zeros are harmless:
        // "007" reads as 7.
        if (number > std::numeric_limits<std::int32_t>::max()) {
            valid = false;
            break;
        }
    }
    // With a maximum of 0 no number can pass, since 1 is already too large.
    if (!valid || number < 1 || number > maximum) {
        throw InvalidDataError("Страница должна быть целым числом 1–" + std::to_string(maximum));
    }
    return std::int32_t(number);
}

std::pair<std::int32_t, std::int32_t> PrintAdapters::PageRange(const FormValues& values, std::int32_t count)
{
    // Both ends are checked against the count before they are compared, so an out-of-range number
    // is reported ahead of a reversed range. Equal ends are valid and mean a single page.
    const std::int32_t first = Page(values, "first", count);
    const std::int32_t last = Page(values, "last", count);
    if (last < first) {
        throw InvalidDataError("Первая страница должна быть не больше последней");
    }
    return {first, last};
}

}
