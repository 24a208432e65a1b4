// A label's earlier versions from the window, with real clicks and keys: the versions each save
// keeps, the picker full and empty, the confirmation, putting a version back as undoable edits with
// the inspector values or label text that were pending, and the restores that are refused and change
// nothing.
#include "MenuBarSupport.h"
#include "ShellFixture.h"

#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentHistory.h"
#include "documents/values/ManagedStore.h"
#include "editor/DocumentSession.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/session/HistoryVersions.h"
#include "mainwindow/session/VersionHistory.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/fields/UField.h"
#include "toolkit/pickers/SymbolFace.h"

#include <QDateTime>
#include <QRegularExpression>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;

// The id and the width of the test label.
constexpr const char* HistoryMilkId = "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60";
// In millimetres. 58.5 and the whole numbers used for the other widths are exact in binary, so the
// tests can compare widths with plain equality.
constexpr double HistoryFileWidth = 58.5;
// The picker, the confirmation and the menu item share this title. The picker is found by it, so
// the confirmation is told apart by its window id.
const QString HistoryTitle = QStringLiteral("История версий");

// The window makes and restores the versions, while the checks read them through history objects
// of their own over the same profile folder. What they see is therefore what was really written to
// disk.
class ShellHistoryTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        shell = Shell();
        // Key events need an active window. If the window does not become active the assertion
        // stops the test here, before keys are lost in a less obvious place.
        shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    }

    // The test label opened from a file of its own, saved once with its width changed: its history
    // holds the file as it was (58.5 mm) and the saved label (60 mm).
    void OpenSavedMilk()
    {
        // An assertion that fails in this helper leaves the helper only and the calling test goes
        // on, so its later failures may just follow from the first one.
        shell->Documents().OpenPath(LabelCopy());
        Settle();
        ASSERT_TRUE(shell->Author().Document()->CurrentShared());
        SetWidth(60);
        ASSERT_TRUE(QCoro::waitFor(shell->Documents().Save(false))) << shell->ErrorText().toStdString();
        Settle();
    }

    void SetWidth(double widthMM)
    {
        // Goes through the author's edit, as a user's change would: it adds an undo step and
        // leaves the label unsaved.
        shell->Author().Edit([widthMM](Json& document) { document["ziver"]["widthMM"] = widthMM; });
        Settle();
    }
    double Width() const { return (*shell->Author().Document()->Current())["ziver"]["widthMM"].get<double>(); }

    std::vector<Json> Versions(const std::string& documentId = HistoryMilkId) const
    {
        // The history is opened anew on each call, so versions written since the last one are
        // seen. The rows come oldest first, and the tests rely on that: entry 0 is the file as it
        // was opened.
        const Tamsel::DocumentHistory history(profile.Path(), documentId, Tamsel::DocumentHistory::MaxVersions);
        return Tamsel::ManagedStore::SnapshotRows(history.Store().Current());
    }
    // The width each kept version of the label has, oldest first.
    std::vector<double> VersionWidths() const
    {
        const Tamsel::DocumentHistory history(profile.Path(), HistoryMilkId, Tamsel::DocumentHistory::MaxVersions);
        std::vector<double> widths;
        for (const Json& entry : Versions()) {
            // An index row has the id, the time, the title and the like, but not the label itself.
            // The width has to be read from the version the row points to.
            widths.push_back(history.Read(entry)["ziver"]["widthMM"].get<double>());
        }
        return widths;
    }
    // Writes a file into the label's history folder; its path comes back.
    std::string HistoryFile(const std::string& name, const std::string& content) const
    {
        // Writes past the history's own store, so the index learns nothing of it. Tests use this
        // both to add loose files and to damage the index itself.
        return profile.Write("history/" + std::string(HistoryMilkId) + "/" + name, content);
    }

    // The picker's option rows, top to bottom.
    static std::vector<Tamsel::UButton*> Rows(QWidget& picker)
    {
        std::vector<Tamsel::UButton*> rows;
        for (QWidget* widget : picker.findChildren<QWidget*>()) {
            auto* button = dynamic_cast<Tamsel::UButton*>(widget);
            if (button && button->Descriptor().Id.starts_with("author-choice.options.") && button->isVisibleTo(&picker)) {
                rows.push_back(button);
            }
        }
        // The child search follows the widget tree, not the layout, so the rows are put in order
        // by their height within the picker.
        std::ranges::sort(rows, {}, [&picker](QWidget* row) { return row->mapTo(&picker, QPoint()).y(); });
        return rows;
    }
    static std::vector<QString> Captions(QWidget& picker)
    {
        std::vector<QString> captions;
        for (const Tamsel::UButton* row : Rows(picker)) {
            captions.push_back(row->Ziver());
        }
        return captions;
    }
    // The texts the picker shows outside its rows and its search field.
    static std::vector<QString> ShownTexts(QWidget& picker)
    {
        std::vector<QString> texts;
        for (const QWidget* widget : picker.findChildren<QWidget*>()) {
            const auto* text = dynamic_cast<const Tamsel::DesignKit::TokenText*>(widget);
            bool inRow = false;
            // Walks up the parents: a text inside a symbol face at whatever depth is part of a
            // control and not one of the picker's own texts.
            for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
                inRow = inRow || dynamic_cast<const Tamsel::SymbolFace*>(above) != nullptr;
            }
            if (text && text->isVisibleTo(&picker) && !inRow) {
                texts.push_back(text->Text());
            }
        }
        return texts;
    }

    // The history picker opened by the command, as the menu or a chord starts it.
    QWidget* OpenPicker(QCoro::Task<>& restoring)
    {
        // The task is handed to the caller because it stays pending until the picker is answered.
        // A test that uses the variable again waits for the earlier command first.
        restoring = StartCommand(*shell, "history");
        return ShownPicker();
    }
    // The open history picker once its rows in view are made.
    QWidget* ShownPicker()
    {
        QWidget* picker = Picker(*shell, HistoryTitle);
        // Rows may be replaced while the picker settles. Widgets given to deleteLater stay in the
        // tree until their deferred deletion is delivered, which processing events alone need not
        // do. Without this push the child search could still find rows on their way out. A missing
        // picker skips the loop and comes back as null.
        for (int turn = 0; picker != nullptr && turn < 3; ++turn) {
            Settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return picker;
    }
    // The version with the index's entry id clicked in the open picker.
    void ClickVersion(const Json& entry)
    {
        QWidget* picker = ShownPicker();
        ASSERT_NE(picker, nullptr);
        // A version from the index has "managed:" and its id as the row's value. A loose file of
        // the folder has its path instead, so this helper does not serve for those.
        const std::string value = "managed:" + entry["id"].get<std::string>();
        Click(Element::Button(*picker, Tamsel::ChoicePicker::RowId("history", value)));
    }
    void WaitDone(QCoro::Task<>& restoring)
    {
        // Asks whether the task has ended without taking its result. A restore that failed counts
        // as done too and its failure is not reported here; tests that expect one start it through
        // CaughtRestore.
        ASSERT_TRUE(QTest::qWaitFor([&] { return restoring.isReady(); }, 5000));
        Settle();
    }
    // Undo with the keys on the canvas.
    void UndoKey()
    {
        // The picker and the question take the activation away, so the window gets it back first.
        // The focus goes to the canvas because a text field would use Ctrl+Z for its own typing.
        shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        shell->Canvas().setFocus();
        QTest::keyClick(shell.get(), Qt::Key_Z, Qt::ControlModifier);
        Settle();
    }
    // A failed restore: its failure's text, the restore started directly to catch it.
    std::exception_ptr failure;
    QCoro::Task<> CaughtRestore() { return DialogTestSupport::CaptureFailure(shell->History().Restore(), failure); }
    std::string FailureText() const
    {
        // Needs a captured failure: rethrowing a null pointer is undefined, so callers check it
        // first.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& caught) {
            return caught.what();
        }
    }

    std::unique_ptr<TamselShell> shell;
};

