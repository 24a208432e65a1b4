// Saving a label document over the file the user opened: capture, lease, temporary file, the last
// hash check and the rename, and what each failure leaves behind.
#include "documents/publication/DocumentPublication.h"

#include "SaveTestSupport.h"
#include "support/Failures.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/publication/FileChangedElsewhere.h"
#include "platform/files/FileSystem.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orvane::Platform::IoError;
using SaveTestSupport::Bytes;
using SaveTestSupport::Entries;
using SaveTestSupport::LockFolder;
using SaveTestSupport::ProbeObserver;
using TestSupport::StagingFiles;
using Tamsel::DocumentPublication;
using Tamsel::DocumentTarget;
using Tamsel::Paths;
using Tamsel::PublicationResult;
using Tamsel::PublicationState;

constexpr const char* OtherCopyMessage
    = "Файл сейчас записывает другая копия программы. Повторите позже или выберите «Сохранить как».";
constexpr const char* ChangedMessage
    = "Файл изменён или удалён другой программой. Сохраните этикетку командой «Сохранить как»";
// The two texts differ in "id", so the identifier given to the uncertain-outcome callback shows
// which of them is on disk.
const std::string OldContent = R"({"id": "old-id", "title": "Старая"})";
const std::string NewContent = R"({"id": "new-id", "title": "Новая"})";

// Stands in for the final check where a test has none to make, because Publish refuses an empty
// function there with std::invalid_argument.
void Nothing() {}

// Runs one whole save with a final check that does nothing. The selection is made with true; one
// made with false is refused with FILE_CAPABILITY when captured.
PublicationResult Save(const std::string& path, const DocumentTarget& target, std::string_view content,
    const DocumentPublication::Callback& beforeReplace = {}, const DocumentPublication::UncertainOutcome& uncertain = {})
{
    return DocumentPublication::Publish(Paths::Selection(path, true), target, Bytes(content), Nothing, beforeReplace, uncertain);
}

DocumentTarget Capture(const std::string& path)
{
    return DocumentTarget::Capture(Paths::Selection(path, true));
}

// The message of what `action` throws, checked to be of type E.
template <class E>
std::string MessageOf(const std::function<void()>& action)
{
    // An exception of another type gives "wrong kind: " plus its text, and no exception gives "no
    // failure". Either way the caller's comparison fails with a readable reason rather than ending
    // the test early.
    try {
        action();
    } catch (const E& failure) {
        return failure.what();
    } catch (const std::exception& other) {
        return std::string("wrong kind: ") + other.what();
    }
    return "no failure";
}

using TestSupport::CodeOf;

// The inner error a failure carries, rethrown into `inspect`; false when it carries none.
bool InspectInner(const std::exception& failure, const std::function<void(const std::exception&)>& inspect)
{
    // Only an exception that also derives from std::nested_exception can carry an inner one. The
    // null check matters because rethrow_nested ends the program when nothing is stored.
    const auto* nested = dynamic_cast<const std::nested_exception*>(&failure);
    if (nested == nullptr || !nested->nested_ptr()) {
        return false;
    }
    try {
        nested->rethrow_nested();
    } catch (const std::exception& inner) {
        inspect(inner);
    }
    return true;
}

class DocumentPublicationTest : public ::testing::Test {
protected:
    TempFolder folder;
};

}

