// An export killed at any step leaves the old file or the new one, never a part, and a ledger from
// which a later process settles the numbers of a file that came to exist and returns the others.
#include "FakeFieldNumbering.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include "appcore/fileexport/ZiverFileExport.h"
#include "core/json/ValueRules.h"
#include "documents/paths/PersistenceProbe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

using FileExportTests::FakeFieldNumbering;
using FileExportTests::Ledger;
using Tamsel::PublicationState;
using Tamsel::ZiverFileExport;
namespace ChildProcess = TestSupport::ChildProcess;

const std::string KillOldContent(6000, 'o');
const std::string KillNewContent(20000, 'n');

std::vector<unsigned char> KillBytes(const std::string& text) { return {text.begin(), text.end()}; }

FakeFieldNumbering::Setup Numbers(const std::string& ledger, bool codes)
{
    FakeFieldNumbering::Setup setup {.ledger = ledger, .counters = {{"44444444-4444-4444-8444-444444444444", 7}}};
    if (codes) {
        setup.codes = {{"66666666-6666-4666-8666-666666666666", "0104600000000008215ABC123"}};
    }
    return setup;
}

// Runs one export in a child that kills itself at the step, of the atomic writer or of the numbering.
int ExportKilledAt(const std::string& target, const std::string& ledger, bool codes, const std::string& step)
{
    return ChildProcess::Run([&] {
        const auto dieAt = [step](std::string_view at) {
            if (at == step) {
                raise(SIGKILL);
            }
        };
        Tamsel::PersistenceProbe::Observe([dieAt](std::string_view at, const std::string&) { dieAt(at); });
        FakeFieldNumbering::Setup setup = Numbers(ledger, codes);
        setup.step = dieAt;
        FakeFieldNumbering numbering(std::move(setup));
        ZiverFileExport::WritePrepared(numbering, Tamsel::Paths::Selection(target, true), KillBytes(KillNewContent));
    });
}

// What a later process decides from the ledger and the target alone: an open reservation whose
// recorded digest is the target's was published and is settled; any other is returned.
Ledger Recovered(Ledger ledger, const std::string& target)
{
    const std::string digest = Orvane::Core::ValueRules::Hash(TempFolder::Read(target));
    for (auto& [staged, entry] : ledger) {
        if (!entry.settled && !entry.returned) {
            (entry.sha256 == digest && entry.target == target ? entry.settled : entry.returned) = true;
        }
    }
    return ledger;
}

TEST(FileExportKill, OldOrNewFileAndEveryReservationSettledOrReturnedNeverBoth)
{
    struct Row {
        const char* step;
        bool reservedWithCodes;    // codes are reserved while the file is staged
        bool reservedWithCounters; // counters alone just before the rename
        bool newInPlace;
        bool settledBeforeDeath;
    };
    const Row rows[] = {
        {"reserve.before", false, false, false, false},
        {"reserve.after", true, true, false, false},
        {"private.stage-created", true, false, false, false},
        {"private.pre-replace", true, false, false, false},
        {"private.replace-enter", true, true, false, false},
        {"private.replace-returned", true, true, true, false},
        {"private.published", true, true, true, false},
        {"settle.before", true, true, true, false},
        {"settle.after", true, true, true, true},
    };
    for (const bool codes : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(codes ? "codes" : "counters") + " killed at " + row.step);
            TempFolder folder;
            const std::string target = folder.Write("export/label.png", KillOldContent);
            const std::string ledgerPath = folder.Path("ledger.tsv");

            ASSERT_EQ(ExportKilledAt(target, ledgerPath, codes, row.step), ChildProcess::Killed);

            EXPECT_EQ(TempFolder::Read(target), row.newInPlace ? KillNewContent : KillOldContent);
            const Ledger left = FileExportTests::ReadLedger(ledgerPath);
            const bool reserved = codes ? row.reservedWithCodes : row.reservedWithCounters;
            ASSERT_EQ(left.size(), reserved ? 1u : 0u);
            // A new file is never in place without its reservation on record: nothing is lost.
            EXPECT_TRUE(!row.newInPlace || reserved);
            for (const auto& [staged, entry] : left) {
                EXPECT_EQ(entry.settled, row.settledBeforeDeath);
                EXPECT_FALSE(entry.returned);
            }
            for (const auto& [staged, entry] : Recovered(left, target)) {
                EXPECT_NE(entry.settled, entry.returned);
                EXPECT_EQ(entry.settled, row.newInPlace);
            }

            // The next export is not disturbed by what the killed one left.
            FakeFieldNumbering next(Numbers(folder.Path("next-ledger.tsv"), codes));
            const std::string again = "ещё раз";
            EXPECT_EQ(ZiverFileExport::WritePrepared(next, Tamsel::Paths::Selection(target, true), KillBytes(again)),
                PublicationState::Published);
            EXPECT_EQ(TempFolder::Read(target), again);
        }
    }
}

}
