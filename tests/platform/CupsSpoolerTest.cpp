/*
 * Checks what the spooler reports about a server's queues: their device, driver, state, resolution
 * and paper, and the name of the default queue. The tests set up queues on a private cupsd, read
 * the list through CupsSpooler and look up entries by name with Find. Each test removes the queues
 * it added, since the first one counts the whole list and the default-name test starts from a
 * server without a default. The last test runs without the fixture, against a server that cannot
 * be reached.
 */
#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"
#include "support/UnreachableCupsServer.h"

#include "platform/spooler/CupsSpooler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cups/cups.h>

using namespace Orvane::Platform;

namespace {

class CupsSpoolerTest : public CupsServerTest {};

// The result points into the vector passed in, so the vector must outlive it and must not be
// changed meanwhile. An unknown name gives nullptr, which callers assert on before reading.
const SpoolerQueue* Find(const std::vector<SpoolerQueue>& queues, const std::string& name)
{
    for (const SpoolerQueue& queue : queues) {
        if (queue.Name == name) {
            return &queue;
        }
    }
    return nullptr;
}

}

TEST_F(CupsSpoolerTest, ListsQueuesWithDeviceDriverAndState)
{
    TcpByteListener listener;
    const std::string fileUri = "file://" + Server().Folder() + "/out.bin";
    Server().AddQueue("label203", listener.SocketUri());
    Server().AddQueue("paused300", fileUri);
    Server().StopQueue("paused300");
    // Stopping and rejecting are separate settings: the first shows in State and Reasons, the
    // second in Accepting. A queue that is only stopped still takes jobs.
    Server().RejectJobs("paused300");

    CupsSpooler spooler;
    const std::vector<SpoolerQueue> queues = spooler.Queues();

    const SpoolerQueue* idle = Find(queues, "label203");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->DeviceUri, listener.SocketUri());
    EXPECT_EQ(idle->Driver, "Local Raw Printer");
    EXPECT_TRUE(idle->Raw) << "a queue without a driver passes jobs on unchanged";
    EXPECT_EQ(idle->State, QueueState::Idle);
    EXPECT_TRUE(idle->Reasons.empty());
    EXPECT_TRUE(idle->Accepting);

    const SpoolerQueue* stopped = Find(queues, "paused300");
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->DeviceUri, fileUri);
    EXPECT_EQ(stopped->State, QueueState::Stopped);
    EXPECT_THAT(stopped->Reasons, ::testing::ElementsAre("paused"));
    EXPECT_FALSE(stopped->Accepting);
    // The count shows that the list holds nothing besides the two queues added here.
    EXPECT_EQ(queues.size(), 2u);

    Server().RemoveQueue("label203");
    Server().RemoveQueue("paused300");
    EXPECT_TRUE(spooler.Queues().empty());
}

