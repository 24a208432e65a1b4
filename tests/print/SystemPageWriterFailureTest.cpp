// System page writers that meet a refusing sink or steps out of order: the cause reaches the
// caller, and the writer stays failed.
#include "SystemPageTestSupport.h"

#include "print/system/SystemPageWriter.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace SystemPageTestSupport;
using Orvane::Print::SystemPageFormat;
using Orvane::Print::SystemPageWriter;

// Drives each writer format into failure in two ways: a sink that throws part of the way through a
// document, and calls that break the order or the limits of a page. Either way the first error
// must come out unchanged, and a later call on the same writer must report that an earlier step
// failed. The last test marks the boundary of these rules: bands of no rows are accepted. Every
// check runs for all the formats listed here, so a new format has to be added to the list to be
// covered.
constexpr std::array AllFormats { SystemPageFormat::CupsRaster, SystemPageFormat::PwgRaster,
    SystemPageFormat::PdfImages };

std::string FormatName(SystemPageFormat format)
{
    return std::string(Orvane::Print::SystemPageMimeType(format));
}

// What the spooler's own refusal would be: an exception the writers know nothing of.
struct SpoolerRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(SystemPageWriterFailure, ASinkRefusingHalfWayThrowsItsOwnExceptionAndTheWriterStaysFailed)
{
    for (const SystemPageFormat format : AllFormats) {
        std::string complete;
        // A full run with a willing sink comes first, because the later refusal points are taken
        // from the finished length, which differs by format. The document must be longer than 2000
        // bytes for the last point to make sense.
        WriteDocument(*SystemPageWriter::Open(format, Into(complete)), MixedDocument(), [](std::int32_t) {});
        // At the stream's first bytes (made when the writer opens), inside the first page's header,
        // inside the A4 page's pixels, and in the last page near the end.
        const std::array refusalPoints { std::size_t { 0 }, std::size_t { 10 }, complete.size() / 3,
            complete.size() - 2000 };
        for (const std::size_t refuseAt : refusalPoints) {
            SCOPED_TRACE(FormatName(format) + " refusing at byte " + std::to_string(refuseAt));
            std::size_t taken = 0;
            auto refusing = [&](std::span<const std::byte> bytes) {
                // A piece that would cross the limit is refused whole. With a limit of 10 and 4
                // bytes taken, a piece of 8 throws and the count stays at 4.
                if (taken + bytes.size() > refuseAt) {
                    throw SpoolerRefused("the queue stopped taking data");
                }
                taken += bytes.size();
            };
            // Declared outside the try block so that it outlives the exception and can be asked
            // again below. It stays null when Open itself throws, as at refusal point 0. The sink
            // and its counter are declared earlier, so they are still alive whenever the writer is
            // used or destroyed.
            std::unique_ptr<SystemPageWriter> writer;
            try {
                writer = SystemPageWriter::Open(format, refusing);
                WriteDocument(*writer, MixedDocument(), [](std::int32_t) {});
                ADD_FAILURE() << "the document was written whole";
            } catch (const SpoolerRefused& refused) {
                EXPECT_STREQ(refused.what(), "the queue stopped taking data");
            }
            EXPECT_LE(taken, refuseAt);
            if (writer) {
                // The second failure is the writer's own coded error, no longer the sink's
                // exception.
                EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { writer->Finish(); }), "RASTER_WRITE|an earlier step failed");
            }
        }
    }
}

