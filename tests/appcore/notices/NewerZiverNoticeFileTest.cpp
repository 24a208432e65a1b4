// The newer-label notice's memory: once per document id, nothing kept for a document without one,
// the newest ids kept so that saving never stops, and a damaged file set aside for a fresh one.
#include "../shell/ProfileFileTestSupport.h"
#include "appcore/notices/NewerZiverNoticeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Drives the notice file against a real profile folder and compares its answers with what lands on
// disk. ShowFor both answers and records: true the first time an id is seen, false afterwards, so
// the order of calls in a test matters. Fresh objects over the same path show that the memory
// lives in the file and not in the object. The later tests fill the file to its limits, damage it,
// and check the validator and the sentence without a folder.
class NewerZiverNoticeFileOnDisk : public ProfileFileTests::ProfileFolderTest {
protected:
    NewerZiverNoticeFileOnDisk() : ProfileFolderTest("newer-notice-tests") {}

    std::string Path() const { return folder.Path("profile/newer-label-notices.json"); }
    Json Stored() const { return Json::parse(TempFolder::Read(Path())); }
    void Store(const Json& content) const { folder.Write("profile/newer-label-notices.json", content.dump()); }

    static Json WithShown(const std::vector<std::string>& ids) { return Json {{"version", 1}, {"shown", ids}}; }
};

TEST_F(NewerZiverNoticeFileOnDisk, EachDocumentIsNoticedOnceAndOneWithoutAnIdEveryTime)
{
    NewerZiverNoticeFile file(Path());
    EXPECT_TRUE(file.ShowFor(""));
    // The empty id was answered with true, yet nothing was written: a document without an id
    // leaves no trace, so it is noticed again further down.
    EXPECT_TRUE(folder.NamesWithoutLocks().empty());

    EXPECT_TRUE(file.ShowFor("doc-a"));
    EXPECT_FALSE(file.ShowFor("doc-a"));
    // Saving "doc-b" through a second object must keep the "doc-a" written by the first one; the
    // next line, with a third object, fails if the list was overwritten instead of extended.
    EXPECT_TRUE(NewerZiverNoticeFile(Path()).ShowFor("doc-b"));
    EXPECT_FALSE(NewerZiverNoticeFile(Path()).ShowFor("doc-a"));
    EXPECT_TRUE(file.ShowFor(""));
    EXPECT_EQ(Stored(), WithShown({"doc-a", "doc-b"}));
}

TEST_F(NewerZiverNoticeFileOnDisk, TheNewestIdsAreKeptSoThatAFullFileStillSaves)
{
    std::vector<std::string> ids;
    for (int i = 0; i < 5000; ++i) {
        ids.push_back("old-" + std::to_string(i));
    }
    Store(WithShown(ids));
    EXPECT_TRUE(NewerZiverNoticeFile(Path()).ShowFor("new"));
    const Json stored = Stored();
    // 5000 old ids and one new make 5001. Only "old-0" goes, which leaves "old-1" to "old-4999"
    // and "new", 5000 in all. The list runs from oldest to newest, so trimming takes from the
    // front.
    ASSERT_EQ(stored["shown"].size(), NewerZiverNoticeFile::KeptIds);
    EXPECT_EQ(stored["shown"].front(), "old-1");
    EXPECT_EQ(stored["shown"].back(), "new");

    // Long ids fill the bytes before the count: the oldest go until the file fits again.
    const std::string padding(60, 'x');
    std::vector<std::string> longIds;
    // {"version":1,"shown":[]} is 24 bytes; each id adds its quoted text and a comma.
    std::size_t size = 24;
    // Stops when at most 70 bytes are left below the limit. An id with a one-digit number takes 61
    // characters, two quotes and a comma, 64 bytes in all, hence the 3 added in the loop. The last
    // id has no comma, so the sum is one byte above the real size.
    while (size + padding.size() + 10 < NewerZiverNoticeFile::ByteLimit) {
        longIds.push_back(padding + std::to_string(longIds.size()));
        size += longIds.back().size() + 3;
    }
    Store(WithShown(longIds));
    // 64 characters, so 67 bytes with quotes and comma. Storing it has to push out the oldest id.
    const std::string next = padding + "next";
    ASSERT_TRUE(NewerZiverNoticeFile(Path()).ShowFor(next));
    // The id just added must survive the trimming; if it were dropped, its notice would come back
    // each time the document is opened.
    EXPECT_FALSE(NewerZiverNoticeFile(Path()).ShowFor(next));
    const Json trimmed = Stored();
    EXPECT_LE(trimmed.dump().size(), static_cast<std::size_t>(NewerZiverNoticeFile::ByteLimit));
    EXPECT_EQ(trimmed["shown"].front(), longIds[1]);
    // One id out and one in leaves the count unchanged, so no more is trimmed than the bytes
    // require.
    EXPECT_EQ(trimmed["shown"].size(), longIds.size());
}