// Thermal printers' drivers name their language in the model; the list carries it with the PPD's
// resolution and default paper. cupsd hands the paper on by its IPP name, which comes back as PPDs
// name the standard papers ("A4", "Letter") and by its size otherwise; a PPD naming no resolution
// gets cupsd's 300 dpi.
TEST_F(CupsSpoolerTest, ListsTheDriverResolutionAndPaperOfPpdQueues)
{
    using Ppd = PrivateCupsServer::Ppd;
    // Only Driver, Dpi and DefaultPageSize of the expected queue are compared; its other fields
    // keep their defaults and are not checked.
    struct Row {
        const char* queue;
        Ppd ppd;
        SpoolerQueue expected;
    };
    // ModelName has to be copied before nickName is moved from. The imageable area starts at 0 0
    // and repeats the paper's dimension, so the paper has no margins.
    const auto ppd = [](std::string nickName, std::string resolution, std::string pageSize, std::string dimension) {
        Ppd made;
        made.ModelName = nickName;
        made.NickName = std::move(nickName);
        made.Filters = {Ppd::PassThrough("application/vnd.cups-raster")};
        made.DefaultResolution = std::move(resolution);
        made.PageSize = std::move(pageSize);
        made.PaperDimension = dimension;
        made.ImageableArea = "0 0 " + dimension;
        return made;
    };
    const auto queue = [](std::string driver, int dpi, std::string pageSize) {
        SpoolerQueue expected;
        expected.Driver = std::move(driver);
        expected.Dpi = dpi;
        expected.DefaultPageSize = std::move(pageSize);
        return expected;
    };
    // PPD sizes are in points, 72 to the inch. 162 × 25.4 / 72 = 57.15 mm and 113 × 25.4 / 72 =
    // 39.86 mm, while 288 × 432 points is 4 × 6 inches and comes back as "4x6".
    const Row rows[] = {
        {"XP-365B", ppd("Xprinter XP-365B TSPL", "203dpi", "w162h113", "162 113"), queue("Xprinter XP-365B TSPL", 203, "57.15x39.86mm")},
        {"ZD420", ppd("Zebra ZPL Label Printer", "300dpi", "w288h432", "288 432"), queue("Zebra ZPL Label Printer", 300, "4x6")},
        {"Office", ppd("HP LaserJet Pro M404", "600dpi", "A4", "595 842"), queue("HP LaserJet Pro M404", 600, "A4")},
        {"Letters", ppd("Brother HL-L2350DW", "", "Letter", "612 792"), queue("Brother HL-L2350DW", 300, "Letter")},
    };
    for (const Row& row : rows) {
        Server().AddPpdQueue(row.queue, "file:///dev/null", row.ppd);
    }
    Server().AddQueue("raw", "file:///dev/null");

    CupsSpooler spooler;
    const std::vector<SpoolerQueue> queues = spooler.Queues();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.queue);
        const SpoolerQueue* listed = Find(queues, row.queue);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->Driver, row.expected.Driver);
        EXPECT_EQ(listed->Dpi, row.expected.Dpi);
        EXPECT_EQ(listed->DefaultPageSize, row.expected.DefaultPageSize);
        // The list was read before the loop, so removing a queue on the server leaves the entries
        // in it, and the pointers to them, valid.
        Server().RemoveQueue(row.queue);
    }
    const SpoolerQueue* raw = Find(queues, "raw");
    ASSERT_NE(raw, nullptr);
    // A raw queue has no PPD, and it reports 0 and an empty paper name, not the 300 dpi a PPD
    // without a resolution gets.
    EXPECT_EQ(raw->Dpi, 0);
    EXPECT_EQ(raw->DefaultPageSize, "");
    Server().RemoveQueue("raw");
}

TEST_F(CupsSpoolerTest, DefaultNameFollowsTheServer)
{
    CupsSpooler spooler;
    EXPECT_EQ(spooler.DefaultName(), "");

    Server().AddQueue("first", "file:///dev/null");
    Server().AddQueue("second", "file:///dev/null");
    Server().SetDefault("second");
    // The same spooler object answered with an empty name before, so the default is looked up anew
    // on each call and not remembered.
    EXPECT_EQ(spooler.DefaultName(), "second");

    Server().RemoveQueue("second");
    // Removing the default queue leaves no default, even though "first" still exists: no other
    // queue is put in its place.
    EXPECT_EQ(spooler.DefaultName(), "");
    Server().RemoveQueue("first");
}

// No server at all: the lists degrade to empty, opening a queue fails with its step's text.
TEST(CupsSpoolerWithoutServerTest, ListsAreEmptyAndOpeningFails)
{
    const UnreachableCupsServer unreachable;
    CupsSpooler spooler;
    EXPECT_TRUE(spooler.Queues().empty());
    EXPECT_EQ(spooler.DefaultName(), "");
    // Caught by hand, not with EXPECT_THROW, so that both parts of the error can be checked: the
    // fixed step text and the cause, whose message only has to be present.
    try {
        spooler.Open("label203");
        ADD_FAILURE() << "opened a queue without a server";
    } catch (const SpoolerError& error) {
        EXPECT_STREQ(error.what(), "принтер не открылся");
        EXPECT_FALSE(error.Cause().Message.empty());
    }
}
