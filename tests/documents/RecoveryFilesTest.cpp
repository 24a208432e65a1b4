// Crash-recovery files: generations written and read back whole, the tabs chosen within the
// limits, the last good generation kept through failures, damaged indexes refused, another
// running copy detected, and starting afresh or going back one generation with copies kept.
#include "documents/recovery/RecoveryFiles.h"

#include "RecoveryTestSupport.h"
#include "StorageTestEnvironment.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/publication/RunningCopyGuard.h"
#include "documents/recovery/RecoveryChangedElsewhere.h"
#include "documents/recovery/RecoverySelection.h"
#include "platform/files/LockFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using RecoveryTestSupport::Document;
using RecoveryTestSupport::Documents;
using RecoveryTestSupport::MessageOf;
using RecoveryTestSupport::RecoveryFolderFixture;
using RecoveryTestSupport::Tab;
using RecoveryTestSupport::Tabs;
using Tamsel::RecoveryFiles;
using Tamsel::RecoveryWorkspace;

namespace {

constexpr std::size_t MiB = 1'048'576;
// Says that the current generation is missing and earlier records are kept. The tests compare
// these texts whole, so rewording a message in the program means changing it here too.
const std::string CurrentMissing = "Текущее поколение восстановления отсутствует; прежние записи сохранены";
const std::string ListChanged = "Список копий изменился. Откройте восстановление заново, чтобы увидеть текущий список.";
const std::string PreviousNotUpdated =
    "Документы сохранены для восстановления. Не удалось обновить предыдущую копию. Проверьте доступ к папке и свободное место.";
// The identifiers are in the lower-case form with hyphens. The same value without hyphens is
// refused when an index is read, as the damaged rows below show.
const std::string IdA = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string IdB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const std::string IdC = "c9bf9e57-1685-4c89-bafb-ff5af830be8a";
// Has the form of a bound hash, 64 lower-case hexadecimal digits, but belongs to no content. It
// can therefore also serve as a well-formed hash that does not match a snapshot.
const std::string SomeHash(64, 'a');

std::string Read(const std::string& path)
{
    return StoreTestFolder::Read(path);
}

// Replaces a file directly, past the recovery code and its lock. Binary mode keeps the bytes
// exact, which matters because hashes are taken over them. The folder must already exist.
void Overwrite(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Call this after the last file has been put into a folder, because adding an entry sets the
// folder's time to now again.
void Age(const std::string& path, std::chrono::hours age)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

// A tab whose document is made only when asked for, so that a huge one exists once.
RecoveryWorkspace LargeTab(const std::string& id, std::size_t textBytes)
{
    return {id, Tamsel::RecoveryDocument(true, [textBytes] { return Document("large", textBytes); }, std::nullopt, false, std::nullopt)};
}

}

TEST(RecoveryFiles, AGenerationReadsBackAsWritten)
{
    RecoveryFolderFixture folder;
    std::vector<RecoveryWorkspace> tabs;
    tabs.push_back(Tab(IdA, Document("a"), false, "/home/user/a.ov", SomeHash));
    tabs.push_back(Tab(IdB, Document("b"), true));
    // This tab says it has no document. The expected index below lists only the other two, so such
    // a tab is left out and does not fail the write.
    tabs.push_back({IdC, Tamsel::RecoveryDocument(false, [] { return Json(); }, std::nullopt, false, std::nullopt)});
    const std::string hash = folder.Write(tabs, IdB);

    const std::string index = Read(folder.File("current.json"));
    // The hash that a write returns is taken over the exact bytes of the index file, so it can be
    // compared later with what is on disk.
    EXPECT_EQ(hash, ValueRules::Hash(index));
    const auto record = folder.Load();
    ASSERT_TRUE(record);
    // The index is compared as text, which fixes the order of the members as well as their values.
    // An absent path or bound hash is written as null and not dropped. Only the generation's name
    // is taken from the loaded record.
    const std::string expected = R"({"version":1,"generation":")" + record->Generation + R"(","active":")" + IdB
        + R"(","sessions":[{"sessionID":")" + IdA + R"(","file":")" + IdA
        + R"(.ov","path":"/home/user/a.ov","dirty":false,"boundHash":")" + SomeHash + R"(","sha256":")"
        + ValueRules::Hash(Orvane::Core::CompactText(Document("a"))) + R"("},{"sessionID":")" + IdB + R"(","file":")" + IdB
        + R"(.ov","path":null,"dirty":true,"boundHash":null,"sha256":")"
        + ValueRules::Hash(Orvane::Core::CompactText(Document("b"))) + R"("}]})";
    EXPECT_EQ(index, expected);
    // A snapshot lies in the generation's folder under its tab's identifier, and its bytes are the
    // same compact text that the "sha256" member covers.
    EXPECT_EQ(Read(folder.File(record->Generation + "/" + IdA + ".ov")), Orvane::Core::CompactText(Document("a")));

    ASSERT_EQ(record->Tabs.size(), 2u);
    EXPECT_EQ(record->Active, IdB);
    EXPECT_EQ(record->RawHash, hash);
    EXPECT_EQ(RecoveryFiles::IndexHash(record), hash);
    const Tamsel::RecoveredTab first {IdA, Document("a"), "/home/user/a.ov", false, SomeHash};
    const Tamsel::RecoveredTab second {IdB, Document("b"), std::nullopt, true, std::nullopt};
    EXPECT_EQ(record->Tabs[0], first);
    EXPECT_EQ(record->Tabs[1], second);
    // A first write has no earlier generation to keep, so there is no previous index yet.
    EXPECT_FALSE(StoreTestFolder::Exists(folder.File("previous.json")));
}

