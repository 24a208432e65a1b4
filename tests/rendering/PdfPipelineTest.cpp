// The PDF pipeline: pages and their boxes as Poppler reads them, pixels and symbols rendered back,
// scene ownership, the budget, the caps, cancellation and the temporary file on every way out.
#include "PdfTestSupport.h"

#include "barcode/Zint.h"
#include "platform/IoError.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/pdf/OutputDispatch.h"
#include "rendering/pdf/PdfPageWriter.h"
#include "rendering/pdf/PdfPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

namespace {

using namespace SceneDrawingTestScenes;
using Orvane::Rendering::OutputDispatch;
using Orvane::Rendering::PdfPipeline;
using PdfTestSupport::CodeOf;

// A box at (10, 10)-(30, 20) and a band along the bottom edge, in the colour given.
std::unique_ptr<Tamsel::Scene> Marked(double widthPt, double heightPt, std::string color = "#ff000000")
{
    const float w = float(widthPt);
    const float h = float(heightPt);
    // The band is 5 points high and as wide as the page, so a page cut short at the right or the
    // bottom loses part of it.
    return MakeScene({.WidthPt = widthPt,
        .HeightPt = heightPt,
        .Paths = {Fill("box", RectSvg(10, 10, 30, 20), color), Fill("band", RectSvg(0, h - 5, w, h), color)},
        .Order = {"box", "band"}});
}

std::vector<const Tamsel::Scene*> Pointers(const std::vector<std::unique_ptr<Tamsel::Scene>>& scenes)
{
    // The pointers are borrowed: they hold no reference and are valid only while the caller's
    // vector keeps its scenes.
    std::vector<const Tamsel::Scene*> pointers;
    for (const auto& scene : scenes) {
        pointers.push_back(scene.get());
    }
    return pointers;
}

TEST(PdfPipeline, EveryPageHasItsScenesBoxesInOrder)
{
    PdfTestSupport::Workspace workspace;
    std::vector<std::unique_ptr<Tamsel::Scene>> scenes;
    // Three different sizes, so that pages swapped or given a common size fail the box checks.
    scenes.push_back(Marked(58 * Mm, 40 * Mm));
    scenes.push_back(Marked(100 * Mm, 150 * Mm));
    scenes.push_back(Marked(210 * Mm, 297 * Mm));
    const std::vector<unsigned char> bytes = OutputDispatch::PDF(Pointers(scenes), workspace.Factory());

    const std::string text = PdfTestSupport::Text(bytes);
    EXPECT_EQ(text.substr(0, 9), "%PDF-1.4\n");
    EXPECT_NE(text.find("/Creator (Ziver Quorin)"), std::string::npos);
    // With a date in the file, equal scenes would give different bytes from one run to the next,
    // and whole files could not be compared.
    EXPECT_EQ(text.find("/CreationDate"), std::string::npos);
    const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(bytes);
    ASSERT_EQ(pdf.Pages(), 3);
    for (int page = 0; page < 3; ++page) {
        for (const auto box : {poppler::media_box, poppler::crop_box, poppler::bleed_box, poppler::trim_box}) {
            SCOPED_TRACE(::testing::Message() << "page " << page << " box " << box);
            // The tolerance is half a unit in the ninth decimal. A width of 58 mm is about
            // 164.409449 points, so a box rounded to 164.41 would miss by some 0.00055 and fail.
            EXPECT_NEAR(pdf.PageBox(page, box).Width, scenes[std::size_t(page)]->WidthPt(), 5e-10);
            EXPECT_NEAR(pdf.PageBox(page, box).Height, scenes[std::size_t(page)]->HeightPt(), 5e-10);
        }
    }
    // One temporary path serves the whole document, not one for each page.
    EXPECT_EQ(workspace.Prepared.size(), 1u);
    EXPECT_EQ(workspace.FilesLeft(), 0u);
    for (const auto& scene : scenes) {
        EXPECT_FALSE(scene->Disposed()) << "the caller's scenes stay the caller's";
    }
}

TEST(PdfPipeline, PagesFinishedElsewhereGiveTheFileTheirScenesGive)
{
    // Pictures and translucent paint as well, which the finished page carries by name.
    std::vector<std::unique_ptr<Tamsel::Scene>> scenes;
    scenes.push_back(Marked(58 * Mm, 40 * Mm, "#80ff0000"));
    scenes.push_back(MakeScene({.WidthPt = 60,
        .HeightPt = 60,
        .Images = {Placed("picture", Picture(2, 2, {0xffff0000, 0x8000ff00, 0xff0000ff, 0xffffffff}), 10, 10, 40, 40)},
        .Order = {"picture"}}));
    scenes.push_back(Marked(210 * Mm, 297 * Mm));
    PdfTestSupport::Workspace workspace;
    // The pipeline disposes the scenes it is given, so the provider hands over a retained
    // reference and the vector keeps its own for the second run.
    const std::vector<unsigned char> fromScenes = PdfPipeline::PdfFile({.PageCount = 3,
        .Pages = [&](std::int32_t page) { return scenes[std::size_t(page)]->Retain(); },
        .Environment = workspace.Factory()});
    // Here the provider draws the page itself and hands over the result, so the pipeline never
    // sees a scene. The scenes and their order are those of the first run.
    const std::vector<unsigned char> finished = PdfPipeline::PdfFile({.PageCount = 3,
        .FinishedPages =
            [&](std::int32_t page) { return Orvane::Rendering::PdfPageWriter::Write(*scenes[std::size_t(page)]); },
        .Environment = workspace.Factory()});
    // The comparison is byte for byte, so numbering, resource names and compression must agree,
    // not just the look of the pages.
    EXPECT_TRUE(finished == fromScenes);
    EXPECT_EQ(PdfTestSupport::Open(finished).Pages(), 3);
}

TEST(PdfPipeline, PagesRenderBackWithTheDrawingAtItsPlace)
{
    PdfTestSupport::Workspace workspace;
    const auto label = Marked(58 * Mm, 40 * Mm, "#ff0000ff");
    const Tamsel::Scene* const scenes[] = {label.get()};
    // Four pixels a point.
    const poppler::image page = PdfTestSupport::Open(OutputDispatch::PDF(scenes, workspace.Factory())).Render(0, 288);
    // 58 mm at four pixels a point is about 657.64 pixels, rounded up to 658. Taking off 1e-6
    // first keeps a rounding error just above a whole number from adding a pixel.
    ASSERT_EQ(page.width(), int(std::ceil(58 * Mm * 4 - 1e-6)));
    const std::uint32_t blue = 0xff0000ff;
    // The first two samples lie one point inside opposite corners of the box. The next three lie
    // one point outside its left, right and lower edges, so a shift of more than a point in either
    // direction shows.
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 4 * 11, 4 * 11), blue);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 4 * 29, 4 * 19), blue);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 4 * 9, 4 * 15), White);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 4 * 31, 4 * 15), White);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 4 * 15, 4 * 21), White);
    // The band reaches the right and bottom edges: nothing is cut off the page.
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 4 * 15, page.height() - 2), blue);
    // Two pixels in from the edge, not one: the page ends partway through the last row and column,
    // where the renderer may blend the paint with white.
    EXPECT_EQ(PdfTestSupport::PixelAt(page, page.width() - 2, page.height() - 2), blue);
    // Six points above the bottom, one above the top of the band, so the band is not taller than
    // drawn.
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 4 * 15, page.height() - 4 * 6), White);
}

