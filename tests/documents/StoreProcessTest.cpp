// Value files and stores shared by two running copies of the program (a forked child as the
// other copy): the lock and the hashes refuse the later writer, and a copy killed in the middle
// of a write loses nothing saved and leaves nothing in the way of the next write.
#include "documents/values/ManagedStore.h"
#include "documents/values/PrivateValueFile.h"

#include "StoreChildProcess.h"
#include "StoreTestFolder.h"

#include "core/services/TamselError.h"
#include "documents/publication/RunningCopyGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using Orvane::Core::Json;
using Tamsel::ManagedStore;
using Tamsel::PrivateValueFile;
using StoreChildProcess::Step;

namespace {

// Plays two running copies against each other: a forked child opens or inherits the same file or
// store, and the parent checks who may still write and what is on disk. A later writer is turned
// away with one message for two reasons, the lock while another copy is in the middle of a write,
// and the hash once the file differs from what the object loaded. A refused object does not catch
// up by itself; opening the path again gives one that can write. The kill tests stop a child at a
// named step, then reopen the files and write once more.
const std::string ProcessAlreadyOpen = Tamsel::RunningCopyGuard::AlreadyOpenMessage;
// The three identifiers start with different characters, 0, 7 and c, which lets Ids shorten each
// to its first one.
const std::string ProcessIdA = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string ProcessIdB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const std::string ProcessIdC = "c9bf9e57-1685-4c89-bafb-ff5af830be8a";

// Leaves content rules out, so the refusals and load errors seen here do not come from validation.
void AcceptAll(const Json&) {}

// The object remembers the file as it was at this call, so the place where a test opens it decides
// whether a later Save is accepted.
PrivateValueFile OpenFile(const std::string& path)
{
    return PrivateValueFile(path, 4096, AcceptAll);
}

ManagedStore OpenStore(const std::string& folder)
{
    return ManagedStore(folder, 16, AcceptAll, 4096);
}

Json Named(const std::string& name)
{
    return Json{{"name", name}};
}

// The exact bytes expected in the file for Named(name): compact, with no spaces or line end. The
// name is inserted unescaped, so it must not contain quotes or backslashes.
std::string NamedText(const std::string& name)
{
    return R"({"name":")" + name + R"("})";
}

// The identifier is captured by value because the edit runs after this function has returned.
ManagedStore::Edit Append(const std::string& id)
{
    return [id](Json& items) { items.push_back(Json{{"id", id}}); };
}

// Keeps the order of the rows: a store holding the first two identifiers gives "0,7", an empty one
// gives an empty string.
std::string Ids(const ManagedStore& store)
{
    std::string ids;
    for (const Json& row : ManagedStore::SnapshotRows(store.Current())) {
        ids += (ids.empty() ? "" : ",") + row.at("id").get<std::string>().substr(0, 1);
    }
    return ids;
}

// Gives an empty string when nothing is thrown, so a comparison with the refusal text also fails
// if the action went through.
std::string ProcessMessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

}

TEST(ValueFileProcesses, ACopyInTheMiddleOfASaveKeepsTheOtherFromSaving)
{
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.json");
    PrivateValueFile mine = OpenFile(path);
    mine.Save(Named("a"));
    {
        // The child stops just before the replacement, so it holds the lock while the file still
        // reads "a".
        StoreChildProcess::Paused other({"private.pre-replace", path}, [&] { OpenFile(path).Save(Named("theirs")); });
        // An ASSERT, because the refusal that follows depends on the child being at the step;
        // without that the parent's save might meet no lock.
        ASSERT_TRUE(other.WaitUntilReached());
        EXPECT_EQ(ProcessMessageOf([&] { mine.Save(Named("mine")); }), ProcessAlreadyOpen);
        EXPECT_EQ(StoreTestFolder::Read(path), NamedText("a"));
        EXPECT_EQ(other.Finish(), StoreChildProcess::Succeeded);
    }
    // The other copy's settings stay: this copy saw the file before they were written.
    EXPECT_EQ(ProcessMessageOf([&] { mine.Save(Named("mine")); }), ProcessAlreadyOpen);
    // The child has finished and its lock is gone, so the second refusal comes from the changed
    // file, and "theirs" is not overwritten.
    EXPECT_EQ(StoreTestFolder::Read(path), NamedText("theirs"));
    EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), NamedText("a"));

    PrivateValueFile later = OpenFile(path);
    later.Save(Named("later"));
    EXPECT_EQ(StoreTestFolder::Read(path), NamedText("later"));
}