TEST(RecoveryFiles, AnEmptyFolderHasNoRecordAndIndexHashFollowsTheRecord)
{
    RecoveryFolderFixture folder;
    EXPECT_FALSE(folder.Load());
    EXPECT_FALSE(RecoveryFiles::IndexHash(std::nullopt));
    // This record is built in memory and has no raw hash from a file, so the hash is worked out
    // from the index itself. A loaded record gives its RawHash instead, as the test above checks.
    Tamsel::RecoveryRecord built;
    built.Index = Json {{"version", 1}};
    EXPECT_EQ(RecoveryFiles::IndexHash(built), ValueRules::Digest(built.Index));
}

TEST(RecoveryFiles, OfMoreThan128TabsTheActiveAndTheDirtyOnesComeFirst)
{
    RecoveryFolderFixture folder;
    std::vector<RecoveryWorkspace> tabs = Tabs("t", 130);
    // The tab is replaced at its own position under its own identifier, so only its dirty state
    // sets it apart from its neighbours when the choice is made.
    tabs[100] = Tab(tabs[100].Id, Document("t100"), true);
    tabs[101] = Tab(tabs[101].Id, Document("t101"), true);
    folder.Write(tabs, tabs[129].Id);

    const auto record = folder.Load();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->Tabs.size(), 128u);
    EXPECT_EQ(record->Active, tabs[129].Id);
    // The two clean tabs last in the given order are the ones left out; the rest keep their order.
    std::vector<std::string> expected;
    // The active tab 129 and the dirty tabs 100 and 101 take 3 of the 128 places, which leaves 125
    // for clean ones. Tabs 0 to 99 fill 100 of them and 102 to 126 the other 25, so 127 and 128
    // drop out.
    for (std::size_t i = 0; i < 130; ++i) {
        if (i != 127 && i != 128) {
            expected.push_back(tabs[i].Id);
        }
    }
    std::vector<std::string> ids;
    for (const auto& tab : record->Tabs) {
        ids.push_back(tab.Id);
    }
    EXPECT_EQ(ids, expected);
}

TEST(RecoveryFiles, ATabThatDoesNotFitTheBudgetIsSkippedAndSmallerOnesAreStillTaken)
{
    const std::vector<RecoveryWorkspace> tabs {LargeTab(IdA, 65 * MiB), LargeTab(IdB, 65 * MiB), Tab(IdC, Document("c"))};
    // The choice works on pointers and hands them back in its result, so the tabs must outlive
    // what is chosen.
    const std::vector<const RecoveryWorkspace*> given {&tabs[0], &tabs[1], &tabs[2]};
    // The active tab B is taken first with its 65 MiB, although A stands before it. A would bring
    // the sum to 130 MiB and is passed over, but the search goes on and C still fits.
    const auto chosen = Tamsel::RecoverySelection::Within(given, IdB);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].workspace->Id, IdB);
    EXPECT_EQ(chosen[1].workspace->Id, IdC);
    EXPECT_EQ(chosen[1].bytes, Orvane::Core::CompactText(Document("c")));
}