TEST(HistoryDateTest, StoredTimesShowInLocalTimeAndOtherTextsAsTheyAre)
{
    // The expected text is made from the UTC moment in the time zone of the machine, so the test
    // holds wherever it runs.
    const auto local = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC)
            .toLocalTime()
            .toString(QStringLiteral("dd.MM.yyyy HH:mm"))
            .toStdString();
    };
    // 09:30 at +03:00 is 06:30 UTC. 01:05:59.9999999 at −02:30 is 03:35 UTC: the seconds are cut
    // off, not rounded up to 03:36. An empty text, a word and a date with month 13 are no times
    // and come back unchanged.
    const struct {
        std::string stored;
        std::string shown;
    } cases[] {
        {"2026-12-19T14:13:33.1234567+00:00", local(2026, 12, 19, 14, 13)},
        {"2026-03-01T09:30:00.0000000+03:00", local(2026, 3, 1, 6, 30)},
        {"2026-01-01T01:05:59.9999999-02:30", local(2026, 1, 1, 3, 35)},
        {"", ""},
        {"вчера", "вчера"},
        {"2026-13-40T99:00:00+00:00", "2026-13-40T99:00:00+00:00"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(Tamsel::HistoryVersions::HistoryDate(row.stored), row.shown);
    }
}

TEST_F(ShellHistoryTest, SavingKeepsTheFileAsItWasAndEachChangedSaveOnce)
{
    OpenSavedMilk();
    EXPECT_EQ(VersionWidths(), (std::vector<double> {HistoryFileWidth, 60})) << "the file before it was overwritten, then the save";
    const std::vector<Json> entries = Versions();
    // Besides the label, the row records the tab, the file and the title it was saved under.
    EXPECT_EQ(entries[1]["sessionID"], shell->Tabs().Active()->Id);
    EXPECT_EQ(entries[1]["sourcePath"], shell->Author().Document()->Target()->Path());
    EXPECT_EQ(entries[1]["title"], "Молоко");

    // Past the second the save stamps into "modifiedAt": still the same version.
    QTest::qWait(1100);
    ASSERT_TRUE(QCoro::waitFor(shell->Documents().Save(false)));
    EXPECT_EQ(Versions().size(), 2U) << "a save without changes keeps no second copy";

    SetWidth(62);
    ASSERT_TRUE(QCoro::waitFor(shell->Documents().Save(false)));
    // One version more, not two: the file about to be overwritten is the 60 mm save, which the
    // history already holds.
    EXPECT_EQ(VersionWidths(), (std::vector<double> {HistoryFileWidth, 60, 62}));
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

TEST_F(ShellHistoryTest, AnotherProgramsVersionOverwrittenOnRequestIsKeptFirst)
{
    OpenSavedMilk();
    const std::string path = shell->Author().Document()->Target()->Path();
    Json theirs = Json::parse(TempFolder::Read(path));
    // The file changes on disk without the window knowing, and 66 mm is a width the history has
    // not seen. The next save therefore meets a file that is not the one it wrote.
    theirs["ziver"]["widthMM"] = 66;
    files.Write("Молоко.ov", theirs.dump());
    SetWidth(68);

    // The save stands still until its question is answered, so the task is kept, the answer given,
    // and the result taken afterwards.
    auto saving = shell->Documents().Save(false);
    Answer(*shell, "file-changed", "overwrite");
    ASSERT_TRUE(QTest::qWaitFor([&] { return saving.isReady(); }, 5000));
    ASSERT_TRUE(QCoro::waitFor(std::move(saving))) << shell->ErrorText().toStdString();
    // The other program's 66 mm is kept before it is overwritten, and the saved 68 mm follows it.
    EXPECT_EQ(VersionWidths(), (std::vector<double> {HistoryFileWidth, 60, 66, 68}));
}

TEST_F(ShellHistoryTest, ThePickerListsTheVersionsNewestFirstAndOnlyTheActiveLabels)
{
    OpenSavedMilk();
    const std::vector<Json> entries = Versions();
    QCoro::Task<> restoring;
    QWidget* picker = OpenPicker(restoring);
    ASSERT_NE(picker, nullptr);
    const auto caption = [](const Json& entry) {
        return QString::fromStdString(Tamsel::HistoryVersions::HistoryDate(entry["createdAt"].get<std::string>()) + " · Молоко");
    };
    // The index runs oldest first and the picker newest first, hence the swapped entries.
    EXPECT_EQ(Captions(*picker), (std::vector<QString> {caption(entries[1]), caption(entries[0])}));
    // The captions above are built with the same date function the window uses, so an error in it
    // would show on both sides. The pattern checks the form independently.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d · Молоко$")).match(caption(entries[0])).hasMatch());
    Dismiss(*shell, HistoryTitle);
    // The command must have ended before its variable takes the next one.
    WaitDone(restoring);

    // A new label has none, whatever other labels keep.
    QCoro::waitFor(shell->Documents().New());
    Settle();
    picker = OpenPicker(restoring);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(Rows(*picker).empty());
    // An empty history still opens the picker, with two lines of explanation in place of rows and
    // without the search field.
    EXPECT_EQ(ShownTexts(*picker), (std::vector<QString> {"Нет версий", "Версии появляются после сохранения."}));
    EXPECT_FALSE(Element::Element(*picker, "author-choice.search")->isVisibleTo(picker));
    ClickAndWaitClosed(*shell, *picker, "author-choice.cancel", Tamsel::ChoicePicker::WindowId);
    WaitDone(restoring);
    EXPECT_TRUE(shell->ErrorText().isEmpty());
}

TEST_F(ShellHistoryTest, AVersionChosenFromTheMenuIsPutBackAsOneUndoStep)
{
    OpenSavedMilk();
    // Left unsaved, so the label differs from the newest version, 60 mm. That is what gives the
    // restore a present state to keep.
    SetWidth(70);
    const std::vector<Json> entries = Versions();
    const std::size_t undoBefore = shell->Author().Document()->UndoCount();

    // Файл → История версий.
    QMenu* file = MenuBarSupport::Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    MenuBarSupport::ChooseItem(*file, *MenuBarSupport::Item(*file, HistoryTitle));
    Settle();
    ClickVersion(entries[0]);

    QWidget* question = WaitForWindow(*shell, "restore-history");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), HistoryTitle);
    EXPECT_EQ(Element::Text(*question, "restore-history.message"),
        QStringLiteral("Вернуть выбранную версию?\nНынешняя версия сохранится в истории."));
    EXPECT_EQ(Element::Button(*question, "restore-history.actions.yes")->Ziver(), QStringLiteral("Вернуть"));
    Answer(*shell, "restore-history", "yes");
    // The command came from the menu, so there is no task to wait for. The width itself tells when
    // the restore is through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Width() == HistoryFileWidth; }, 3000)) << shell->ErrorText().toStdString();

    EXPECT_EQ(VersionWidths(), (std::vector<double> {HistoryFileWidth, 60, 70})) << "the present state kept first";
    EXPECT_EQ(shell->Author().Document()->UndoCount(), undoBefore + 1) << "nothing was pending: one step";
    // Putting a version back is an edit like others: the label counts as changed until it is
    // saved.
    EXPECT_TRUE(shell->Author().Document()->Dirty());
    UndoKey();
    EXPECT_EQ(Width(), 70);
}