// Follows one successful save from the lease to the published file, then saves again to show that
// the lease and the stored hash don't block the next save.
TEST_F(DocumentPublicationTest, SavesThroughEveryStepAndLeavesNoLeaseNorTemporaryFile)
{
    const std::string document = folder.Write("Молоко.ov", OldContent);
    const DocumentTarget target = Capture(document);
    // A target is the path together with the hash of the bytes found there at capture. The save
    // later compares that hash with the file.
    EXPECT_EQ(target, DocumentTarget(document, Orvane::Core::ValueRules::Hash(OldContent)));

    std::vector<std::pair<std::string, std::string>> steps;
    const ProbeObserver observer([&](std::string_view step, const std::string& path) { steps.emplace_back(step, path); });
    std::vector<std::string> calls;
    // All three callbacks are logged, so the check of calls below also proves that the
    // uncertain-outcome callback stays silent on success.
    const PublicationResult result = DocumentPublication::Publish(
        Paths::Selection(document, true), target, Bytes(NewContent),
        [&] { calls.push_back("final-check"); }, [&] { calls.push_back("replace"); },
        [&](const std::optional<std::string>&) { calls.push_back("uncertain"); });

    EXPECT_EQ(result, (PublicationResult{PublicationState::Published, std::nullopt}));
    EXPECT_EQ(TempFolder::Read(document), NewContent);
    EXPECT_EQ(calls, (std::vector<std::string>{"final-check", "replace"}));
    ASSERT_EQ(steps.size(), 8u);
    // The temporary name is generated, so it is taken from the third step and then checked for its
    // folder and form. The size assertion above keeps this index in range.
    const std::string temporary = steps[2].second;
    EXPECT_EQ(std::filesystem::path(temporary).parent_path(), folder.Path());
    EXPECT_TRUE(Paths::StagingName(std::filesystem::path(temporary).filename().string()));
    // The lease comes first, so two savers cannot both prepare a replacement. The document is read
    // again only after the temporary file is flushed, which keeps the gap between the hash check
    // and the rename short. The temp steps report the temporary path, and the lease step reports
    // the lock file.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"document.lease", DocumentPublication::LockFilePath(document)},
        {"document.leased", document},
        {"document.temp-create", temporary},
        {"document.temp-write", temporary},
        {"document.temp-flush", temporary},
        {"document.final-read", document},
        {"document.pre-replace", document},
        {"document.published", document},
    };
    EXPECT_EQ(steps, expected);
    // The lock folder stays, empty between saves.
    EXPECT_TRUE(std::filesystem::is_directory(LockFolder(folder.Path())));
    EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());
    EXPECT_EQ(StagingFiles(folder.Path()), 0u);

    // A fresh capture after the save is what the next save compares with.
    const DocumentTarget next = Capture(document);
    // The earlier target still holds the hash of the old content and would now be refused as
    // changed elsewhere, so a caller has to capture again after each save.
    EXPECT_EQ(next.Hash(), Orvane::Core::ValueRules::Hash(NewContent));
    EXPECT_EQ(Save(document, next, OldContent).State, PublicationState::Published);
    EXPECT_EQ(TempFolder::Read(document), OldContent);
}

TEST_F(DocumentPublicationTest, CaptureAndReadingOfDocumentFiles)
{
    const std::string missing = folder.Path("new.ov");
    // A missing file is a valid target with no hash; saving to it means creating it.
    EXPECT_EQ(Capture(missing), DocumentTarget(missing, std::nullopt));
    // A missing parent folder counts as an absent file too, not as an error.
    EXPECT_EQ(DocumentTarget::OptionalHash(folder.Path("no-folder/new.ov")), std::nullopt);
    EXPECT_EQ(CodeOf([&] { DocumentTarget::Capture(Paths::Selection(missing, false)); }), "FILE_CAPABILITY");

    // Only "not found" means absent: a folder at the path is a failure, not a missing file.
    folder.Folder("folder.ov");
    EXPECT_THROW(DocumentTarget::OptionalHash(folder.Path("folder.ov")), IoError);
    try {
        // Unlike OptionalHash, Read treats a missing file as a failure.
        DocumentTarget::Read(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const IoError& failure) {
        EXPECT_EQ(failure.Code(), std::errc::no_such_file_or_directory);
    }
}

TEST_F(DocumentPublicationTest, SixtyFourMebibytesAreTheLimitBothWays)
{
    const std::string document = folder.Path("big.ov");
    const std::string largest(static_cast<std::size_t>(DocumentTarget::ByteLimit), 'x');
    // Content of exactly the limit is accepted for writing and, on the next line, for reading.
    EXPECT_EQ(Save(document, Capture(document), largest).State, PublicationState::Published);
    EXPECT_EQ(DocumentTarget::Read(document).size(), largest.size());

    // One byte more is refused before even the lock folder is made.
    TempFolder other;
    const std::string small = other.Write("small.ov", OldContent);
    // The capture of the small file succeeds; it is the new content, one byte over, that gets
    // refused.
    EXPECT_EQ(CodeOf([&] { Save(small, Capture(small), largest + "x"); }), "OUTPUT_LIMIT");
    EXPECT_FALSE(std::filesystem::exists(LockFolder(other.Path())));
    EXPECT_EQ(TempFolder::Read(small), OldContent);

    // Growing the file on disk puts it one byte over without going through Publish, which would
    // refuse such content. OptionalHash reports the limit as well, so an oversized file is not
    // mistaken for an absent one.
    std::filesystem::resize_file(document, largest.size() + 1);
    EXPECT_EQ(CodeOf([&] { DocumentTarget::Read(document); }), "INPUT_LIMIT");
    EXPECT_EQ(CodeOf([&] { DocumentTarget::OptionalHash(document); }), "INPUT_LIMIT");
}

TEST_F(DocumentPublicationTest, ANewDocumentIsCreatedUnlessAFileAppearedMeanwhile)
{
    const std::string fresh = folder.Path("fresh.ov");
    EXPECT_EQ(Save(fresh, Capture(fresh), NewContent).State, PublicationState::Published);
    EXPECT_EQ(TempFolder::Read(fresh), NewContent);

    const std::string taken = folder.Path("taken.ov");
    // Captured while the path is empty, so the target has no hash. The file written next breaks
    // that expectation, and the save must refuse although there is no earlier hash to compare
    // with.
    const DocumentTarget target = Capture(taken);
    folder.Write("taken.ov", OldContent);
    try {
        Save(taken, target, NewContent);
        ADD_FAILURE() << "saved over a file that appeared after capture";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), ChangedMessage);
        // No inner error is attached when a file appeared or vanished. FileChangedElsewhere is
        // carried when a file that had a hash now has different content.
        EXPECT_FALSE(InspectInner(failure, [](const std::exception&) {}));
    }
    EXPECT_EQ(TempFolder::Read(taken), OldContent);
    EXPECT_EQ(StagingFiles(folder.Path()), 0u);
}

