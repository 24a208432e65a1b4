// The pages of a print-window run and the page options its labels are laid out with.
#include "appcore/printwindow/JobSheets.h"

#include "appcore/printwindow/OutputMedium.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using JobPagesList = std::vector<std::vector<std::int32_t>>;
using Tamsel::PrintWindowJob;

// Checks how a job's settings become pages of label positions, and how the label and the job give
// the sheet measurements. RunInput supplies the rows to print and ReadJob parses the settings from
// JSON, so a table row spells out only the settings it is about. JobSheets chooses positions,
// repeats them, cuts them into pages, then filters and reverses whole pages. The numbers in the
// expected pages are positions in the run, not row numbers.
Tamsel::PrintWindowInput RunInput(std::vector<std::int32_t> rows, std::set<std::int32_t> selected = {})
{
    Tamsel::PrintWindowInput input;
    input.ZiverRows = std::move(rows);
    input.SelectedRows = std::move(selected);
    return input;
}

PrintWindowJob ReadJob(const char* json)
{
    return PrintWindowJob::Read(Json::parse(json));
}

TEST(JobSheets, ChoosesRepeatsCutsFiltersAndReverses)
{
    struct Row {
        const char* what;
        const char* job;
        const char* medium;
        JobPagesList pages;
    };
    // Ranges count from 1, include both ends and are cut to the run. Two copies of 0, 1, 2 run as
    // 0 1 2 0 1 2 and are cut in pairs to {0,1}, {2,0}, {1,2}; without collating they run as 0 0 1
    // 1 2 2. Odd and even pick from the finished pages, so "odd" keeps the first and third pair.
    // On "a4" perSheet does not group the labels here.
    const Row rows[] = {
        {"all", R"({})", "roll", {{0}, {1}, {2}}},
        {"an empty range", R"({"pages":"range","from":3,"to":2})", "roll", {}},
        {"a range beyond the run", R"({"pages":"range","from":0,"to":5})", "roll", {{0}, {1}, {2}}},
        {"a range", R"({"pages":"range","from":2,"to":3})", "roll", {{1}, {2}}},
        {"collated, two per page", R"({"copies":2,"perSheet":2})", "roll", {{0, 1}, {2, 0}, {1, 2}}},
        {"not collated", R"({"copies":2,"perSheet":2,"collate":false})", "roll", {{0, 0}, {1, 1}, {2, 2}}},
        {"odd pages", R"({"copies":2,"perSheet":2,"which":"odd"})", "roll", {{0, 1}, {1, 2}}},
        {"even pages", R"({"copies":2,"perSheet":2,"which":"even"})", "roll", {{2, 0}}},
        {"reverse", R"({"copies":2,"perSheet":2,"sheetOrder":"reverse"})", "roll", {{1, 2}, {2, 0}, {0, 1}}},
        {"normal order", R"({"perSheet":2,"sheetOrder":"normal"})", "roll", {{0, 1}, {2}}},
        {"one per page on a4", R"({"perSheet":4})", "a4", {{0}, {1}, {2}}},
        {"four per page off a4", R"({"perSheet":4})", "roll", {{0, 1, 2}}},
        {"selected rows", R"({"pages":"selected"})", "roll", {{1}}},
    };
    // Selected row 11 stands at position 1, which gives {1}. Row 99 is not in the run and is
    // ignored.
    const Tamsel::PrintWindowInput input = RunInput({10, 11, 12}, {11, 99});
    for (const Row& row : rows) {
        const auto planned = Tamsel::JobSheets(input, ReadJob(row.job), row.medium);
        EXPECT_EQ(planned.pages, row.pages) << row.what;
        EXPECT_FALSE(planned.refused) << row.what;
    }
    // Rows repeat: every position printing a selected row is chosen.
    EXPECT_EQ(Tamsel::JobSheets(RunInput({4, 5, 4}, {4}), ReadJob(R"({"pages":"selected"})"), "roll").pages,
        (JobPagesList {{0}, {2}}));
    // The pages are joined in order into one flat list, repeats included.
    EXPECT_EQ(Tamsel::FlatPlan({{0, 1}, {2, 0}, {1}}), (std::vector<std::int32_t> {0, 1, 2, 0, 1}));
}

TEST(JobSheets, MoreThanAMillionLabelsAreRefusedWithoutPages)
{
    // 100,001 rows times 10 copies is 1,000,010 labels, just over the limit, and a refused run
    // carries no pages.
    const auto planned = Tamsel::JobSheets(RunInput(std::vector<std::int32_t>(100'001, 0)), ReadJob(R"({"copies":10})"), "roll");
    EXPECT_TRUE(planned.pages.empty());
    // ASSERT, because the refusal is dereferenced on the next line.
    ASSERT_TRUE(planned.refused);
    EXPECT_EQ(*planned.refused, Orvane::Print::PrintPageLayout::TooMany(1'000'010));

    // Exactly a million is still allowed. On "a4" each label has its own page here, so the page
    // count equals the label count.
    const auto exact = Tamsel::JobSheets(RunInput(std::vector<std::int32_t>(100'000, 0)), ReadJob(R"({"copies":10})"), "a4");
    EXPECT_FALSE(exact.refused);
    EXPECT_EQ(exact.pages.size(), 1'000'000U);
    // Only the chosen positions count.
    EXPECT_FALSE(Tamsel::JobSheets(RunInput(std::vector<std::int32_t>(100'001, 0)),
        ReadJob(R"({"copies":10,"pages":"range","from":2,"to":100001})"), "roll")
                     .refused);
}

TEST(SheetOptions, TheMediaIsTheLabelOrAValidKeyAndThePaperFollowsIt)
{
    const Json label = Json::parse(R"({"ziver":{"widthMM":58,"heightMM":40}})");
    struct Row {
        const char* job;
        double mediaWidth, mediaHeight, paperWidth, paperHeight;
    };
    // Without a usable media key the label's own 58 by 40 applies; "4x40" is not accepted and
    // falls back to it. Paper takes the size of the media unless it is "A4", which gives 210 by
    // 297. The match is case-sensitive, so "a4" follows the media.
    const Row rows[] = {
        {R"({})", 58, 40, 58, 40},
        {R"({"media":"100x150"})", 100, 150, 100, 150},
        {R"({"media":"4x40"})", 58, 40, 58, 40},
        {R"({"media":"58x30","paper":"A4"})", 58, 30, 210, 297},
        {R"({"paper":"a4"})", 58, 40, 58, 40},
    };
    for (const Row& row : rows) {
        const auto options = Tamsel::SheetOptions(label, ReadJob(row.job));
        EXPECT_EQ(options.MediaWidthMm, row.mediaWidth) << row.job;
        EXPECT_EQ(options.MediaHeightMm, row.mediaHeight) << row.job;
        EXPECT_EQ(options.PaperWidthMm, row.paperWidth) << row.job;
        EXPECT_EQ(options.PaperHeightMm, row.paperHeight) << row.job;
    }
    // Values differ from one another where they are numbers, so 4, 2 and 1 landing in the wrong
    // fields would show.
    const auto options = Tamsel::SheetOptions(label,
        ReadJob(R"({"perSheet":4,"order":2,"border":1,"rotate":true,"mirror":true,"fit":true,"downOnly":true})"));
    EXPECT_EQ(options.PerSheet, 4);
    EXPECT_EQ(options.Order, 2);
    EXPECT_EQ(options.Border, 1);
    EXPECT_TRUE(options.Rotate && options.Mirror && options.Fit && options.DownOnly);
}

}
