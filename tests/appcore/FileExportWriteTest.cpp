// Writing an exported file: numbers reserved when the file is about to exist, returned when it
// does not come to exist, settled when it does; every file kind written whole.
#include "BarcodePreflightTestSupport.h"
#include "FakeFieldNumbering.h"

#include "support/Failures.h"
#include "support/TempFolder.h"

#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/paths/PersistenceProbe.h"
#include "platform/IoError.h"
#include "rendering/pdf/OutputFormats.h"
#include "rendering/session/TextShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

using namespace PreflightTests;
using FileExportTests::FakeFieldNumbering;
using FileExportTests::Ledger;
using FileExportTests::ReadLedger;
using Settlement = FakeFieldNumbering::Settlement;
using Tamsel::PublicationState;
using Tamsel::ZiverFileExport;

// The same id serves as a counter in the fake's setup and as the counter field of the label built
// in the last test, so both must change together.
const char* const ExportCounterId = "44444444-4444-4444-8444-444444444444";
const char* const CodeId = "66666666-6666-4666-8666-666666666666";
const std::string OldContent = "старый файл";
// Its length differs from the old content's, so a file size alone tells an untouched target, an
// empty staged file and a fully written one apart.
const std::string NewContent(5000, 'n');

std::vector<unsigned char> ExportBytes(const std::string& text) { return {text.begin(), text.end()}; }

// What the export takes: marking codes (with a counter), counters alone, or nothing.
enum class Takes { Codes, Counters, Nothing };

const char* Name(Takes takes)
{
    return takes == Takes::Codes ? "codes" : takes == Takes::Counters ? "counters" : "nothing";
}

// Each test puts an old file in a temporary folder, builds a fake numbering that notes its calls
// and keeps a ledger on disk, and runs an export against both. The outcome is then read from three
// places: the target's bytes, the staging files left beside it, and the ledger entries, which are
// keyed by staged path. Tests that loop over cases share one folder, so they clear what an earlier
// round left before starting the next.
class FileExportWrite : public testing::Test {
protected:
    FileExportWrite() { DataHome(); }
    // The observer set by FailAt outlives the fixture, so an empty one is put in its place even
    // when a test stops early; otherwise the next test in the process would fail at the same step.
    void TearDown() override { Tamsel::PersistenceProbe::Observe({}); }

    // The setup is taken by value, so a test names only the behaviour it cares about and the
    // ledger path, counters and codes are filled in here.
    FakeFieldNumbering Numbering(Takes takes, FakeFieldNumbering::Setup setup = {}) const
    {
        setup.ledger = LedgerPath();
        if (takes != Takes::Nothing) {
            setup.counters = {{ExportCounterId, 7}};
        }
        // Codes come on top of the counters set above, so a Codes export holds both kinds of
        // number.
        if (takes == Takes::Codes) {
            setup.codes = {{CodeId, "0104600000000008215ABC123"}};
        }
        return FakeFieldNumbering(std::move(setup));
    }

    std::string LedgerPath() const { return folder.Path("ledger.tsv"); }
    Ledger ReadOwnLedger() const { return ReadLedger(LedgerPath()); }

    // The file the user chose, holding the old content.
    std::string OldTarget() const { return folder.Write("export/label.png", OldContent); }

    // Looks only at the direct entries of the export folder, which must already exist: the
    // directory iterator throws on a missing one.
    std::size_t StagedFiles() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("export"))) {
            count += Tamsel::Paths::StagingName(entry.path().filename().string()) ? 1 : 0;
        }
        return count;
    }

    // Fails the atomic writer with an input/output error at its step.
    static void FailAt(const std::string& step)
    {
        // The step is copied into the lambda because the observer is called long after this
        // function has returned. Steps with other names pass through untouched, so exactly the
        // named point of the write fails.
        Tamsel::PersistenceProbe::Observe([step](std::string_view at, const std::string&) {
            if (at == step) {
                throw Orvane::Platform::IoError(std::make_error_code(std::errc::no_space_on_device), "диск заполнен");
            }
        });
    }

    TempFolder folder;
};