TEST_F(DocumentPublicationTest, AFileChangedOrDeletedElsewhereIsNotOverwritten)
{
    const std::string document = folder.Write("label.ov", OldContent);
    const DocumentTarget target = Capture(document);
    std::string changed = OldContent;
    // Turns "old-id" into "olX-id". The length stays the same, so a comparison of sizes would miss
    // the change and the hash has to catch it.
    changed[10] = 'X';
    folder.Write("label.ov", changed);
    try {
        Save(document, target, NewContent);
        ADD_FAILURE() << "saved over another program's change";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), ChangedMessage);
        const bool carried = InspectInner(failure, [&](const std::exception& inner) {
            // The inner error tells the caller which file changed and when it was last written.
            // The time can be compared with the disk because the refused save left the file alone.
            const auto* elsewhere = dynamic_cast<const Tamsel::FileChangedElsewhere*>(&inner);
            ASSERT_NE(elsewhere, nullptr);
            EXPECT_STREQ(elsewhere->what(), "file changed elsewhere");
            EXPECT_EQ(elsewhere->Path(), document);
            EXPECT_EQ(elsewhere->LastWriteTime(), Orvane::Platform::FileSystem::LastWriteTime(document));
        });
        EXPECT_TRUE(carried);
    }
    EXPECT_EQ(TempFolder::Read(document), changed);
    EXPECT_EQ(StagingFiles(folder.Path()), 0u);
    // The lease is released on a refusal too, otherwise the next attempt would be reported as
    // another copy saving.
    EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());

    std::filesystem::remove(document);
    try {
        // The target still expects the old hash, so a missing file is a mismatch and the save does
        // not quietly create it again.
        Save(document, target, NewContent);
        ADD_FAILURE() << "saved over a deleted file";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), ChangedMessage);
        EXPECT_FALSE(InspectInner(failure, [](const std::exception&) {}));
    }
    EXPECT_FALSE(std::filesystem::exists(document));
}

