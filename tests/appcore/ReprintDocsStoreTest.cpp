// The reprint document store: keys, plain and sealed files, the integrity check on loading,
// publishing staged files, pruning, titles and the documents that reprint a label.
#include "appcore/reprints/ReprintDocs.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "ReprintDocsTestSupport.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace ReprintDocsTestSupport;
using Tamsel::ReprintDocs;
namespace fs = std::filesystem;

// Lists the direct entries of a folder, subfolders included by name but not entered. The set
// removes the unspecified order of directory_iterator, so a test can compare the whole contents at
// once. A folder that does not exist makes the iterator throw.
std::set<std::string> StoreNamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class ReprintDocsTest : public testing::Test {
protected:
    // Members are initialised in this order: the store path needs folder, and docs needs vault and
    // journal, so moving docs up would hand it objects not yet constructed.
    TempFolder folder;
    // Path only composes a name and creates nothing, so the first Save in a test also has to
    // create the store folder.
    std::string store = folder.Path("reprint-labels");
    FakeVault vault;
    FakeJournal journal;
    ReprintDocs docs {vault, journal};
    Json document = CodedLabel("Молоко");
};

TEST_F(ReprintDocsTest, TheKeyIsTheFirst128BitsOfTheHashOfTheCompactText)
{
    const std::string key = docs.Save(document, false, store);
    // 32 hexadecimal digits of 4 bits each make the 128 bits.
    EXPECT_EQ(key, Orvane::Core::ValueRules::Hash(Orvane::Core::CompactText(document)).substr(0, 32));
    // The file has to hold exactly the hashed text. Loading hashes the bytes again, so even an
    // added newline would make the document unloadable.
    EXPECT_EQ(TempFolder::Read(store + "/" + key + ".json"), Orvane::Core::CompactText(document));
}

TEST_F(ReprintDocsTest, SavingTwiceWritesOneFileAndSealedAndPlainShareTheKeyWithTheSealedOneLoaded)
{
    const std::string key = docs.Save(document, false, store);
    EXPECT_EQ(docs.Save(document, false, store), key);
    EXPECT_EQ(StoreNamesIn(store), (std::set<std::string> {key + ".json"}));

    // The key comes from the text before sealing, so both forms share it and differ only in
    // extension. A key taken from the sealed bytes would fail here.
    EXPECT_EQ(docs.Save(document, true, store), key);
    EXPECT_EQ(StoreNamesIn(store), (std::set<std::string> {key + ".json", key + ".vault"}));
    EXPECT_TRUE(TempFolder::Read(store + "/" + key + ".vault").starts_with(SealMark));

    // With a hand-edited plain file, only the sealed one can still give the document.
    folder.Write("reprint-labels/" + key + ".json", "{}");
    const auto loaded = docs.Load(key, store);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, document);
}

TEST_F(ReprintDocsTest, AnExistingFileUnderTheKeyIsNotWrittenAgain)
{
    const std::string key = docs.Save(document, false, store);
    folder.Write("reprint-labels/" + key + ".json", "changed by hand");
    // Save looks only at whether the name exists, not at what the file holds, so saving again does
    // not repair a damaged file.
    docs.Save(document, false, store);
    EXPECT_EQ(TempFolder::Read(store + "/" + key + ".json"), "changed by hand");
}

TEST_F(ReprintDocsTest, ADocumentAboveTheFileLimitIsRefusedWithNothingWritten)
{
    // The compact text with an empty title is 12 bytes, {"title":""}. Each 'a' adds one byte and
    // needs no escaping, so a title of fits letters gives a text of exactly FileLimit bytes, and
    // one more letter passes the limit.
    const std::string overhead = Orvane::Core::CompactText(Json {{"title", ""}});
    const std::size_t fits = ReprintDocs::FileLimit - overhead.size();
    EXPECT_EQ(TestSupport::CodeOf([&] { docs.Save(Json {{"title", std::string(fits, 'a')}}, false, store); }), "none");
    EXPECT_EQ(TestSupport::CodeOf([&] { docs.Save(Json {{"title", std::string(fits + 1, 'a')}}, false, store); }),
        "OUTPUT_LIMIT");
    // The one file is the document that exactly fits; the refused one left neither a file nor a
    // partial one.
    EXPECT_EQ(StoreNamesIn(store).size(), 1u);
}