TEST_F(FileExportWrite, NumbersAreReservedAsTheFileIsAboutToExistAndSettledOnceItDoes)
{
    struct Row {
        // An empty stagedSize means that no reservation is expected, and the same field later
        // decides whether the ledger should hold one entry or none.
        Takes takes;
        // The staged file's size when reserving: codes before its bytes, counters just before the rename.
        std::optional<std::uintmax_t> stagedSize;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {Takes::Codes, 0, {"lock", "reserve", "finish", "unlock"}},
        {Takes::Counters, NewContent.size(), {"lock", "reserve", "finish", "unlock"}},
        {Takes::Nothing, std::nullopt, {"lock", "finish", "unlock"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Name(row.takes));
        // Rows share the ledger path, so a leftover entry would break the count of one below.
        // Removing a file that is not there is no error, which covers the first row.
        std::filesystem::remove(LedgerPath());
        // Written anew for each row, since the row before has replaced it with the new content.
        const std::string target = OldTarget();
        FakeFieldNumbering numbering = Numbering(row.takes);

        EXPECT_EQ(ZiverFileExport::WritePrepared(numbering, Tamsel::Paths::Selection(target, true), ExportBytes(NewContent), "series"),
            PublicationState::Published);

        EXPECT_EQ(TempFolder::Read(target), NewContent);
        EXPECT_EQ(StagedFiles(), 0u);
        // The order matters as much as the calls: the reservation falls between lock and finish,
        // and an export without numbers still locks and finishes.
        EXPECT_EQ(numbering.calls, row.calls);
        EXPECT_EQ(numbering.stagedSizeAtReservation, row.stagedSize);
        const Ledger ledger = ReadOwnLedger();
        // The row without numbers expects an empty ledger, so the loop below has nothing to check
        // for it.
        ASSERT_EQ(ledger.size(), row.stagedSize ? 1u : 0u);
        for (const auto& [staged, entry] : ledger) {
            EXPECT_TRUE(numbering.reservedUnderLock);
            EXPECT_EQ(entry.target, target);
            EXPECT_EQ(entry.sha256, Orvane::Core::ValueRules::Hash(NewContent));
            // This is the last argument given to WritePrepared, carried into the ledger unchanged.
            EXPECT_EQ(entry.outputKind, "series");
            EXPECT_TRUE(entry.settled);
            EXPECT_FALSE(entry.returned);
            // The ledger key is the staged file's path, and the rename has moved that file onto
            // the target.
            EXPECT_FALSE(std::filesystem::exists(staged));
        }
    }
}

// Failing at successive steps shows where each kind reserves. At "private.pre-replace" an export
// with codes has already reserved and must give the numbers back, while one with counters has
// reserved nothing and leaves no entry. From "private.replace-enter" on, both have reserved, and
// neither may be returned, because the file might exist.
TEST_F(FileExportWrite, AFileThatDoesNotComeToExistReturnsItsNumbers)
{
    struct Row {
        Takes takes;
        const char* failingStep;
        bool reserved;
        bool uncertain; // the rename's outcome is unknown: the reservation stays open
        std::size_t stagedBytes;
    };
    const Row rows[] = {
        {Takes::Codes, "private.stage-created", true, false, 0},
        {Takes::Codes, "private.pre-replace", true, false, NewContent.size()},
        {Takes::Counters, "private.pre-replace", false, false, 0},
        {Takes::Codes, "private.replace-enter", true, true, NewContent.size()},
        {Takes::Counters, "private.replace-enter", true, true, NewContent.size()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(Name(row.takes)) + " at " + row.failingStep);
        // Staged files remain after a failed row, so the whole folder goes; otherwise StagedFiles
        // would add up over the rows.
        std::filesystem::remove_all(folder.Path("export"));
        std::filesystem::remove(LedgerPath());
        const std::string target = OldTarget();
        FakeFieldNumbering numbering = Numbering(row.takes);
        FailAt(row.failingStep);

        // The uncertain rows need the exception's state, not just its type, hence the explicit
        // try. The other rows expect the probe's own IoError to come through.
        if (row.uncertain) {
            try {
                ZiverFileExport::Publish(numbering, target, ExportBytes(NewContent));
                ADD_FAILURE() << "published";
            } catch (const Tamsel::PublicationException& failure) {
                EXPECT_EQ(failure.State(), PublicationState::Uncertain);
            }
        } else {
            EXPECT_THROW(ZiverFileExport::Publish(numbering, target, ExportBytes(NewContent)), Orvane::Platform::IoError);
        }

        EXPECT_EQ(TempFolder::Read(target), OldContent);
        const Ledger ledger = ReadOwnLedger();
        ASSERT_EQ(ledger.size(), row.reserved ? 1u : 0u);
        for (const auto& [staged, entry] : ledger) {
            // Exactly one of the two holds for a reserved row: the numbers are returned, or the
            // outcome is unknown and the entry stays open, neither returned nor settled.
            EXPECT_EQ(entry.returned, !row.uncertain);
            EXPECT_FALSE(entry.settled);
            // The staged bytes stay beside a reservation, whether it was returned or is still open.
            EXPECT_EQ(std::filesystem::file_size(staged), row.stagedBytes);
        }
        EXPECT_EQ(StagedFiles(), row.reserved ? 1u : 0u);
        const bool cancelled = std::find(numbering.calls.begin(), numbering.calls.end(), "cancel") != numbering.calls.end();
        // Of the five rows only the first two expect a cancel: the third has counters and no
        // reservation, and the last two are uncertain.
        EXPECT_EQ(cancelled, !row.uncertain && row.takes == Takes::Codes);
    }
}

TEST_F(FileExportWrite, CountersTakenByAnotherPrintStopTheExportWithTheOldFileInPlace)
{
    for (const Takes takes : {Takes::Codes, Takes::Counters}) {
        SCOPED_TRACE(Name(takes));
        const std::string target = OldTarget();
        // With countersTaken the fake refuses the reservation itself, so this failure comes from
        // the numbering and not from the file system.
        FakeFieldNumbering numbering = Numbering(takes, {.countersTaken = true});

        EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] {
            ZiverFileExport::WritePrepared(numbering, Tamsel::Paths::Selection(target, true), ExportBytes(NewContent));
        }),
            "Номера счётчика заняты другой печатью. Повторите печать");

        EXPECT_EQ(TempFolder::Read(target), OldContent);
        EXPECT_EQ(StagedFiles(), 0u);
        // A refused reservation leaves no entry, which is why this loop needs no clearing of the
        // ledger between rounds.
        EXPECT_TRUE(ReadOwnLedger().empty());
        const std::vector<std::string> codes {"lock", "reserve", "cancel", "unlock"};
        const std::vector<std::string> counters {"lock", "reserve", "unlock"};
        // With codes a cancel follows even a refused reservation; with counters alone there is
        // none. The lock is released in both cases.
        EXPECT_EQ(numbering.calls, takes == Takes::Codes ? codes : counters);
    }
}