TEST_F(ShellHistoryTest, InputPendingAtTheRestoreIsKeptAsItsOwnUndoStep)
{
    OpenSavedMilk();
    const std::vector<Json> entries = Versions();
    // Taken before the typing, so that the typed width counts as a step of its own: one for 75 mm
    // and one for the restore make the two expected below.
    const std::size_t undoBefore = shell->Author().Document()->UndoCount();
    auto* width = dynamic_cast<Tamsel::UField*>(Element::Element(*shell, "editor.inspector.ziver.widthMM"));
    ASSERT_NE(width, nullptr);
    Click(width);
    // Selects the old number so that typing replaces it. The new one is then in the inspector's
    // draft and not yet in the document.
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    Type(width, QStringLiteral("75"));
    ASSERT_TRUE(shell->Inspector().Draft().Pending());

    QCoro::Task<> restoring;
    ASSERT_NE(OpenPicker(restoring), nullptr);
    ClickVersion(entries[0]);
    Answer(*shell, "restore-history", "yes");
    WaitDone(restoring);

    EXPECT_EQ(Width(), HistoryFileWidth);
    EXPECT_FALSE(shell->Inspector().Draft().Pending());
    // The field on screen follows the restore too. Had it gone on showing 75, leaving it could
    // have brought that value back.
    EXPECT_EQ(width->text(), QStringLiteral("58,5"));
    EXPECT_EQ(VersionWidths(), (std::vector<double> {HistoryFileWidth, 60, 75})) << "kept with the typed width";
    EXPECT_EQ(shell->Author().Document()->UndoCount(), undoBefore + 2);
    UndoKey();
    EXPECT_EQ(Width(), 75) << "one undo: the label before the restore, the typed width applied";
    UndoKey();
    EXPECT_EQ(Width(), 60) << "one more: the typed width gone too";
}