// 'r', 'g', 'b' or 'w' for a pixel near pure red, green, blue or white; '?' otherwise.
char Hue(std::uint32_t pixel)
{
    const int r = int(pixel >> 16 & 0xff);
    const int g = int(pixel >> 8 & 0xff);
    const int b = int(pixel & 0xff);
    // White has to be tested first, since its channels are all high and the test for a single
    // strong channel below would answer '?'.
    if (std::min({r, g, b}) > 0xe0) {
        return 'w';
    }
    const int high = std::max({r, g, b});
    // The sum less the highest is what the other two channels hold together. For f0 30 20 that is
    // 0x50, which passes as red; for ff 80 80 it is 0x100, too pale to name.
    if (high < 0xa0 || r + g + b - high > 0x80) {
        return '?';
    }
    // No tie is possible here: a second channel as high as the first would be at least 0xa0 and so
    // over the 0x80 allowed above.
    return high == r ? 'r' : high == g ? 'g' : 'b';
}

TEST(PdfPipeline, PicturesAreDrawnStretchedIntoTheirFrames)
{
    PdfTestSupport::Workspace workspace;
    // Red, green over blue, white; each quarter of the frame 20 points wide. Readers smooth the
    // upscaled picture, so only the colour each quarter shows is compared.
    auto scene = MakeScene({.WidthPt = 60,
        .HeightPt = 60,
        .Images = {Placed("picture", Picture(2, 2, {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff}), 10, 10, 40, 40)},
        .Order = {"picture"}});
    const Tamsel::Scene* const scenes[] = {scene.get()};
    // At 72 dots an inch a pixel is a point, so the coordinates below are the scene's own.
    const poppler::image page = PdfTestSupport::Open(OutputDispatch::PDF(scenes, workspace.Factory())).Render(0, 72);
    // The frame runs from 10 to 50 and its quarters meet at 30. The samples lie near the outer
    // corners, far from the seams where smoothing mixes the colours. The fourth quarter is as
    // white as the page and would prove nothing.
    EXPECT_EQ(Hue(PdfTestSupport::PixelAt(page, 12, 12)), 'r');
    EXPECT_EQ(Hue(PdfTestSupport::PixelAt(page, 47, 12)), 'g');
    EXPECT_EQ(Hue(PdfTestSupport::PixelAt(page, 12, 47)), 'b');
    // These two points are outside the frame, before its start and past its end, so the picture
    // has not spilled over.
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 5, 5), White);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 55, 55), White);
}