TEST(RecoveryFiles, AnActiveTabLeftOutIsWrittenAsNoActiveTab)
{
    RecoveryFolderFixture folder;
    // At 129 MiB the active tab does not fit even when it is considered first. Its identifier must
    // then not stay in the index, because reading refuses an active tab that is not among the
    // sessions.
    const std::vector<RecoveryWorkspace> tabs {LargeTab(IdA, 129 * MiB), Tab(IdB, Document("b"))};
    folder.Write(tabs, IdA);
    const auto record = folder.Load();
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->Active);
    EXPECT_TRUE(record->Index["active"].is_null());
    ASSERT_EQ(record->Tabs.size(), 1u);
    EXPECT_EQ(record->Tabs[0].Id, IdB);
}

TEST(RecoveryFiles, ASnapshotOverItsLimitFailsTheWriteAndLeavesNothingBehind)
{
    // Two writes are needed so that both indexes exist and can be compared after the failure.
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 2));
    folder.Write(Tabs("b", 2));
    const std::string current = Read(folder.File("current.json"));
    const std::string previous = Read(folder.File("previous.json"));
    const auto generations = folder.Generations();

    // This large tab gets through the choice, unlike the 129 MiB one above, and then breaks the
    // limit for a single snapshot. That fails the whole write instead of skipping the tab. The
    // small tab stands first, so the failure comes with a good tab already ahead of it.
    const std::vector<RecoveryWorkspace> tabs {Tab(IdA, Document("small")), LargeTab(IdB, 64 * MiB)};
    try {
        folder.Write(tabs, IdA);
        FAIL() << "the write went through";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "OUTPUT_LIMIT");
    }
    EXPECT_EQ(Read(folder.File("current.json")), current);
    EXPECT_EQ(Read(folder.File("previous.json")), previous);
    // The list of generation folders must be the same as before, so a half-made generation may not
    // stay behind either.
    EXPECT_EQ(folder.Generations(), generations);
}

TEST(RecoveryFiles, AGenerationLeavingBothIndexesIsDeletedOnlyWhenItHoldsExactlyItsSnapshots)
{
    enum class Change { None, ExtraFile, ChangedSnapshot };
    for (const Change change : {Change::None, Change::ExtraFile, Change::ChangedSnapshot}) {
        SCOPED_TRACE(static_cast<int>(change));
        RecoveryFolderFixture folder;
        const auto a = Tabs("a", 2);
        folder.Write(a);
        const std::string indexA = Read(folder.File("current.json"));
        const std::string generationA = folder.Load()->Generation;
        // The second write moves A's index to "previous.json" unchanged, byte for byte. The third
        // write below is the one that pushes A out of both indexes.
        folder.Write(Tabs("b", 2));
        EXPECT_EQ(Read(folder.File("previous.json")), indexA);

        // Both changes make the folder differ from what A's index describes: one adds a file that
        // the index does not list, the other keeps the name but no longer matches the recorded
        // hash.
        if (change == Change::ExtraFile) {
            Overwrite(folder.File(generationA + "/notes.txt"), "mine");
        } else if (change == Change::ChangedSnapshot) {
            Overwrite(folder.File(generationA + "/" + a[0].Id + ".ov"), Orvane::Core::CompactText(Document("changed")));
        }
        std::vector<std::string> warnings;
        // The expected hash is not compared here because the flag after it is false. The last
        // argument receives warnings about trouble that does not fail the write.
        folder.Files().Write(folder.Root(), Tabs("c", 1), std::nullopt, std::nullopt, false,
            [&](const std::string& text) { warnings.push_back(text); });

        EXPECT_EQ(StoreTestFolder::Exists(folder.File(generationA)), change != Change::None);
        // With A deleted, the generations of B and C remain; otherwise A stays as a third.
        EXPECT_EQ(folder.Generations().size(), change == Change::None ? 2u : 3u);
        EXPECT_EQ(warnings, change == Change::None ? std::vector<std::string>() : std::vector {PreviousNotUpdated});
    }
}