TEST_F(FileExportWrite, AFileAboveSixtyFourMebibytesIsRefusedBeforeAnyReservation)
{
    const std::string target = OldTarget();
    std::vector<unsigned char> bytes(ZiverFileExport::ByteLimit + 1, 'x');
    FakeFieldNumbering refused = Numbering(Takes::Counters);
    EXPECT_EQ(TestSupport::CodeOf([&] { ZiverFileExport::Publish(refused, target, bytes); }), "OUTPUT_LIMIT");
    // Not even the lock is taken, so the size is checked before the numbering is touched at all.
    EXPECT_TRUE(refused.calls.empty());
    EXPECT_EQ(TempFolder::Read(target), OldContent);

    // Dropping one byte leaves exactly ByteLimit bytes, which must still be accepted: the limit is
    // inclusive.
    bytes.pop_back();
    FakeFieldNumbering accepted = Numbering(Takes::Counters);
    EXPECT_EQ(ZiverFileExport::Publish(accepted, target, bytes), PublicationState::Published);
    EXPECT_EQ(std::filesystem::file_size(target), bytes.size());
}

// The file is already in place when settling fails, so the numbers can be neither returned nor
// counted as settled. The export reports Uncertain and leaves the entry open, whichever way the
// settlement fails, and a later FinishAccounting closes it without the file's bytes.
TEST_F(FileExportWrite, ASettlementThatFailsLeavesTheWrittenExportUncertainUntilItSucceeds)
{
    for (const Settlement settlement :
        {Settlement::Refuses, Settlement::FailsWithIo, Settlement::FailsWithData, Settlement::FailsWithCode}) {
        SCOPED_TRACE(static_cast<int>(settlement));
        std::filesystem::remove(LedgerPath());
        const std::string target = OldTarget();
        FakeFieldNumbering numbering = Numbering(Takes::Codes, {.settlement = settlement});

        EXPECT_EQ(ZiverFileExport::Publish(numbering, target, ExportBytes(NewContent)), PublicationState::Uncertain);
        EXPECT_EQ(TempFolder::Read(target), NewContent);
        ASSERT_EQ(ReadOwnLedger().size(), 1u);
        // The ledger is read afresh in each expression and the flag is taken before that temporary
        // dies; an iterator kept from it would dangle.
        EXPECT_FALSE(ReadOwnLedger().begin()->second.settled);
        EXPECT_FALSE(ReadOwnLedger().begin()->second.returned);

        // The same fake is switched over rather than rebuilt, so the retry settles the reservation
        // made by the failed attempt.
        numbering.SettleFromNowOn(Settlement::Settles);
        EXPECT_EQ(ZiverFileExport::FinishAccounting(numbering), PublicationState::Published);
        EXPECT_TRUE(ReadOwnLedger().begin()->second.settled);
    }
}