TEST_F(ShellHistoryTest, TextTypedOnTheLabelAtTheRestoreIsKeptTheSameWay)
{
    OpenSavedMilk();
    const std::vector<Json> entries = Versions();
    Json text = shell->Author().NewElement("text");
    // The patch sets these fields and leaves the rest of the new element as it was made.
    text.merge_patch({{"text", "Сыр"}, {"xMM", 10}, {"yMM", 10}, {"widthMM", 30}, {"heightMM", 8}});
    shell->Author().Edit([&text](Json& document) { document["elements"].push_back(text); });
    Settle();
    // Counted after the element was added, so undoing the two later steps takes back the restore
    // and the typing but leaves the element in place.
    const std::size_t undoBefore = shell->Author().Document()->UndoCount();
    Tamsel::PaperCanvas& canvas = shell->Canvas();
    canvas.SetZoom(1);
    Settle();
    // The frame follows its text: the middle of the frame as fitted.
    const Json& placed = shell->Author().Elements()[1];
    // The frame's middle is computed in millimetres and then turned into canvas pixels. Index 1 is
    // the added text, since the file brings one element of its own.
    const double x = placed["xMM"].get<double>() + placed["widthMM"].get<double>() / 2;
    const double y = placed["yMM"].get<double>() + placed["heightMM"].get<double>() / 2;
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, canvas.ToScreen(x, y).toPoint());
    Settle();
    ASSERT_NE(shell->Typing().Editor(), nullptr);
    Type(shell->Typing().Editor(), QStringLiteral(" плавленый"));

    QCoro::Task<> restoring;
    ASSERT_NE(OpenPicker(restoring), nullptr);
    ClickVersion(entries[0]);
    Answer(*shell, "restore-history", "yes");
    WaitDone(restoring);

    EXPECT_EQ(shell->Typing().Editor(), nullptr);
    EXPECT_EQ(shell->Author().Elements().size(), 1U) << "the file's one element";
    const Json kept = Tamsel::DocumentHistory(profile.Path(), HistoryMilkId, Tamsel::DocumentHistory::MaxVersions)
                          .Read(Versions().back());
    // The version kept by the restore already has the typed words: "Сыр" and " плавленый" make
    // "Сыр плавленый". The open editor was thus applied to the label before the label was stored.
    EXPECT_EQ(kept["elements"].back()["text"], "Сыр плавленый");
    EXPECT_EQ(shell->Author().Document()->UndoCount(), undoBefore + 2);
    UndoKey();
    ASSERT_EQ(shell->Author().Elements().size(), 2U);
    EXPECT_EQ(shell->Author().Elements()[1]["text"], "Сыр плавленый") << "one undo: the typed text in place";
    UndoKey();
    EXPECT_EQ(shell->Author().Elements()[1]["text"], "Сыр");
}

