// The editing session with files: loading, saving to the same file and under a new name, a file
// changed by another program, and a session that changes while it saves.
#include "documents/editing/EditableDocument.h"

#include "EditableDocumentFakes.h"
#include "SaveTestSupport.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include "core/document/DateTimeText.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using EditableDocumentFakes::FakeScenes;
using EditableDocumentFakes::ManualClock;
using EditableDocumentFakes::SceneDocument;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using SaveTestSupport::ProbeObserver;
using Tamsel::EditableDocument;
using Tamsel::Paths;

// The id that every small document starts with. Saving back to the same file must keep it, and
// saving under a new name must replace it.
constexpr const char* OriginalId = "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60";

// `modifiedAt` is a fixed past time, so a save that stamps the document shows up as a different
// value.
Json SmallDocument(const std::string& title = "Молоко")
{
    return Json{{"format", "com.orvane.document"}, {"version", 1}, {"id", OriginalId}, {"title", title},
        {"modifiedAt", "2024-03-02T17:05:12Z"}, {"elements", Json::array()}};
}

EditableDocument::Mutator SetTitle(const std::string& title)
{
    // Captures the title by value, because the mutator runs after this function has returned and
    // its argument may be gone.
    return [title](Json& document) { document["title"] = title; };
}

// Reads the file back from disk, so a check on it does not depend on what the session believes it
// wrote.
Json FileDocument(const std::string& path)
{
    return Json::parse(TempFolder::Read(path));
}

class EditableDocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::InstallShippedPolicy();
        // The file exists but is not loaded yet: the session starts without a document, and each
        // test chooses `Load` or `New`.
        path = folder.Write("label.ziver", ValueRules::WriteIndented(SmallDocument()));
    }

    Paths::Selection ForReading() const { return Paths::Selection(path, false); }
    Paths::Selection ForWriting(const std::string& file) const { return Paths::Selection(file, true); }

    TempFolder folder;
    std::string path;
    // Declared before `session` because the session's initialiser uses it. Members are destroyed
    // in reverse order, so the session goes first, while the `live` counter that a scene
    // decrements in its destructor still exists.
    std::shared_ptr<FakeScenes> scenes = std::make_shared<FakeScenes>();
    EditableDocument session{scenes, std::make_shared<ManualClock>()};
};

TEST_F(EditableDocumentFileTest, LoadMakesTheFileCurrentAndClean)
{
    std::vector<std::string> steps;
    {
        // The observer lives only in this block, so the steps of the later `Capture` and `Read`
        // calls are not added to the list.
        ProbeObserver observer([&](std::string_view step, const std::string&) { steps.emplace_back(step); });
        session.Load(ForReading());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "document.read", "document.captured", "document.load-preflight", "document.load-revalidate"}));
    EXPECT_TRUE(Orvane::Core::JsonEqual(*session.Current(), SmallDocument()));
    EXPECT_EQ(session.Target()->Path(), path);
    // The bound hash is taken over the file's bytes, not over the parsed document. This is the
    // value that a later save holds against the file.
    EXPECT_EQ(session.BoundHash(), ValueRules::Hash(TempFolder::Read(path)));
    EXPECT_FALSE(session.Dirty());
    EXPECT_EQ(SceneDocument(session.Scene())["title"], "Молоко");

    // Capture and Read leave the state alone; two captures of one file differ in the document object.
    const auto version = session.Version();
    const auto first = session.Capture(ForReading());
    const auto second = session.Capture(ForReading());
    // Equal hashes do not make two captures equal: each one parses its own document object, and
    // the comparison looks at that object too. Comparing `first` with itself shows that equality
    // can still hold.
    EXPECT_EQ(first.Hash, *session.BoundHash());
    EXPECT_NE(first, second);
    EXPECT_EQ(first, first);
    std::ostringstream printed;
    printed << Tamsel::ReadSnapshot{std::make_shared<const Json>(Json{{"id", "x"}}), "ab"};
    EXPECT_EQ(printed.str(), R"(ReadSnapshot { Document = {"id":"x"}, Hash = ab })");
    EXPECT_EQ(session.Read(ForReading())["title"], "Молоко");
    EXPECT_EQ(session.Version(), version);
    // Only the open document's scene is left; a scene built while capturing or reading must not
    // outlive the call.
    EXPECT_EQ(scenes->live, 1);
}

