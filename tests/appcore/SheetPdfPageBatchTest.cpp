// Sheet pages built on several worker threads: the PDF is byte for byte the one-thread PDF, a label
// that does not build fails the export as it fails alone, and a cancelled export leaves no thread
// at work and no file.
#include "BarcodePreflightTestSupport.h"

#include "appcore/sheets/SheetPdfPageBatch.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/pdf/OutputFormats.h"
#include "rendering/pdf/PdfScheduler.h"
#include "sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace PreflightTests;
using Orvane::SheetComposition::SheetLayout;
using Tamsel::BatchThreads;
using Tamsel::SheetPdfPageBatch;

constexpr std::int32_t SheetBatchPages = 6;

// Runs the page-box correction on the calling thread: the tests wait for it anyway.
class SheetBatchInlineScheduler final : public Orvane::Rendering::IPdfScheduler {
public:
    void Yield() override { }
    void RunInBackground(const std::function<void()>& work) override { work(); }
};

// Page `page` of the export: four labels of 100 × 60 mm on A4, each its own product. An element of
// a kind the program does not know on `brokenPage`.
Json SheetBatchSheet(std::int32_t page, std::int32_t brokenPage = -1)
{
    Json format = SheetLayout::Default();
    format["cellWidthMM"] = 100;
    format["cellHeightMM"] = 60;
    format["columns"] = 2;
    format["rows"] = 2;
    Json sheet = SheetLayout::Empty(format);
    for (std::int32_t cell = 0; cell < 4; ++cell) {
        Json label = ProductLabel(page * 4 + cell);
        if (page == brokenPage && cell == 2) {
            label["elements"][0]["kind"] = "hologram";
        }
        sheet["placements"][std::to_string(cell)] = Json {{"id", "label-" + std::to_string(cell)}, {"document", label}};
    }
    return sheet;
}

// The export of the pages built on `threads` threads.
std::vector<unsigned char> SheetBatchPdf(
    std::int32_t threads, std::int32_t brokenPage = -1, std::stop_token cancellation = {},
    std::function<void(std::int32_t)> progress = {})
{
    SheetPdfPageBatch pages(0, SheetBatchPages, [brokenPage](std::int32_t page) { return SheetBatchSheet(page, brokenPage); },
                         true, BatchThreads {.Threads = threads});
    SheetBatchInlineScheduler scheduler;
    return Tamsel::OutputFormats::PDFPagesAsync(
        SheetBatchPages, [&](std::int32_t page) { return pages.Page(page); }, scheduler, cancellation,
        std::move(progress));
}

// What a failing export throws, as its text.
std::string SheetBatchFailure(std::int32_t threads, std::int32_t brokenPage)
{
    try {
        SheetBatchPdf(threads, brokenPage);
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "no failure";
}

std::size_t SheetBatchTemporaryFiles()
{
    const std::filesystem::path temp = std::filesystem::path(DataHome()) / "Ziver Quorin" / "runtime" / "temp";
    if (!std::filesystem::exists(temp)) {
        return 0;
    }
    return std::size_t(std::distance(std::filesystem::directory_iterator(temp), std::filesystem::directory_iterator()));
}

// The threads of this process that have not ended.
std::size_t SheetBatchThreads()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::size_t(std::distance(tasks, std::filesystem::directory_iterator()));
}

// The same, waiting a little for the ones that are returning.
std::size_t SheetBatchThreadsSettledAt(std::size_t expected)
{
    std::size_t count = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        count = SheetBatchThreads();
        if (count <= expected) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return count;
}

class SheetPdfPageBatchTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(std::filesystem::path(DataHome()) / "Ziver Quorin"); }
};

TEST_F(SheetPdfPageBatchTest, ThePdfIsTheSameOnOneTwoAndEightThreads)
{
    const std::vector<unsigned char> alone = SheetBatchPdf(1);
    ASSERT_GT(alone.size(), 1000u);
    for (const std::int32_t threads : {2, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(SheetBatchPdf(threads) == alone);
    }
}

TEST_F(SheetPdfPageBatchTest, ALabelThatDoesNotBuildFailsTheExportAsItDoesAlone)
{
    const std::string alone = SheetBatchFailure(1, 3);
    ASSERT_NE(alone.find("hologram"), std::string::npos) << alone;
    EXPECT_EQ(SheetBatchFailure(8, 3), alone);
    EXPECT_EQ(SheetBatchTemporaryFiles(), 0u);
}

TEST_F(SheetPdfPageBatchTest, ACancelledExportEndsItsThreadsAndLeavesNoFile)
{
    const std::size_t threadsBefore = SheetBatchThreads();
    std::stop_source cancel;
    EXPECT_THROW(SheetBatchPdf(8, -1, cancel.get_token(), [&](std::int32_t done) {
        if (done == 2) {
            cancel.request_stop();
        }
    }), Tamsel::CancelledError);
    // At most as many: a thread of the suite's earlier test may still have been returning when counted.
    EXPECT_LE(SheetBatchThreadsSettledAt(threadsBefore), threadsBefore);
    EXPECT_EQ(SheetBatchTemporaryFiles(), 0u);
}

TEST_F(SheetPdfPageBatchTest, PagesAreAskedForInOrder)
{
    SheetPdfPageBatch pages(0, 3, [](std::int32_t page) { return SheetBatchSheet(page); }, true, BatchThreads {.Threads = 2});
    EXPECT_FALSE(pages.Page(0).Content.empty());
    EXPECT_THROW(pages.Page(2), std::logic_error);
}

}