TEST_F(ShellHistoryTest, CancellingThePickerOrTheQuestionChangesNothing)
{
    OpenSavedMilk();
    SetWidth(70);
    const std::vector<Json> entries = Versions();
    const std::size_t undoBefore = shell->Author().Document()->UndoCount();

    QCoro::Task<> restoring;
    ASSERT_NE(OpenPicker(restoring), nullptr);
    Dismiss(*shell, HistoryTitle);
    WaitDone(restoring);

    ASSERT_NE(OpenPicker(restoring), nullptr);
    ClickVersion(entries[0]);
    Answer(*shell, "restore-history", "cancel");
    WaitDone(restoring);

    EXPECT_EQ(Width(), 70);
    EXPECT_EQ(shell->Author().Document()->UndoCount(), undoBefore);
    // The count is the same even after the question was reached, so the present state is kept only
    // once the answer is yes.
    EXPECT_EQ(Versions().size(), entries.size());
    EXPECT_TRUE(shell->ErrorText().isEmpty());
    EXPECT_EQ(shell->Context().VisibleWindow("message"), nullptr);
}

TEST_F(ShellHistoryTest, ALabelChangedWhileTheQuestionStandsIsNotRestored)
{
    // The order matters: switching tabs leaves another label active, so that case comes last. A
    // case after it would open the history of the wrong label.
    const struct {
        const char* change;
        std::function<void(TamselShell&)> make;
    } cases[] {
        {"typed into the inspector", [](TamselShell& window) {
             auto* width = dynamic_cast<Tamsel::UField*>(Element::Element(window, "editor.inspector.ziver.widthMM"));
             QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
             Type(width, QStringLiteral("80"));
         }},
        {"another tab", [](TamselShell& window) {
             ASSERT_TRUE(QCoro::waitFor(window.Tabs().Switch(window.Tabs().All().front())));
         }},
    };
    // Gives the second case a tab to switch to. It is added first, so that the label opened after
    // it is the active one.
    AddLabel(*shell, Orvane::Editor::EditorEngine::Blank(30, 20));
    OpenSavedMilk();
    const std::vector<Json> entries = Versions();
    const std::size_t undoBefore = shell->Author().Document()->UndoCount();
    // Held here because the second case makes another tab active. The checks read this label's
    // session directly and not the window's current document.
    const Tamsel::TabRow::Workspace milk = shell->Tabs().Active();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.change);
        QCoro::Task<> restoring = CaughtRestore();
        ASSERT_NE(ShownPicker(), nullptr);
        ClickVersion(entries[0]);
        ASSERT_NE(WaitForWindow(*shell, "restore-history"), nullptr) << (failure ? FailureText() : "");
        // The change comes while the question is open, after the version was chosen. The yes that
        // follows was asked about a label that is no longer the same.
        row.make(*shell);
        Answer(*shell, "restore-history", "yes");
        WaitDone(restoring);

        ASSERT_TRUE(failure);
        EXPECT_EQ(FailureText(), "Этикетка изменилась. Повторите действие");
        EXPECT_EQ(Versions().size(), entries.size());
        EXPECT_EQ(milk->Session->UndoCount(), undoBefore);
        // In the first case the typed 80 is still a draft, so the document keeps 60 mm in both.
        EXPECT_EQ((*milk->Session->Current())["ziver"]["widthMM"], 60);
        // The next round must not find this round's failure, nor the 80 still waiting in the
        // inspector.
        failure = nullptr;
        shell->Inspector().Draft().Discard();
        Settle();
    }
}