TEST_F(ReprintDocsTest, LoadGivesNothingForBadKeysAndDamagedOrForeignFiles)
{
    const std::string key = docs.Save(document, false, store);
    const std::string sealedKey = docs.Save(CodedLabel("Кефир"), true, store);
    // This text and the broken one below are stored under their own hashes, so they pass the
    // integrity check and can be refused only for their content.
    const std::string arrayText = "[1,2]";
    const std::string arrayKey = Orvane::Core::ValueRules::Hash(arrayText).substr(0, 32);
    folder.Write("reprint-labels/" + arrayKey + ".json", arrayText);
    const std::string notJson = "{\"title\":";
    const std::string notJsonKey = Orvane::Core::ValueRules::Hash(notJson).substr(0, 32);
    folder.Write("reprint-labels/" + notJsonKey + ".json", notJson);

    struct Row {
        const char* what;
        std::string key;
    };
    // The first three rows spoil the form of a real key: its length, or a digit outside 0-9 and
    // a-f. The 32 zeros are well formed but name no file.
    const Row rows[] = {
        {"31 characters", key.substr(0, 31)},
        {"33 characters", key + "0"},
        {"the letter g", "g" + key.substr(1)},
        {"no file", std::string(32, '0')},
        {"a root that is not an object", arrayKey},
        {"text that is not JSON", notJsonKey},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(docs.Load(row.key, store), nullptr);
    }

    // Edited by hand: the bytes no longer hash to the name.
    Json edited = document;
    edited["title"] = "Сметана";
    // The edited text is still a valid JSON object, so the hash mismatch is the only reason to
    // refuse it.
    folder.Write("reprint-labels/" + key + ".json", Orvane::Core::CompactText(edited));
    EXPECT_EQ(docs.Load(key, store), nullptr);

    // A seal the vault cannot open.
    folder.Write("reprint-labels/" + sealedKey + ".vault", "sealed-but-broken");
    // The text starts with "sealed" but not with "sealed:", so FakeVault::Open throws
    // InvalidDataError. Load has to turn that into null instead of letting it reach the caller.
    EXPECT_EQ(docs.Load(sealedKey, store), nullptr);
    EXPECT_EQ(StoreNamesIn(store).size(), 4u) << "loading never changes the store";
}

TEST_F(ReprintDocsTest, AFileAboveTheLimitOrALinkLoadsNothing)
{
    const std::string key = docs.Save(document, false, store);
    fs::rename(store + "/" + key + ".json", folder.Path("elsewhere.json"));
    // The link leads to the untouched document, whose bytes still match the key, so it is refused
    // for being a link and not for its content.
    folder.Link("reprint-labels/" + key + ".json", folder.Path("elsewhere.json"));
    EXPECT_EQ(docs.Load(key, store), nullptr);

    // Removing a link deletes the link and not its target, so the real file can then move back
    // under its name.
    fs::remove(store + "/" + key + ".json");
    fs::rename(folder.Path("elsewhere.json"), store + "/" + key + ".json");
    fs::resize_file(store + "/" + key + ".json", ReprintDocs::FileLimit + 1);
    EXPECT_EQ(docs.Load(key, store), nullptr);
}

TEST_F(ReprintDocsTest, TheHashComparisonIgnoresLetterCase)
{
    const std::string key = docs.Save(document, false, store);
    std::string upper = key;
    // The cast to unsigned char is required because toupper is undefined for negative char values.
    // Digits stay as they are and only a to f change.
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Linux names are case-sensitive: the upper-case name is what a case-insensitive system would find.
    fs::rename(store + "/" + key + ".json", store + "/" + upper + ".json");
    // Load has to use the key as given for the file name, since only the upper-case name exists
    // now, and yet accept it against the computed hash.
    const auto loaded = docs.Load(upper, store);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, document);
}

TEST_F(ReprintDocsTest, PublishingMovesStagedSealedFilesAndLeavesThoseWhoseNameIsTaken)
{
    const std::string staging = folder.Folder("staging");
    folder.Write("staging/aaaa.vault", "new");
    folder.Write("staging/bbbb.vault", "staged");
    folder.Write("staging/cccc.json", "plain");
    folder.Write("staging/deeper/dddd.vault", "nested");
    // The same name with different contents on both sides shows which file wins. The names are not
    // hashes and the contents are not documents, so publishing has to go by name alone.
    folder.Write("reprint-labels/bbbb.vault", "stored");

    ReprintDocs::PublishStaged(staging, store);

    EXPECT_EQ(StoreNamesIn(store), (std::set<std::string> {"aaaa.vault", "bbbb.vault"}));
    EXPECT_EQ(TempFolder::Read(store + "/aaaa.vault"), "new");
    EXPECT_EQ(TempFolder::Read(store + "/bbbb.vault"), "stored");
    // The file whose name was taken stays in staging and is not deleted, the plain file is not
    // published, and the subfolder is not searched.
    EXPECT_EQ(StoreNamesIn(staging), (std::set<std::string> {"bbbb.vault", "cccc.json", "deeper"}));
}

TEST_F(ReprintDocsTest, PruningDeletesUnkeptDocumentsByExactName)
{
    // A store that was never created is no error even in strict mode, and pruning must not create
    // it.
    ReprintDocs::Prune({"keep"}, folder.Path("missing"), true);
    EXPECT_FALSE(fs::exists(folder.Path("missing")));

    // Kept keys and extensions are both compared with case: KEEP.json goes although "keep" is
    // kept, while gone.JSON stays because its extension is not exactly .json.
    for (const char* name : {"keep.json", "keep.vault", "KEEP.json", "gone.json", "gone.vault", "other.txt",
             "keep.json.bak", "gone.JSON"}) {
        folder.Write(std::string("reprint-labels/") + name, "x");
    }
    // A folder named like a document must survive, since only files are pruned.
    folder.Folder("reprint-labels/folder.json");
    ReprintDocs::Prune({"keep"}, store, true);
    EXPECT_EQ(StoreNamesIn(store),
        (std::set<std::string> {"keep.json", "keep.vault", "other.txt", "keep.json.bak", "gone.JSON", "folder.json"}));
}

