// The PDF page service end to end through the real page program: what a page is, its picture at
// the size asked for, every refusal with its text, and the child's time limit, stops and caps.
#include "support/PdfPageFixtures.h"
#include "support/PngPixels.h"

#include "appcore/pdf/PdfPages.h"
#include "core/services/TamselError.h"
#include "platform/system/KnownFolders.h"
#include "rendering/pdf/CancelledError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

namespace {

using PdfPageFixtures::HandPage;
using PdfPageFixtures::HandPdf;
using PdfPageFixtures::PageSize;
using Tamsel::PdfPages;
using Tamsel::MacPdfPages::PageImage;
using Tamsel::MacPdfPages::PageInfo;
using PdfTestClock = std::chrono::steady_clock;

// Runs Inspect, Render and GreyPages on PDFs written into a temporary folder. Most tests use the
// actual page program; where a hang, a crash or bad output is needed, PdfPages::Use puts a shell
// script and a time limit in its place, and TearDown restores the default. Refusals are compared
// by their text through PdfRefusalOf, while a stop and a size out of range arrive as exceptions of
// other types and are checked apart. The last two tests keep one GreyPages object over several
// Render calls, where the pages share a child process.
const std::string PdfPageCountText = "PDF должен содержать от 1 до 256 страниц.";
const std::string PdfTooLargeText = "Файл слишком большой";
const std::string PdfNotPdfText = "Файл не является PDF.";
const std::string PdfTimedOutText = "Не удалось прочитать страницу PDF. Сохраните документ как новый PDF и повторите импорт.";
const std::string PdfFailedText = "Не удалось обработать PDF.";

Tamsel::Paths::Selection ChosenPdf(const std::string& path) { return Tamsel::Paths::Selection(path, false); }

// The message of the InvalidDataError the call fails with; "" when it does not fail that way.
template <typename Call>
std::string PdfRefusalOf(Call call)
{
    try {
        call();
    } catch (const Tamsel::InvalidDataError& refused) {
        return refused.what();
    }
    // No expected text is empty, so a call that is wrongly accepted shows up as a mismatch.
    return "";
}

class PdfPagesTest : public ::testing::Test {
protected:
    // For what the Cairo helper has no parameter for: shifted or turned page boxes, encryption, an
    // exact file length.
    std::string Hand(const std::string& name, const HandPdf& pdf) const { return folder.Write(name, PdfPageFixtures::WriteHandPdf(pdf)); }

    std::string Cairo(const std::string& name, const std::vector<PageSize>& pages, bool paintLeftHalf = false) const
    {
        const std::string path = folder.Path(name);
        PdfPageFixtures::WriteCairoPdf(path, pages, paintLeftHalf);
        return path;
    }