TEST(SystemPageWriterFailure, StepsOutOfOrderOrRowsBeyondThePageThrowAndLeaveTheWriterFailed)
{
    const SystemPageGeometry label = LabelAt203();
    // One row more than the label has, without spare bytes, so the stride below is exactly four
    // bytes per pixel. Only the number of rows matters here, so the cases pass the start of this
    // buffer for every band.
    const auto rows = PatternBand(0, label, 0, label.PixelHeight + 1, 0);
    const std::int32_t stride = 4 * label.PixelWidth;
    // Copies the good label and changes one field, so a refused geometry has a single cause.
    auto withGeometry = [&](auto change) {
        SystemPageGeometry page = label;
        change(page);
        return page;
    };
    struct Row {
        std::string what;
        // The whole sequence runs under one check: the steps before the last must succeed, or
        // their error would appear in place of the expected one.
        std::function<void(SystemPageWriter&)> steps;
        std::string error;
    };
    const Row table[] = {
        { "rows beyond the page",
            [&](SystemPageWriter& w) {
                w.StartPage(label);
                w.WriteRows(rows.data(), label.PixelHeight - 1, stride);
                // One row is left at this point and two are offered, so the limit applies to the
                // running total and not to each band alone.
                w.WriteRows(rows.data(), 2, stride);
            },
            "RASTER_ROWS|rows beyond the page" },
        { "a page ended early",
            [&](SystemPageWriter& w) {
                w.StartPage(label);
                w.WriteRows(rows.data(), label.PixelHeight - 1, stride);
                w.EndPage();
            },
            "RASTER_ROWS|the page ended before its last row" },
        { "negative rows", [&](SystemPageWriter& w) { w.StartPage(label); w.WriteRows(rows.data(), -1, stride); },
            "RASTER_ROWS|rows beyond the page" },
        { "a stride shorter than a row",
            [&](SystemPageWriter& w) { w.StartPage(label); w.WriteRows(rows.data(), 1, stride - 4); },
            "RASTER_ROWS|rows shorter than the page" },
        { "rows before a page", [&](SystemPageWriter& w) { w.WriteRows(rows.data(), 1, stride); },
            "RASTER_ROWS|rows outside a page" },
        { "a page inside a page", [&](SystemPageWriter& w) { w.StartPage(label); w.StartPage(label); },
            "RASTER_ROWS|a page starts before the last one ended or after the end" },
        { "the end inside a page", [&](SystemPageWriter& w) { w.StartPage(label); w.Finish(); },
            "RASTER_ROWS|the document ends inside a page or twice" },
        { "a page after the end", [&](SystemPageWriter& w) { w.Finish(); w.StartPage(label); },
            "RASTER_ROWS|a page starts before the last one ended or after the end" },
        { "a page of no pixels", [&](SystemPageWriter& w) { w.StartPage(withGeometry([](auto& p) { p.PixelHeight = 0; })); },
            "RASTER_CAP|" },
        { "a row of over 4,000,000 pixels",
            [&](SystemPageWriter& w) { w.StartPage(withGeometry([](auto& p) { p.PixelWidth = 4'000'001; })); },
            "RASTER_CAP|" },
        { "a paper of no width", [&](SystemPageWriter& w) { w.StartPage(withGeometry([](auto& p) { p.WidthMM = 0; })); },
            "RASTER_CAP|paper" },
        { "a negative margin",
            [&](SystemPageWriter& w) { w.StartPage(withGeometry([](auto& p) { p.MarginTopMM = -1; })); },
            "RASTER_CAP|paper" },
        { "no resolution", [&](SystemPageWriter& w) { w.StartPage(withGeometry([](auto& p) { p.DpiY = 0; })); },
            "DPI_RANGE|" },
        { "a resolution above 2400",
            [&](SystemPageWriter& w) { w.StartPage(withGeometry([](auto& p) { p.DpiX = 2401; })); }, "DPI_RANGE|" },
    };
    for (const SystemPageFormat format : AllFormats) {
        for (const Row& row : table) {
            SCOPED_TRACE(FormatName(format) + ": " + row.what);
            std::string bytes;
            // Each case needs a new writer, since a failed one refuses everything after it.
            const auto writer = SystemPageWriter::Open(format, Into(bytes));
            EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { row.steps(*writer); }), row.error);
            // The label's geometry is valid, so only the earlier failure can cause this refusal.
            // In cases that leave a page open, it also shows that the failed state is reported
            // before the order of calls is checked.
            EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { writer->StartPage(label); }),
                "RASTER_WRITE|an earlier step failed");
        }
    }
}

TEST(SystemPageWriterFailure, BandsOfNoRowsMayComeAnywhereInAPage)
{
    for (const SystemPageFormat format : AllFormats) {
        SCOPED_TRACE(FormatName(format));
        std::string bytes;
        const auto writer = SystemPageWriter::Open(format, Into(bytes));
        const SystemPageGeometry label = LabelAt203();
        const auto band = PatternBand(0, label, 0, label.PixelHeight, 0);
        writer->StartPage(label);
        // A null pointer and a stride of 0 must pass when there are no rows, although a stride of
        // 0 is shorter than any row of the page.
        writer->WriteRows(nullptr, 0, 0);
        writer->WriteRows(band.data(), label.PixelHeight, 4 * label.PixelWidth);
        // The page is already full here; no further rows keep the total at the page height, so
        // EndPage still finds the page complete.
        writer->WriteRows(nullptr, 0, 0);
        EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { writer->EndPage(); writer->Finish(); }), "none");
    }
}

}
