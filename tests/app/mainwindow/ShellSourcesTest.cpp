// A label's sources in the main window: kept across "Сохранить как" through the real save and its
// failure, a duplicated tab and a file copied outside the program (asked once, also across two
// runs of the program over one profile); each profile file edited by hand loads as nothing and
// refuses saves, changes of the live and hidden-column files staying in memory.
#include "ShellFixture.h"

#include "appcore/sources/HiddenColumnsFile.h"
#include "appcore/sources/LiveTablesFile.h"
#include "appcore/sources/ZiverDataFile.h"
#include "core/json/Json.h"
#include "documents/paths/PersistenceProbe.h"
#include "data/TableData.h"
#include "sources/LabelSources.h"
#include "sources/SourceConnections.h"
#include "support/SpawnedProgram.h"
#include "toolkit/buttons/UButton.h"

#include <qcoro/qcorotimer.h>

#include <QFileDialog>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::LabelSources;

// The data panel's side, as the sources part reaches it.
class RecordingDataPanel final : public Tamsel::DataPanelHooks {
public:
    // Messages are kept in order, so a test can tell by the count whether a call reported
    // something and by the index what it said.
    void ShowDataMessage(const std::string& text) override { messages.push_back(text); }
    void ForgetTable() override { ++forgotten; }
    void ForgetState() override { ++forgotten; }
    void ShowFirstRow(const std::string& id) override { firstRows.push_back(id); }
    void RefreshDataPanel() override { ++rebuilt; }
    void RefreshDataCards() override {}

    std::vector<std::string> messages;
    std::vector<std::string> firstRows;
    int forgotten = 0;
    int rebuilt = 0;
};

// The library's index and its stored tables.
class FakeSourceLibrary final : public Tamsel::SourceLibrary {
public:
    // Hands out a snapshot: when a test removes an item from the list, a caller that already holds
    // the earlier result still sees the old one.
    std::shared_ptr<const std::vector<Json>> Items() const override { return std::make_shared<const std::vector<Json>>(items); }
    Json Put(const Tamsel::TableData& table, const std::string& sourcePath, const std::string& name,
        const std::optional<Json>& item) override
    {
        // Supports replacing an item, not adding one: without an item, value() throws. The columns
        // are kept under the item's id, and the expectations below hold the caller to the item's
        // own path and name.
        stored[item.value()["id"].get<std::string>()] = table.Columns();
        EXPECT_EQ(sourcePath, item.value()["sourcePath"]);
        EXPECT_EQ(name, item.value()["name"]);
        return *item;
    }

    std::vector<Json> items;
    std::map<std::string, std::vector<std::string>> stored;
};

// Downloads that end when the test says, each counted.
class FakeGoogleSheets final : public Tamsel::GoogleSheetsSource {
public:
    bool IsLink(const std::string& text) const override { return text.starts_with("https://docs.google.com/spreadsheets/d/"); }
    QCoro::Task<std::vector<unsigned char>> Download(std::string link) override
    {
        // Counted before the wait, so a second download shows up even while the first is still
        // held back.
        ++downloads;
        // Checks the flag again every 5 ms and yields to the event loop in between, which lets a
        // test start more work or change the library while the download is under way.
        while (!released) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
        // A link ending in /gone fails only after the release, as a refused download would. The
        // text has two sentences on purpose: the table is later expected to show just the first.
        if (link.ends_with("/gone")) {
            throw Tamsel::InvalidDataError("Нет доступа к таблице. Откройте доступ «Все, у кого есть ссылка».");
        }
        // One header row and one data row, separated by semicolons; the header gives the two
        // columns the library is expected to store.
        const std::string csv = "Артикул;Цена\nA-1;10\n";
        co_return std::vector<unsigned char>(csv.begin(), csv.end());
    }

    int downloads = 0;
    bool released = false;
};

