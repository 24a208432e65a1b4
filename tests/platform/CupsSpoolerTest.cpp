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
    Server().RejectJobs("paused300");

    CupsSpooler spooler;
    const std::vector<SpoolerQueue> queues = spooler.Queues();

    const SpoolerQueue* idle = Find(queues, "label203");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->DeviceUri, listener.SocketUri());
    EXPECT_EQ(idle->Driver, "Local Raw Printer");
    EXPECT_EQ(idle->State, QueueState::Idle);
    EXPECT_TRUE(idle->Reasons.empty());
    EXPECT_TRUE(idle->Accepting);

    const SpoolerQueue* stopped = Find(queues, "paused300");
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->DeviceUri, fileUri);
    EXPECT_EQ(stopped->State, QueueState::Stopped);
    EXPECT_THAT(stopped->Reasons, ::testing::ElementsAre("paused"));
    EXPECT_FALSE(stopped->Accepting);
    EXPECT_EQ(queues.size(), 2u);

    Server().RemoveQueue("label203");
    Server().RemoveQueue("paused300");
    EXPECT_TRUE(spooler.Queues().empty());
}

TEST_F(CupsSpoolerTest, DefaultNameFollowsTheServer)
{
    CupsSpooler spooler;
    EXPECT_EQ(spooler.DefaultName(), "");

    Server().AddQueue("first", "file:///dev/null");
    Server().AddQueue("second", "file:///dev/null");
    Server().SetDefault("second");
    EXPECT_EQ(spooler.DefaultName(), "second");

    Server().RemoveQueue("second");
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
    try {
        spooler.Open("label203");
        ADD_FAILURE() << "opened a queue without a server";
    } catch (const SpoolerError& error) {
        EXPECT_STREQ(error.what(), "принтер не открылся");
        EXPECT_FALSE(error.Cause().Message.empty());
    }
}