TEST(PdfPipeline, SymbolsReadBackFromRenderedPages)
{
    PdfTestSupport::Workspace workspace;
    // The last digit is the EAN-13 check digit: 4 + 3 × 6 is 22, and 8 brings it to 30.
    const auto ean = BarcodeScene(Orvane::Barcode::Zint::Encode("ean13", "4600000000008", 0.33, 58, 24, false), 0.33);
    const auto matrix
        = BarcodeScene(Orvane::Barcode::Zint::Encode("dataMatrix", "Ziver Quorin", 0.5, 58, 24, false), 0.5);
    const Tamsel::Scene* const scenes[] = {ean.get(), matrix.get()};
    const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(OutputDispatch::PDF(scenes, workspace.Factory()));
    // Two symbologies with different texts also show that the pages kept their order.
    EXPECT_EQ(PdfTestSupport::ReadSymbol(pdf.Render(0, 300), ZXing::BarcodeFormat::EAN13), "4600000000008");
    EXPECT_EQ(PdfTestSupport::ReadSymbol(pdf.Render(1, 203), ZXing::BarcodeFormat::DataMatrix), "Ziver Quorin");
}

// Runs the correction on a thread of its own and counts what the pipeline asks of it.
class RecordingScheduler final : public Orvane::Rendering::IPdfScheduler {
public:
    int Yields = 0;
    int BackgroundRuns = 0;
    bool RanElsewhere = false;

    void Yield() override { ++Yields; }