// A fork copies memory, so the child's save changes the file but not the parent's object, which
// still remembers "a".
TEST(ValueFileProcesses, OfTwoCopiesThatLoadedTheSameFileOnlyTheFirstSaves)
{
    StoreTestFolder folder;
    const std::string path = folder.Write("settings.json", NamedText("a"));
    PrivateValueFile both = OpenFile(path);
    // The child inherits this very object, as a second copy that loaded at the same time would.
    EXPECT_EQ(StoreChildProcess::Run([&] { both.Save(Named("first")); }), StoreChildProcess::Succeeded);
    EXPECT_EQ(ProcessMessageOf([&] { both.Save(Named("second")); }), ProcessAlreadyOpen);
    EXPECT_EQ(StoreTestFolder::Read(path), NamedText("first"));

    // The refusal holds for the child as well when this side writes first.
    PrivateValueFile again = OpenFile(path);
    // Has to start before the parent saves, so that the child's copy of the object still remembers
    // "first".
    const pid_t child = StoreChildProcess::Start([&] {
        // Waits for the parent's save through the file itself.
        while (StoreTestFolder::Read(path) != NamedText("parent")) {
            usleep(1000);
        }
        again.Save(Named("child"));
    });
    again.Save(Named("parent"));
    // The child may find the parent's lock still held or already released. Both lead to the same
    // refusal and exit code, so the result does not depend on timing.
    EXPECT_EQ(StoreChildProcess::Outcome(child), StoreChildProcess::RefusedAsAlreadyOpen);
    EXPECT_EQ(StoreTestFolder::Read(path), NamedText("parent"));
}

