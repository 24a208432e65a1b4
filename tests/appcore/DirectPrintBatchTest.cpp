// Labels built and drawn on several worker threads for a label printer: the TSPL and ZPL bytes are
// those of a one-thread run on 1, 2, 8 threads and one per core, a label that does not build fails at its own
// number, a label asked for out of order is still the right one, and barcode modules print in
// whole dots.
#include "BarcodePreflightTestSupport.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/direct/DirectPrintBatch.h"
#include "appcore/scenes/SceneBuilder.h"
#include "rendering/session/TextShaper.h"
#include "support/LabelJobReading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace PreflightTests;
using Orvane::Print::PrinterLanguage;
using Tamsel::BatchThreads;
using Tamsel::DirectPrintBatch;
using Tamsel::ZiverPrinterRoute;
using Bytes = std::vector<unsigned char>;

constexpr std::int32_t DirectBatchLabels = 24;

// Every label its own product; an element of a kind the program does not know at `broken`.
std::vector<DocumentPtr> DirectBatchDocuments(std::int32_t broken = -1)
{
    std::vector<DocumentPtr> documents;
    for (std::int32_t n = 0; n < DirectBatchLabels; ++n) {
        Json label = ProductLabel(n);
        if (n == broken) {
            label["elements"][1]["kind"] = "hologram";
        }
        documents.push_back(Shared(std::move(label)));
    }
    return documents;
}

// The bytes as the flow asks for them: a batch of five, so that every fifth label has the setup lines.
std::vector<Bytes> DirectBatchOneThreadRun(const ZiverPrinterRoute& route, const std::vector<DocumentPtr>& documents)
{
    Tamsel::TextShaper shaper;
    std::vector<Bytes> labels;
    for (std::int32_t i = 0; i < std::int32_t(documents.size()); ++i) {
        const auto scene
            = Tamsel::SceneBuilder::BuildForLabelPrinter(documents[std::size_t(i)], route.Profile.Dpi(), &shaper);
        labels.push_back(route.Commands(scene.get(), i % 5 == 0, 1));
    }
    return labels;
}

TEST(DirectPrintBatch, TheBytesAreThoseOfAOneThreadRunOnOneTwoEightAndAllThreads)
{
    const std::vector<DocumentPtr> documents = DirectBatchDocuments();
    const ZiverPrinterRoute routes[] = {
        {"XP-365B", "Xprinter", ZiverPrinterRouteTestSupport::Profile(100, 60), false},
        {"ZD220", "Zebra", ZiverPrinterRouteTestSupport::Profile(60, 100, PrinterLanguage::Zpl), true},
    };
    for (const ZiverPrinterRoute& route : routes) {
        SCOPED_TRACE(route.Queue);
        const std::vector<Bytes> alone = DirectBatchOneThreadRun(route, documents);
        for (const std::int32_t threads : {1, 2, 8, BatchThreads::Cores()}) {
            SCOPED_TRACE(threads);
            const auto label = DirectPrintBatch::Label(
                route, DirectBatchLabels, [&](std::int32_t index) { return documents[std::size_t(index)]; },
                {.Threads = threads});
            for (std::int32_t i = 0; i < DirectBatchLabels; ++i) {
                EXPECT_TRUE(label(i, i % 5 == 0) == alone[std::size_t(i)]) << "label " << i;
            }
        }
    }
}

