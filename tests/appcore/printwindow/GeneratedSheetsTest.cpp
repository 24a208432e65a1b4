// Generated labels on sheets: the way a run takes, sheets sent counted as labels, each label's cell
// on its sheet, and the resolution of a label preview.
#include "appcore/printwindow/GeneratedSheets.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

namespace Sheets = Tamsel::GeneratedSheets;

// Checks the arithmetic that relates labels to the sheets they are printed on. It all rests on one
// list, the number of labels on each sheet: its sum must equal the planned pages before the sheet
// way is taken, its running sums give the first label of each sheet, and counting within each
// sheet gives the cells. The preview resolution is separate and depends on the label width alone.
TEST(GeneratedSheets, TheSheetWayNeedsEverythingAndCountsThatMatchThePlan)
{
    const std::vector<std::int32_t> threeAndTwo {3, 2};
    struct Row {
        bool targetOrExport;
        bool options;
        std::optional<std::vector<std::int32_t>> counts;
        std::int64_t pages;
        bool sheetWay;
    };
    // 3 + 2 = 5, so 6 and 4 pages are both refused. Missing counts refuse the sheet way, while an
    // empty list matches a plan of 0 pages.
    const Row rows[] = {
        {true, true, threeAndTwo, 5, true},
        {true, true, threeAndTwo, 6, false},
        {true, true, threeAndTwo, 4, false},
        {false, true, threeAndTwo, 5, false},
        {true, false, threeAndTwo, 5, false},
        {true, true, std::nullopt, 5, false},
        {true, true, std::vector<std::int32_t> {}, 0, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Sheets::TakesSheetWay(row.targetOrExport, row.options, row.counts, row.pages), row.sheetWay)
            << row.targetOrExport << row.options << row.pages;
    }
}

TEST(GeneratedSheets, SheetsStartWhereTheLastEndedAndSentSheetsCountTheirLabels)
{
    const auto starts = Sheets::Starts({3, 2});
    // One entry more than there are sheets: the last, 5, is the total. LabelsOn can therefore look
    // up the number of sent sheets directly, and it limits 9 to the total and -1 to 0.
    EXPECT_EQ(starts, (std::vector<std::int64_t> {0, 3, 5}));
    EXPECT_EQ(Sheets::LabelsOn(starts, 1), 3);
    EXPECT_EQ(Sheets::LabelsOn(starts, 2), 5);
    EXPECT_EQ(Sheets::LabelsOn(starts, 9), 5);
    EXPECT_EQ(Sheets::LabelsOn(starts, -1), 0);
    EXPECT_EQ(Sheets::CellsOnSheets({3, 2}), (std::vector<std::int32_t> {0, 1, 2, 0, 1}));
    EXPECT_EQ(Sheets::Starts({}), (std::vector<std::int64_t> {0}));
}

TEST(GeneratedSheets, PreviewsAreAbout600PixelsWideWithin72To600Dpi)
{
    constexpr double PointsPerMm = 72 / 25.4;
    struct Row {
        double widthMm;
        std::int32_t dpi;
    };
    // 600 pixels over 58 mm is 600 * 25.4 / 58 = 262.8, cut down to 262. 20 mm would give 762 and
    // is held at 600; 300 mm would give 50.8 and is raised to 72.
    const Row rows[] = {{20, 600}, {25.4, 600}, {58, 262}, {100, 152}, {211.582, 72}, {300, 72}};
    for (const Row& row : rows) {
        EXPECT_EQ(Sheets::PreviewDpi(row.widthMm * PointsPerMm), row.dpi) << row.widthMm;
    }
}

}