    // A stand-in for the page program: a shell script with the given body.
    std::string FakeProgram(const std::string& body) const
    {
        // The name is the same on each call, so in a loop the new script takes the place of the
        // previous one. The first line and the execute bit set below let it be started like any
        // program.
        const std::string path = folder.Write("fake-pdf-program", "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0700);
        return path;
    }

    // The program and time limit belong to PdfPages and not to the fixture: without the reset a
    // fake script would stay in force for the next test in this process.
    void TearDown() override { PdfPages::Use({}); }

    TempFolder folder;
};

TEST_F(PdfPagesTest, InspectReportsThePageCountAndTheMediaBoxInPoints)
{
    const std::string letterAndA4 = Cairo("two.pdf", {{612, 792}, {595, 842}});
    EXPECT_EQ(PdfPages::Inspect(ChosenPdf(letterAndA4), 1, {}), (PageInfo {2, 1, 0, 0, 612, 792, 0}));
    EXPECT_EQ(PdfPages::Inspect(ChosenPdf(letterAndA4), 2, {}), (PageInfo {2, 2, 0, 0, 595, 842, 0}));

    HandPdf shifted;
    // The corner lies off the origin and the page is turned by 270 degrees. Both come back as
    // written, and the turn does not swap the 300 and the 150.
    shifted.Pages = {HandPage {10, -20, 300, 150, 270}};
    EXPECT_EQ(PdfPages::Inspect(ChosenPdf(Hand("shifted.pdf", shifted)), 1, {}), (PageInfo {1, 1, 10, -20, 300, 150, 270}));
}

TEST_F(PdfPagesTest, PageCountLimitsAndPageNumbers)
{
    std::vector<PageSize> pages(256, PageSize {100, 100});
    const std::string full = Cairo("256.pdf", pages);
    // The last page of the largest accepted document, so the page limit and the page number are
    // both at their upper bound.
    EXPECT_EQ(PdfPages::Inspect(ChosenPdf(full), 256, {}).Count, 256);
    pages.push_back({100, 100});
    const std::string over = Cairo("257.pdf", pages);

    const std::string three = Cairo("three.pdf", {{100, 100}, {100, 100}, {100, 100}});
    // One text answers two faults: too many pages, where even page 1 of 257 is refused, and a page
    // number outside the document, here 0, 4 and -1 of three pages.
    const struct {
        std::string file;
        int page;
    } refused[] = {{over, 1}, {three, 0}, {three, 4}, {three, -1}};
    for (const auto& [file, page] : refused) {
        EXPECT_EQ(PdfRefusalOf([&] { PdfPages::Inspect(ChosenPdf(file), page, {}); }), PdfPageCountText) << file << " page " << page;
    }
}

TEST_F(PdfPagesTest, FilesThatAreNotPdfsAreRefusedWithTheirText)
{
    HandPdf encrypted;
    encrypted.Encrypted = true;
    HandPdf flat;
    // A width of 0 here and of 20,000,000 points below: one page size too small and one too large.
    flat.Pages = {HandPage {0, 0, 0, 100, 0}};
    HandPdf huge;
    huge.Pages = {HandPage {0, 0, 20'000'000, 100, 0}};
    // The bare four bytes "%PDF" are no PDF yet, while "%PDF-1.7" followed by nonsense passes that
    // first test and fails on opening, with a different text.
    const struct {
        std::string name;
        std::string content;
        std::string text;
    } cases[] = {
        {"empty.pdf", "", PdfNotPdfText},
        {"four.pdf", "%PDF", PdfNotPdfText},
        {"text.pdf", "Hello, this is plain text and no PDF at all.\n", PdfNotPdfText},
        {"broken.pdf", "%PDF-1.7\nnothing a reader could use\n",
            "Не удалось открыть этот PDF. Сохраните его заново (например, «Печать → Сохранить как PDF») и попробуйте "
            "ещё раз."},
        {"encrypted.pdf", PdfPageFixtures::WriteHandPdf(encrypted), "Зашифрованный PDF не поддерживается."},
        {"flat.pdf", PdfPageFixtures::WriteHandPdf(flat), "Некорректный размер страницы PDF."},
        {"huge.pdf", PdfPageFixtures::WriteHandPdf(huge), "Некорректный размер страницы PDF."},
    };
    for (const auto& [name, content, text] : cases) {
        const std::string path = folder.Write(name, content);
        EXPECT_EQ(PdfRefusalOf([&] { PdfPages::Inspect(ChosenPdf(path), 1, {}); }), text) << name;
        // Render has to give the same explanation as Inspect, so a caller may render without
        // inspecting first.
        EXPECT_EQ(PdfRefusalOf([&] { PdfPages::Render(ChosenPdf(path), 1, 100, {}); }), text) << name;
    }
}

TEST_F(PdfPagesTest, SixteenMebibytesIsTheLargestFileAccepted)
{
    constexpr std::int64_t Limit = 16 * 1024 * 1024;
    HandPdf largest;
    // Length makes the file exactly 16,777,216 bytes; the assertion below confirms it, since
    // otherwise the limit itself would not be tested.
    largest.Length = Limit;
    const std::string accepted = Hand("largest.pdf", largest);
    ASSERT_EQ(std::filesystem::file_size(accepted), static_cast<std::uintmax_t>(Limit));
    EXPECT_EQ(PdfPages::Inspect(ChosenPdf(accepted), 1, {}).WidthPt, 200);

    // Refused before it is opened: the page program would hang, and the time limit is not reached.
    PdfPages::Use({FakeProgram("exec sleep 30"), std::chrono::milliseconds(20000)});
    largest.Length = Limit + 1;
    const std::string refused = Hand("larger.pdf", largest);
    const auto started = PdfTestClock::now();
    EXPECT_EQ(PdfRefusalOf([&] { PdfPages::Inspect(ChosenPdf(refused), 1, {}); }), PdfTooLargeText);
    // Far below the script's 30 seconds and the 20-second limit, so a slow machine passes but a
    // started program does not.
    EXPECT_LT(PdfTestClock::now() - started, std::chrono::seconds(5));
}

TEST_F(PdfPagesTest, RenderGivesThePictureAtTheSizeAskedFor)
{
    const std::string wide = Hand("wide.pdf", {});
    HandPdf sliverPdf;
    sliverPdf.Pages = {HandPage {0, 0, 1000, 1, 0}};
    const std::string sliver = Hand("sliver.pdf", sliverPdf);
    HandPdf turnedPdf;
    turnedPdf.Pages = {HandPage {0, 0, 200, 100, 90}};
    const std::string turned = Hand("turned.pdf", turnedPdf);
    const std::string square = Cairo("square.pdf", {{300, 300}});
    // The longer side of the picture gets the size asked for and the other follows the page's
    // proportions, but is at least one pixel: 1000 by 1 at 180 would be 0.18 high and becomes 1. A
    // quarter turn swaps the sides first, so 200 by 100 at 9 gives 4 by 9, with 4.5 rounded to the
    // even 4.
    const struct {
        std::string file;
        int longest;
        int width;
        int height;
    } cases[] = {
        {wide, 5, 5, 2}, // 2.5 rounds to the even 2
        {wide, 9, 9, 4}, // 4.5 rounds to the even 4
        {sliver, 180, 180, 1},
        {turned, 9, 4, 9},
        {square, 2048, 2048, 2048},
    };
    for (const auto& [file, longest, width, height] : cases) {
        const PageImage image = PdfPages::Render(ChosenPdf(file), 1, longest, {});
        EXPECT_EQ(image.Width, width) << file << " at " << longest;
        EXPECT_EQ(image.Height, height) << file << " at " << longest;
        // The size is also read from the PNG itself, which catches reported numbers that do not
        // fit the picture.
        const PngPixels::Decoded decoded = PngPixels::Decode(*image.Png);
        EXPECT_EQ(decoded.Width, width) << file << " at " << longest;
        EXPECT_EQ(decoded.Height, height) << file << " at " << longest;
    }
    // The description stays the unturned page's.
    EXPECT_EQ(PdfPages::Render(ChosenPdf(turned), 1, 9, {}).Page, (PageInfo {1, 1, 0, 0, 200, 100, 90}));
}

TEST_F(PdfPagesTest, WhatThePageDoesNotPaintIsTransparent)
{
    const std::string half = Cairo("half.pdf", {{200, 100}}, true);
    const PageImage image = PdfPages::Render(ChosenPdf(half), 1, 200, {});
    const PngPixels::Decoded decoded = PngPixels::Decode(*image.Png);
    ASSERT_EQ(decoded.Width, 200);
    // The top byte is the alpha: the left half is opaque red. On the right only the alpha is
    // compared, as a fully transparent pixel has no visible colour.
    EXPECT_EQ(decoded.At(20, 50), 0xFFFF0000U);
    EXPECT_EQ(decoded.At(180, 50) >> 24, 0U);

    // Two renders are two pictures, even of one page.
    EXPECT_NE(PdfPages::Render(ChosenPdf(half), 1, 200, {}), image);
    // Shows that the inequality above does not come from a comparison that fails for everything.
    EXPECT_EQ(image, image);
}

TEST_F(PdfPagesTest, LongestOutsideItsRangeIsRefusedBeforeTheFileIsTouched)
{
    const std::string path = Cairo("gone.pdf", {{100, 100}});
    const Tamsel::Paths::Selection chosen = ChosenPdf(path);
    // With the file gone, code that opened it before checking the size would fail in some other
    // way than with out_of_range.
    std::filesystem::remove(path);
    // Zero, a negative number and one above the upper bound; 2048 itself is rendered in the size
    // test above.
    for (const int longest : {0, -5, 2049}) {
        try {
            PdfPages::Render(chosen, 1, longest, {});
            ADD_FAILURE() << longest << " accepted";
        } catch (const std::out_of_range& refused) {
            EXPECT_STREQ(refused.what(), "longest");
        }
    }
}

TEST_F(PdfPagesTest, ThePageProgramIsEndedWhenItMisbehaves)
{
    const std::string page = Cairo("page.pdf", {{100, 100}});
    // In turn: a child that never answers, one that floods its output, one killed by a signal, one
    // whose facts line breaks off, and one that ends in silence. With exec the shell becomes the
    // sleep, so ending the child ends the sleep too and leaves no process behind.
    const struct {
        std::string body;
        std::string text;
    } cases[] = {
        {"exec sleep 30", PdfTimedOutText},
        {"head -c 3000000 /dev/zero", PdfTooLargeText},
        {"kill -SEGV $$", PdfFailedText},
        {"echo facts 1 1 0 0 100", PdfFailedText},
        {"exit 0", PdfFailedText},
    };
    for (const auto& [body, text] : cases) {
        // Short, because the sleeping script has to use up the whole limit; the other scripts fail
        // for their own reason.
        PdfPages::Use({FakeProgram(body), std::chrono::milliseconds(300)});
        const auto started = PdfTestClock::now();
        EXPECT_EQ(PdfRefusalOf([&] { PdfPages::Render(ChosenPdf(page), 1, 100, {}); }), text) << body;
        EXPECT_LT(PdfTestClock::now() - started, std::chrono::seconds(5)) << body;
    }
}

TEST_F(PdfPagesTest, AStopEndsAWaitForTheGateAndARunningChild)
{
    const std::string page = Cairo("page.pdf", {{100, 100}});
    // Both the script and the time limit outlast the waits below, so a call that ends within them
    // was ended by its stop.
    PdfPages::Use({FakeProgram("exec sleep 30"), std::chrono::milliseconds(20000)});
    std::stop_source holderStop;
    auto holder = std::async(std::launch::async, [&] { PdfPages::Inspect(ChosenPdf(page), 1, holderStop.get_token()); });
    // Lets the first call take the gate; without the pause the second might get there first and
    // the roles would be swapped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    std::stop_source waiterStop;
    auto waiter = std::async(std::launch::async, [&] { PdfPages::Render(ChosenPdf(page), 1, 100, waiterStop.get_token()); });
    // Still not finished: the second call is blocked behind the first.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    waiterStop.request_stop();
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_THROW(waiter.get(), Tamsel::CancelledError);
    // Stopping the waiting call must not touch the running one, which listens to its own token.
    EXPECT_EQ(holder.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    const auto stopped = PdfTestClock::now();
    holderStop.request_stop();
    // Checked before get, which has no time limit of its own and would sit out the child if the
    // stop had no effect.
    ASSERT_EQ(holder.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_THROW(holder.get(), Tamsel::CancelledError);
    EXPECT_LT(PdfTestClock::now() - stopped, std::chrono::seconds(2));

    // The gate is free again.
    PdfPages::Use({});
    EXPECT_EQ(PdfPages::Inspect(ChosenPdf(page), 1, {}).Count, 1);
}

}

TEST_F(PdfPagesTest, GreyPagesComeFromOneChildForTheWholeFile)
{
    const std::string pages = Cairo("three.pdf", {{200, 100}, {100, 200}, {50, 50}}, true);
    const std::string starts = folder.Path("starts");
    // The script adds a line to the starts file and then becomes the actual page program with the
    // same arguments, so the pages are genuine and the launches can be counted.
    PdfPages::Use({FakeProgram("echo started >> '" + starts + "'\nexec '" + Orvane::Platform::KnownFolders::Program()
                       + "/ziver-quorin-pdf' \"$@\""),
        std::chrono::milliseconds(20000)});
    PdfPages::GreyPages grey(ChosenPdf(pages), 64);
    // The longest side of 64 applies to each page by itself: 200 by 100 gives 64 by 32, 100 by 200
    // gives 32 by 64, and the 50 by 50 page is enlarged to 64 by 64.
    const struct {
        std::int32_t width;
        std::int32_t height;
    } sizes[] = {{64, 32}, {32, 64}, {64, 64}};
    for (std::int32_t page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const Tamsel::MacPdfPages::GreyImage image = grey.Render(page, {});
        EXPECT_EQ(image.Width, sizes[page - 1].width);
        EXPECT_EQ(image.Height, sizes[page - 1].height);
        // One value per pixel and no padding at the ends of rows. The test stops here on a
        // mismatch, because front and back below need a filled buffer.
        ASSERT_EQ(image.Pixels.size(), static_cast<std::size_t>(image.Width * image.Height));
        EXPECT_EQ(image.Page.Page, page);
        // The first page's left half is red on white paper: Poppler's grey of pure red is 76 or 77.
        EXPECT_NEAR(image.Pixels.front(), page == 1 ? 76 : 255, 1);
        // Unpainted paper is white in a grey page, whereas Render leaves it transparent.
        EXPECT_EQ(image.Pixels.back(), 255);
    }
    // A refused page leaves the child for the next one.
    EXPECT_EQ(PdfRefusalOf([&] { grey.Render(4, {}); }), PdfPageCountText);
    // Going back from page 3 to page 2 works as well, so pages need not be asked for in rising
    // order.
    EXPECT_EQ(grey.Render(2, {}).Width, 32);
    // Five requests, one of them refused, and a single launch.
    EXPECT_EQ(TempFolder::Read(starts), "started\n");
}

TEST_F(PdfPagesTest, AGreyPageChildThatMisbehavesIsEndedAndNotAskedAgain)
{
    const std::string page = Cairo("page.pdf", {{100, 100}});
    // Two scripts print a line and then sleep, so the refusal must come from the line while the
    // child still runs. The line ending in 99999999 is refused as too large although no pixel ever
    // follows.
    const struct {
        std::string body;
        std::string text;
    } cases[] = {
        {"exec sleep 30", PdfTimedOutText},
        {"kill -SEGV $$", PdfFailedText},
        {"echo facts 1 1 0 0 100; sleep 30", PdfFailedText},
        {"echo 'facts 1 1 0 0 100 100 0 99999999'; sleep 30", PdfTooLargeText},
        {"exit 0", PdfFailedText},
    };
    for (const auto& [body, text] : cases) {
        PdfPages::Use({FakeProgram(body), std::chrono::milliseconds(300)});
        PdfPages::GreyPages grey(ChosenPdf(page), 100);
        const auto started = PdfTestClock::now();
        EXPECT_EQ(PdfRefusalOf([&] { grey.Render(1, {}); }), text) << body;
        // The second request on the same object gets the general text, even after a timeout. A
        // newly started child would run into the time limit again and give the timeout text
        // instead.
        EXPECT_EQ(PdfRefusalOf([&] { grey.Render(1, {}); }), PdfFailedText) << body;
        EXPECT_LT(PdfTestClock::now() - started, std::chrono::seconds(5)) << body;
    }
    // The limit is long here, so that the stop and not the timeout ends the child.
    PdfPages::Use({FakeProgram("exec sleep 30"), std::chrono::milliseconds(20000)});
    PdfPages::GreyPages grey(ChosenPdf(page), 100);
    std::stop_source stop;
    auto drawing = std::async(std::launch::async, [&] { grey.Render(1, stop.get_token()); });
    // Gives the child time to start, so that the stop meets a drawing in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.request_stop();
    ASSERT_EQ(drawing.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_THROW(drawing.get(), Tamsel::CancelledError);
}
