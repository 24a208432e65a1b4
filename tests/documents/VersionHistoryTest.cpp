// Document version history: appending and reading versions, the version limit with its delayed
// deletion, and the refusals that keep damaged, foreign or linked files untouched.
#include "documents/editing/DocumentHistory.h"

#include "StorageTestEnvironment.h"
#include "StoreTestFolder.h"
#include "support/ShippedPolicy.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentHistoryItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

using Orvane::Core::Json;
using Tamsel::DocumentHistory;
using Tamsel::ManagedStore;

namespace {

// The identifier doubles as the folder name under "history/", so the tests can build the path of
// each stored file from it.
const std::string DocumentId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string SessionId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Equal numbers give equal documents and different numbers give different ones, which is how the
// tests choose between a repeat and a new version. Another id makes a document that does not
// belong to the history under test.
Json Document(int number, const std::string& id = DocumentId)
{
    return Json{{"format", "ziver"}, {"id", id}, {"title", "Этикетка " + std::to_string(number)}, {"number", number}};
}

// Turns the outcome of an action into one text: the code of a TamselError, the message of another
// standard exception, or an empty string when nothing was thrown. Comparing with a non-empty text
// therefore also fails when the action wrongly succeeds.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        // Handlers are tried in order, so the TamselError one has to stay ahead of the general one
        // for Code() to be used.
        action();
    } catch (const Tamsel::TamselError& failure) {
        return failure.Code();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

// Each test gets its own fixture object and so its own empty root. The helpers lead from a history
// to its index rows, and from a row to the snapshot file it names, so a test can alter the files
// behind the history's back and then watch what the history does.
class VersionHistoryTest : public ::testing::Test {
protected:
    // Reading a version decodes it, which needs the schema policy.
    static void SetUpTestSuite() { TestSupport::InstallShippedPolicy(); }

    std::string HistoryFolder() const { return root.Path("history/" + DocumentId); }
    // Only joins the names, without checking that the file exists; a row with no "file" text makes
    // this throw.
    std::string Snapshot(const Json& item) const { return HistoryFolder() + "/" + item.at("file").get<std::string>(); }
    // Returns copies of the rows, oldest first. A row taken here stays usable after later appends
    // have dropped it from the index.
    static std::vector<Json> Items(const DocumentHistory& history)
    {
        return ManagedStore::SnapshotRows(history.Store().Current());
    }

    // Outlives the histories, which are locals of the test body, so the folder is removed only
    // after they are gone.
    StoreTestFolder root;
};

TEST_F(VersionHistoryTest, AppendKeepsOneVersionPerDistinctDocumentAndReadsItBack)
{
    DocumentHistory history(root.Path(), DocumentId, DocumentHistory::MaxVersions);
    history.Append(Document(1), SessionId, "/home/user/этикетка.ov");
    // The same document again: three appends must leave two rows.
    history.Append(Document(1), SessionId, "/home/user/этикетка.ov");
    history.Append(Document(2), SessionId, std::nullopt);

    const std::vector<Json> items = Items(history);
    // Stops the test here on a wrong count, as the lines below index both rows.
    ASSERT_EQ(items.size(), 2u);
    const Json& first = items[0];
    std::vector<std::string> keys;
    for (const auto& member : first.items()) {
        keys.push_back(member.key());
    }
    // Vectors compare in order, so this fixes the order of the members in a row as well as their
    // names.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "file", "documentID", "sessionID", "sourcePath", "createdAt", "sha256", "title"}));
    const std::string id = first["id"].get<std::string>();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}")));
    // The file name follows from the row's own id, a rule RemoveOwned relies on when it decides
    // whether a file belongs to a row.
    EXPECT_EQ(first["file"], id + ".ov");
    EXPECT_EQ(first["documentID"], DocumentId);
    EXPECT_EQ(first["sessionID"], SessionId);
    EXPECT_EQ(first["sourcePath"], "/home/user/этикетка.ov");
    EXPECT_TRUE(items[1]["sourcePath"].is_null());
    // Seven digits of fraction and a written-out zero offset, as in
    // 2024-01-02T03:04:05.1234567+00:00; a "Z" ending or fewer digits would fail.
    EXPECT_TRUE(std::regex_match(first["createdAt"].get<std::string>(),
        std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{7}\+00:00)")));
    EXPECT_EQ(first["title"], "Этикетка 1");

    const std::string snapshotText = StoreTestFolder::Read(Snapshot(first));
    // The file holds the compact text and nothing else, and the hash covers exactly those bytes.
    // Changing the formatting of snapshots would change every new hash.
    EXPECT_EQ(snapshotText, Orvane::Core::CompactText(Document(1)));
    EXPECT_EQ(first["sha256"], Orvane::Core::ValueRules::Hash(snapshotText));

    // A new object over the same folder sees the same versions.
    DocumentHistory reopened(root.Path(), DocumentId, DocumentHistory::MaxVersions);
    EXPECT_EQ(reopened.Store().LoadError(), std::nullopt);
    EXPECT_EQ(reopened.Read(Items(reopened)[1]), Document(2));
    EXPECT_EQ(reopened.MaintenanceWarning(), std::nullopt);
}

TEST_F(VersionHistoryTest, ConstructorRefusesBadIdentifierAndLimits)
{
    // Each case has one fault: the first two pair a bad identifier with an allowed limit, the last
    // two a good identifier with 0 and 129, the nearest values outside 1 to 128. "../escape"
    // matters because the identifier becomes a folder name.
    for (const auto& [id, limit] : std::vector<std::pair<std::string, int>>{
             {"not-a-guid", 128}, {"../escape", 128}, {DocumentId, 0}, {DocumentId, 129}}) {
        SCOPED_TRACE(id + " " + std::to_string(limit));
        EXPECT_EQ(MessageOf([&] { DocumentHistory(root.Path(), id, limit); }), "Неверная история документа");
    }
}

TEST_F(VersionHistoryTest, ForeignDocumentOrSessionIsRefusedBeforeAnythingIsWritten)
{
    DocumentHistory history(root.Path(), DocumentId, 3);
    const std::string otherId = "c9bf9e57-1685-4c89-bafb-ff5af830be8a";
    // The document's id differs from the one the history was opened for.
    EXPECT_EQ(MessageOf([&] { history.Append(Document(1, otherId), SessionId, std::nullopt); }), "Неверное происхождение снимка");
    // A session is required, and the next case shows that it must also be a proper identifier.
    EXPECT_EQ(MessageOf([&] { history.Append(Document(1), std::nullopt, std::nullopt); }), "Неверное происхождение снимка");
    EXPECT_EQ(MessageOf([&] { history.Append(Document(1), "session", std::nullopt); }), "Неверное происхождение снимка");
    // The id is right here, so the refusal comes from the document check and not from the origin
    // check.
    EXPECT_EQ(MessageOf([&] { history.Append(Json{{"id", DocumentId}}, SessionId, std::nullopt); }),
        StorageTestEnvironment::InvalidDocumentCode);
    // Not even the folder exists: neither the constructor nor a refused append creates it.
    EXPECT_FALSE(StoreTestFolder::Exists(HistoryFolder()));
}

// The dropped version leaves the index first and "previous.json" one append later; only then
// is its snapshot deleted.
TEST_F(VersionHistoryTest, OldestVersionBeyondTheLimitIsDeletedOnceItLeftBothGenerations)
{
    DocumentHistory history(root.Path(), DocumentId, DocumentHistory::MaxVersions);
    for (int number = 1; number <= DocumentHistory::MaxVersions; ++number) {
        history.Append(Document(number), SessionId, std::nullopt);
    }
    // Taken while version 1 is still listed, since its file name can't be looked up once the row
    // is gone.
    const Json oldest = Items(history).front();
    ASSERT_EQ(Items(history).size(), 128u);

    // The index now lists versions 2 to 129 while "previous.json" still lists 1 to 128, so the
    // file of version 1 has to stay.
    history.Append(Document(129), SessionId, std::nullopt);
    ASSERT_EQ(Items(history).size(), 128u);
    EXPECT_EQ(Items(history).front()["title"], "Этикетка 2");
    EXPECT_TRUE(StoreTestFolder::Exists(Snapshot(oldest)));

    // Now the index lists 3 to 130 and "previous.json" 2 to 129. Version 1 is in neither, and its
    // file goes.
    history.Append(Document(130), SessionId, std::nullopt);
    EXPECT_FALSE(StoreTestFolder::Exists(Snapshot(oldest)));
    EXPECT_EQ(Items(history).front()["title"], "Этикетка 3");
    EXPECT_EQ(history.MaintenanceWarning(), std::nullopt);
    // Read accepts only rows that the index still lists; an old copy of a row is answered with a
    // request to try again.
    EXPECT_EQ(MessageOf([&] { history.Read(oldest); }), "История изменилась. Повторите действие");
}

TEST_F(VersionHistoryTest, SnapshotChangedByAnotherProgramIsNeverDeletedAndFailsRead)
{
    DocumentHistory history(root.Path(), DocumentId, 1);
    history.Append(Document(1), SessionId, std::nullopt);
    const Json first = Items(history).front();
    // The new content is valid JSON, so a check that merely parsed the file would let it through;
    // the stored hash is what gives it away.
    root.Write("history/" + DocumentId + "/" + first["file"].get<std::string>(), R"({"edited":true})");

    EXPECT_EQ(MessageOf([&] { history.Read(first); }), "Снимок истории повреждён; исходные данные сохранены");
    // Unlike Read, this does not throw on changed content. It leaves the file alone and returns.
    history.RemoveOwned(first);
    EXPECT_TRUE(StoreTestFolder::Exists(Snapshot(first)));

    // Retired through the limit of one: still not deleted, as its content is not the version's.
    history.Append(Document(2), SessionId, std::nullopt);
    // With a limit of one, the append of 2 moves version 1 to "previous.json" and the append of 3
    // drops it from there too. This is the moment its file would normally be deleted.
    history.Append(Document(3), SessionId, std::nullopt);
    EXPECT_TRUE(StoreTestFolder::Exists(Snapshot(first)));
}

TEST_F(VersionHistoryTest, RemoveOwnedLeavesFilesTheItemDoesNotProvablyOwn)
{
    DocumentHistory history(root.Path(), DocumentId, 3);
    history.Append(Document(1), SessionId, std::nullopt);
    const Json item = Items(history).front();
    // Has the same bytes as the real snapshot, so its hash matches and only the name can protect
    // it.
    const std::string stranger = root.Write("history/" + DocumentId + "/stranger.ov", StoreTestFolder::Read(Snapshot(item)));

    // The file name no longer equals the id plus ".ov".
    Json wrongName = item;
    wrongName["file"] = "stranger.ov";
    // Here name and id agree with each other, but the id is not a GUID.
    Json wrongId = item;
    wrongId["id"] = "stranger";
    wrongId["file"] = "stranger.ov";
    // Right name and right length of hash, but not the hash of the file's bytes.
    Json wrongHash = item;
    wrongHash["sha256"] = std::string(64, '0');
    // This path leads back to the real snapshot with the right content, so only a check of the
    // name itself can refuse it.
    Json escaping = item;
    escaping["file"] = "../" + DocumentId + "/" + item["file"].get<std::string>();
    for (const Json& candidate : {wrongName, wrongId, wrongHash, escaping, Json(nullptr)}) {
        SCOPED_TRACE(candidate.dump());
        history.RemoveOwned(candidate);
        EXPECT_TRUE(StoreTestFolder::Exists(stranger));
        EXPECT_TRUE(StoreTestFolder::Exists(Snapshot(item)));
    }
    // The unchanged row does delete its file, which shows that the refusals above came from the
    // altered members. The index still lists this row, so RemoveOwned does not protect versions in
    // use; that is up to its caller.
    history.RemoveOwned(item);
    EXPECT_FALSE(StoreTestFolder::Exists(Snapshot(item)));
}

TEST_F(VersionHistoryTest, DamagedIndexBlocksAppendAndIsKept)
{
    {
        // The inner scope ends this history before the index is edited, so the one opened later
        // has to load the edited file from disk.
        DocumentHistory history(root.Path(), DocumentId, 3);
        history.Append(Document(1), SessionId, std::nullopt);
    }
    const std::string indexPath = HistoryFolder() + "/index.json";
    Json index = Json::parse(StoreTestFolder::Read(indexPath));
    // A row has exactly eight members. The file stays readable JSON, and the extra member alone
    // makes the record invalid.
    index["items"][0]["ninth"] = "member";
    const std::string damaged = index.dump();
    root.Write("history/" + DocumentId + "/index.json", damaged);

    DocumentHistory history(root.Path(), DocumentId, 3);
    EXPECT_EQ(history.Store().LoadError(), "Неверная запись истории");
    // Append repeats the load error instead of starting a new index over the one it could not
    // read.
    EXPECT_EQ(MessageOf([&] { history.Append(Document(2), SessionId, std::nullopt); }), "Неверная запись истории");
    // Compared byte for byte: the damaged index is neither repaired nor rewritten.
    EXPECT_EQ(StoreTestFolder::Read(indexPath), damaged);
    // No snapshot of the refused version was written.
    int snapshots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HistoryFolder())) {
        // Only ".ov" files count, as the folder also holds the index. The one expected is the
        // snapshot of the first version.
        snapshots += entry.path().extension() == ".ov" ? 1 : 0;
    }
    EXPECT_EQ(snapshots, 1);
}

