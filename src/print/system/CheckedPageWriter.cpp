// Step order and row accounting of the system page writers.
#include "print/system/CheckedPageWriter.h"

#include "core/services/TamselError.h"
#include "rendering/export/PrintBandSequence.h"

#include <cmath>

namespace Orvane::Print {

namespace {

// Resolutions are those a page raster can be drawn at (DibRaster's limit).
constexpr double MaxDpi = 2400;

// NaN and infinity fail here, so the comparisons with MaxDpi after it only ever see finite
// numbers.
bool Positive(double value)
{
    return std::isfinite(value) && value > 0;
}

bool Margin(double value)
{
    return std::isfinite(value) && value >= 0;
}

// Resolution is checked first, then paper and margins, then pixels, so a page wrong in several
// ways reports the earliest of these.
void CheckGeometry(const SystemPageGeometry& page)
{
    if (!Positive(page.DpiX) || !Positive(page.DpiY) || page.DpiX > MaxDpi || page.DpiY > MaxDpi) {
        throw Tamsel::TamselError("DPI_RANGE", "");
    }
    const bool paper = Positive(page.WidthMM) && Positive(page.HeightMM) && Margin(page.MarginLeftMM)
        && Margin(page.MarginTopMM) && Margin(page.MarginRightMM) && Margin(page.MarginBottomMM);
    if (!paper) {
        throw Tamsel::TamselError("RASTER_CAP", "paper");
    }
    if (page.PixelWidth < 1 || page.PixelHeight < 1 || page.PixelWidth > Rendering::PrintBandSequence::MaxWidth) {
        throw Tamsel::TamselError("RASTER_CAP", "");
    }
}

[[noreturn]] void OutOfStep(const char* what)
{
    throw Tamsel::TamselError("RASTER_ROWS", what);
}

}

// Every public step passes through here. The failed state is tested outside the try block and
// never left again, so a half-written page cannot be continued or finished.
template <typename Step> void CheckedPageWriter::Run(Step&& step)
{
    if (state_ == State::Failed) {
        throw Tamsel::TamselError("RASTER_WRITE", "an earlier step failed");
    }
    try {
        step();
    } catch (...) {
        state_ = State::Failed;
        throw;
    }
}

void CheckedPageWriter::StartPage(const SystemPageGeometry& page)
{
    Run([&] {
        if (state_ != State::BetweenPages) {
            OutOfStep("a page starts before the last one ended or after the end");
        }
        CheckGeometry(page);
        // The fields and the state change only after the format has accepted the page; if it
        // throws, Run marks the writer failed instead.
        BeginPage(page);
        pixelWidth_ = page.PixelWidth;
        rowsLeft_ = page.PixelHeight;
        state_ = State::InPage;
    });
}

void CheckedPageWriter::WriteRows(const unsigned char* bgra, std::int32_t rows, std::int32_t stride)
{
    Run([&] {
        if (state_ != State::InPage) {
            OutOfStep("rows outside a page");
        }
        // Counts against what is left, not the whole page: on a page of 100 rows, 60 rows leave
        // 40, and a following call with 50 throws before any of them is written.
        if (rows < 0 || rows > rowsLeft_) {
            OutOfStep("rows beyond the page");
        }
        // No rows are a valid call inside a page, even with a null pointer or a short stride, and
        // PutRows is not called for them.
        if (rows == 0) {
            return;
        }
        // 4 × width fits: the width is at most 4,000,000.
        if (bgra == nullptr || stride < 4 * pixelWidth_) {
            OutOfStep("rows shorter than the page");
        }
        PutRows(bgra, rows, stride);
        rowsLeft_ -= rows;
    });
}

void CheckedPageWriter::EndPage()
{
    Run([&] {
        if (state_ != State::InPage) {
            OutOfStep("no page to end");
        }
        // The formats announce the page height before its pixels, so a page that ends early would
        // contradict its own header.
        if (rowsLeft_ != 0) {
            OutOfStep("the page ended before its last row");
        }
        CompletePage();
        state_ = State::BetweenPages;
    });
}

void CheckedPageWriter::Finish()
{
    // BetweenPages is also the initial state, so a document without pages may finish. A second
    // call finds Finished, throws and turns the writer failed.
    Run([&] {
        if (state_ != State::BetweenPages) {
            OutOfStep("the document ends inside a page or twice");
        }
        CompleteDocument();
        state_ = State::Finished;
    });
}

}
