// Replacing a stored file whole through a temporary file beside it.
#include "documents/paths/Paths.h"

#include "SaveTestSupport.h"
#include "StorageTestEnvironment.h"
#include "support/TempFolder.h"

#include "core/services/TamselError.h"
#include "documents/publication/PublicationException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

using Tamsel::Paths;

namespace {

using SaveTestSupport::Bytes;
using SaveTestSupport::Entries;
using SaveTestSupport::ProbeObserver;

// Filters the folder listing through StagingName, so a test can count leftover temporary files
// whose generated names it doesn't know. An empty result means none remained.
std::vector<std::string> StagingEntries(const std::string& folder)
{
    std::vector<std::string> names = Entries(folder);
    std::erase_if(names, [](const std::string& name) { return !Paths::StagingName(name); });
    return names;
}

class AtomicReplacement : public ::testing::Test {
protected:
    // Taking the records here and dropping them keeps diagnostics of an earlier test out of the
    // exact record counts checked below.
    void SetUp() override { StorageTestEnvironment::TakeDiagnostics(); }

    TempFolder folder;
};

}

TEST_F(AtomicReplacement, WritesUpToTheLimitAndRefusesMoreBeforeTouchingAnything)
{
    const std::string target = folder.Write("settings.json", "old");
    // Five bytes against a limit of five: the limit is inclusive.
    Paths::Atomic(target, Bytes("12345"), 5);
    EXPECT_EQ(TempFolder::Read(target), "12345");

    try {
        // Six bytes against the same limit must fail before the target is replaced or a temporary
        // file is left.
        Paths::Atomic(target, Bytes("123456"), 5);
        FAIL() << "more than the limit was written";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "OUTPUT_LIMIT");
        EXPECT_EQ(failure.Field(), "");
    }
    // The five bytes of the first call are still there, and the listing shows no second file.
    EXPECT_EQ(TempFolder::Read(target), "12345");
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"settings.json"});

    const std::string fresh = folder.Path("fresh.json");
    // Zero bytes do not exceed a limit of zero, so an empty file is created. The target need not
    // exist beforehand.
    Paths::Atomic(fresh, Bytes(""), 0);
    EXPECT_TRUE(std::filesystem::exists(fresh));
}

TEST_F(AtomicReplacement, RunsItsStepsInOrderWithTheTemporaryFileBesideTheTarget)
{
    const std::string target = folder.Write("index.json", "old");
    std::vector<std::string> events;
    // Each probe step reports the target's path, not the temporary one. The temporary path is
    // available only through the callbacks.
    ProbeObserver observer([&](std::string_view step, const std::string& path) {
        EXPECT_EQ(path, target);
        events.emplace_back(step);
    });
    std::string staged;
    Paths::AtomicCallbacks callbacks;
    // This callback gets the temporary path before the file exists: "staged" comes ahead of
    // "private.stage-created" in the expected order.
    callbacks.staged = [&](const std::string& temporary) {
        staged = temporary;
        events.push_back("staged");
    };
    // Last hook before the rename. Both writes, 4500 + 4500 = 9000 bytes, can already be read back
    // from the temporary file while the target still has its old content.
    callbacks.beforeReplace = [&](const std::string& temporary) {
        EXPECT_EQ(temporary, staged);
        EXPECT_EQ(TempFolder::Read(temporary), std::string(9000, 'n')) << "the whole content is in place before the rename";
        EXPECT_EQ(TempFolder::Read(target), "old");
        events.push_back("before-replace");
    };
    // This form takes a writer instead of finished bytes, so the content can arrive in several
    // pieces and no limit is passed.
    Paths::Atomic(target, [&](Orvane::Platform::OutputFile& file) {
        events.push_back("writer");
        file.Write(std::string(4500, 'n'));
        file.Write(std::string(4500, 'n'));
    }, callbacks);

    // The order fixes what a failure means. Up to "before-replace" it can be undone by deleting
    // the temporary file; from "private.replace-enter" on the outcome counts as uncertain; at
    // "private.published" the new content is already in place.
    EXPECT_EQ(events, (std::vector<std::string>{"staged", "private.stage-created", "writer", "private.pre-replace",
                          "before-replace", "private.replace-enter", "private.replace-returned", "private.published"}));
    // A temporary file in the target's own folder lets a plain rename put it in place, since a
    // rename cannot cross file systems.
    EXPECT_EQ(std::filesystem::path(staged).parent_path().string(), folder.Path());
    EXPECT_TRUE(Paths::StagingName(std::filesystem::path(staged).filename().string()));
    EXPECT_EQ(TempFolder::Read(target), std::string(9000, 'n'));
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"index.json"});
}