TEST(ValueFileProcesses, ACopyKilledWhileSavingLosesNothingSaved)
{
    struct Row {
        const char* what;
        Step step;
        const char* current;
        // Raw file text, unlike `current`, which is a name to pass to Named: "{" could not be
        // written as a value.
        std::string previous;
        std::size_t setAside;
    };
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.json");
    const std::string previous = path + ".previous";
    const Row rows[] = {
        {"before the file is replaced", {"private.pre-replace", path}, "a", "{", 0},
        {"right after the file is replaced", {"private.replace-returned", path}, "b", "{", 0},
        {"while setting the invalid previous generation aside", {"private.pre-replace", previous + ".unreadable-", true}, "b",
            "{", 0},
        {"after setting it aside", {"private.replace-returned", previous + ".unreadable-", true}, "b", "{", 1},
        {"before the previous generation is replaced", {"private.pre-replace", previous}, "b", "{", 1},
        {"right after the previous generation is replaced", {"private.replace-returned", previous}, "b", NamedText("a"), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The empty prefix matches every name, so a row starts from an empty folder and counts
        // just its own set-aside files.
        for (const std::string& name : folder.NamesStartingWith("")) {
            std::filesystem::remove(folder.Path(name));
        }
        folder.Write("settings.json", NamedText("a"));
        folder.Write("settings.json.previous", "{");
        EXPECT_EQ(StoreChildProcess::RunKilledAt(row.step, [&] { OpenFile(path).Save(Named("b")); }),
            StoreChildProcess::Killed);
        EXPECT_EQ(StoreTestFolder::Read(path), NamedText(row.current));
        EXPECT_EQ(StoreTestFolder::Read(previous), row.previous);
        EXPECT_EQ(folder.NamesStartingWith("settings.json.previous.unreadable-").size(), row.setAside);

        PrivateValueFile next = OpenFile(path);
        // An invalid previous file is not a load error as long as settings.json itself can be
        // read.
        EXPECT_FALSE(next.LoadError().has_value());
        EXPECT_EQ(next.Current(), Named(row.current));
        next.Save(Named("c"));
        EXPECT_EQ(StoreTestFolder::Read(path), NamedText("c"));
        // What this copy loaded becomes the previous generation, whatever the killed one left
        // there: after the last row b takes the place of a. The save going through also shows that
        // the dead child's lock does not linger.
        EXPECT_EQ(StoreTestFolder::Read(previous), NamedText(row.current));
        EXPECT_FALSE(OpenFile(path).LoadError().has_value());
    }
}

TEST(StoreProcesses, ACopyInTheMiddleOfAChangeKeepsTheOtherFromChanging)
{
    StoreTestFolder folder;
    ManagedStore mine = OpenStore(folder.Path());
    mine.Mutate(Append(ProcessIdA));
    {
        StoreChildProcess::Paused other(
            {"private.pre-replace", folder.Path("index.json")}, [&] { OpenStore(folder.Path()).Mutate(Append(ProcessIdB)); });
        ASSERT_TRUE(other.WaitUntilReached());
        EXPECT_EQ(ProcessMessageOf([&] { mine.Mutate(Append(ProcessIdC)); }), ProcessAlreadyOpen);
        // Recovery is held off by the same lock as a change, so it cannot replace the index under
        // the copy that is writing it.
        EXPECT_EQ(ProcessMessageOf([&] { mine.RecoverPrevious(); }), ProcessAlreadyOpen);
        EXPECT_EQ(other.Finish(), StoreChildProcess::Succeeded);
    }
    EXPECT_EQ(ProcessMessageOf([&] { mine.Mutate(Append(ProcessIdC)); }), ProcessAlreadyOpen);
    // Still at its own single change: neither the refused calls nor the other copy's write moved
    // this object on.
    EXPECT_EQ(mine.Revision(), 1);
    ManagedStore later = OpenStore(folder.Path());
    // Both changes are there, so the refused one was the third identifier alone and nothing of it
    // was left behind.
    EXPECT_EQ(Ids(later), "0,7");
    later.Mutate(Append(ProcessIdC));
    EXPECT_EQ(Ids(later), "0,7,c");
}

TEST(StoreProcesses, OfTwoCopiesThatLoadedTheSameStoreOnlyTheFirstChangesIt)
{
    StoreTestFolder folder;
    // Opened on an empty folder, so what both copies remember is that there is no index. An index
    // created by the other copy counts as a change too.
    ManagedStore both = OpenStore(folder.Path());
    EXPECT_EQ(StoreChildProcess::Run([&] { both.Mutate(Append(ProcessIdA)); }), StoreChildProcess::Succeeded);
    EXPECT_EQ(ProcessMessageOf([&] { both.Mutate(Append(ProcessIdB)); }), ProcessAlreadyOpen);
    EXPECT_EQ(Ids(OpenStore(folder.Path())), "0");
}

TEST(StoreProcesses, ACopyKilledWhileChangingLosesNothingSaved)
{
    struct Row {
        const char* what;
        std::string stepName;
        // Joined with the folder's path inside the loop, since each row has a folder of its own.
        std::string file;
        const char* ids;
        const char* previousIds;
    };
    // Before the killed change the index holds 0,7 and the previous one 0. The index is replaced
    // first, so a death between the two replacements leaves 0,7,c beside 0; the last row alone has
    // 0,7 as the previous generation.
    const Row rows[] = {
        {"before the index is replaced", "private.pre-replace", "index.json", "0,7", "0"},
        {"right after the index is replaced", "private.replace-returned", "index.json", "0,7,c", "0"},
        {"before the previous index is replaced", "private.pre-replace", "previous.json", "0,7,c", "0"},
        {"right after the previous index is replaced", "private.replace-returned", "previous.json", "0,7,c", "0,7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreTestFolder folder;
        ManagedStore setUp = OpenStore(folder.Path());
        setUp.Mutate(Append(ProcessIdA));
        setUp.Mutate(Append(ProcessIdB));
        EXPECT_EQ(StoreChildProcess::RunKilledAt({row.stepName, folder.Path(row.file)},
                      [&] { OpenStore(folder.Path()).Mutate(Append(ProcessIdC)); }),
            StoreChildProcess::Killed);

        ManagedStore next = OpenStore(folder.Path());
        EXPECT_FALSE(next.LoadError().has_value());
        EXPECT_EQ(Ids(next), row.ids);
        std::string previousIds;
        for (const Json& item : next.PreviousItems()) {
            previousIds += (previousIds.empty() ? "" : ",") + item.at("id").get<std::string>().substr(0, 1);
        }
        EXPECT_EQ(previousIds, row.previousIds);
        // The rows leave at least two items, so there is a first one to erase. The change also
        // proves that the store accepts writes after the other copy died.
        next.Mutate([](Json& items) { items.erase(items.begin()); });
        EXPECT_FALSE(OpenStore(folder.Path()).LoadError().has_value());
    }
}

// Recovery sets the damaged index aside before it replaces it. A death in between therefore leaves
// the damaged index in place with one copy beside it, and the whole recovery can simply be run
// again.
TEST(StoreProcesses, ACopyKilledWhileRecoveringCanRecoverAgain)
{
    StoreTestFolder folder;
    folder.Write("previous.json", R"({"version":1,"items":[{"id":")" + ProcessIdA + R"("}]})");
    folder.Write("index.json", "{");
    EXPECT_EQ(StoreChildProcess::RunKilledAt({"private.pre-replace", folder.Path("index.json")},
                  [&] { OpenStore(folder.Path()).RecoverPrevious(); }),
        StoreChildProcess::Killed);
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("index.json")), "{");
    EXPECT_EQ(folder.NamesStartingWith("unreadable-").size(), 1u);

    ManagedStore next = OpenStore(folder.Path());
    // The interrupted recovery changed nothing for a reader: the store still reports the damaged
    // index.
    EXPECT_EQ(next.LoadError(), "Повреждён индекс");
    next.RecoverPrevious();
    EXPECT_EQ(Ids(next), "0");
    // The second run makes a copy of its own and keeps the one from the killed run, so two remain.
    EXPECT_EQ(folder.NamesStartingWith("unreadable-").size(), 2u);
    EXPECT_FALSE(OpenStore(folder.Path()).LoadError().has_value());
}
