// A copy of the program killed while it places an order (before its save, after it, while the
// POST is at the station, after the answer): it never posts an order again by itself, and every
// order the station took is in the list afterwards, placed or unknown.
#include "appcore/markingsystem/HonestOrders.h"

#include "MarkingSystemTestSupport.h"
#include "OrderStationStandIn.h"
#include "documents/paths/Paths.h"
#include "support/SpawnedProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include <csignal>

namespace {

using namespace MarkingSystemTests;
using Tamsel::CodeOrders::HonestOrders;

std::vector<std::string> DriverCall(const FakeTools& tools, const OrderStation& station, std::vector<std::string> command)
{
    std::vector<std::string> call {ZQ_BIN_DIR "/honest_order_driver", tools.folder.Path(),
        "127.0.0.1:" + std::to_string(station.server.Port()), station.server.AuthorityFile()};
    call.insert(call.end(), command.begin(), command.end());
    return call;
}

TEST(HonestOrderKill, AKilledCopyNeverSendsAnOrderTwiceAndLosesNoneTheStationTook)
{
    FakeTools tools;
    tools.List(CertificateBlock(1, "CN=ООО Ромашка", Thumbprint));
    OrderStation station;
    station.freshIds = true;
    station.postDelay = std::chrono::milliseconds(150);
    std::filesystem::remove(HonestOrders::DefaultPath());

    // Kill moments from the start of the copy: before its save, around it, during the POST, after
    // the answer; each run orders its own quantity so the list tells the runs apart.
    const int delays[] {0, 5, 15, 30, 50, 80, 120, 160, 200, 260, 330, 420, 550, 800};
    int quantity = 0;
    for (const int delay : delays) {
        SCOPED_TRACE(delay);
        TestSupport::SpawnedProgram copy(DriverCall(tools, station, {"place", std::to_string(++quantity)}), {});
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(copy.Id(), SIGKILL);
        copy.WaitFor(std::chrono::seconds(10));
    }
    // One copy left to finish: the station's answer saved.
    const TestSupport::ProgramRun finished = TestSupport::RunToEnd(DriverCall(tools, station, {"place", "99"}), std::chrono::seconds(30));
    EXPECT_EQ(finished.Status, 0) << finished.Output;

    std::vector<int> taken;
    int posts = 0;
    {
        const std::scoped_lock guard(station.lock);
        taken = station.takenQuantities;
        posts = station.posts;
    }
    EXPECT_EQ(std::set<int>(taken.begin(), taken.end()).size(), taken.size());
    const HonestOrders::Listing listed = HonestOrders::Read();
    ASSERT_TRUE(listed.Readable);
    std::set<int> inList;
    for (const HonestOrders::Order& order : listed.Orders) {
        inList.insert(order.Quantity);
        EXPECT_TRUE(order.State == "UNKNOWN" || order.State == "PENDING") << order.Id;
        EXPECT_EQ(order.Id.starts_with('?'), order.State == "UNKNOWN") << order.Id;
    }
    for (const int ordered : taken) {
        EXPECT_TRUE(inList.contains(ordered)) << "taken by the station, missing from the list: " << ordered;
    }
    EXPECT_TRUE(inList.contains(99));

    // A copy started afterwards follows what is listed and posts nothing.
    const TestSupport::ProgramRun follow = TestSupport::RunToEnd(DriverCall(tools, station, {"follow"}), std::chrono::seconds(30));
    EXPECT_EQ(follow.Status, 0) << follow.Output;
    const std::scoped_lock guard(station.lock);
    EXPECT_EQ(station.posts, posts);
}

}