// Most tests here compare two views: what LabelSources answers from memory and what StoredSources
// finds on disk. They differ where a save is refused, so a check should be made against the view
// it means.
class ShellSourcesTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        UseTypeablePickers();
    }

    std::string ProfileFile(const char* name) const { return profile.Path(name); }
    // Reads and parses the file anew on each call, so it shows what was really written. It needs a
    // file with valid JSON; parsing throws otherwise.
    Json StoredSources() const { return Json::parse(TempFolder::Read(ProfileFile(Tamsel::ZiverDataFile::FileName))); }
    // Needs an open document. One without an id gives an empty string, which would then serve as
    // the key of a record.
    static std::string ActiveId(TamselShell& shell) { return shell.Author().Document()->DocumentID().value_or(""); }

    // The label's copy open with a main source and an extra one.
    std::unique_ptr<TamselShell> ShellWithSources(const std::string& path)
    {
        auto shell = Shell();
        QCoro::waitFor(shell->Documents().OpenLabel(path));
        Settle();
        // The sources are keyed by the document's id, so they can be set only once the label is
        // open.
        shell->Sources().SetZiverSources(ActiveId(*shell), "table-a", {"table-b"}, {});
        return shell;
    }

    void SaveAs(TamselShell& shell, const std::string& path)
    {
        // The save stays pending on its file picker, so the path has to be typed before the task
        // is waited for; waiting first would never end.
        auto saving = shell.Documents().Save(true);
        QFileDialog* picker = DialogTestSupport::OpenFileDialog();
        ASSERT_NE(picker, nullptr);
        // Once the picker has its focus, so that the typing replaces the name it offers.
        Settle();
        TypeIntoPicker(*picker, path);
        QCoro::waitFor(std::move(saving));
        Settle();
    }
};