// Fails in three places before the rename: in the writer, in the beforeReplace callback and at a
// probe step. Each exception reaches the caller with its own type, and the shared checks at the
// end cover all three.
TEST_F(AtomicReplacement, AFailureBeforeTheRenameLeavesTheTargetAndNoTemporaryFile)
{
    const std::string target = folder.Write("index.json", "old");
    const auto writerFails = [](Orvane::Platform::OutputFile& file) {
        // Some content is written before the throw, so the cleanup has to remove a partly filled
        // file.
        file.Write(std::string_view("partial"));
        throw std::runtime_error("writer failed");
    };
    EXPECT_THROW(Paths::Atomic(target, writerFails), std::runtime_error);

    Paths::AtomicCallbacks refusing;
    refusing.beforeReplace = [](const std::string&) { throw std::logic_error("not now"); };
    EXPECT_THROW(Paths::Atomic(target, Bytes("new"), 10, refusing), std::logic_error);

    {
        // The enclosing braces limit the observer to this one call.
        ProbeObserver observer([](std::string_view step, const std::string&) {
            if (step == "private.pre-replace") {
                throw std::runtime_error("stopped");
            }
        });
        EXPECT_THROW(Paths::Atomic(target, Bytes("new"), 10), std::runtime_error);
    }
    EXPECT_EQ(TempFolder::Read(target), "old");
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"index.json"});
    // A cleanup that succeeds leaves no diagnostic record; compare the test below where unlinking
    // fails.
    EXPECT_TRUE(StorageTestEnvironment::TakeDiagnostics().empty());
}

TEST_F(AtomicReplacement, RetainKeepsATemporaryFileThatWasNeverRenamed)
{
    const std::string target = folder.Write("index.json", "old");
    Paths::AtomicCallbacks callbacks;
    // Answering true keeps the temporary file after a failure that would otherwise delete it. The
    // writer's exception still reaches the caller.
    callbacks.retain = [] { return true; };
    EXPECT_THROW(Paths::Atomic(target, [](Orvane::Platform::OutputFile&) { throw std::runtime_error("x"); }, callbacks),
        std::runtime_error);
    EXPECT_EQ(StagingEntries(folder.Path()).size(), 1u);
    EXPECT_EQ(TempFolder::Read(target), "old");
}

TEST_F(AtomicReplacement, ATemporaryFileThatCannotBeRemovedIsReported)
{
    const std::string target = folder.Path("index.json");
    std::string temporary;
    Paths::AtomicCallbacks callbacks;
    // The writer receives an open file but no path, so the path is saved here for the writer to
    // use later.
    callbacks.staged = [&](const std::string& path) { temporary = path; };
    // The temporary path turns into a folder, which unlinking cannot remove.
    const auto writer = [&](Orvane::Platform::OutputFile&) {
        // Removing the name while the file is still open works on POSIX systems, and a folder can
        // then take the same name.
        std::filesystem::remove(temporary);
        std::filesystem::create_directory(temporary);
        throw std::runtime_error("the first failure");
    };
    try {
        Paths::Atomic(target, writer, callbacks);
        FAIL() << "the writer's failure was lost";
    } catch (const std::runtime_error& failure) {
        // The writer's exception wins over the cleanup's. The failed unlink goes to the
        // diagnostics instead, with the path that stayed behind.
        EXPECT_STREQ(failure.what(), "the first failure");
    }
    const auto records = StorageTestEnvironment::TakeDiagnostics();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, "private-temp-retained");
    EXPECT_EQ(records[0].path, temporary);
    EXPECT_NE(records[0].error.find("unlink"), std::string::npos) << records[0].error;
}

TEST_F(AtomicReplacement, AFailedRenameIsUncertainAndKeepsTheTemporaryFile)
{
    // A folder cannot be replaced by a file; the failure is not transient.
    folder.Write("index.json/inside", "x");
    const std::string target = folder.Path("index.json");
    Paths::AtomicCallbacks callbacks;
    // Even with retain answering false the temporary file stays, because after a failed rename it
    // may be the only copy of the new content.
    callbacks.retain = [] { return false; };
    try {
        Paths::Atomic(target, Bytes("complete new content"), 100, callbacks);
        FAIL() << "the rename did not fail";
    } catch (const Orvane::Platform::IoError& caught) {
        // Caught as IoError and then narrowed: code that handles only IoError also receives the
        // uncertain outcome.
        const auto* failure = dynamic_cast<const Tamsel::PublicationException*>(&caught);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->State(), Tamsel::PublicationState::Uncertain);
        const std::vector<std::string> kept = StagingEntries(folder.Path());
        ASSERT_EQ(kept.size(), 1u);
        const std::string temporary = folder.Path(kept[0]);
        // The message ends with the full path of the kept file, so the user can find the data.
        EXPECT_EQ(std::string(failure->what()),
            "Результат замены служебного файла не подтверждён. Сохранены данные для восстановления: " + temporary);
        EXPECT_EQ(TempFolder::Read(temporary), "complete new content");
        try {
            // The inner exception keeps the system's reason: renaming a file over a folder gives
            // "is a directory".
            std::rethrow_exception(failure->Inner());
        } catch (const Orvane::Platform::IoError& inner) {
            EXPECT_EQ(inner.Code(), std::errc::is_a_directory);
        }
    }
}