TEST_F(EditableDocumentFileTest, ALoadThatFailsKeepsTheOpenDocument)
{
    session.New(SmallDocument("Открытый"), false);
    // Leaves an undo step behind, so a failed load that cleared the history would be caught by
    // `CanUndo` below.
    session.Edit(SetTitle("Правка"));
    const auto digest = session.StateDigest();
    const auto* scene = session.Scene();

    const std::string unrenderable
        = folder.Write("broken.ziver", ValueRules::WriteIndented(SmallDocument(EditableDocumentFakes::UnrenderableTitle)));
    const std::string invalid = folder.Write("invalid.ziver", R"({"id": "без формата"})");
    // The two files fail at different depths: the first is a well-formed document that the fake
    // refuses only when building its scene, the second already lacks required members.
    EXPECT_THROW(session.Load(Paths::Selection(unrenderable, false)), Tamsel::TamselError);
    EXPECT_THROW(session.Load(Paths::Selection(invalid, false)), Tamsel::TamselError);
    // Only the scene builder objects to this title, so the exception shows that `Read` also tries
    // to render the document and does not merely parse it.
    EXPECT_THROW(session.Read(Paths::Selection(unrenderable, false)), Tamsel::TamselError);

    EXPECT_EQ(session.StateDigest(), digest);
    // The same pointer as before, so the open document's scene was neither replaced nor rebuilt.
    EXPECT_EQ(session.Scene(), scene);
    EXPECT_TRUE(session.CanUndo());
    EXPECT_EQ(scenes->live, 1);
}

TEST_F(EditableDocumentFileTest, SaveToTheSameFileMakesTheSessionClean)
{
    session.Load(ForReading());
    session.Edit(SetTitle("Кефир"));
    const auto dirtyDigest = session.StateDigest();

    const auto result = session.Save(ForWriting(path));
    EXPECT_EQ(result.State, Tamsel::PublicationState::Published);
    const Json written = FileDocument(path);
    EXPECT_EQ(written["title"], "Кефир");
    EXPECT_EQ(written["id"], OriginalId);
    EXPECT_NE(written["modifiedAt"], "2024-03-02T17:05:12Z");
    EXPECT_TRUE(Orvane::Core::DateTimeText::Accepts(written["modifiedAt"].get<std::string>()));
    // Twenty characters is the length of `2024-03-02T17:05:12Z`: whole seconds, with no fraction
    // and no longer offset in place of the `Z`.
    EXPECT_EQ(written["modifiedAt"].get<std::string>().size(), 20u);
    // The session takes over the document as written, new `modifiedAt` included. Otherwise it
    // would differ from its own file straight after saving.
    EXPECT_TRUE(Orvane::Core::JsonEqual(*session.Current(), written));
    EXPECT_EQ(session.BoundHash(), ValueRules::Hash(TempFolder::Read(path)));
    EXPECT_FALSE(session.Dirty());
    EXPECT_NE(session.StateDigest(), dirtyDigest);

    // The saved document is the new baseline: going back to the loaded one is an unsaved change.
    session.Undo();
    EXPECT_TRUE(session.Dirty());
    session.Redo();
    EXPECT_FALSE(session.Dirty());

    // A second save binds to the newly written bytes.
    session.Edit(SetTitle("Ряженка"));
    // If the session were still bound to the bytes it loaded, this save would be refused as a
    // change made by another program.
    session.Save(ForWriting(path));
    EXPECT_EQ(FileDocument(path)["title"], "Ряженка");
}