    void RunInBackground(const std::function<void()>& work) override
    {
        // The method returns only after the work has ended, so the work may refer to the caller's
        // locals. It also means the counter and the flag are never touched by two threads at once.
        ++BackgroundRuns;
        std::exception_ptr failure;
        const std::thread::id caller = std::this_thread::get_id();
        std::thread worker([&] {
            RanElsewhere = std::this_thread::get_id() != caller;
            // An exception that leaves a thread's function ends the program, so it is kept here
            // and thrown again on the calling thread.
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // The join must come before the failure is read, both to see the worker's write and
        // because destroying a joinable thread calls std::terminate.
        worker.join();
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

// Pages that all show one shared picture; the events of the run in the order they came.
struct PageSource {
    // This is the one reference the source itself holds. Each page's scene takes another, so a
    // count back at 1 after a run means that every scene was released.
    std::shared_ptr<Tamsel::RasterAsset> Asset = Picture(1, 1, {0xff000000});
    std::vector<std::string> Events;
    // No page has the number -1, so by default none is broken.
    std::int32_t BrokenPage = -1;

    PdfPipeline::PageProvider Provider()
    {
        // The lambda keeps a pointer to this object, which therefore has to outlive the run and
        // stay where it is.
        return [this](std::int32_t page) {
            // Recorded before the scene is built, so a page that fails still leaves its event.
            Events.push_back("page " + std::to_string(page));
            std::vector<Tamsel::ScenePath> paths {Fill("box", RectSvg(1, 1, 5, 5))};
            if (page == BrokenPage) {
                // The x stands where a coordinate belongs, so the path data cannot be parsed.
                paths.push_back(Fill("box", "M 0 0 L x"));
            }
            return MakeScene({.WidthPt = 40,
                .HeightPt = 30,
                .Paths = std::move(paths),
                .Images = {Placed("picture", Asset->Retain(), 10, 10, 5, 5)},
                .Order = {"box", "picture"}});
        };
    }

    std::function<void(std::int32_t)> Progress()
    {
        // The number is the count of finished pages, not an index: "page 0" is followed by "done
        // 1".
        return [this](std::int32_t done) { Events.push_back("done " + std::to_string(done)); };
    }
};

TEST(PdfPipeline, InTheBackgroundEveryPageYieldsAndTheCorrectionRunsElsewhere)
{
    PdfTestSupport::Workspace workspace;
    PageSource source;
    RecordingScheduler scheduler;
    std::string openedPath;
    const std::vector<unsigned char> bytes = PdfPipeline::PdfFile({.PageCount = 3,
        .Pages = source.Provider(),
        .Environment = workspace.Factory(),
        .Background = &scheduler,
        .Progress = source.Progress(),
        .Opened = [&](Orvane::Platform::ReadWriteFile& file) {
            source.Events.push_back("opened");
            openedPath = file.Path();
        }});

    EXPECT_EQ(PdfTestSupport::Open(bytes).Pages(), 3);
    // The file is opened before the first page is asked for, and each page is reported done before
    // the next is requested, so pages are not collected ahead.
    EXPECT_EQ(source.Events,
        (std::vector<std::string> {"opened", "page 0", "done 1", "page 1", "done 2", "page 2", "done 3"}));
    // One yield for each of the three pages, but a single background run for the whole document.
    EXPECT_EQ(scheduler.Yields, 3);
    EXPECT_EQ(scheduler.BackgroundRuns, 1);
    EXPECT_TRUE(scheduler.RanElsewhere);
    // An assertion that stops the test, since the next line reads the first element.
    ASSERT_EQ(workspace.Prepared.size(), 1u);
    EXPECT_EQ(openedPath, workspace.Prepared[0]);
    EXPECT_EQ(workspace.FilesLeft(), 0u);
    EXPECT_EQ(source.Asset->References(), 1) << "every page's scene was disposed";
}

TEST(PdfPipeline, AFailingPageIsDisposedAndNoLaterPageIsAskedFor)
{
    PdfTestSupport::Workspace workspace;
    PageSource source;
    source.BrokenPage = 1;
    try {
        PdfPipeline::PdfFile(
            {.PageCount = 5, .Pages = source.Provider(), .Environment = workspace.Factory(), .Progress = source.Progress()});
        FAIL() << "no error";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "Некорректный контур сцены");
    }
    // Page 1 was asked for but never reported done, and pages 2 to 4 were not requested.
    EXPECT_EQ(source.Events, (std::vector<std::string> {"page 0", "done 1", "page 1"}));
    // The broken page's scene has given back its reference too, although the run ended by an
    // exception.
    EXPECT_EQ(source.Asset->References(), 1);
    EXPECT_EQ(workspace.FilesLeft(), 0u);
}

TEST(PdfPipeline, PageCountsOutOfRangeAreRefusedBeforeAnything)
{
    // Zero, a negative count and the first count above the limit.
    for (const std::int32_t count : {0, -1, PdfPipeline::MaxPages + 1}) {
        SCOPED_TRACE(count);
        PdfTestSupport::Workspace workspace;
        PageSource source;
        try {
            PdfPipeline::PdfFile({.PageCount = count, .Pages = source.Provider(), .Environment = workspace.Factory()});
            FAIL() << "no error";
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_STREQ(error.what(), "Слишком много данных. Уменьшите количество");
        }
        // No path was prepared and no page was requested, so the count is checked ahead of both.
        EXPECT_TRUE(workspace.Prepared.empty());
        EXPECT_TRUE(source.Events.empty());
    }
}

TEST(PdfPipeline, CancellationEndsTheRunAndDeletesTheFile)
{
    // Stopping after 1 ends the run between two pages. Stopping after 3 comes when every page is
    // drawn, so the steps that finish the file have to heed the token as well.
    for (const std::int32_t stopAfter : {1, 3}) {
        SCOPED_TRACE(stopAfter);
        PdfTestSupport::Workspace workspace;
        PageSource source;
        std::stop_source stop;
        EXPECT_THROW(PdfPipeline::PdfFile({.PageCount = 3,
                         .Pages = source.Provider(),
                         .Environment = workspace.Factory(),
                         .Cancellation = stop.get_token(),
                         .Progress =
                             [&](std::int32_t done) {
                                 // The stop is requested from inside the run at a known page, so
                                 // the outcome does not depend on timing.
                                 if (done == stopAfter) {
                                     stop.request_stop();
                                 }
                             }}),
            Tamsel::CancelledError);
        // The callback above replaces the source's own, so the events hold page requests alone,
        // one for each page up to the stop.
        EXPECT_EQ(source.Events.size(), std::size_t(stopAfter));
        EXPECT_EQ(workspace.FilesLeft(), 0u);
        EXPECT_EQ(source.Asset->References(), 1);
    }
}

// A square picture of `side` pixels with its own hash, hidden: counted by the budget, not drawn.
std::shared_ptr<Tamsel::RasterAsset> HiddenPicture(std::int32_t side, const std::string& hash)
{
    // The side of 2048 used below gives 2048 × 2048 × 4 bytes, exactly 16 MiB.
    Orvane::Rendering::RasterImage image(side, side);
    return Tamsel::RasterAsset::Create(std::move(image), hash, {0, 0, 0, 0}, {0, 0, 0, 0});
}

TEST(PdfPipeline, TheBudgetCountsEachPictureOnce)
{
    // 16 MiB decoded each: four different ones pass the 128 MiB budget with the 64 MiB kept for the output.
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        PdfTestSupport::Workspace workspace;
        std::vector<std::string> asked;
        const auto run = [&] {
            PdfPipeline::PdfFile({.PageCount = 6,
                .Pages =
                    [&](std::int32_t page) {
                        // Noted before the picture is made, so the page that goes over the budget
                        // is counted among those asked for.
                        asked.push_back(std::to_string(page));
                        // A new asset is created for every page even in the shared case, so it is
                        // the equal hash, not the same object, that makes the budget count it
                        // once.
                        Tamsel::SceneImage image
                            = Placed("picture", HiddenPicture(2048, shared ? "one" : std::to_string(page)), 0, 0, 10, 10);
                        image.Hidden = true;
                        return MakeScene({.WidthPt = 20, .HeightPt = 20, .Images = {image}, .Order = {"picture"}});
                    },
                .Environment = workspace.Factory()});
        };
        if (shared) {
            // Counted page by page, six pictures would come to 96 MiB and fail.
            EXPECT_NO_THROW(run());
            EXPECT_EQ(asked.size(), 6u);
        } else {
            EXPECT_EQ(CodeOf(run), "OPERATION_STAGING_CAP");
            // Three pictures take 48 MiB. The fourth would bring them to 64 MiB, all that is left
            // beside the output's share, and is refused.
            EXPECT_EQ(asked.size(), 4u);
        }
        EXPECT_EQ(workspace.FilesLeft(), 0u);
    }
}

// A page whose one path is charged `charge` bytes: a small square whose data is padded with spaces.
std::unique_ptr<Tamsel::Scene> Charged(std::int64_t charge)
{
    const std::string square = RectSvg(1, 1, 5, 5);
    // This solves charge = 256 + 4 × characters for the padding. For 40 MiB the data must be
    // 10,485,696 characters long, the square included. The charge has to cover at least the square
    // itself, or the count turns negative and the cast below makes it enormous.
    const std::int64_t spaces = (charge - 256) / 4 - std::int64_t(square.size());
    return MakeScene(
        {.WidthPt = 20, .HeightPt = 20, .Paths = {Fill("box", square + std::string(std::size_t(spaces), ' '))}, .Order = {"box"}});
}

TEST(PdfPipeline, EachPageIsChargedWhileItIsDrawnAndGivenBackOnceWritten)
{
    // 64 MiB of the 128 MiB budget are the output's; 40 MiB pages fit one at a time, a 70 MiB page
    // never does.
    struct Case {
        std::int64_t charge;
        std::int32_t pages;
        const char* code;
        std::int32_t asked;
    };
    constexpr std::int64_t MiB = 1 << 20;
    // Twelve pages of 40 MiB add up to 480 MiB, so the first row passes only if each page's charge
    // is returned before the next. In the second row the very first page is refused.
    for (const Case row : {Case{40 * MiB, 12, "none", 12}, Case{70 * MiB, 3, "OPERATION_STAGING_CAP", 1}}) {
        SCOPED_TRACE(row.charge);
        // Built once and retained for each request, so that the long path data is not made again
        // for every page.
        const auto page = Charged(row.charge);
        PdfTestSupport::Workspace workspace;
        std::int32_t asked = 0;
        std::vector<unsigned char> bytes;
        EXPECT_EQ(CodeOf([&] {
            bytes = PdfPipeline::PdfFile({.PageCount = row.pages,
                .Pages =
                    [&](std::int32_t) {
                        ++asked;
                        return page->Retain();
                    },
                .Environment = workspace.Factory()});
        }),
            row.code);
        EXPECT_EQ(asked, row.asked);
        // After a refused run the vector was never assigned and there is no document to open.
        if (!bytes.empty()) {
            EXPECT_EQ(PdfTestSupport::Open(bytes).Pages(), row.pages);
        }
        EXPECT_EQ(workspace.FilesLeft(), 0u);
    }
}

// A translucent picture of noise, which does not compress: the document writes its colours and its
// alpha, 4 bytes a pixel, as much as the budget counts for it.
std::unique_ptr<Tamsel::Scene> Noise(std::uint32_t seed, std::int32_t side)
{
    // The generator is seeded, so a page has the same pixels on every run, while different seeds
    // give different pictures.
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(std::size_t(side) * std::size_t(side));
    for (std::uint32_t& pixel : pixels) {
        const std::uint32_t bits = random();
        // Setting the top bit keeps alpha between 128 and 255, so no pixel is fully transparent.
        const std::uint32_t alpha = 0x80 | (bits >> 24);
        // The colours are multiplied by alpha, so none exceeds it: a channel of 200 with alpha 128
        // becomes 200 × 128 / 255, cut to 100. Multiplication and division bind tighter than the
        // shift, so each product is scaled down before it moves into place.
        pixel = alpha << 24 | (bits >> 16 & 0xff) * alpha / 255 << 16 | (bits >> 8 & 0xff) * alpha / 255 << 8
            | (bits & 0xff) * alpha / 255;
    }
    Orvane::Rendering::RasterImage image(side, side);
    std::copy(pixels.begin(), pixels.end(), image.Pixels().begin());
    // The seed is part of the hash, so the budget counts every noise picture separately.
    auto asset = Tamsel::RasterAsset::Create(std::move(image), "noise " + std::to_string(seed), {0, 0, float(side), float(side)},
        {0.5f, 0.5f, float(side) - 0.5f, float(side) - 0.5f});
    return MakeScene({.WidthPt = 100, .HeightPt = 100, .Images = {Placed("noise", asset, 0, 0, 100, 100)}, .Order = {"noise"}});
}

// A page of one polyline through `points` points of its own, which do not compress either.
std::unique_ptr<Tamsel::Scene> Scribble(std::uint32_t seed, std::int32_t points)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(0, 100);
    Orvane::Rendering::Geometry::Path scribble;
    // Values in braces are evaluated from left to right, so x is drawn before y. As arguments in
    // parentheses their order would be open.
    scribble.MoveTo({coordinate(random), coordinate(random)});
    // Starts at 1 because the move above has already placed the first point.
    for (std::int32_t i = 1; i < points; ++i) {
        scribble.LineTo({coordinate(random), coordinate(random)});
    }
    return MakeScene({.WidthPt = 100,
        .HeightPt = 100,
        .Paths = {Fill("scribble", Orvane::Rendering::Geometry::WriteSvgPathData(scribble))},
        .Order = {"scribble"}});
}

TEST(PdfPipeline, OutputBeyond64MiBFailsWithOutputLimit)
{
    // Four pictures of 13 MiB fill most of what the budget leaves beside the output's share, and
    // write as much; then pages of paths, each charged only while it is drawn, add the rest.
    PdfTestSupport::Workspace workspace;
    std::int32_t asked = 0;
    EXPECT_EQ(CodeOf([&] {
        // The 64 pages are more than the run should reach, which leaves room for the limit to
        // strike first.
        PdfPipeline::PdfFile({.PageCount = 64,
            .Pages =
                [&](std::int32_t page) {
                    ++asked;
                    // 1846 × 1846 × 4 is 13,630,864 bytes, just under 13 MiB, so the four pictures
                    // take about 52 MiB. That stays within the 64 MiB left for input, and the
                    // failure is then the output's limit and not the budget's.
                    return page < 4 ? Noise(std::uint32_t(page), 1846) : Scribble(std::uint32_t(page), 50'000);
                },
            .Environment = workspace.Factory()});
    }),
        "OUTPUT_LIMIT");
    EXPECT_LT(asked, 64) << "the run stops at the page that passed the cap";
    EXPECT_EQ(workspace.FilesLeft(), 0u);
}

TEST(PdfPipeline, AFileThatCannotBeWrittenFailsAsTheWritersFailure)
{
    PdfTestSupport::Workspace workspace;
    PageSource source;
    try {
        // The file is closed as soon as it is opened, before a page is drawn, so what the writer
        // sends to it cannot arrive.
        PdfPipeline::PdfFile({.PageCount = 2,
            .Pages = source.Provider(),
            .Environment = workspace.Factory(),
            .Opened = [](Orvane::Platform::ReadWriteFile& file) { file.Close(); }});
        FAIL() << "no error";
    } catch (const Orvane::Platform::IoError& error) {
        EXPECT_STREQ(error.what(), "PDF writer failed");
    }
    // The temporary file is deleted even though its handle was closed early.
    EXPECT_EQ(workspace.FilesLeft(), 0u);
}

TEST(PdfPipeline, AFileAlreadyAtTheTemporaryPathIsNeitherUsedNorDeleted)
{
    PdfTestSupport::Workspace workspace;
    const std::string taken = workspace.Folder.Write("taken.tmp", "someone else's");
    class Taken final : public Orvane::Rendering::IPdfEnvironment {
    public:
        explicit Taken(std::string path) : path_(std::move(path)) {}
        // The same path comes back on every call, and it already holds a file.
        std::string PrepareTemporaryPath() override { return path_; }

    private:
        std::string path_;
    };
    PageSource source;
    EXPECT_THROW(PdfPipeline::PdfFile({.PageCount = 1,
                     .Pages = source.Provider(),
                     .Environment = [&] { return std::make_unique<Taken>(taken); }}),
        Orvane::Platform::IoError);
    // The content is unchanged, so the file was neither truncated on opening nor removed when the
    // run failed.
    EXPECT_EQ(TempFolder::Read(taken), "someone else's");
    // The refusal comes on opening, before the first page is requested.
    EXPECT_TRUE(source.Events.empty());
}

}