TEST_F(NewerZiverNoticeFileOnDisk, ADamagedFileIsSetAsideAndAFreshOneRemembers)
{
    // Four texts are valid JSON of the wrong shape: a number among the ids, an object in place of
    // the list, an unexpected member, a missing list. The last does not parse at all. They must
    // all end the same way.
    const std::vector<std::string> damaged = {R"({"version":1,"shown":["doc-a",7]})", R"({"version":1,"shown":{}})",
        R"({"version":1,"shown":[],"extra":true})", R"({"version":1})", "not json"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        const std::string stored = folder.Write("profile/newer-label-notices.json", text);
        NewerZiverNoticeFile file(Path());
        // The first damaged text already lists "doc-a", yet the answer is true: nothing is
        // salvaged from a file that fails the check.
        EXPECT_TRUE(file.ShowFor("doc-a"));
        EXPECT_FALSE(file.ShowFor("doc-a"));
        EXPECT_EQ(Stored(), WithShown({"doc-a"}));

        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("profile"))) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("newer-label-notices.json.unreadable-")) {
                aside.push_back(name);
                // The set-aside copy holds the damaged text unchanged, byte for byte.
                EXPECT_EQ(TempFolder::Read(entry.path().string()), text);
            }
        }
        // Removal waits until the folder has been walked, because it is unspecified whether a
        // directory iterator notices files deleted meanwhile.
        for (const std::string& name : aside) {
            std::filesystem::remove(folder.Path("profile/" + name));
        }
        EXPECT_EQ(aside.size(), 1U);
        // The rows share one folder, so each must leave it clean or the next would count the wrong
        // copies. std::filesystem::remove returns false for an absent file instead of throwing, so
        // ".previous" need not exist.
        std::filesystem::remove(Path());
        std::filesystem::remove(Path() + ".previous");
    }
}

TEST(NewerZiverNoticeFile, TheValidatorAcceptsOnlyVersionAndAListOfTexts)
{
    // nlohmann/json turns the outer braces into an object, since each element is a pair that
    // starts with a string, but {"a", "b"} into an array of two texts.
    const Json sound = {{"version", 1}, {"shown", {"a", "b"}}};
    struct Case {
        Json content;
        const char* outcome;
    };
    // The version is loose: it may be absent or 2. The list is strict: it must be there, be an
    // array and hold texts only, so a null beside "a" fails. An unknown member fails too.
    const std::vector<Case> cases = {
        {sound, "ok"},
        {Json {{"shown", Json::array()}}, "ok"},
        {ProfileFileTests::WithMember(sound, "version", Json("2")), "ok"},
        {ProfileFileTests::WithMember(sound, "shown", std::nullopt), "Неизвестный файл уведомлений"},
        {ProfileFileTests::WithMember(sound, "shown", Json("a")), "Неизвестный файл уведомлений"},
        {ProfileFileTests::WithMember(sound, "shown", Json {"a", nullptr}), "Неизвестный файл уведомлений"},
        {ProfileFileTests::WithMember(sound, "other", Json(1)), "Неизвестный файл уведомлений"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.content.dump());
        EXPECT_EQ(ProfileFileTests::ValidatorOutcome(NewerZiverNoticeFile::Validate, row.content), row.outcome);
    }
}

TEST(NewerZiverNoticeFile, TheSentenceJoinsTheFeatures)
{
    EXPECT_EQ(NewerZiverNoticeText({"слои", "новые штрихкоды"}),
        "Этикетка создана в более новой версии Ziver Quorin. Не поддерживается: слои, новые штрихкоды.");
    // An empty list gets no wording of its own: the sentence stays and nothing stands between the
    // colon and the full stop.
    EXPECT_EQ(NewerZiverNoticeText({}), "Этикетка создана в более новой версии Ziver Quorin. Не поддерживается: .");
}

}
}