TEST_F(DocumentPublicationTest, RefusalsBeforeTheLeaseTouchNothing)
{
    const std::string document = folder.Write("label.ov", OldContent);
    const DocumentTarget target = Capture(document);
    const std::string other = folder.Write("other.ov", OldContent);
    // Both files hold the same bytes, so the hashes agree. The refusal comes from the path: a
    // target is valid only for the document it was captured from.
    EXPECT_EQ(CodeOf([&] { Save(other, target, NewContent); }), "FILE_CAPABILITY");

    // On POSIX a rename needs write permission on the folder, not on the file it replaces. Without
    // a check of its own the save would replace a read-only document.
    std::filesystem::permissions(document, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_EQ(MessageOf<Tamsel::InvalidDataError>([&] { Save(document, target, NewContent); }),
        "Файл защищён от записи. Сохраните этикетку под другим именем: «Сохранить как».");
    EXPECT_FALSE(std::filesystem::exists(LockFolder(folder.Path())));
    EXPECT_EQ(TempFolder::Read(document), OldContent);
    EXPECT_THROW(DocumentTarget::Capture(Paths::Selection(document, false)), Tamsel::TamselError);
    // The empty braces are the final check. That callback is required, while beforeReplace and the
    // uncertain-outcome callback may be left empty, as in Save.
    EXPECT_THROW(DocumentPublication::Publish(Paths::Selection(other, true), Capture(other), Bytes(NewContent), {}),
        std::invalid_argument);
}

TEST_F(DocumentPublicationTest, OneLeasePerDocumentWhateverTheLetterCaseOfItsName)
{
    const std::string composed = folder.Write("Этикетка-й.ov", OldContent);
    // The same name in capitals, its "Й" decomposed into "И" and a combining breve.
    const std::string decomposed = folder.Write("ЭТИКЕТКА-И\xCC\x86.OV", OldContent);
    const std::string unrelated = folder.Write("other.ov", OldContent);
    const std::string lockFile = DocumentPublication::LockFilePath(composed);
    // The lock file's name is the hash of the file name in composed capitals. Two spellings that a
    // case-sensitive disk keeps as separate files therefore share one lease.
    EXPECT_EQ(lockFile, DocumentPublication::LockFilePath(decomposed));
    EXPECT_EQ(std::filesystem::path(lockFile).filename(),
        Orvane::Core::ValueRules::Hash(std::string_view("ЭТИКЕТКА-Й.OV")) + ".lock");

    {
        // The lease lasts as long as this object; the closing brace releases it and the lock file
        // disappears.
        const auto lease = DocumentPublication::Acquire(Paths::Selection(composed, true));
        EXPECT_TRUE(std::filesystem::exists(lockFile));
        // A second save of the same document, here in the same process, fails at once.
        try {
            Save(decomposed, Capture(decomposed), NewContent);
            ADD_FAILURE() << "saved while another owner held the lease";
        } catch (const IoError& failure) {
            EXPECT_STREQ(failure.what(), OtherCopyMessage);
            // The user sees the message about another copy, while the IoError that caused it stays
            // attached as the inner exception.
            EXPECT_TRUE(InspectInner(failure, [](const std::exception& inner) {
                EXPECT_NE(dynamic_cast<const IoError*>(&inner), nullptr);
            }));
        }
        EXPECT_EQ(TempFolder::Read(decomposed), OldContent);
        // The lease covers one name, not the folder: another document beside it can be saved while
        // this lease is held.
        EXPECT_EQ(Save(unrelated, Capture(unrelated), NewContent).State, PublicationState::Published);
    }
    EXPECT_FALSE(std::filesystem::exists(lockFile));
    EXPECT_EQ(Save(decomposed, Capture(decomposed), NewContent).State, PublicationState::Published);
    EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());
}