TEST_F(FileExportWrite, NoPathChosenMeansNoBytesAndNoNumbers)
{
    const std::string target = OldTarget();
    FakeFieldNumbering numbering = Numbering(Takes::Codes);
    // Counts the calls of produce: none when the path chooser returns nothing, exactly one when it
    // returns a selection.
    int produced = 0;
    const auto produce = [&] {
        ++produced;
        return ExportBytes(NewContent);
    };

    EXPECT_EQ(ZiverFileExport::Write(numbering, [] { return std::optional<Tamsel::Paths::Selection>(); }, produce),
        PublicationState::NotPublished);
    EXPECT_EQ(produced, 0);
    EXPECT_TRUE(numbering.calls.empty());

    EXPECT_EQ(ZiverFileExport::Write(numbering, [&] { return std::optional(Tamsel::Paths::Selection(target, true)); }, produce),
        PublicationState::Published);
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(TempFolder::Read(target), NewContent);
}

TEST_F(FileExportWrite, APathThatNoLongerHoldsFailsBeforeAnythingIsReserved)
{
    const std::string target = OldTarget();
    FakeFieldNumbering numbering = Numbering(Takes::Codes);
    EXPECT_EQ(TestSupport::CodeOf([&] {
        ZiverFileExport::WritePrepared(numbering, Tamsel::Paths::Selection(target, false), ExportBytes(NewContent));
    }),
        "FILE_CAPABILITY")
        << "chosen for reading";

    const std::string elsewhere = folder.Folder("elsewhere");
    const std::string chosen = folder.Write("moved/label.png", OldContent);
    // The selection must be made while "moved" is still a real folder. Only then is the folder
    // renamed away and a link of the same name put in its place, so the path reads the same but
    // leads to another folder.
    const Tamsel::Paths::Selection selection(chosen, true);
    std::filesystem::rename(folder.Path("moved"), folder.Path("moved-away"));
    folder.Link("moved", elsewhere);
    // Any failure code will do here; the test does not fix which one is given.
    EXPECT_NE(TestSupport::CodeOf([&] { ZiverFileExport::WritePrepared(numbering, selection, ExportBytes(NewContent)); }),
        "none")
        << "its folder became a link";

    // One fake serves both attempts, so the empty list covers the wrong kind of selection and the
    // swapped folder together.
    EXPECT_TRUE(numbering.calls.empty());
    EXPECT_EQ(TempFolder::Read(target), OldContent);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("elsewhere/label.png")));
}