TEST(RecoveryFiles, AMissingCurrentIndexBesideAPreviousOneStopsWritesAndReads)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 1));
    folder.Write(Tabs("b", 1));
    // A previous index without a current one is not the same as an empty folder, which simply
    // loads as no record. Here both reading and writing must stop.
    std::filesystem::remove(folder.File("current.json"));
    const auto generations = folder.Generations();

    // Writes without comparing a hash, so that the refusal comes from the missing index and not
    // from a hash that differs.
    EXPECT_EQ(MessageOf([&] { folder.Files().Write(folder.Root(), Tabs("c", 1), std::nullopt, std::nullopt, false, {}); }),
        CurrentMissing);
    EXPECT_EQ(MessageOf([&] { folder.Load(); }), CurrentMissing);
    EXPECT_EQ(folder.Generations(), generations);
}

TEST(RecoveryFiles, DamagedIndexesAreRefusedWithTheirReason)
{
    RecoveryFolderFixture folder;
    const auto tabs = Tabs("a", 2);
    folder.Write(tabs, tabs[0].Id);
    const std::string good = Read(folder.File("current.json"));
    const Json index = Json::parse(good);
    const std::string snapshot = folder.File(index["generation"].get<std::string>() + "/" + tabs[1].Id + ".ov");

    // Each edit starts from a fresh copy of the good index, so a row differs from it only by its
    // own change and the message can be traced to one check.
    const auto edited = [&](const std::function<void(Json&)>& edit) {
        Json copy = index;
        edit(copy);
        return Orvane::Core::CompactText(copy);
    };
    struct Row {
        const char* what;
        std::string text;
        std::string message;
    };
    // Some rows also pin the order or strictness of the checks. Version 1.0 equals 1 but is not an
    // integer. The 129 sessions are empty objects, so their number, one over 128, is judged before
    // their content. The repeated member is reported although the other members are missing too.
    const std::vector<Row> rows {
        {"version 2", edited([](Json& i) { i["version"] = 2; }), "Неподдерживаемая запись восстановления"},
        {"version 1.0", edited([](Json& i) { i["version"] = 1.0; }), "Неподдерживаемая запись восстановления"},
        {"a fifth member", edited([](Json& i) { i["extra"] = true; }), "Неподдерживаемая запись восстановления"},
        {"129 sessions", edited([](Json& i) { i["sessions"] = Json::array(); for (int n = 0; n < 129; ++n) i["sessions"].push_back(Json::object()); }),
            "Неподдерживаемая запись восстановления"},
        {"not an object", "[]", "Некорректный индекс восстановления"},
        {"repeated member", R"({"version":1,"version":1})", "Повторное поле восстановления"},
        {"bad generation", edited([](Json& i) { i["generation"] = "g-ABC"; }), "Некорректное поколение восстановления"},
        {"five-member session", edited([](Json& i) { i["sessions"][0].erase("path"); }), "Неподдерживаемая вкладка восстановления"},
        {"compact identifier", edited([](Json& i) { i["sessions"][0]["sessionID"] = "0f8fad5bd9cb469fa16570867728950e"; }),
            "Некорректная идентичность вкладки"},
        {"repeated identifier", edited([](Json& i) { i["sessions"][1] = i["sessions"][0]; }), "Некорректная идентичность вкладки"},
        {"file of another tab", edited([&](Json& i) { i["sessions"][0]["file"] = tabs[1].Id + ".ov"; }), "Некорректная идентичность вкладки"},
        {"active names no tab", edited([](Json& i) { i["active"] = IdC; }), "Активная вкладка отсутствует"},
        {"relative path", edited([](Json& i) { i["sessions"][0]["path"] = "a.ov"; }), "Некорректная связь с исходным файлом"},
        {"upper-case bound hash", edited([](Json& i) { i["sessions"][0]["boundHash"] = std::string(64, 'A'); }),
            "Некорректная связь с исходным файлом"},
        {"dirty as text", edited([](Json& i) { i["sessions"][0]["dirty"] = "false"; }), "Неподдерживаемая вкладка восстановления"},
        {"changed snapshot hash", edited([](Json& i) { i["sessions"][1]["sha256"] = SomeHash; }), "Снимок восстановления изменён"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Only the index is replaced. The generation folder keeps its good snapshots, so the last
        // row fails because of the hash in the index and not because of the file.
        Overwrite(folder.File("current.json"), row.text);
        EXPECT_EQ(MessageOf([&] { folder.Load(); }), row.message);
    }

    // One member is swapped for another, so the session still has as many as it should and passes
    // the count that stops the five-member row. The missing hash is then found when it is read,
    // which gives a different error with a code.
    Overwrite(folder.File("current.json"), edited([](Json& i) { i["sessions"][0].erase("sha256"); i["sessions"][0]["x"] = 1; }));
    try {
        folder.Load();
        FAIL() << "a tab without its hash was read";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "MISSING_STRING");
    }

    // The same mismatch from the other side: the index is good again and the snapshot file has
    // changed.
    Overwrite(folder.File("current.json"), good);
    Overwrite(snapshot, Orvane::Core::CompactText(Document("changed on disk")));
    EXPECT_EQ(MessageOf([&] { folder.Load(); }), "Снимок восстановления изменён");
}