TEST_F(ShellHistoryTest, LooseFilesOfTheFolderAreOfferedAndAnotherLabelsIsRefused)
{
    OpenSavedMilk();
    Json older = Json::parse(TempFolder::Read(ZQ_TEST_DATA_DIR "/label.ov"));
    older["ziver"]["widthMM"] = 50;
    const std::string own = HistoryFile("Старая.ov", older.dump());
    // The content stays the same and only the document's ID differs, so the refusal can come from
    // nothing but the ID.
    older["id"] = Orvane::Core::GuidText::New();
    const std::string foreign = HistoryFile("Чужая.ov", older.dump());
    // A snapshot's GUID name that the index no longer lists is not offered.
    HistoryFile(Orvane::Core::GuidText::New() + ".ov", older.dump());
    const std::size_t kept = Versions().size();

    QCoro::Task<> restoring = CaughtRestore();
    QWidget* picker = ShownPicker();
    ASSERT_NE(picker, nullptr);
    const std::vector<QString> captions = Captions(*picker);
    // Two more than the index lists: the two named files are offered, and the one named by a bare
    // GUID is left out. They stand after the indexed versions under their file names without the
    // extension.
    ASSERT_EQ(captions.size(), kept + 2);
    EXPECT_EQ(captions[kept], QStringLiteral("Чужая"));
    EXPECT_EQ(captions[kept + 1], QStringLiteral("Старая"));
    // For a loose file the row's value is its full path, which is why the helper returned it.
    Click(Element::Button(*picker, Tamsel::ChoicePicker::RowId("history", foreign)));
    WaitDone(restoring);
    ASSERT_TRUE(failure);
    EXPECT_EQ(FailureText(), "Снимок относится к другому документу");
    EXPECT_EQ(shell->Context().VisibleWindow("restore-history"), nullptr) << "refused before the question";
    EXPECT_EQ(Width(), 60);
    EXPECT_EQ(Versions().size(), kept);

    // Cleared so that the check after the second restore speaks of that restore alone.
    failure = nullptr;
    restoring = CaughtRestore();
    picker = ShownPicker();
    ASSERT_NE(picker, nullptr);
    Click(Element::Button(*picker, Tamsel::ChoicePicker::RowId("history", own)));
    Answer(*shell, "restore-history", "yes");
    WaitDone(restoring);
    EXPECT_FALSE(failure);
    EXPECT_EQ(Width(), 50);
}