TEST_F(VersionHistoryTest, MissingSnapshotMakesTheIndexUnloadable)
{
    {
        DocumentHistory history(root.Path(), DocumentId, 3);
        history.Append(Document(1), SessionId, std::nullopt);
        // The index itself stays intact; loading must look at the listed files to notice the loss.
        std::filesystem::remove(Snapshot(Items(history).front()));
    }
    DocumentHistory history(root.Path(), DocumentId, 3);
    EXPECT_EQ(history.Store().LoadError(), "Снимок истории отсутствует или превышает предел");
}

TEST_F(VersionHistoryTest, LinksAreRefused)
{
    DocumentHistory history(root.Path(), DocumentId, 3);
    history.Append(Document(1), SessionId, std::nullopt);
    const Json item = Items(history).front();
    const std::string snapshot = Snapshot(item);
    // The link's target has the right content, so its hash would pass. The refusal can only come
    // from the file being a link.
    const std::string elsewhere = root.Write("elsewhere.ov", StoreTestFolder::Read(snapshot));
    std::filesystem::remove(snapshot);
    std::filesystem::create_symlink(elsewhere, snapshot);

    EXPECT_EQ(MessageOf([&] { history.Read(item); }), "SYMLINK_REFUSED");
    // A link makes RemoveOwned throw, whereas a mismatch of name or hash is passed over silently.
    EXPECT_EQ(MessageOf([&] { history.RemoveOwned(item); }), "SYMLINK_REFUSED");
    EXPECT_TRUE(StoreTestFolder::Exists(elsewhere));
    DocumentHistory reopened(root.Path(), DocumentId, 3);
    // An absent error becomes an empty text, which fails the check instead of throwing.
    EXPECT_TRUE(reopened.Store().LoadError().value_or("").starts_with("SYMLINK_REFUSED"));

    // A history folder that is itself a link.
    const std::string otherId = "c9bf9e57-1685-4c89-bafb-ff5af830be8a";
    // The parent folder "history" exists only because of the append at the start of this test;
    // without it the link could not be created.
    std::filesystem::create_symlink(root.Folder("real-history"), root.Path("history/" + otherId));
    DocumentHistory linked(root.Path(), otherId, 3);
    ASSERT_TRUE(linked.Store().LoadError().has_value());
    EXPECT_TRUE(linked.Store().LoadError()->starts_with("SYMLINK_REFUSED"));
    EXPECT_EQ(MessageOf([&] { linked.Append(Document(1, otherId), SessionId, std::nullopt); }), *linked.Store().LoadError());
    // Nothing was written through the link into the folder it points to.
    EXPECT_TRUE(std::filesystem::is_empty(root.Path("real-history")));
}

}