TEST_F(ShellSourcesTest, SaveAsGivesTheNewFileTheSourcesAndASaveThatFailsAtPublicationTakesThemBack)
{
    const std::string original = LabelCopy();
    const auto shell = ShellWithSources(original);
    const std::string oldId = ActiveId(*shell);
    EXPECT_EQ(StoredSources()["labels"][oldId]["path"], original) << "the open tab's file fills a missing path";

    const std::string renamed = files.Path("Кефир.ov");
    SaveAs(*shell, renamed);
    // Saving under another name changes the document's id, so the id is read again after each
    // save. If it had not changed, the save failed, and the error line is shown.
    const std::string newId = ActiveId(*shell);
    ASSERT_NE(newId, oldId) << shell->ErrorText().toStdString();
    const Json labels = StoredSources()["labels"];
    EXPECT_EQ(labels[newId]["main"], "table-a");
    EXPECT_EQ(labels[newId]["extra"], Json::array({"table-b"}));
    EXPECT_EQ(labels[newId]["path"], std::filesystem::canonical(renamed).string());
    EXPECT_EQ(labels[oldId]["path"], original) << "the old file keeps its own";
    EXPECT_EQ(shell->Sources().ZiverSources(newId)->Main, "table-a");

    // The publication's rename fails once the sources are copied. With the new file's staging copy
    // gone, the disk shows the file did not land: the copy is taken back. With a folder in its
    // place nobody can tell whether it did: the copy stays, as the new file may hold its id.
    struct Row {
        const char* name;
        std::function<void(const std::string& target)> breakRename;
        // Two records exist before the loop, for the old and the renamed file. A copy taken back
        // leaves 2; a copy that stays makes 3. The row that adds one comes last, so it does not
        // upset the other's count.
        std::size_t recordsAfter;
    };
    const Row rows[] = {
        {"staging file gone",
            [this](const std::string&) {
                for (const auto& entry : std::filesystem::directory_iterator(files.Path())) {
                    if (entry.path().filename().string().starts_with(".tamsel-")) {
                        std::filesystem::remove(entry.path());
                    }
                }
            },
            2},
        {"folder in the way", [](const std::string& target) { std::filesystem::create_directories(target + "/inside"); }, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = files.Path(std::string(row.name) + ".ov");
        // Breaks the rename at the first write of the bindings file only. Taking the copy back
        // writes that file again, and the obstacle must not be set up a second time.
        bool broken = false;
        // The observer holds references to the loop's locals, so it is cleared right after the
        // save, before they go out of scope.
        Tamsel::PersistenceProbe::Observe([&](std::string_view step, const std::string& written) {
            if (step == "private.published" && written.ends_with(Tamsel::ZiverDataFile::FileName) && !broken) {
                broken = true;
                row.breakRename(target);
            }
        });
        SaveAs(*shell, target);
        Tamsel::PersistenceProbe::Observe({});
        // Shows that the bindings file was really written during the save; without this the row
        // could pass with the obstacle never put in place.
        EXPECT_TRUE(broken);
        EXPECT_FALSE(shell->ErrorText().isEmpty());
        // After the failed save the tab keeps the id of the file it had, so its sources are still
        // found.
        EXPECT_EQ(ActiveId(*shell), newId);
        EXPECT_EQ(StoredSources()["labels"].size(), row.recordsAfter) << StoredSources().dump();
    }
}

TEST_F(ShellSourcesTest, ADuplicatedTabTakesTheSourcesUnderItsOwnId)
{
    const auto shell = ShellWithSources(LabelCopy());
    const std::string original = ActiveId(*shell);
    QCoro::waitFor(shell->Tabs().Duplicate());
    Settle();
    const std::string duplicate = ActiveId(*shell);
    ASSERT_NE(duplicate, original);
    const Json record = StoredSources()["labels"][duplicate];
    EXPECT_EQ(record["main"], "table-a");
    // The duplicate has not been saved to a file of its own, so its record has the sources but no
    // path.
    EXPECT_FALSE(record.contains("path"));
}

TEST_F(ShellSourcesTest, ACopiedFileAsksOnceAndCancellingAbandonsTheOpening)
{
    const std::string original = LabelCopy();
    const std::string copy = files.Path("Копия.ov");
    // A plain copy of the bytes, so both files hold the same document id; that clash, with a
    // record already naming the original's path, is what brings up the question.
    std::filesystem::copy_file(original, copy);
    const auto shell = ShellWithSources(original);
    const std::string id = ActiveId(*shell);

    auto opening = shell->Documents().OpenLabel(copy);
    QWidget* question = WaitForWindow(*shell, "ziver-copy-sources");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Источники копии"));
    ClickAndWaitClosed(*shell, *question, "ziver-copy-sources.actions.cancel", "ziver-copy-sources");
    QCoro::waitFor(std::move(opening));
    // Cancelling must leave no trace: no second tab, and no record that would settle the matter
    // for the next opening.
    EXPECT_EQ(shell->Tabs().All().size(), 1U);
    EXPECT_EQ(StoredSources()["labels"].size(), 1U);

    // The same file is asked about again, as the cancelled opening recorded no answer. Choosing
    // empty sources still makes a record, with a new id, an empty main source and the old id as
    // legacyId.
    opening = shell->Documents().OpenLabel(copy);
    Answer(*shell, "ziver-copy-sources", "empty");
    QCoro::waitFor(std::move(opening));
    Settle();
    ASSERT_EQ(shell->Tabs().All().size(), 2U);
    const std::string split = ActiveId(*shell);
    EXPECT_NE(split, id);
    EXPECT_TRUE(shell->Author().Document()->Dirty()) << "the copy carries its new id once saved";
    EXPECT_EQ(shell->Author().Document()->Target()->Path(), std::filesystem::canonical(copy).string());
    const Json record = StoredSources()["labels"][split];
    EXPECT_EQ(record["main"], "");
    EXPECT_EQ(record["legacyId"], id);
}

// Two runs of the program over one profile: the first asks and takes the same sources, the
// second finds the copy's record again without asking.
TEST_F(ShellSourcesTest, TheChoiceForACopiedFileHoldsInTheNextRun)
{
    const std::string original = LabelCopy();
    const std::string copy = files.Path("Копия.ov");
    std::filesystem::copy_file(original, copy);
    // Starts the opener program over the test's profile with an answer, a main source and the
    // files to open, in that order. The inner block ends the program object before its output is
    // read for the result.
    const auto run = [&](const std::string& answer, const std::string& main, const std::vector<std::string>& opened) {
        std::vector<std::string> arguments {ZQ_BIN_DIR "/sources_opener", profile.Path(), answer, main};
        arguments.insert(arguments.end(), opened.begin(), opened.end());
        const std::string output = files.Path("run.txt");
        {
            TestSupport::SpawnedProgram program(arguments, {{"QT_QPA_PLATFORM", "offscreen"}}, output);
            EXPECT_EQ(program.WaitFor(std::chrono::seconds(60)), 0) << TempFolder::Read(output);
        }
        return TempFolder::Read(output);
    };

    const std::string first = run("copy", "table-a", {original, copy});
    EXPECT_NE(first.find("asked 1"), std::string::npos) << first;
    const Json labels = StoredSources()["labels"];
    ASSERT_EQ(labels.size(), 2U) << first;
    // Takes the first record as the original's and the second as the copy's; the legacyId check
    // below confirms that the two are linked that way round.
    const std::string id = labels.begin().key();
    const std::string split = std::next(labels.begin()).key();
    EXPECT_EQ(labels[split]["legacyId"], id);
    EXPECT_EQ(labels[split]["main"], "table-a");

    // The copy is now opened first, without the original to compare it with, and the prepared
    // answer is to cancel: if the question came up after all, the opening would be given up and
    // the lines below would be missing.
    const std::string second = run("cancel", "-", {copy, original});
    EXPECT_NE(second.find("asked 0"), std::string::npos) << second;
    EXPECT_NE(second.find(split + " " + std::filesystem::canonical(copy).string()), std::string::npos) << second;
    EXPECT_NE(second.find(id + " " + original), std::string::npos) << second;
    EXPECT_EQ(StoredSources()["labels"].size(), 2U);
}

TEST_F(ShellSourcesTest, HandEditedFilesLoadAsNothingAndEachChangeSaysItWasNotSaved)
{
    struct Row {
        const char* file;
        const char* text;
    };
    // Each text is well-formed JSON, so refusing it takes more than a parser: the first repeats
    // the labels key, and the third carries an extra key, more.
    const Row rows[] = {
        {Tamsel::ZiverDataFile::FileName, R"({"version":1,"labels":{},"labels":{},"markets":{}})"},
        {Tamsel::LiveTablesFile::FileName, R"({"version":2,"tables":{"t":{"watch":true,"updated":5}}})"},
        {Tamsel::HiddenColumnsFile::FileName, R"({"version":1,"hidden":{"t":["Цена"]},"more":1})"},
    };
    // The files must be in place before the shell is made, so that it meets them as a user's
    // hand-edited ones. The temporary stream closes at the end of the statement, which puts the
    // text on disk.
    for (const Row& row : rows) {
        std::filesystem::create_directories(profile.Path());
        std::ofstream(ProfileFile(row.file)) << row.text;
    }
    const auto shell = Shell();
    LabelSources& sources = shell->Sources();
    RecordingDataPanel panel;
    sources.Connect({.Library = nullptr, .Google = nullptr, .Titles = nullptr, .Panel = &panel});
    const std::string blocked = "Исходные настройки сохранены; запись заблокирована: ";

    EXPECT_EQ(sources.ZiverData(), Tamsel::ZiverDataFile::Empty());
    // The bindings differ from the other two files: the change is refused and dropped from memory
    // as well, though the panel is still told to show the first row for the document.
    sources.SetZiverSources("doc", "table-a", {}, {});
    ASSERT_EQ(panel.messages.size(), 1U);
    EXPECT_TRUE(panel.messages[0].starts_with("Выбор источников не сохранён: " + blocked)) << panel.messages[0];
    EXPECT_EQ(panel.firstRows, std::vector<std::string> {"doc"});
    EXPECT_FALSE(sources.ZiverSources("doc")) << "a change that was not saved is not kept";
    try {
        // Copying throws where setting only reports, so a caller such as a save can stop. It adds
        // no panel message: the count goes from 1 to 2 with the next change.
        sources.CopyZiverSources("doc", "new", std::nullopt, true, false);
        ADD_FAILURE() << "copied into a file it could not read";
    } catch (const Tamsel::InvalidDataError& refusal) {
        EXPECT_TRUE(std::string(refusal.what()).starts_with("Восстановите файл привязок «" + sources.ZiverDataPath() + "». "))
            << refusal.what();
    }

    EXPECT_EQ(sources.LiveTables(), Json::object());
    EXPECT_FALSE(sources.LiveTime("t"));
    // Refused on disk like the bindings, but the live setting holds for the running program, which
    // LiveTime confirms. Hidden columns below behave the same way.
    sources.SetLive("t", true, true);
    ASSERT_EQ(panel.messages.size(), 2U);
    EXPECT_TRUE(panel.messages[1].starts_with("Настройка обновления таблицы не сохранена: " + blocked)) << panel.messages[1];
    EXPECT_TRUE(sources.LiveTime("t")) << "kept in memory";

    EXPECT_TRUE(sources.HiddenColumns("t").empty());
    sources.SetHiddenColumns("t", {"Код"});
    ASSERT_EQ(panel.messages.size(), 3U);
    EXPECT_TRUE(panel.messages[2].starts_with("Выбор столбцов не сохранён: " + blocked)) << panel.messages[2];
    EXPECT_EQ(sources.HiddenColumns("t"), std::vector<std::string> {"Код"});

    // Compares the text byte for byte: after the refused changes the user's edits are still there
    // to be repaired by hand.
    for (const Row& row : rows) {
        EXPECT_EQ(TempFolder::Read(ProfileFile(row.file)), row.text) << row.file;
    }
}


TEST_F(ShellSourcesTest, TwoRefreshesOfOneGoogleTableShareOneDownloadAndAFailureStaysOnTheTable)
{
    const auto shell = Shell();
    LabelSources& sources = shell->Sources();
    RecordingDataPanel panel;
    FakeSourceLibrary library;
    FakeGoogleSheets google;
    const std::string link = "https://docs.google.com/spreadsheets/d/abcdefghijkl";
    // Three kinds of source: a link that downloads, a link that fails and a plain file. The item g
    // must stay first, as the end of the test removes it by position.
    library.items = {Json {{"id", "g"}, {"name", "Google Таблица"}, {"file", "g.json"}, {"sourcePath", link}, {"sha256", ""}},
        Json {{"id", "bad"}, {"name", "Старая"}, {"file", "b.json"}, {"sourcePath", link + "/gone"}, {"sha256", ""}},
        Json {{"id", "file"}, {"name", "Файл"}, {"file", "f.json"}, {"sourcePath", "/tmp/f.csv"}, {"sha256", ""}}};
    sources.Connect({.Library = &library, .Google = &google, .Titles = nullptr, .Panel = &panel});
    EXPECT_EQ(sources.GoogleLink("g"), link);
    // A table from a file and an unknown id both have no link, so neither can be refreshed from
    // the network.
    EXPECT_FALSE(sources.GoogleLink("file"));
    EXPECT_FALSE(sources.GoogleLink("absent"));

    auto first = sources.RefreshGoogle("g");
    auto second = sources.RefreshGoogle("g");
    // Released only after both refreshes have started, so that they overlap; the second then joins
    // the download in progress, and both tasks still have to end.
    google.released = true;
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(google.downloads, 1);
    EXPECT_EQ(library.stored["g"], (std::vector<std::string> {"Артикул", "Цена"}));
    EXPECT_TRUE(sources.LiveTime("g"));
    EXPECT_GT(panel.rebuilt, 0);

    // The main source and an extra one repeat the same table, a file table among them: one refresh.
    QCoro::waitFor(shell->Documents().OpenLabel(LabelCopy()));
    Settle();
    // The list is g, file, g, bad. Dropping the repeat and the file table leaves g and bad, hence
    // the 2 downloads expected below.
    sources.SetZiverSources(ActiveId(*shell), "g", {"file", "g", "bad"}, {});
    google.downloads = 0;
    bool called = false;
    QCoro::waitFor(sources.RefreshGoogleForZiver([&called] { called = true; }));
    EXPECT_EQ(google.downloads, 2);
    // The callback runs although one of the two tables failed; the failure is kept with that table
    // instead of ending the whole refresh.
    EXPECT_TRUE(called);
    // Only the first sentence of the download's error is kept for the table; the advice about
    // opening access is left out.
    EXPECT_EQ(sources.TableProblems()["bad"], "Нет доступа к таблице.");
    EXPECT_FALSE(sources.TableProblems().contains("g"));

    // A table the library no longer holds when its download ends.
    google.released = false;
    // The order matters: the refresh starts while g is still listed, the item is erased while the
    // download is held, and the release then lets it finish with nowhere to store the result.
    auto removed = sources.RefreshGoogle("g");
    library.items.erase(library.items.begin());
    google.released = true;
    QCoro::waitFor(std::move(removed));
    EXPECT_TRUE(sources.TableProblems()["g"].starts_with("Таблицы уже нет в программе. Показаны данные от ")) << sources.TableProblems()["g"];
}

}