TEST(RecoveryFiles, AWriteOverADamagedIndexWritesNothing)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 1));
    Overwrite(folder.File("current.json"), R"({"version":2})");
    const auto generations = folder.Generations();
    // Even with no hash to compare, a write reads the current index first and stops if it cannot
    // use it. A damaged previous index is treated differently, as the next test shows.
    EXPECT_EQ(MessageOf([&] { folder.Files().Write(folder.Root(), Tabs("b", 1), std::nullopt, std::nullopt, false, {}); }),
        "Неподдерживаемая запись восстановления");
    EXPECT_EQ(folder.Generations(), generations);
    // The damaged index stays on disk as it was, so a refused write does not destroy what might
    // still be looked at.
    EXPECT_EQ(Read(folder.File("current.json")), R"({"version":2})");
}

TEST(RecoveryFiles, ADamagedPreviousIndexIsSetAsideAndTheWriteGoesOn)
{
    // Three kinds of damage: text that is not JSON, an unsupported version, and an index with the
    // right members whose generation name is malformed.
    const std::string damaged[] = {"{broken", R"({"version":2})", R"({"version":1,"generation":"g-1","active":null,"sessions":[]})"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        RecoveryFolderFixture folder;
        folder.Write(Tabs("a", 1));
        const auto b = Tabs("b", 2);
        folder.Write(b);
        Overwrite(folder.File("previous.json"), text);
        // Drops whatever was reported so far, so that the single entry counted below comes from
        // the two writes that follow.
        StorageTestEnvironment::TakeDiagnostics();

        const auto c = Tabs("c", 1);
        // The first write meets the damage and sets the file aside. The second must find a sound
        // previous index again, which is why one preserved copy and one diagnostic are expected
        // and not two.
        for (int write = 0; write < 2; ++write) {
            EXPECT_NO_THROW(folder.Write(write == 0 ? c : Tabs("d", 1)));
        }
        // After C and then D, the previous index names C, so keeping an earlier generation works
        // again.
        EXPECT_EQ(Documents(folder.LoadPrevious().Tabs), Documents(c));

        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
            if (entry.path().filename().string().starts_with("previous.json.unreadable-")) {
                aside.push_back(entry.path().string());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        // The name ends in 32 more characters after the dash. Both lengths include the folder's
        // path.
        EXPECT_EQ(aside[0].size(), folder.File("previous.json.unreadable-").size() + 32);
        EXPECT_EQ(Read(aside[0]), text);
        const auto diagnostics = StorageTestEnvironment::TakeDiagnostics();
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].kind, "recovery-previous-unreadable");
        // The diagnostic names the place where the damaged index was found, not the copy set
        // aside.
        EXPECT_EQ(diagnostics[0].path, folder.File("previous.json"));
        EXPECT_FALSE(diagnostics[0].error.empty());
    }
}

