// The page device of CUPS queues: what a raw queue and PPD queues tell through IPP as cupsd maps
// their PPDs, and the PPD reading that stands in when IPP names nothing.
#include "CupsJobTestSupport.h"

#include "support/CupsServerTest.h"
#include "support/TempFolder.h"

#include "platform/spooler/CupsPpd.h"
#include "platform/spooler/CupsSpooler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cups/ipp.h>

#include <optional>

using namespace Orvane::Platform;
using ::testing::Contains;

namespace {

class CupsPageDeviceTest : public CupsServerTest {};

using Ppd = PrivateCupsServer::Ppd;

// A label of 4 × 5 inches whose printable box leaves 0.1 inch on the left, 0.2 at the bottom, 0.05
// on the right and 0.3 at the top: in points 7.2, 14.4, 3.6 and 21.6, which IPP's hundredths of a
// millimetre give exactly (254, 508, 127, 762).
Ppd LabelPpd(const std::string& resolution)
{
    Ppd ppd;
    ppd.Filters = {Ppd::PassThrough("application/vnd.cups-raster")};
    ppd.DefaultResolution = resolution;
    ppd.PaperDimension = "288 360";
    ppd.ImageableArea = "7.2 14.4 284.4 338.4";
    return ppd;
}

SpoolerPageDevice Device(double dpiX, double dpiY, double left, double top, double right, double bottom)
{
    SpoolerPageDevice device;
    device.DpiX = dpiX;
    device.DpiY = dpiY;
    device.MarginLeftMM = left;
    device.MarginTopMM = top;
    device.MarginRightMM = right;
    device.MarginBottomMM = bottom;
    return device;
}

void ExpectSamePages(const SpoolerPageDevice& actual, const SpoolerPageDevice& expected)
{
    EXPECT_DOUBLE_EQ(actual.DpiX, expected.DpiX);
    EXPECT_DOUBLE_EQ(actual.DpiY, expected.DpiY);
    EXPECT_DOUBLE_EQ(actual.MarginLeftMM, expected.MarginLeftMM);
    EXPECT_DOUBLE_EQ(actual.MarginTopMM, expected.MarginTopMM);
    EXPECT_DOUBLE_EQ(actual.MarginRightMM, expected.MarginRightMM);
    EXPECT_DOUBLE_EQ(actual.MarginBottomMM, expected.MarginBottomMM);
}

}

TEST_F(CupsPageDeviceTest, RawQueueTakesRawDocumentsAndNamesNoPages)
{
    Server().AddQueue("raw203", "file:///dev/null");
    CupsSpooler spooler;

    const SpoolerPageDevice device = spooler.Open("raw203")->PageDevice();

    EXPECT_THAT(device.Formats, Contains("application/vnd.cups-raw"));
    ExpectSamePages(device, SpoolerPageDevice {});
    Server().RemoveQueue("raw203");
}

TEST_F(CupsPageDeviceTest, PpdQueueNamesItsResolutionAndTheMarginsOfItsDefaultPaper)
{
    struct Row {
        const char* name;
        Ppd ppd;
        SpoolerPageDevice expected;
    };
    Ppd bare;
    bare.Filters = {Ppd::PassThrough("application/vnd.cups-raster")};
    bare.ImageableArea.clear();
    const Row rows[] = {
        {"label203", LabelPpd("203dpi"), Device(203, 203, 2.54, 7.62, 1.27, 5.08)},
        {"sheet300x600", LabelPpd("300x600dpi"), Device(300, 600, 2.54, 7.62, 1.27, 5.08)},
        // cupsd makes up 300 dpi for a PPD that names none, and margins that cover the whole paper
        // for one without an imageable area: those are no margins.
        {"bare", bare, Device(300, 300, 0, 0, 0, 0)},
    };
    CupsSpooler spooler;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Server().AddPpdQueue(row.name, "file:///dev/null", row.ppd);

        const SpoolerPageDevice device = spooler.Open(row.name)->PageDevice();

        EXPECT_THAT(device.Formats, Contains("application/vnd.cups-raster"));
        ExpectSamePages(device, row.expected);
        Server().RemoveQueue(row.name);
    }
}

TEST_F(CupsPageDeviceTest, RemovedQueueFailsWithTheServersStatus)
{
    Server().AddQueue("vanishing", "file:///dev/null");
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("vanishing");
    Server().RemoveQueue("vanishing");

    EXPECT_EQ(CupsJobTestSupport::Failure([&] { printer->PageDevice(); }),
        std::make_pair(std::string("принтер не открылся"), static_cast<int>(IPP_STATUS_ERROR_NOT_FOUND)));
}

TEST(CupsPpdTest, ReadsTheDefaultResolutionAndTheImageableAreaOfTheDefaultPaper)
{
    struct Row {
        const char* name;
        std::string text;
        std::optional<PageResolution> resolution;
        std::optional<PageMargins> margins;
    };
    Ppd overflowing = LabelPpd("");
    overflowing.ImageableArea = "7.2 14.4 300 338.4";
    Ppd withoutArea = LabelPpd("203dpi");
    withoutArea.ImageableArea.clear();
    const PageMargins label {2.54, 7.62, 1.27, 5.08};
    const Row rows[] = {
        {"dpi", LabelPpd("203dpi").Text(), PageResolution {203, 203}, label},
        {"dpi of two axes", LabelPpd("300x600dpi").Text(), PageResolution {300, 600}, label},
        // 118 dots per centimetre: 118 × 2.54 = 299.72 dpi.
        {"dots per centimetre", LabelPpd("118dpcm").Text(), PageResolution {299.72, 299.72}, label},
        {"unknown unit", LabelPpd("300dpx").Text(), std::nullopt, label},
        // A printable box wider than the paper leaves no margin to honour on the right.
        {"box beyond the paper", overflowing.Text(), std::nullopt, std::nullopt},
        {"no imageable area", withoutArea.Text(), PageResolution {203, 203}, std::nullopt},
        {"no PPD", "%!PS-Adobe-3.0\n", std::nullopt, std::nullopt},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = folder.Write("queue.ppd", row.text);

        const PpdPageFacts facts = ReadPpdFile(file);

        ASSERT_EQ(facts.Resolution.has_value(), row.resolution.has_value());
        if (row.resolution) {
            EXPECT_NEAR(facts.Resolution->DpiX, row.resolution->DpiX, 1e-9);
            EXPECT_NEAR(facts.Resolution->DpiY, row.resolution->DpiY, 1e-9);
        }
        ASSERT_EQ(facts.Margins.has_value(), row.margins.has_value());
        if (row.margins) {
            // The PPD's points are floats: a thousandth of a millimetre is well within them.
            EXPECT_NEAR(facts.Margins->LeftMM, row.margins->LeftMM, 1e-3);
            EXPECT_NEAR(facts.Margins->TopMM, row.margins->TopMM, 1e-3);
            EXPECT_NEAR(facts.Margins->RightMM, row.margins->RightMM, 1e-3);
            EXPECT_NEAR(facts.Margins->BottomMM, row.margins->BottomMM, 1e-3);
        }
    }
}