// An immutable file: unlink fails even for root, as a file open elsewhere does on other systems.
class Immutable {
public:
    explicit Immutable(const std::string& path)
        : path_(path)
    {
        set_ = SetFlag(true);
    }
    // Clears the flag only if it was set. This has to happen before the temporary folder is
    // cleaned up, and it does: the object is local to the test body, while the folder belongs to
    // the fixture and outlives it.
    ~Immutable()
    {
        if (set_) {
            SetFlag(false);
        }
    }
    bool Set() const { return set_; }

private:
    // Reads the current flags first so that the others are kept. If that read fails, the write is
    // skipped, because flags would still be 0 and would wipe the rest. Setting the flag needs a
    // privilege and a file system that supports it; false reports any failure.
    bool SetFlag(bool on) const
    {
        const int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }

    std::string path_;
    bool set_ = false;
};

TEST_F(ReprintDocsTest, AnUndeletableFileIsSkippedUnlessStrict)
{
    folder.Write("reprint-labels/aaaa.json", "x");
    folder.Write("reprint-labels/bbbb.json", "x");
    folder.Write("reprint-labels/cccc.vault", "x");
    const Immutable held(store + "/bbbb.json");
    if (!held.Set()) {
        GTEST_SKIP() << "the file system cannot make a file undeletable here";
    }
    // The held file must not stop the pass: its neighbours go whatever order the folder is listed
    // in.
    ReprintDocs::Prune({}, store, false);
    EXPECT_EQ(StoreNamesIn(store), (std::set<std::string> {"bbbb.json"}));

    folder.Write("reprint-labels/aaaa.json", "x");
    // Only the exception is checked here, because whether aaaa.json goes before the throw depends
    // on the listing order.
    EXPECT_THROW(ReprintDocs::Prune({}, store, true), Orvane::Platform::IoError);
}

TEST_F(ReprintDocsTest, TheTitleIsTrimmedWithALabelForNoneOrEmpty)
{
    struct Row {
        const char* what;
        Json document;
        const char* title;
    };
    // The no-break space U+00A0 and the em space U+2003 count as white space too, while the spaces
    // inside the title stay.
    const Row rows[] = {
        {"trimmed", {{"title", "\u00a0 Молоко 1 л\t\n"}}, "Молоко 1 л"},
        {"only white space", {{"title", "  \u2003"}}, "Этикетка"},
        {"empty", {{"title", ""}}, "Этикетка"},
        {"no title", Json::object(), "Этикетка"},
        {"not text", {{"title", 5}}, "Этикетка"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ReprintDocs::TitleOf(&row.document), row.title);
    }
    // A null document is treated like one without a title.
    EXPECT_EQ(ReprintDocs::TitleOf(nullptr), "Этикетка");
}

// The program's own folder under the private root of the test's data folder.
class ReprintDocsPageTest : public ReprintDocsTest {
protected:
    // Documents saved by one test would otherwise still be in the default folder for the next.
    ~ReprintDocsPageTest() override { fs::remove_all(ReprintDocs::DefaultFolder()); }
};

TEST_F(ReprintDocsPageTest, APageFixesTheRecordsCountersAndCodesIntoTheStoredDocument)
{
    Tamsel::ReprintZiver record;
    // An empty folder argument means DefaultFolder. The document has to be there because Page
    // takes only the record and no folder.
    record.Doc = docs.Save(document, false, {});
    EXPECT_TRUE(fs::exists(ReprintDocs::DefaultFolder() + "/" + record.Doc + ".json"));
    record.Numbers = {{CounterId, 13}};
    record.Codes = {{CodeId, Code(3)}};

    const auto page = docs.Page(record);
    ASSERT_NE(page, nullptr);
    const std::string text = Orvane::Core::CompactText(*page);
    // The counter variable has 4 digits, so 13 is printed as 0013.
    EXPECT_NE(text.find("0013"), std::string::npos) << text;
    EXPECT_NE(text.find(Code(3)), std::string::npos) << text;
    // When the last variable is fixed, the key itself goes rather than leaving an empty array.
    EXPECT_EQ(page->find("variables"), page->end()) << "both variables are fixed";

    // Without counter values only the codes are fixed.
    record.Numbers.clear();
    const auto codesOnly = docs.Page(record);
    ASSERT_NE(codesOnly, nullptr);
    EXPECT_EQ(codesOnly->at("variables").size(), 1u);
    EXPECT_EQ(codesOnly->at("variables")[0].at("id"), CounterId);

    // A well-formed key with no file behind it gives no page and does not throw.
    record.Doc = std::string(32, 'f');
    EXPECT_EQ(docs.Page(record), nullptr);
}

}