// The big-endian number of four bytes at the offset.
std::uint32_t Word(const std::vector<unsigned char>& bytes, std::size_t at)
{
    // Each byte is widened to unsigned before shifting, so a high first byte cannot reach a sign
    // bit, and at() throws when the data is too short. The bytes 00 00 04 9D give 4 * 256 + 157 =
    // 1181.
    return (std::uint32_t(bytes.at(at)) << 24) | (std::uint32_t(bytes.at(at + 1)) << 16)
        | (std::uint32_t(bytes.at(at + 2)) << 8) | std::uint32_t(bytes.at(at + 3));
}

TEST_F(FileExportWrite, EveryFileKindOfTheLabelAndOfOneBarcodeIsWrittenWholeWithItsNumbers)
{
    Json code = Code128(1, 10, 10);
    // The barcode and the text below refer to the counter by its name in braces, so both depend on
    // the same number.
    code["barcodeValue"] = "{Номер}";
    const Json counter
        = {{"id", ExportCounterId}, {"name", "Номер"}, {"kind", "counter"}, {"start", 1}, {"step", 1}, {"digits", 6}};
    const DocumentPtr label = Shared(Label({code, Text(2, "Номер", "№ {Номер}", 10, 40, 40, 8)}, Json::array({counter})));
    struct Kind {
        const char* format;
        std::string magic;
    };
    const Kind kinds[] = {{"png", "\x89PNG"}, {"jpeg", "\xFF\xD8\xFF"}, {"svg", "<svg"}, {"pdf", "%PDF"}};
    Tamsel::TextShaper shaper;
    // No old file is written in this test, so the folder has to be made here. The first pass
    // creates each target and the second, for the barcode alone, replaces it.
    folder.Folder("export");
    // A PDF is staged in the private data root's temporary folder.
    std::filesystem::create_directories(Tamsel::Paths::CustomerRoot());
    for (const bool oneBarcode : {false, true}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.format) + (oneBarcode ? " of the barcode" : " of the label"));
            std::filesystem::remove(LedgerPath());
            FakeFieldNumbering numbering = Numbering(Takes::Counters);
            const DocumentPtr prepared = ZiverFileExport::Prepare(
                label, oneBarcode ? std::optional(Guid(1)) : std::nullopt, numbering, &shaper);
            // The scene is built from the prepared document, not from the label, since that is
            // where Prepare has put the outcome for the chosen part.
            const std::unique_ptr<Tamsel::Scene> scene = Tamsel::SceneBuilder::BuildForPrint(prepared, &shaper);
            const std::vector<unsigned char> bytes = Tamsel::OutputFormats::Bytes(*scene, kind.format, 300);
            const std::string target = folder.Path(std::string("export/label.") + kind.format);

            ASSERT_EQ(ZiverFileExport::Publish(numbering, target, bytes), PublicationState::Published);

            const std::string written = TempFolder::Read(target);
            // Compared inside EXPECT_TRUE, so a mismatch does not print whole binary files.
            EXPECT_TRUE(written == std::string(bytes.begin(), bytes.end()));
            EXPECT_TRUE(written.starts_with(kind.magic));
            ASSERT_EQ(ReadOwnLedger().size(), 1u);
            EXPECT_TRUE(ReadOwnLedger().begin()->second.settled);
            const Json& size = (*prepared)["ziver"];
            // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and
            // 4-byte type, so width and height stand at offsets 16 and 20. At 300 dots per inch
            // the 100 mm label is 100 / 25.4 * 300 = 1181.1 pixels wide; one pixel of tolerance
            // allows for rounding.
            if (std::string_view(kind.format) == "png") {
                // The picture is as large as the document it renders: the label, or the barcode alone.
                EXPECT_NEAR(Word(bytes, 16), size["widthMM"].get<double>() / 25.4 * 300, 1.0);
                EXPECT_NEAR(Word(bytes, 20), size["heightMM"].get<double>() / 25.4 * 300, 1.0);
                EXPECT_EQ(size["widthMM"] == 100, !oneBarcode);
            }
        }
    }
}

}