TEST_F(ShellHistoryTest, ADamagedIndexIsNamedAndNothingIsAsked)
{
    OpenSavedMilk();
    // Both files get the same JSON cut off inside its list, so neither can be read in the other's
    // place.
    HistoryFile("index.json", "{\"items\": [");
    HistoryFile("previous.json", "{\"items\": [");

    QCoro::Task<> restoring = CaughtRestore();
    // Nothing is answered here: the restore has to end by itself, before a picker is shown.
    WaitDone(restoring);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(FailureText().starts_with("История сохранена без изменений: ")) << FailureText();
    // A fixed opening is followed by the reason. Its wording is not pinned down, but it must not
    // be empty.
    EXPECT_GT(FailureText().size(), std::string("История сохранена без изменений: ").size());
    EXPECT_EQ(shell->Context().VisibleWindow(Tamsel::ChoicePicker::WindowId), nullptr);

    // The save itself still counts, and says that its records were not all kept.
    SetWidth(64);
    // The save returns true and the label is no longer changed, because the file itself was
    // written. The trouble with the history shows only in the error text.
    EXPECT_TRUE(QCoro::waitFor(shell->Documents().Save(false)));
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("Этикетка сохранена, но не удалось обновить данные о документе. Если "
                                                 "ошибка повторится, сохраните отчёт для поддержки."));
    EXPECT_FALSE(shell->Author().Document()->Dirty());
}

}