TEST(RecoveryFiles, AnotherCopysWriteIsDetectedByTheExpectedHash)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("mine", 1));
    // A second writer on the same folder stands in for another running copy. It writes without
    // comparing a hash, so the index changes without the fixture's writer knowing.
    const RecoveryFiles other;
    other.Write(folder.Root(), Tabs("other", 1), std::nullopt, std::nullopt, false, {});
    const std::string theirs = Read(folder.File("current.json"));

    try {
        folder.Write(Tabs("mine again", 1));
        FAIL() << "the write went through";
    } catch (const Tamsel::InvalidDataError& failure) {
        // The message alone is not enough to recognise this case, because a locked folder is
        // refused with the same text. The check must tell the two apart.
        EXPECT_TRUE(Tamsel::RecoveryChangedElsewhere::Is(failure));
        EXPECT_EQ(std::string(failure.what()), Tamsel::RunningCopyGuard::AlreadyOpenMessage);
    }
    EXPECT_EQ(Read(folder.File("current.json")), theirs);
    // A copy that never wrote expects no index at all.
    std::exception_ptr refusal;
    try {
        // No expected hash together with the flag set means that there must be no index yet, so
        // the existing one causes the refusal.
        other.Write(folder.Root(), Tabs("x", 1), std::nullopt, std::nullopt, true, {});
    } catch (...) {
        refusal = std::current_exception();
    }
    // The check also takes a stored exception, and it must answer no for an ordinary
    // InvalidDataError.
    EXPECT_TRUE(Tamsel::RecoveryChangedElsewhere::Is(refusal));
    EXPECT_FALSE(Tamsel::RecoveryChangedElsewhere::Is(std::make_exception_ptr(Tamsel::InvalidDataError("x"))));
}

TEST(RecoveryFiles, AFolderLockedByAnotherWriterIsRefused)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 1));
    // The lock is held until the end of the test and by this same process, so it must also keep
    // out a second holder within one program. The write before it has made the folder that the
    // lock file lies in.
    const auto held = Orvane::Platform::LockFile::Hold(folder.File(".write.lock"), Orvane::Platform::LockFile::Removal::Keep);
    try {
        folder.Write(Tabs("b", 1));
        FAIL() << "the write went through";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_EQ(std::string(failure.what()), Tamsel::RunningCopyGuard::AlreadyOpenMessage);
        EXPECT_FALSE(Tamsel::RecoveryChangedElsewhere::Is(failure));
    }
}

TEST(RecoveryFiles, RootsOutsideThePrivateRuntimeFolderAreRefused)
{
    RecoveryFolderFixture folder;
    const RecoveryFiles files;
    // The root is judged as it is spelled: a trailing slash names the same folder and is still
    // refused, and so is a path with "..". The runtime folder itself is too high up to serve as a
    // root.
    for (const std::string& root : {std::string("/tmp/sessions"), folder.Root() + "/../sessions", folder.Root() + "/",
             Tamsel::Paths::At("runtime")}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(MessageOf([&] { files.Capture(root); }), "Восстановление вне частного хранилища");
        EXPECT_EQ(MessageOf([&] { files.Write(root, {}, std::nullopt, std::nullopt, false, {}); }),
            "Восстановление вне частного хранилища");
    }
    // The folder is made by hand because nothing has been written yet. The link lies beside it, so
    // the place is accepted and the refusal comes from the link, with a code of its own.
    std::filesystem::create_directories(folder.Root());
    std::filesystem::create_directory_symlink(folder.Root(), folder.Root() + "-link");
    try {
        files.Capture(folder.Root() + "-link");
        FAIL() << "a link was followed";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "SYMLINK_REFUSED");
    }
}

TEST(RecoveryFiles, TabsThatCouldNotBeReadBackAreRefusedBeforeAnythingIsWritten)
{
    // A document that claims to exist needs a way to make it, and this is already checked when it
    // is constructed.
    EXPECT_THROW(Tamsel::RecoveryDocument(true, {}, std::nullopt, false, std::nullopt), std::invalid_argument);
    RecoveryFolderFixture folder;
    // Each row breaks a rule that reading an index also enforces: the form of the identifier, its
    // uniqueness, an absolute path, and a bound hash of the proper form.
    const std::vector<std::vector<RecoveryWorkspace>> rows {
        {Tab("not-a-guid", Document("a"))},
        {Tab(IdA, Document("a")), Tab(IdA, Document("b"))},
        {Tab(IdA, Document("a"), false, "relative.ov")},
        {Tab(IdA, Document("a"), false, std::nullopt, "abc")},
    };
    for (const auto& tabs : rows) {
        EXPECT_THROW(folder.Files().Write(folder.Root(), tabs, std::nullopt, std::nullopt, false, {}), std::invalid_argument);
    }
    // The root folder itself must not exist, so the tabs are checked before the folder is created.
    EXPECT_FALSE(StoreTestFolder::Exists(folder.Root()));
}

