// The evidence ledger's cap and path rules, and the fatal handler that writes through it.
#include "appcore/host/start/TraceLedger.h"

#include "appcore/host/start/FatalFailure.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using Tamsel::TraceLedger;

// Pins how a ledger counts appended bytes against its cap and which paths it accepts, then how the
// fatal handler behaves on top of it. Each test makes its own ledger, appends through paths that
// begin with "evidence/", and reads the files back to prove what reached the disk. The last two
// tests hand the ledger to FatalFailure::Report, which writes to a stream as well, so the two
// outputs can be compared when the ledger refuses.
class TraceLedgerTest : public testing::Test {
protected:
    const TempFolder evidence {Tamsel::Paths::At("evidence"), {Tamsel::Paths::At("")}};
    // Built from the folder above, so the two members must keep this order.
    const std::string log = evidence.Path("trace.log");
};

TEST_F(TraceLedgerTest, TheCapCountsEveryByteThisProcessAppended)
{
    EXPECT_EQ(TraceLedger::ProcessCap, 64 * 1024 * 1024);
    TraceLedger ledger(100);
    ledger.Append("evidence/trace.log", std::string(60, 'a'));
    // Another file, but the same budget: 60 + 30 = 90 of 100 are now used.
    ledger.Append("evidence/other.log", std::string(30, 'b'));
    // 90 + 11 passes 100: refused, and nothing written.
    EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { ledger.Append("evidence/trace.log", std::string(11, 'c')); }),
        "SESSION_TRACE_CAP|");
    EXPECT_EQ(TempFolder::Read(log), std::string(60, 'a'));
    // 10 reaches the cap exactly.
    ledger.Append("evidence/trace.log", "0123456789");
    EXPECT_EQ(TempFolder::Read(log), std::string(60, 'a') + "0123456789");
    // 90 + 10 used up the cap, so a single byte more is refused, while an empty append adds
    // nothing and passes.
    EXPECT_EQ(TestSupport::CodeOf([&] { ledger.Append("evidence/trace.log", "x"); }), "SESSION_TRACE_CAP");
    EXPECT_NO_THROW(ledger.Append("evidence/trace.log", ""));
}

TEST_F(TraceLedgerTest, OnlyFilesInsideEvidenceWithoutLinks)
{
    TraceLedger ledger(10);
    // "evidence-old" would pass a plain prefix comparison, and "../evidence/x.log" names the right
    // folder but climbs out first.
    for (const char* outside : {"runtime/profile/trace.log", "evidence-old/trace.log", "evidence", "../evidence/x.log"}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(TestSupport::CodeOf([&] { ledger.Append(outside, "0123456789"); }), "PATH_OUTSIDE_STAGE");
    }
    const TempFolder elsewhere;
    evidence.Link("linked", elsewhere.Path());
    // The path text lies inside evidence, so the refusal has to come from looking at the link on
    // disk.
    EXPECT_EQ(TestSupport::CodeOf([&] { ledger.Append("evidence/linked/trace.log", "0123456789"); }), "SYMLINK_REFUSED");
    // Refused appends do not count.
    ledger.Append("evidence/trace.log", "0123456789");
    EXPECT_EQ(TempFolder::Read(log), "0123456789");
}

TEST_F(TraceLedgerTest, TheFatalHandlerWritesTheFailureToTheStreamAndTheFatalLog)
{
    TraceLedger ledger(TraceLedger::ProcessCap);
    const std::string text = "Tamsel::TamselError: SCHEMA_DEFINITIONS: \n";
    for (int round = 1; round <= 2; ++round) {
        std::ostringstream errors;
        EXPECT_EQ(Tamsel::FatalFailure::Report(
                      std::make_exception_ptr(Tamsel::TamselError("SCHEMA_DEFINITIONS", "")), errors, ledger),
            1);
        EXPECT_EQ(errors.str(), text);
        // The stream is new in each round but the log is not, so the second round proves that the
        // log is appended to.
        EXPECT_EQ(TempFolder::Read(evidence.Path("fatal-build1128.log")), round == 1 ? text : text + text);
    }
}

TEST_F(TraceLedgerTest, TheFatalHandlerSwallowsAFullLedgerAndMakesTheEvidenceFolder)
{
    std::filesystem::remove_all(evidence.Path());
    // The first line takes 26 bytes and leaves 4; the second needs 42, so the log refuses it while
    // the stream still gets it whole.
    TraceLedger ledger(30);
    std::ostringstream errors;
    EXPECT_EQ(Tamsel::FatalFailure::Report(std::make_exception_ptr(std::runtime_error("short")), errors, ledger), 1);
    EXPECT_EQ(TempFolder::Read(evidence.Path("fatal-build1128.log")), "std::runtime_error: short\n");

    std::ostringstream more;
    EXPECT_EQ(Tamsel::FatalFailure::Report(std::make_exception_ptr(std::runtime_error("too long for the rest")), more, ledger), 1);
    EXPECT_EQ(more.str(), "std::runtime_error: too long for the rest\n");
    EXPECT_EQ(TempFolder::Read(evidence.Path("fatal-build1128.log")), "std::runtime_error: short\n");
}

}