TEST_F(DocumentPublicationTest, AFailureBeforeTheRenameLeavesTheDocumentAndNoTemporaryFile)
{
    // The text in where has two uses: it is compared with the probe step and it is the message
    // thrown. The two callback rows use texts that match no step, so there the flags choose which
    // callback throws.
    struct Row {
        const char* where;
        bool inFinalCheck;
        bool inBeforeReplace;
    };
    // The rows run in save order, from the step just after the lease is taken to the last callback
    // before the rename. Each one therefore has at least a lease to release.
    const Row rows[] = {
        {"document.leased", false, false},
        {"document.temp-create", false, false},
        {"document.temp-write", false, false},
        {"document.temp-flush", false, false},
        {"document.final-read", false, false},
        {"before final check", true, false},
        {"document.pre-replace", false, false},
        {"before replace", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        // A folder of its own for each row, so that what one failure leaves cannot hide or fake
        // the result of the next.
        TempFolder place;
        const std::string document = place.Write("label.ov", OldContent);
        const DocumentTarget target = Capture(document);
        const auto fail = [&] { throw std::runtime_error(row.where); };
        const ProbeObserver observer([&](std::string_view step, const std::string&) {
            if (step == row.where) {
                fail();
            }
        });
        // Getting back exactly the row's text shows that a failure before the rename reaches the
        // caller with its own message, not the one for an uncertain save.
        EXPECT_EQ(MessageOf<std::runtime_error>([&] {
            DocumentPublication::Publish(Paths::Selection(document, true), target, Bytes(NewContent),
                row.inFinalCheck ? std::function<void()>(fail) : Nothing,
                row.inBeforeReplace ? std::function<void()>(fail) : std::function<void()>());
        }),
            row.where);
        EXPECT_EQ(TempFolder::Read(document), OldContent);
        EXPECT_EQ(StagingFiles(place.Path()), 0u);
        EXPECT_TRUE(Entries(LockFolder(place.Path())).empty());
    }
}

TEST_F(DocumentPublicationTest, AFailureAfterTheRenameIsOnlyAWarning)
{
    const std::string document = folder.Write("label.ov", OldContent);
    const ProbeObserver observer([](std::string_view step, const std::string&) {
        // At this step the new content is already under the document's name.
        if (step == "document.published") {
            throw std::runtime_error("журнал недоступен");
        }
    });
    // The state stays Published and nothing is thrown. The failure survives only as a warning that
    // ends with the exception's text.
    EXPECT_EQ(Save(document, Capture(document), NewContent),
        (PublicationResult{PublicationState::Published,
            "Этикетка сохранена; дополнительная операция не завершена: журнал недоступен"}));
    EXPECT_EQ(TempFolder::Read(document), NewContent);
    EXPECT_EQ(StagingFiles(folder.Path()), 0u);
}

TEST_F(DocumentPublicationTest, AFailedRenameIsUncertainAndTellsWhichDocumentIsOnDisk)
{
    const std::string document = folder.Write("label.ov", OldContent);
    std::string temporary;
    // The observer lives for the whole test, so temporary follows each new save. The sabotage
    // functions hold it by reference and read it when they run, after the file has been created.
    const ProbeObserver observer([&](std::string_view step, const std::string& path) {
        if (step == "document.temp-create") {
            temporary = path;
        }
    });
    struct Row {
        const char* name;
        std::function<void()> sabotage; // makes the rename fail
        std::optional<std::string> identifier;
    };
    // With its source removed the rename has to fail. In the first row the old document is still
    // there and gives "old-id"; in the second nothing is left on disk, so the callback gets no
    // identifier.
    const Row rows[] = {
        {"temporary file gone", [&] { std::filesystem::remove(temporary); }, "old-id"},
        {"document and temporary file gone",
            [&] {
                std::filesystem::remove(temporary);
                std::filesystem::remove(document);
            },
            std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        folder.Write("label.ov", OldContent);
        std::vector<std::optional<std::string>> told;
        try {
            // The sabotage runs as beforeReplace, after the last hash check. Done earlier,
            // deleting the document would be refused as a change made elsewhere and the rename
            // would not be reached.
            Save(document, Capture(document), NewContent, row.sabotage,
                [&](const std::optional<std::string>& id) { told.push_back(id); });
            ADD_FAILURE() << "a failed rename was reported as saved";
        } catch (const Tamsel::PublicationException& failure) {
            EXPECT_EQ(failure.State(), PublicationState::Uncertain);
            EXPECT_STREQ(failure.what(), "Не удалось сохранить этикетку. Повторите сохранение");
            EXPECT_TRUE(failure.Inner());
        }
        // The callback is called exactly once for each failed rename.
        EXPECT_EQ(told, std::vector<std::optional<std::string>>{row.identifier});
    }

    // A path that no longer holds a readable file cannot be checked: the callback is not called,
    // and the temporary file, maybe the only whole copy of the new content, stays.
    folder.Write("label.ov", OldContent);
    bool told = false;
    // Turns the document's path into a folder, which defeats both the rename and the reading that
    // should tell what is on disk.
    const auto replaceByFolder = [&] {
        std::filesystem::remove(document);
        folder.Write("label.ov/inside", "x");
    };
    try {
        Save(document, Capture(document), NewContent, replaceByFolder, [&](const std::optional<std::string>&) { told = true; });
        ADD_FAILURE() << "a failed rename was reported as saved";
    } catch (const Tamsel::PublicationException& failure) {
        EXPECT_EQ(failure.State(), PublicationState::Uncertain);
        EXPECT_STREQ(failure.what(), "Не удалось проверить результат сохранения");
        // The inner error is an IoError here too, so the system's reason is not lost behind the
        // general message.
        EXPECT_THROW(std::rethrow_exception(failure.Inner()), IoError);
    }
    EXPECT_FALSE(told);
    EXPECT_EQ(TempFolder::Read(temporary), NewContent);
    // The lease is given back even when the outcome is unknown, so the user can try again.
    EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());
}