TEST(RecoveryFiles, VerifyNoticesAnyChangeSinceTheCapture)
{
    RecoveryFolderFixture folder;
    const auto tabs = Tabs("a", 1);
    folder.Write(tabs);
    const RecoveryFiles& files = folder.Files();
    // The path is looked up at each call, because the first change makes another generation the
    // current one.
    const auto snapshot = [&] { return folder.File(folder.Load()->Generation + "/" + tabs[0].Id + ".ov"); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        {"another write", [&] { files.Write(folder.Root(), Tabs("b", 1), std::nullopt, std::nullopt, false, {}); }},
        {"a snapshot changed", [&] { Overwrite(snapshot(), Orvane::Core::CompactText(Document("changed"))); }},
        {"a file added to a generation", [&] { Overwrite(snapshot() + ".extra", "x"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A new capture is taken for each change, since the folder keeps the earlier ones.
        // Checking it once before the change shows that the later refusal is due to that change.
        const RecoveryFiles::Context context = files.Capture(folder.Root());
        EXPECT_TRUE(files.Verify(context));
        change();
        EXPECT_EQ(MessageOf([&] { files.Verify(context); }), ListChanged);
    }

    // An empty folder deleted and made again is another folder.
    RecoveryFolderFixture empty;
    // Path and content are the same before and after, so the context must also hold something that
    // identifies the folder itself.
    std::filesystem::create_directories(empty.Root());
    const RecoveryFiles::Context context = files.Capture(empty.Root());
    std::filesystem::remove(empty.Root());
    std::filesystem::create_directories(empty.Root());
    EXPECT_EQ(MessageOf([&] { files.Verify(context); }), ListChanged);
}

TEST(RecoveryFiles, TidyingRemovesOldUnreferencedGenerationsAndOldPreservedCopies)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 1));
    // None of these three generations is named by an index. The first is new and has a file, the
    // second will be made eight days old, and the third is new but empty.
    const std::string recent = "g-" + std::string(32, '1');
    const std::string old = "g-" + std::string(32, '2');
    const std::string empty = "g-" + std::string(32, '3');
    for (const std::string& name : {recent, old}) {
        std::filesystem::create_directories(folder.File(name));
        Overwrite(folder.File(name + "/" + IdA + ".ov"), "{}");
    }
    std::filesystem::create_directories(folder.File(empty));
    Age(folder.File(old), std::chrono::hours(24 * 8));
    std::vector<std::string> preserved;
    for (int i = 0; i < 23; ++i) {
        // The letter repeats after six copies, so the number added behind it is what keeps the
        // names apart.
        preserved.push_back(folder.File("preserved-" + std::string(32, static_cast<char>('a' + i % 6)) + std::to_string(i) + "-current.json"));
        Overwrite(preserved.back(), "{}");
        // Copy 0 is 48 hours old and copy 22 is 70, so a higher number means an older copy.
        Age(preserved.back(), std::chrono::hours(48 + i));
    }
    const std::string fresh = folder.File("preserved-fresh-previous.json");
    Overwrite(fresh, "{}");

    // Tidying is part of an ordinary write, and the checks that follow look at what this one left.
    folder.Write(Tabs("b", 1));
    EXPECT_TRUE(StoreTestFolder::Exists(folder.File(recent)));
    EXPECT_FALSE(StoreTestFolder::Exists(folder.File(old)));
    EXPECT_FALSE(StoreTestFolder::Exists(folder.File(empty)));
    // The 20 newest copies stay: the fresh one and the 19 youngest old ones.
    EXPECT_TRUE(StoreTestFolder::Exists(fresh));
    // Together with the fresh one there are 24 copies, so the four oldest, 19 to 22, must go.
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(StoreTestFolder::Exists(preserved[i]), i < 19) << i;
    }
    // Both indexes still load, so tidying has spared the generations they name.
    EXPECT_EQ(folder.Load()->Tabs.size(), 1u);
    EXPECT_EQ(folder.LoadPrevious().Tabs.size(), 1u);
}
