// Jobs found again by their identity on the private cupsd: in every state they reach, whether they
// were handed over whole, and only those of the identity asked for.
#include "CupsJobTestSupport.h"

#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"

#include "platform/spooler/CupsSpooler.h"

#include <gtest/gtest.h>

#include <cups/ipp.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Orvane::Platform;
using namespace CupsJobTestSupport;

namespace {

class CupsSpoolerIdentityTest : public CupsServerTest {};

using Jobs = std::vector<SpoolerJob>;

}

TEST_F(CupsSpoolerIdentityTest, EachStepOfAJobShowsWhetherItWasHandedOverWhole)
{
    Server().AddQueue("held203", "socket://127.0.0.1:9");
    Server().StopQueue("held203");
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("held203");

    const int created = printer->StartJob("Ziver Quorin", 1, "auto-1a2b3c4d5e6f-1-10");
    EXPECT_EQ(printer->FindJobs("auto-1a2b3c4d5e6f-1-10"), (Jobs {{created, false, SpoolerJobState::Held, false}}));

    // The whole document but no Close-Job: cupsd would print it by itself once MultipleOperationTimeout passes.
    const int sent = printer->StartJob("Ziver Quorin", 1, "auto-1a2b3c4d5e6f-11-20");
    printer->StartPage();
    printer->Write(AsBytes(Pattern(500)));
    printer->EndPage();
    EXPECT_EQ(printer->FindJobs("auto-1a2b3c4d5e6f-11-20"), (Jobs {{sent, false, SpoolerJobState::Held, false}}));

    // cupsd keeps the reason job-incoming on a closed job that waits in a stopped queue.
    printer->EndJob();
    EXPECT_EQ(printer->FindJobs("auto-1a2b3c4d5e6f-11-20"), (Jobs {{sent, true, SpoolerJobState::Pending, false}}));

    EXPECT_EQ(printer->DeleteJob(sent).Outcome, JobDeletion::Deleted);
    EXPECT_EQ(printer->FindJobs("auto-1a2b3c4d5e6f-11-20"), (Jobs {{sent, true, SpoolerJobState::Cancelled, false}}));
    Server().RemoveQueue("held203");
}

TEST_F(CupsSpoolerIdentityTest, AFinishedJobIsFoundWithItsIdentityAndOthersAreNot)
{
    TcpByteListener listener;
    Server().AddQueue("found203", listener.SocketUri());
    CupsSpooler spooler;
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("found203");

    // The longest identity an IPP name holds; a job without one and a job of another identity.
    const std::string identity = "run-" + std::string(SpoolerPrinter::MaximumIdentity - 4, 'a');
    const std::string another = identity.substr(0, identity.size() - 1) + "b";
    const int first = printer->StartJob("Ziver Quorin", 1, identity);
    printer->StartPage();
    printer->Write(AsBytes("PRINT 1"));
    printer->EndPage();
    printer->EndJob();
    Print(*printer, "PRINT 2", 7);
    const int other = printer->StartJob("Ziver Quorin", 1, another);
    printer->DeleteJob(other);
    ASSERT_EQ(Server().WaitUntilFinished(first).State, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(listener.WaitForDelivery(0, DeliveryWait), "PRINT 1");

    // A job that went to its device is known to have, even once it completed.
    EXPECT_EQ(printer->FindJobs(identity), (Jobs {{first, true, SpoolerJobState::Completed, true}}));
    EXPECT_EQ(printer->FindJobs("run-never-sent"), Jobs {});
    EXPECT_EQ(Server().FindJob(first).Name, "Ziver Quorin");

    EXPECT_EQ(printer->FindJobs(another), (Jobs {{other, false, SpoolerJobState::Cancelled, false}}));
    EXPECT_THROW(printer->StartJob("Ziver Quorin", 1, identity + "b"), std::invalid_argument);
    EXPECT_THROW(printer->FindJobs(""), std::invalid_argument);
    Server().RemoveQueue("found203");
}

TEST_F(CupsSpoolerIdentityTest, AVanishedQueueCannotBeAsked)
{
    CupsSpooler spooler;
    Server().AddQueue("asked", "file:///dev/null");
    const std::unique_ptr<SpoolerPrinter> printer = spooler.Open("asked");
    Server().RemoveQueue("asked");
    EXPECT_EQ(Failure([&] { printer->FindJobs("run-1"); }),
        std::make_pair(std::string("принтер не открылся"), static_cast<int>(IPP_STATUS_ERROR_NOT_FOUND)));
}