TEST(DirectPrintBatch, ALabelThatDoesNotBuildFailsAtItsNumberAsItDoesAlone)
{
    const std::vector<DocumentPtr> documents = DirectBatchDocuments(9);
    Tamsel::TextShaper shaper;
    std::string alone;
    try {
        Tamsel::SceneBuilder::BuildForPrint(documents[9], &shaper);
    } catch (const std::exception& failure) {
        alone = failure.what();
    }
    ASSERT_NE(alone.find("hologram"), std::string::npos) << alone;

    const ZiverPrinterRoute route {"XP-365B", "Xprinter", ZiverPrinterRouteTestSupport::Profile(100, 60), false};
    const auto label = DirectPrintBatch::Label(
        route, DirectBatchLabels, [&](std::int32_t index) { return documents[std::size_t(index)]; }, {.Threads = 8});
    for (std::int32_t i = 0; i < 9; ++i) {
        EXPECT_FALSE(label(i, i == 0).empty()) << "label " << i;
    }
    try {
        label(9, false);
        ADD_FAILURE() << "the broken label gave bytes";
    } catch (const std::exception& failure) {
        EXPECT_EQ(failure.what(), alone);
    }
}

TEST(DirectPrintBatch, ALabelAskedForOutOfOrderIsTheOneAskedFor)
{
    const std::vector<DocumentPtr> documents = DirectBatchDocuments();
    const ZiverPrinterRoute route {"XP-365B", "Xprinter", ZiverPrinterRouteTestSupport::Profile(100, 60), false};
    const std::vector<Bytes> alone = DirectBatchOneThreadRun(route, documents);
    const auto label = DirectPrintBatch::Label(
        route, DirectBatchLabels, [&](std::int32_t index) { return documents[std::size_t(index)]; }, {.Threads = 2});
    EXPECT_TRUE(label(0, true) == alone[0]);
    EXPECT_TRUE(label(15, true) == alone[15]);
    EXPECT_TRUE(label(5, true) == alone[5]);
    EXPECT_TRUE(label(6, false) == alone[6]);
}

TEST(DirectPrintBatch, Gs1128ModulesPrintInWholeDotsAndReadBack)
{
    // 2.14 dots a module at 203 dpi, placed off the dot grid: drawn as it is, its one-module bars are
    // two dots or three side by side, which stricter scanners do not read.
    const double module = 2.14 * 25.4 / 203;
    std::vector<DocumentPtr> documents;
    std::vector<std::string> read;
    for (std::int32_t n = 0; n < 12; ++n) {
        const std::string ean = "460700465" + std::to_string(100 + n * 73);
        const std::string gtin = "0" + ean + Orvane::Barcode::Zint::CheckDigit(ean);
        const std::string serial = "K" + std::to_string(7 + n * n * 131);
        documents.push_back(Shared(Label({Barcode(1, "gs1128", "(01)" + gtin + "(21)" + serial, 5.3, 20, module)})));
        read.push_back("01" + gtin + "21" + serial);
    }
    const ZiverPrinterRoute routes[] = {
        {"XP-365B", "Xprinter", ZiverPrinterRouteTestSupport::Profile(100, 60), false},
        {"ZD220", "Zebra", ZiverPrinterRouteTestSupport::Profile(100, 60, PrinterLanguage::Zpl), false},
    };
    // The middle of the bars, 27.5 mm down.
    const auto row = static_cast<std::int32_t>(27.5 * 203 / 25.4);
    for (const ZiverPrinterRoute& route : routes) {
        const auto label = DirectPrintBatch::Label(
            route, std::int32_t(documents.size()), [&](std::int32_t index) { return documents[std::size_t(index)]; },
            {.Threads = 2});
        for (std::int32_t i = 0; i < std::int32_t(documents.size()); ++i) {
            SCOPED_TRACE(route.Queue + " label " + std::to_string(i));
            const Bytes job = label(i, i == 0);
            const Orvane::Print::MonoRaster raster = route.Profile.Language() == PrinterLanguage::Zpl
                ? LabelJobReading::ZplGraphic(job, route.Profile.WidthDots())
                : LabelJobReading::TsplBitmap(job, route.Profile.WidthDots(), route.Profile.TsplBitmapOneIsBlack());
            EXPECT_EQ(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::Code128), read[std::size_t(i)]);
            EXPECT_EQ(LabelJobReading::UnevenRuns(raster, row), "") << "every bar and space a whole number of modules";
        }
    }
}

}
