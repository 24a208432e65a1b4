// Labels built and drawn on several worker threads for a label printer: the TSPL and ZPL bytes are
// those of a one-thread run on 1, 2 and 8 threads, a label that does not build fails at its own
// number, and a label asked for out of order is still the right one.
#include "BarcodePreflightTestSupport.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/direct/DirectPrintBatch.h"
#include "appcore/scenes/SceneBuilder.h"
#include "rendering/session/TextShaper.h"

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
        const auto scene = Tamsel::SceneBuilder::BuildForPrint(documents[std::size_t(i)], &shaper);
        labels.push_back(route.Commands(scene.get(), i % 5 == 0, 1));
    }
    return labels;
}

TEST(DirectPrintBatch, TheBytesAreThoseOfAOneThreadRunOnOneTwoAndEightThreads)
{
    const std::vector<DocumentPtr> documents = DirectBatchDocuments();
    const ZiverPrinterRoute routes[] = {
        {"XP-365B", "Xprinter", ZiverPrinterRouteTestSupport::Profile(100, 60), false},
        {"ZD220", "Zebra", ZiverPrinterRouteTestSupport::Profile(60, 100, PrinterLanguage::Zpl), true},
    };
    for (const ZiverPrinterRoute& route : routes) {
        SCOPED_TRACE(route.Queue);
        const std::vector<Bytes> alone = DirectBatchOneThreadRun(route, documents);
        for (const std::int32_t threads : {1, 2, 8}) {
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

}
