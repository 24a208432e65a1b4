// The store of print runs: the file exactly as written, reading a folder with damaged, linked,
// misnamed and oversized files, offering, pruning and forgetting printed codes.
#include "PrintRunTestSupport.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/runs/PrintJobStore.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "support/ChildProcess.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <vector>

namespace {

using namespace PrintRunTests;
using Tamsel::OffsetDateTime;
using Tamsel::PrintJobStore;
using TestSupport::MessageOf;
using TestSupport::ChildProcess::Paused;

// Each test gets its own temporary folder. The run folder inside it is not created here, which
// lets tests check what happens before the first save.
class PrintJobStoreTest : public testing::Test {
protected:
    std::string Folder() const { return folder.Path("print-jobs"); }
    // The run's file as JSON, opened through the vault when it is sealed.
    Json Written(const std::string& id) const
    {
        // This string owns the bytes that the span below only points at, so it has to live until
        // Open has returned.
        const std::string stored = TempFolder::Read(store.FileOf(id));
        const auto bytes = std::span(reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
        const std::vector<unsigned char> opened = Tamsel::HonestCodeVault::Open(bytes, id);
        return Json::parse(opened.begin(), opened.end());
    }

    // A run created `minutes` after a fixed moment, so that the order of creation is known.
    static PrintJob At(PrintJob run, int minutes)
    {
        // The run is taken by value, so the caller's copy keeps its own time. Negative minutes
        // work too: the pruning test uses -100 to get a run older than all the others.
        run.Created = OffsetDateTime::Parse("2026-12-14T10:00:00.0000000+03:00");
        run.Created.instant += std::chrono::minutes(minutes);
        return run;
    }

    // Keeps the order of the runs, so comparing its result checks the sorting as well as the
    // selection.
    static std::vector<std::string> Ids(const std::vector<PrintJob>& runs)
    {
        std::vector<std::string> ids;
        for (const PrintJob& run : runs) {
            ids.push_back(run.Id);
        }
        return ids;
    }

    // Must be declared before the store, whose initializer calls folder.Path. Members are
    // destroyed in reverse, so the store also goes before the folder does.
    TempFolder folder;
    PrintJobStore store {folder.Path("print-jobs")};
};

// Holds a run's lock in a child process until the child is let go.
Paused::Action HoldingRun(const PrintJobStore& store, const std::string& id)
{
    // The id is copied because the action is used after this function returns, when a string made
    // from a literal such as "done0" may be gone. The store is held by reference and must outlive
    // the child's holder.
    return [&store, id](const std::function<void()>& pause) {
        store.Hold(id);
        pause();
    };
}

}

TEST_F(PrintJobStoreTest, PathsOfARun)
{
    EXPECT_EQ(store.FileOf("abc"), Folder() + "/job-abc.json");
    EXPECT_EQ(store.LockOf("abc"), Folder() + "/job-abc.lock");
}

TEST_F(PrintJobStoreTest, ADoneRunIsWrittenCompactlyWithoutItsCodes)
{
    PrintJob run = StoppedRun(3, 3);
    run.Id = "run1";
    run.State = "done";
    run.Created = OffsetDateTime::Parse("2026-12-14T17:31:01.1234567+03:00");
    // Save takes a run it may change: for a finished run it clears Codes and sets CodesRemoved in
    // the caller's object, not only in the file.
    store.Save(run);
    EXPECT_TRUE(run.Codes.empty() && run.CodesRemoved) << "the caller's run loses its codes as well";

    const std::string text = TempFolder::Read(store.FileOf("run1"));
    // The raw text fixes the order of the fields, the nulls for an absent batch and the seven
    // decimals of the time, which a comparison of parsed JSON would not notice.
    const std::string head = R"({"version":1,"id":"run1","title":"","created":"2026-12-14T17:31:01.1234567+03:00",)"
                             R"("queue":"Zebra_ZD421","total":3,"sent":3,"inFlightFirst":null,"inFlightLast":null,)"
                             R"("state":"done","firstNumbers":{"44444444-4444-4444-8444-444444444444":100},"reserved":false,)"
                             R"("codesRemoved":true,"document":)";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_TRUE(text.ends_with(R"(,"codes":{}})")) << text.substr(text.size() - 40);
    // Comparing the whole text also rules out spaces between fields and a line break at the end.
    EXPECT_EQ(text, head + Orvane::Core::CompactText(*run.Document) + R"(,"codes":{}})");
}

TEST_F(PrintJobStoreTest, ARunWithCodesIsWrittenSealedAndPlainOrSealedFilesLoad)
{
    PrintJob coded = StoppedRun(5, 3);
    store.Save(coded);
    const std::string sealed = TempFolder::Read(store.FileOf(coded.Id));
    EXPECT_TRUE(Tamsel::HonestCodeVault::SealedFile(store.FileOf(coded.Id)));
    // Label 5 is looked for because only 3 of 5 are sent. Codes 1 to 3 are cut down to store keys
    // anyway, so their absence would say nothing about sealing.
    EXPECT_EQ(sealed.find(Code(5)), std::string::npos) << "no code in clear";
    PrintJob plain = PlainRun("plain");
    store.Save(plain);
    EXPECT_FALSE(Tamsel::HonestCodeVault::SealedFile(store.FileOf("plain")));

    // A run written before runs were sealed still loads, codes and all.
    folder.Write("print-jobs/job-older.json", [&] {
        Json older = Written(coded.Id);
        // The id inside has to match the name job-older.json, or loading would report the file
        // instead of returning the run.
        older["id"] = "older";
        return Orvane::Core::CompactText(older);
    }());
    // A sealed file changed on disk is a problem of its own and stays as it is.
    std::string damaged = sealed;
    // Flips a single bit in the middle and leaves the length as it was, so the damage can't be
    // noticed by size.
    damaged[damaged.size() / 2] ^= 0x01;
    const std::string damagedFile = folder.Write("print-jobs/job-damaged.json", damaged);

    const auto loaded = store.Load();
    std::map<std::string, std::string> codes;
    for (const PrintJob& run : loaded.runs) {
        // Index 4 is label 5, still unprinted and therefore expected back in full. The map sorts
        // by id, which makes the order of loading irrelevant here.
        codes[run.Id] = run.Codes.empty() ? "" : run.Codes.at(CodeId)[4];
    }
    EXPECT_EQ(codes, (std::map<std::string, std::string> {{coded.Id, Code(5)}, {"older", Code(5)}, {"plain", ""}}));
    EXPECT_EQ(loaded.problems, (std::vector<std::string> {"job-damaged.json: Не удалось открыть файл кодов: " + damagedFile
        + ". Он повреждён или зашифрован другим ключом. Файл сохранён без изменений. Откройте его на устройстве с исходным ключом или обратитесь в поддержку."}));
    EXPECT_EQ(TempFolder::Read(damagedFile), damaged);
}

TEST_F(PrintJobStoreTest, AStoppedRunKeepsOnlyTheStoreKeysOfItsPrintedCodes)
{
    PrintJob run = StoppedRun(5, 3);
    store.Save(run);
    const Json codes = Written(run.Id)["codes"][CodeId];
    // With Sent at 3, places 1 to 3 hold keys, while 4 and 5 keep the full codes that are still
    // needed for printing.
    EXPECT_EQ(codes, Json::array({KeyOf(1), KeyOf(2), KeyOf(3), Code(4), Code(5)}));
    EXPECT_EQ(run.Codes[CodeId][0], Code(1)) << "the run in memory keeps its codes";
    EXPECT_FALSE(Written(run.Id)["codesRemoved"].get<bool>());

    const PrintJob back = store.Load().runs.at(0);
    EXPECT_EQ(back.Codes.at(CodeId)[3], Code(4));
    EXPECT_EQ(back.ToJson()["document"], *run.Document);
}

// A printed code without a store key is written as null; read back, it must not make the whole
// run unreadable, and a run resumed and saved again must keep the keys it already had.
TEST_F(PrintJobStoreTest, PrintedCodesWithoutKeysAndKeptKeysSurviveAResumedSave)
{
    PrintJob run = StoppedRun(5, 2);
    // No store key can be made from this text, and label 2 counts as printed because Sent is 2.
    run.Codes[CodeId][1] = "not a GS1 code";
    store.Save(run);
    EXPECT_EQ(Written(run.Id)["codes"][CodeId][1], nullptr);

    auto loaded = store.Load();
    ASSERT_TRUE(loaded.problems.empty()) << loaded.problems[0];
    PrintJob resumed = loaded.runs.at(0);
    EXPECT_EQ(resumed.Codes.at(CodeId)[0], KeyOf(1));
    // The null comes back as an empty string, so the list keeps its length and label 3 stays at
    // index 2.
    EXPECT_EQ(resumed.Codes.at(CodeId)[1], "");
    // Moving Sent from 2 to 4 makes the next save pass over places 1 and 2 again, which already
    // hold a key and an empty string. The key must stay, the empty string must become null once
    // more, and codes 3 and 4 turn into keys.
    resumed.Sent = 4;
    store.Save(resumed);
    EXPECT_EQ(Written(run.Id)["codes"][CodeId], Json::array({KeyOf(1), nullptr, KeyOf(3), KeyOf(4), Code(5)}));
}

TEST_F(PrintJobStoreTest, APrintedPackCodeIsKeptByItsKey)
{
    PrintJob run = StoppedRun(5, 2);
    // 14 digits, then the seven characters ABC!def, then eight more. The key joins the first two
    // parts with a slash and drops the last eight characters.
    run.Codes[CodeId][0] = "04607004650642ABC!def12345678";
    store.Save(run);
    EXPECT_EQ(Written(run.Id)["codes"][CodeId][0], "04607004650642/ABC!def");
}

TEST_F(PrintJobStoreTest, AnInvalidRunIsNotWritten)
{
    PrintJob run = StoppedRun();
    // An empty queue is enough to fail validation, which has to run before anything is created on
    // disk.
    run.Queue = "";
    EXPECT_EQ(MessageOf<Tamsel::InvalidDataError>([&] { store.Save(run); }), "неверные значения: состояние");
    EXPECT_FALSE(std::filesystem::exists(Folder())) << "not even the folder";
}

TEST_F(PrintJobStoreTest, ARunIsResumedExactlyWhereItStopped)
{
    PrintJob run = StoppedRun(12, 7);
    // The batch under way starts right after the 7 labels sent and runs to the last of the 12.
    run.InFlightFirst = 8;
    run.InFlightLast = 12;
    run.Reserved = true;
    run.Title = "Партия";
    store.Save(run);
    const auto offered = store.Offer();
    ASSERT_EQ(offered.runs.size(), 1u);
    const PrintJob& back = offered.runs[0];
    EXPECT_EQ(back.Id, run.Id);
    EXPECT_EQ(back.Created, run.Created);
    EXPECT_EQ(back.Sent, 7);
    EXPECT_EQ(back.InFlightFirst, 8);
    EXPECT_EQ(back.InFlightLast, 12);
    EXPECT_TRUE(back.Reserved);
    EXPECT_EQ(back.Title, "Партия");
    // Only the unprinted codes can be equal on both sides, since the first seven are stored as
    // keys.
    EXPECT_EQ(back.CodesOf(7, 12), run.CodesOf(7, 12));
    EXPECT_EQ(Orvane::Core::CompactText(*back.Ziver(7)), Orvane::Core::CompactText(*run.Ziver(7)));
    // The counter starts at 100 and moves by 2, so label 8 has 100 + 7 × 2 = 114.
    EXPECT_EQ(back.Numbers(8), "«Номер» 114");
}

TEST_F(PrintJobStoreTest, LoadingReportsEachBadFileAndReadsTheOthersNewestFirst)
{
    EXPECT_TRUE(store.Load().runs.empty()) << "no folder, no runs";
    PrintJob older = At(PlainRun("older"), 0);
    PrintJob newer = At(PlainRun("newer"), 5);
    PrintJob abd = At(PlainRun("abd"), 1);
    PrintJob upper = At(PlainRun("abc"), 2);
    for (PrintJob* run : {&older, &newer, &abd, &upper}) {
        store.Save(*run);
    }
    // This rename has to come first: it frees the name job-abc.json, which the next line gives to
    // run abd. The two names differ from each other only in case, so the test needs a file system
    // that tells them apart.
    std::filesystem::rename(store.FileOf("abc"), Folder() + "/JOB-abc.json");
    std::filesystem::rename(store.FileOf("abd"), store.FileOf("abc"));
    folder.Write("print-jobs/job-damaged.json", R"({"version":1,"id":)");
    folder.Write("print-jobs/job-array.json", "[1,2]");
    folder.Write("print-jobs/job-twice.json", R"({"version":1,"version":1})");
    folder.Write("print-jobs/job-old.json", R"({"version":0,"document":{},"firstNumbers":{}})");
    // Has no job name, so it is passed over without a report and isn't among the seven problems
    // below.
    folder.Write("print-jobs/notes.txt", "not a run");
    // The link's target is a readable run, so the refusal comes from the link and not from damaged
    // content.
    folder.Write("elsewhere.json", TempFolder::Read(store.FileOf("older")));
    folder.Link("print-jobs/job-linked.json", folder.Path("elsewhere.json"));

    const auto loaded = store.Load();
    // Created at minutes 5 and 0. The runs abd and abc are intact but sit under wrong names, so
    // they are reported instead of loaded.
    EXPECT_EQ(Ids(loaded.runs), (std::vector<std::string> {"newer", "older"}));
    std::vector<std::string> problems = loaded.problems;
    // The order in which a folder is listed is not fixed. After sorting by bytes, the upper-case
    // JOB comes before every lower-case job.
    std::sort(problems.begin(), problems.end());
    ASSERT_EQ(problems.size(), 7u);
    EXPECT_EQ(problems[0], "JOB-abc.json: имя файла не совпадает с заданием abc");
    EXPECT_EQ(problems[1], "job-abc.json: имя файла не совпадает с заданием abd");
    EXPECT_EQ(problems[2], "job-array.json: не объект");
    EXPECT_TRUE(problems[3].starts_with("job-damaged.json: ")) << problems[3];
    EXPECT_EQ(problems[4], "job-linked.json: SYMLINK_REFUSED: ");
    EXPECT_EQ(problems[5], "job-old.json: неизвестный формат");
    EXPECT_EQ(problems[6], "job-twice.json: неизвестный формат");
}

TEST_F(PrintJobStoreTest, RunsCreatedAtTheSameMomentKeepTheirOrder)
{
    for (const char* id : {"a", "b", "c"}) {
        PrintJob run = At(PlainRun(id), 0);
        store.Save(run);
    }
    PrintJob later = At(PlainRun("d"), 1);
    store.Save(later);
    // Only d is a minute later and moves to the front; a, b and c have equal times and must not be
    // shuffled.
    EXPECT_EQ(Ids(store.Load().runs), (std::vector<std::string> {"d", "a", "b", "c"}));
}

TEST_F(PrintJobStoreTest, AFileOfExactlyEightyMebibytesIsReadAndOneByteMoreIsNot)
{
    PrintJob run = PlainRun("big");
    store.Save(run);
    const std::string text = TempFolder::Read(store.FileOf("big"));
    // Trailing white space is still JSON: the same run, padded to the limit.
    folder.Write("print-jobs/job-big.json", text + std::string(PrintJobStore::FileLimit - text.size(), ' '));
    // Text and padding together come to exactly FileLimit, so the limit itself is still allowed.
    EXPECT_EQ(Ids(store.Load().runs), (std::vector<std::string> {"big"}));
    folder.Write("print-jobs/job-big.json", text + std::string(PrintJobStore::FileLimit - text.size() + 1, ' '));
    const auto loaded = store.Load();
    EXPECT_TRUE(loaded.runs.empty());
    EXPECT_EQ(loaded.problems, (std::vector<std::string> {"job-big.json: слишком большой файл"}));
}

TEST_F(PrintJobStoreTest, ARunWhoseFileWouldPassEightyMebibytesIsNotSaved)
{
    PrintJob run = PlainRun("big");
    store.Save(run);
    const std::size_t plain = TempFolder::Read(store.FileOf("big")).size();
    // Each t takes one byte in the JSON, so a title of FileLimit - plain letters fills the file to
    // the last byte. This relies on PlainRun having an empty title, whose bytes would otherwise be
    // counted twice.
    run.Title = std::string(PrintJobStore::FileLimit - plain, 't');
    store.Save(run);
    EXPECT_EQ(std::filesystem::file_size(store.FileOf("big")), static_cast<std::uintmax_t>(PrintJobStore::FileLimit));
    run.Title += "t";
    EXPECT_EQ(TestSupport::CodeOf([&] { store.Save(run); }), "OUTPUT_LIMIT");
    // The refused save must leave the earlier file in place, still at exactly the limit.
    EXPECT_EQ(std::filesystem::file_size(store.FileOf("big")), static_cast<std::uintmax_t>(PrintJobStore::FileLimit));
}

TEST_F(PrintJobStoreTest, SavingThroughALinkedFolderIsRefused)
{
    folder.Folder("real");
    // The link stands where the store expects its own folder, so a save that followed it would
    // write into "real".
    folder.Link("print-jobs", folder.Path("real"));
    PrintJob run = PlainRun("linked");
    EXPECT_EQ(TestSupport::CodeOf([&] { store.Save(run); }), "SYMLINK_REFUSED");
    // Nothing at all may get through the link, not even a lock or a staging file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path("real")));
}

TEST_F(PrintJobStoreTest, OfferingLeavesOutFinishedRunsAndRunsAnotherProcessHolds)
{
    PrintJob stopped = At(StoppedRun(5, 2), 0);
    PrintJob running = At(StoppedRun(5, 0), 1);
    running.State = "running";
    PrintJob allSent = At(StoppedRun(5, 5), 2);
    // Still marked as running, but with 5 of 5 sent there is nothing left to offer.
    allSent.State = "running";
    PrintJob closed = At(StoppedRun(5, 1), 3);
    closed.State = "closed";
    PrintJob heldElsewhere = At(StoppedRun(5, 1), 4);
    PrintJob heldHere = At(StoppedRun(5, 1), 5);
    for (PrintJob* run : {&stopped, &running, &allSent, &closed, &heldElsewhere, &heldHere}) {
        store.Save(*run);
    }
    store.Hold(heldHere.Id);
    Paused holder(HoldingRun(store, heldElsewhere.Id));
    ASSERT_TRUE(holder.WaitUntilReached());
    // Newest first, by minutes 5, 1 and 0. A lock held by this store doesn't hide a run; one held
    // by another process does.
    EXPECT_EQ(Ids(store.Offer().runs), (std::vector<std::string> {heldHere.Id, running.Id, stopped.Id}));
    EXPECT_EQ(holder.Finish(), TestSupport::ChildProcess::Succeeded);
    // The fourth is the run the child has just let go. The closed run and the fully sent one stay
    // out.
    EXPECT_EQ(store.Offer().runs.size(), 4u);
    store.Drop(heldHere.Id);
}

TEST_F(PrintJobStoreTest, HoldingIsOncePerRunAndHoldPhysicalNeedsAFreeLockFile)
{
    store.Hold("run1");
    // A second Hold on the same run must return quietly instead of running into the store's own
    // lock.
    store.Hold("run1");
    // HoldPhysical gives no such allowance: it fails on a lock file that is already held, even by
    // this same store.
    EXPECT_EQ(TestSupport::MessageOf<Orvane::Platform::IoError>([&] { store.HoldPhysical("run1"); }).empty(), false);
    store.Drop("run1");
    // Dropping a run that is no longer held does nothing. After both calls the lock must be free,
    // or the HoldPhysical below would throw.
    store.Drop("run1");
    {
        // The returned handle owns the lock, so the end of this block is what releases it and
        // removes the file.
        const auto physical = store.HoldPhysical("run1");
        EXPECT_TRUE(Orvane::Platform::LockFile::HeldByAnother(store.LockOf("run1")));
        EXPECT_FALSE(MessageOf<Orvane::Platform::IoError>([&] { store.HoldPhysical("run1"); }).empty());
    }
    EXPECT_FALSE(std::filesystem::exists(store.LockOf("run1"))) << "removed as the handle closes";
}

TEST_F(PrintJobStoreTest, PruningDropsCodesAndKeepsTheFiftyNewestFinishedRuns)
{
    std::vector<std::string> ids;
    // These 59 and the coded run below make 60 finished runs. With 50 kept, the ten oldest go, n =
    // 0 to 9.
    for (int n = 0; n < 59; ++n) {
        PrintJob run = At(PlainRun("done" + std::to_string(n)), n);
        run.State = "done";
        run.Sent = 1;
        store.Save(run);
        ids.push_back(run.Id);
    }
    // Older than every finished run, so it would be the first to go if pruning looked at age
    // alone.
    PrintJob oldUnfinished = At(StoppedRun(5, 1), -100);
    store.Save(oldUnfinished);
    // The sixtieth finished run, the newest, still with its codes, as a crash before a save could leave it.
    PrintJob coded = At(StoppedRun(5, 5), 100);
    coded.State = "done";
    Json codedFile = coded.ToJson();
    // Written directly, because Save would strip the codes of a finished run before they reached
    // the disk.
    folder.Write("print-jobs/job-" + coded.Id + ".json", Orvane::Core::CompactText(codedFile));
    // Two of the oldest ten are held by another process: their files go, their lock files stay.
    Paused holder0(HoldingRun(store, "done0"));
    ASSERT_TRUE(holder0.WaitUntilReached());
    Paused holder1(HoldingRun(store, "done1"));
    ASSERT_TRUE(holder1.WaitUntilReached());
    // A lock file that nobody holds, left beside a run that is due to go, must be removed together
    // with it.
    folder.Write("print-jobs/job-done2.lock", "");

    store.Prune();

    for (int n = 0; n < 59; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(std::filesystem::exists(store.FileOf(ids[static_cast<std::size_t>(n)])), n >= 10) << "the 10 oldest go";
    }
    EXPECT_TRUE(std::filesystem::exists(store.FileOf(oldUnfinished.Id))) << "unfinished runs are never pruned";
    EXPECT_TRUE(std::filesystem::exists(store.LockOf("done0")));
    EXPECT_TRUE(std::filesystem::exists(store.LockOf("done1")));
    EXPECT_FALSE(std::filesystem::exists(store.LockOf("done2")));
    const Json prunedCoded = Written(coded.Id);
    EXPECT_EQ(prunedCoded["codes"], Json::object());
    EXPECT_TRUE(prunedCoded["codesRemoved"].get<bool>());
    // The later child holds the earlier one's pipe too: it must end first for the earlier to hear its end.
    EXPECT_EQ(holder1.Finish(), TestSupport::ChildProcess::Succeeded);
    EXPECT_EQ(holder0.Finish(), TestSupport::ChildProcess::Succeeded);
}

TEST_F(PrintJobStoreTest, AFinishedRunHeldElsewhereKeepsItsCodesUntilALaterPrune)
{
    PrintJob coded = StoppedRun(5, 5);
    coded.State = "closed";
    // Save is bypassed here too, so that the closed run still has its codes when Prune meets it.
    folder.Write("print-jobs/job-" + coded.Id + ".json", Orvane::Core::CompactText(coded.ToJson()));
    {
        Paused holder(HoldingRun(store, coded.Id));
        ASSERT_TRUE(holder.WaitUntilReached());
        store.Prune();
        // Stripping codes means rewriting the file, which is not done while another process holds
        // the run. Removing a run past the fifty is different: done0 and done1 above go although
        // they are held.
        EXPECT_EQ(Written(coded.Id)["codes"][CodeId].size(), 5u);
        EXPECT_EQ(holder.Finish(), TestSupport::ChildProcess::Succeeded);
    }
    store.Prune();
    EXPECT_EQ(Written(coded.Id)["codes"], Json::object());
}

TEST_F(PrintJobStoreTest, ForgettingPrintedCodesRewritesOnlyTheRunsThatHoldThem)
{
    PrintJob first = StoppedRun(5, 1);
    PrintJob second = StoppedRun(5, 0);
    for (int n = 0; n < 5; ++n) {
        // Codes 10 to 14 share nothing with the first run's 1 to 5, so neither of the forgotten
        // codes is found in this run.
        second.Codes[CodeId][static_cast<std::size_t>(n)] = Code(10 + n);
    }
    store.Save(first);
    store.Save(second);
    const std::string secondBefore = TempFolder::Read(store.FileOf(second.Id));

    // An empty map must be accepted and change nothing.
    store.ForgetPrinted({});
    store.ForgetPrinted({{Code(2), KeyOf(2)}, {Code(4), KeyOf(4)}});

    // Place 1 is a key because Sent is 1; places 2 and 4 are keys because they were named. Code 4
    // is replaced although it lies beyond Sent, and 3 and 5 stay whole.
    EXPECT_EQ(Written(first.Id)["codes"][CodeId], Json::array({KeyOf(1), KeyOf(2), Code(3), KeyOf(4), Code(5)}));
    EXPECT_EQ(TempFolder::Read(store.FileOf(second.Id)), secondBefore);
    EXPECT_FALSE(Orvane::Platform::LockFile::HeldByAnother(store.LockOf(first.Id))) << "the lock file is closed again";
}

TEST_F(PrintJobStoreTest, ForgettingFailsWhileAnotherProcessWorksOnTheRun)
{
    PrintJob run = StoppedRun(5, 0);
    store.Save(run);
    const std::string before = TempFolder::Read(store.FileOf(run.Id));
    Paused holder(HoldingRun(store, run.Id));
    ASSERT_TRUE(holder.WaitUntilReached());
    // The call has to fail loudly, since returning normally would let the caller believe that the
    // code is gone from the file.
    EXPECT_FALSE(MessageOf<Orvane::Platform::IoError>([&] { store.ForgetPrinted({{Code(3), KeyOf(3)}}); }).empty());
    EXPECT_EQ(TempFolder::Read(store.FileOf(run.Id)), before);
    EXPECT_EQ(holder.Finish(), TestSupport::ChildProcess::Succeeded);

    folder.Folder("real");
    // The child has ended by now, so its lock file can be removed to make room for a link of the
    // same name.
    std::filesystem::remove(store.LockOf(run.Id));
    // The target does not exist, so opening the lock through the link could create a file outside
    // the run folder.
    folder.Link("print-jobs/job-" + run.Id + ".lock", folder.Path("real/lock"));
    EXPECT_EQ(TestSupport::CodeOf([&] { store.ForgetPrinted({{Code(3), KeyOf(3)}}); }), "SYMLINK_REFUSED");
}