// The probe throws just as the rename is entered. From this point any failure is wrapped as a
// PublicationException and the temporary file is kept, whatever the original exception was.
TEST_F(AtomicReplacement, AFailureOnceTheRenameIsEnteredIsUncertain)
{
    const std::string target = folder.Write("index.json", "old");
    ProbeObserver observer([](std::string_view step, const std::string&) {
        if (step == "private.replace-enter") {
            throw std::runtime_error("lost");
        }
    });
    EXPECT_THROW(Paths::Atomic(target, Bytes("new"), 10), Tamsel::PublicationException);
    EXPECT_EQ(StagingEntries(folder.Path()).size(), 1u);
}

TEST_F(AtomicReplacement, AFailureAfterPublishingIsOnlyReported)
{
    const std::string target = folder.Write("index.json", "old");
    ProbeObserver observer([](std::string_view step, const std::string&) {
        // The rename is already done at this step, so throwing would wrongly tell the caller that
        // the save failed. The exception's text goes into one warning record instead.
        if (step == "private.published") {
            throw std::runtime_error("late trouble");
        }
    });
    EXPECT_NO_THROW(Paths::Atomic(target, Bytes("new"), 10));
    EXPECT_EQ(TempFolder::Read(target), "new");
    const auto records = StorageTestEnvironment::TakeDiagnostics();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Text(), "{ kind = private-publication-warning, path = " + target + ", error = late trouble }");
}

TEST_F(AtomicReplacement, RefusesLinksAndMissingFolders)
{
    const std::string real = folder.Write("real/index.json", "old");
    folder.Link("linked-folder", folder.Path("real"));
    folder.Link("linked-file", real);
    // A link is refused both as a folder on the way and as the target itself. Both paths lead to
    // the same real file, so one read afterwards covers both.
    for (const char* path : {"linked-folder/index.json", "linked-file"}) {
        SCOPED_TRACE(path);
        try {
            Paths::Atomic(folder.Path(path), Bytes("new"), 10);
            FAIL() << "written through a link";
        } catch (const Tamsel::TamselError& failure) {
            EXPECT_EQ(failure.Code(), "SYMLINK_REFUSED");
        }
    }
    EXPECT_EQ(TempFolder::Read(real), "old");

    try {
        Paths::Atomic(folder.Path("missing/index.json"), Bytes("new"), 10);
        FAIL() << "a missing folder was accepted";
    } catch (const Orvane::Platform::IoError& failure) {
        EXPECT_EQ(failure.Code(), std::errc::no_such_file_or_directory);
    }
    // The missing parent folder is not created on the way to the error.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("missing")));
}

TEST(StagingName, RecognisesExactlyTheTemporaryNameForm)
{
    struct Row {
        const char* name;
        bool staging;
    };
    // The accepted form is ".tamsel-", 32 hexadecimal digits in either case, then ".tmp", with
    // nothing before or after. The refused rows break one part each: 31 or 33 digits, a "g",
    // hyphens, braces, another prefix or another ending.
    const Row rows[] = {
        {".tamsel-0123456789abcdef0123456789abcdef.tmp", true},
        {".tamsel-0123456789ABCDEF0123456789abcdef.tmp", true},
        {".tamsel-0123456789abcdef0123456789abcde.tmp", false},
        {".tamsel-0123456789abcdef0123456789abcdef0.tmp", false},
        {".tamsel-0123456789abcdeg0123456789abcdef.tmp", false},
        {".tamsel-01234567-89ab-cdef-0123-456789abcdef.tmp", false},
        {".tamsel-{0123456789abcdef0123456789abcdef}.tmp", false},
        {".tamzel-0123456789abcdef0123456789abcdef.tmp", false},
        {".tamsel-0123456789abcdef0123456789abcdef.temp", false},
        {".tamsel-0123456789abcdef0123456789abcdef.tmp.json", false},
        {"x.tamsel-0123456789abcdef0123456789abcdef.tmp", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Paths::StagingName(row.name), row.staging);
    }
}