TEST_F(EditableDocumentFileTest, SaveRefusesAFileAnotherProgramChanged)
{
    session.Load(ForReading());
    session.Edit(SetTitle("Кефир"));
    const std::string theirs = ValueRules::WriteIndented(SmallDocument("Чужая правка"));
    // Replaces the bytes behind the session's back, so the file's hash no longer matches the bound
    // one.
    folder.Write("label.ziver", theirs);
    const auto digest = session.StateDigest();

    try {
        session.Save(ForWriting(path));
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(),
            "Файл изменён или удалён другой программой. Сохраните этикетку командой «Сохранить как»");
    }
    // The refusal comes before anything is replaced: the other program's text is intact, and the
    // session keeps its edit, target and digest for another attempt.
    EXPECT_EQ(TempFolder::Read(path), theirs);
    EXPECT_TRUE(session.Dirty());
    EXPECT_EQ(session.Target()->Path(), path);
    EXPECT_EQ(session.StateDigest(), digest);
    EXPECT_EQ(scenes->live, 1);

    // Keeping the other program's file binds the session to it, and the save goes through.
    session.AcceptFileOnDisk();
    EXPECT_EQ(session.BoundHash(), ValueRules::Hash(theirs));
    session.Save(ForWriting(path));
    EXPECT_EQ(FileDocument(path)["title"], "Кефир");
}

TEST_F(EditableDocumentFileTest, SaveUnderANewNameGivesANewId)
{
    session.Load(ForReading());
    session.Edit(SetTitle("Кефир"));
    const std::string copy = folder.Path("copy.ziver");
    std::optional<std::string> announced;
    // The callback receives the id given to the copy, which must be the same one that ends up in
    // the file and in the session.
    session.Save(ForWriting(copy), std::nullopt, std::nullopt, [&](const std::string& id) { announced = id; });

    const std::string newId = FileDocument(copy)["id"];
    EXPECT_NE(newId, OriginalId);
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(newId));
    EXPECT_EQ(announced, newId);
    EXPECT_EQ(session.DocumentID(), newId);
    EXPECT_EQ(session.Target()->Path(), copy);
    // The unsaved title went only into the copy; the original file keeps what was loaded from it.
    EXPECT_EQ(FileDocument(path)["title"], "Молоко");

    // Undo does not bring the old id back.
    session.Undo();
    EXPECT_EQ(session.DocumentTitle(), "Молоко");
    EXPECT_EQ(session.DocumentID(), newId);
}

TEST_F(EditableDocumentFileTest, AFirstSaveKeepsTheIdAndAGivenDocumentBecomesAnUndoStep)
{
    // A new document has no file yet, so its first save is not a copy of anything and needs no new
    // id.
    session.New(SmallDocument("Новая"), true);
    const std::string first = folder.Path("first.ziver");
    Json given = SmallDocument("Другая");
    // The given document is written in place of the current one and becomes the current one. The
    // replaced document moves into the history, so undo returns to "Новая", which is dirty because
    // the saved baseline is "Другая".
    session.Save(ForWriting(first), given);

    EXPECT_EQ(FileDocument(first)["id"], OriginalId);
    EXPECT_EQ(FileDocument(first)["title"], "Другая");
    EXPECT_EQ(session.DocumentTitle(), "Другая");
    EXPECT_FALSE(session.Dirty());
    ASSERT_TRUE(session.CanUndo());
    session.Undo();
    EXPECT_EQ(session.DocumentTitle(), "Новая");
    EXPECT_TRUE(session.Dirty());
}

TEST_F(EditableDocumentFileTest, ASessionThatChangesWhileSavingDoesNotReplaceTheFile)
{
    session.Load(ForReading());
    session.Edit(SetTitle("Кефир"));
    const std::string before = TempFolder::Read(path);
    try {
        ProbeObserver observer([&](std::string_view step, const std::string&) {
            // Edits the session from inside its own `Save`. At this step the new content is
            // already in a temporary file but the target has not been replaced, so the save can
            // still be abandoned with the old file whole.
            if (step == "document.final-read") {
                session.Edit(SetTitle("Во время сохранения"));
            }
        });
        session.Save(ForWriting(path));
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Документ изменился во время сохранения");
    }
    EXPECT_EQ(TempFolder::Read(path), before);
    EXPECT_TRUE(session.Dirty());
    // The edit made during the save is kept; only the save is given up.
    EXPECT_EQ(session.DocumentTitle(), "Во время сохранения");
    EXPECT_EQ(scenes->live, 1);
}

TEST_F(EditableDocumentFileTest, SaveWithoutADocumentFails)
{
    try {
        // The file exists and could be saved to, so the failure comes from the empty session. No
        // document member is at fault, hence the empty field.
        session.Save(ForWriting(path));
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "NO_DOCUMENT");
        EXPECT_EQ(failure.Field(), "");
    }
}

}
