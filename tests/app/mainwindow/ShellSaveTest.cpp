// Opening and saving the window's label through the file pickers, driven by real keys and clicks:
// the older file forms saved as ".ov", refused names, a new label offered under its title in the
// folder last used, the untitled label named by its file, typed inspector values saved, one save
// at a time, a file another program rewrote, the save prompt, and the failures of opening.
#include "ShellFixture.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "localization/R.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

#include <filesystem>
#include <string>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;

// Each test builds its own shell and works on real files in the fixture's folder. The helpers only
// prepare a state or read a result; every save goes through the shell's own path, by the toolbar
// button or by Documents().Save.
class ShellSaveTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        UseTypeablePickers();
    }

    // Read from disk on each call, so a check sees what was really written and not what the
    // document holds in memory.
    static Json ReadLabel(const std::string& path) { return Json::parse(TempFolder::Read(path)); }

    // Waits up to five seconds for the document to stop being dirty and returns false on a
    // timeout. The document must be dirty before the save starts, or the wait ends at once and
    // proves nothing.
    static bool SavedOnce(TamselShell& shell)
    {
        return QTest::qWaitFor([&] { return !shell.Author().Document()->Dirty(); }, 5000);
    }

    // The edit goes straight to the author and not through the mouse, so it also works while a
    // picker is open. It leaves the document dirty, which SavedOnce relies on.
    static void AddRectangle(TamselShell& shell)
    {
        auto& author = shell.Author();
        author.Edit([&](Json& document) { document["elements"].push_back(author.NewElement("rectangle")); });
        Settle();
    }

    // A new label, as the command "new" makes it, with a rectangle drawn and nothing saved yet.
    std::unique_ptr<TamselShell> ShellWithNewLabel()
    {
        // New returns a task; waitFor runs the event loop until it is done, so the rectangle is
        // added to the new label.
        auto shell = Shell();
        QCoro::waitFor(shell->Documents().New());
        Settle();
        AddRectangle(*shell);
        return shell;
    }
};

TEST_F(ShellSaveTest, AnOlderFormOpenedFromThePickerIsSavedUnderAName)
{
    const auto shell = Shell();
    const std::string older = files.Path("Сыр.qdzm");
    // The bytes are those of an ordinary ".ov" label, so only the extension makes this copy an
    // older form.
    std::filesystem::copy_file(ZQ_TEST_DATA_DIR "/label.ov", older);
    const std::string olderBytes = TempFolder::Read(older);

    Click(shell->Toolbar().Button("open"));
    QFileDialog* opening = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->windowTitle(), QStringLiteral("Открыть этикетки"));
    EXPECT_EQ(opening->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(opening->fileMode(), QFileDialog::ExistingFiles) << "several labels at a time from the editor";
    EXPECT_EQ(opening->nameFilters(), QStringList{QStringLiteral("Этикетка .ov (*.ov *.qdzm *.orvane)")});
    TypeIntoPicker(*opening, older);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Author().Document()->CurrentShared() != nullptr; }, 3000))
        << shell->ErrorText().toStdString();

    Click(shell->Toolbar().Button("save"));
    QFileDialog* saving = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(saving, nullptr) << "a file of an older form is not written over";
    EXPECT_EQ(saving->windowTitle(), QStringLiteral("Сохранить этикетку .ov"));
    EXPECT_EQ(saving->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(saving->defaultSuffix(), QStringLiteral("ov"));
    EXPECT_EQ(saving->nameFilters(), QStringList{QStringLiteral("Этикетка .ov (*.ov)")});
    // With the option unset, the picker itself asks before an existing file is replaced.
    EXPECT_FALSE(saving->testOption(QFileDialog::DontConfirmOverwrite));
    // The suggested name keeps the stem of the opened file and changes its extension: "Сыр.qdzm"
    // gives "Сыр.ov". The title, "Молоко", is not used, because the label already has a file.
    EXPECT_EQ(NameField(*saving)->text(), QStringLiteral("Сыр.ov"));
    Accept(*saving);

    const std::string saved = files.Path("Сыр.ov");
    // Waits for the target and not for Dirty: nothing was edited in this test, so a document that
    // is not dirty would say little about the save. The target may be empty, so it is tested
    // before its path is read.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto& target = shell->Author().Document()->Target();
        return target && target->Path() == saved;
    }, 5000)) << shell->ErrorText().toStdString();
    // The title stays "Молоко" although the file is "Сыр.ov"; a label that has a title is not
    // renamed after its file.
    EXPECT_EQ(ReadLabel(saved)["title"], "Молоко");
    EXPECT_EQ(TempFolder::Read(older), olderBytes);
}

TEST_F(ShellSaveTest, ANameWithoutOvIsRefusedAndNothingIsWritten)
{
    const auto shell = ShellWithNewLabel();
    Click(shell->Toolbar().Button("save"));
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    // The picker adds its default suffix only to a name without one, so ".txt" reaches the shell
    // unchanged and the shell has to refuse it.
    TypeIntoPicker(*picker, files.Path("Склад.txt"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->ErrorText().isEmpty(); }, 3000));
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("Сохраните этикетку с расширением .ov"));
    // Nothing else in this test writes to the folder, so even a leftover partial file would fail
    // the check.
    EXPECT_TRUE(std::filesystem::is_empty(files.Path()));
    EXPECT_TRUE(shell->Author().Document()->Dirty());
    EXPECT_FALSE(shell->Author().Document()->Target());
}

TEST_F(ShellSaveTest, ALabelWithoutAFileIsOfferedUnderItsTitleInTheFolderLastUsed)
{
    const auto shell = ShellWithNewLabel();
    shell->Author().Edit([](Json& document) { document["title"] = "Цены: молоко/сыр"; });
    // A second folder, apart from the fixture's own, so that the check below can pass only through
    // the remembered document.
    const TempFolder used;
    shell->Documents().Remember(used.Write("Прошлая.ov", "{}"));
    Click(shell->Toolbar().Button("save"));
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    // The colon and the slash each become an underscore while the space stays: "Цены: молоко/сыр"
    // gives "Цены_ молоко_сыр.ov".
    EXPECT_EQ(NameField(*picker)->text(), QStringLiteral("Цены_ молоко_сыр.ov")) << "the title, safe for a file name";
    EXPECT_EQ(picker->directory().absolutePath().toStdString(), used.Path()) << "the folder of the newest recent document";
    // Cancels the picker so that the waiting save can end before the shell and the folder are
    // destroyed.
    QTest::keyClick(picker, Qt::Key_Escape);
    Settle();
}

TEST_F(ShellSaveTest, ALabelChangedWhileThePickerWaitsIsNotWritten)
{
    const auto shell = ShellWithNewLabel();
    Click(shell->Toolbar().Button("save"));
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    // The click has returned while the picker is still open, so the label can change between the
    // start of the save and the choice of a name. The name typed next is valid; only this edit
    // causes the refusal.
    AddRectangle(*shell);
    TypeIntoPicker(*picker, files.Path("Склад.ov"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->ErrorText().isEmpty(); }, 3000));
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("Этикетка изменилась. Повторите сохранение"));
    EXPECT_TRUE(std::filesystem::is_empty(files.Path()));
    EXPECT_TRUE(shell->Author().Document()->Dirty());
}

TEST_F(ShellSaveTest, AnUntitledLabelTakesItsFileNameAndCarriesItsPicture)
{
    const auto shell = ShellWithNewLabel();
    ASSERT_EQ(shell->Author().Document()->DocumentTitle(), "Без названия");
    Click(shell->Toolbar().Button("save"));
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    // Typed without its extension: the picker adds it.
    TypeIntoPicker(*picker, files.Path("Склад"));
    ASSERT_TRUE(SavedOnce(*shell)) << shell->ErrorText().toStdString();

    const std::string path = files.Path("Склад.ov");
    const Json saved = ReadLabel(path);
    // The placeholder title gives way to the stem of the chosen file, both in the saved JSON and
    // in the window title.
    EXPECT_EQ(saved["title"], "Склад");
    EXPECT_EQ(shell->windowTitle(), QStringLiteral("Склад"));
    EXPECT_EQ(shell->Author().Document()->Target()->Path(), path);

    const std::vector<unsigned char> png = Orvane::Core::Base64::Decode(saved["previewPNGBase64"].get<std::string>());
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    // The new label is 58 × 40 mm.
    EXPECT_EQ(picture.size(), QSize(1024, 706));
    EXPECT_TRUE(picture.hasAlphaChannel());
}

TEST_F(ShellSaveTest, TypedInspectorValuesAreSavedAsOneUndoStep)
{
    const auto shell = Shell();
    const std::string path = LabelCopy();
    shell->Documents().OpenPath(path);
    Settle();
    auto* width = dynamic_cast<Tamsel::UField*>(Element::Element(*shell, "editor.inspector.ziver.widthMM"));
    ASSERT_NE(width, nullptr);
    Click(width);
    // Selects the old text first, so that "60" replaces it and is not added to it.
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    Type(width, QStringLiteral("60"));
    ASSERT_TRUE(shell->Inspector().Draft().Pending());
    // Counted after typing and before saving: the typed value is still only a draft, so the one
    // step added later comes from the save.
    const std::size_t undoBefore = shell->Author().Document()->UndoCount();
    const Json widthBefore = (*shell->Author().Document()->Current())["ziver"]["widthMM"];

    Click(shell->Toolbar().Button("save"));
    // Polls the file itself, because a draft is not yet an edit of the document and Dirty need not
    // show that a save is due.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadLabel(path)["ziver"]["widthMM"] == 60; }, 5000))
        << shell->ErrorText().toStdString();
    Settle();
    EXPECT_FALSE(shell->Author().Document()->Dirty());
    EXPECT_FALSE(shell->Inspector().Draft().Pending()) << "the inspector shows the saved values";
    EXPECT_EQ(width->text(), QStringLiteral("60"));
    EXPECT_EQ(shell->Author().Document()->UndoCount(), undoBefore + 1);
    // A single undo must bring back the old width, which shows that the draft entered the history
    // as one step.
    shell->Author().Document()->Undo();
    EXPECT_EQ((*shell->Author().Document()->Current())["ziver"]["widthMM"], widthBefore);
}

TEST_F(ShellSaveTest, ASecondSaveWhileOneWaitsInItsPickerIsRefusedAtOnce)
{
    const auto shell = ShellWithNewLabel();
    auto first = shell->Documents().Save(false);
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);

    auto second = shell->Documents().Save(true);
    // Ready without running the event loop: the second save gives up at once and does not queue
    // behind the first.
    ASSERT_TRUE(second.isReady());
    EXPECT_FALSE(QCoro::waitFor(second));

    QTest::keyClick(picker, Qt::Key_Escape);
    // This wait has a limit; QCoro::waitFor alone would hang the test if the save never ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isReady(); }, 3000));
    EXPECT_FALSE(QCoro::waitFor(first)) << "cancelled";
    EXPECT_TRUE(shell->ErrorText().isEmpty());
    // Cancelling must release the hold on saving, or this save would be refused like the second
    // one.
    auto third = shell->Documents().Save(false);
    EXPECT_NE(DialogTestSupport::OpenFileDialog(), nullptr) << "the next save runs";
    QTest::keyClick(DialogTestSupport::OpenFileDialog(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return third.isReady(); }, 3000));
}

TEST_F(ShellSaveTest, AFileRewrittenElsewhereAsksWhetherToSaveACopyOrOverwrite)
{
    // A new shell for each answer, so that the dirty state and the target of one turn do not reach
    // the next.
    for (const std::string answer : {"copy", "overwrite", "cancel"}) {
        SCOPED_TRACE(answer);
        const auto shell = Shell();
        const std::string path = LabelCopy();
        shell->Documents().OpenPath(path);
        Settle();
        AddRectangle(*shell);
        // An added newline changes the bytes but not the JSON, so the file stays a readable label
        // and can still be told from what the shell would write.
        const std::string theirs = TempFolder::Read(path) + "\n";
        files.Write("Молоко.ov", theirs);
        // Taken from the file after the rewrite, since the message quotes its modification time to
        // the minute.
        const QString time = QFileInfo(QString::fromStdString(path)).lastModified().toString(QStringLiteral("HH:mm"));

        Click(shell->Toolbar().Button("save"));
        QWidget* question = WaitForWindow(*shell, "file-changed");
        ASSERT_NE(question, nullptr) << shell->ErrorText().toStdString();
        EXPECT_EQ(question->windowTitle(), QStringLiteral("Сохранение"));
        EXPECT_EQ(Element::Text(*question, "file-changed.message"),
            QStringLiteral("Файл изменён на другом компьютере\nФайл «Молоко.ov» сохранён в ") + time
                + QStringLiteral(" после того, как вы его открыли."));
        EXPECT_EQ(Element::Button(*question, "file-changed.actions.copy")->Ziver(), "Сохранить как копию");
        EXPECT_EQ(Element::Button(*question, "file-changed.actions.overwrite")->Ziver(), "Перезаписать");
        Answer(*shell, "file-changed", answer);

        if (answer == "copy") {
            QFileDialog* picker = DialogTestSupport::OpenFileDialog();
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(NameField(*picker)->text(), QStringLiteral("Молоко (копия).ov"));
            Accept(*picker);
            ASSERT_TRUE(SavedOnce(*shell)) << shell->ErrorText().toStdString();
            // The copied label has one element and the rectangle makes two, so the count shows
            // that the edit was saved.
            EXPECT_EQ(ReadLabel(files.Path("Молоко (копия).ov"))["elements"].size(), 2u);
            EXPECT_EQ(TempFolder::Read(path), theirs);
        } else if (answer == "overwrite") {
            ASSERT_TRUE(SavedOnce(*shell)) << shell->ErrorText().toStdString();
            EXPECT_EQ(DialogTestSupport::OpenFileDialog(), nullptr) << "written without a picker";
            EXPECT_EQ(ReadLabel(path)["elements"].size(), 2u);
        } else {
            // Cancelling leaves no change to wait for, so the test only lets pending events run
            // before it checks that all stayed as it was.
            Settle();
            EXPECT_TRUE(shell->Author().Document()->Dirty());
            EXPECT_EQ(TempFolder::Read(path), theirs);
            EXPECT_TRUE(shell->ErrorText().isEmpty()) << "nothing more is shown";
        }
    }
}

TEST_F(ShellSaveTest, ThePromptAsksOnlyWhenSomethingWouldBeLost)
{
    const auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    auto unchanged = shell->Documents().CanDiscard();
    // Ready at once means that the answer came without a prompt.
    ASSERT_TRUE(unchanged.isReady()) << "asked nothing";
    EXPECT_TRUE(QCoro::waitFor(unchanged));

    // Typed inspector values would be lost though the document is unchanged.
    auto input = std::make_unique<FakeInspectorInput>();
    *input->pending = true;
    // Kept before the move, which leaves input null; the flag is read again at the end to see that
    // the draft was dropped.
    const auto pending = input->pending;
    shell->Inspector().SetInput(std::move(input));
    auto typed = shell->Documents().CanDiscard();
    Answer(*shell, "document-dirty", "discard");
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed.isReady(); }, 2000));
    EXPECT_TRUE(QCoro::waitFor(typed));
    EXPECT_FALSE(*pending) << "dropped";
}

TEST_F(ShellSaveTest, OpeningNamesTheFileThatFailsAndReadsAnOpenFileNoMore)
{
    const auto shell = Shell();
    const std::string broken = files.Write("Сломанная.ov", "{ не этикетка");
    // Two causes, one outer message: contents that are not a label, and a file that does not
    // exist.
    for (const std::string& path : {broken, files.Path("Нет такой.ov")}) {
        SCOPED_TRACE(path);
        const std::string name = std::filesystem::path(path).filename().string();
        try {
            shell->Documents().OpenPath(path);
            ADD_FAILURE() << "opened";
        } catch (const Tamsel::InvalidDataError& failure) {
            std::exception_ptr cause;
            try {
                // Throws the inner exception if the failure carries one and does nothing
                // otherwise, so an empty cause means that the reason was lost on the way.
                std::rethrow_if_nested(failure);
            } catch (...) {
                cause = std::current_exception();
            }
            ASSERT_TRUE(cause) << "the failure of reading is kept";
            EXPECT_EQ(std::string(failure.what()), "Не удалось открыть «" + name + "»: " + Tamsel::R::Error(cause));
            // The inner handler has ended, so the current exception is the outer failure again;
            // its text must come through unchanged.
            EXPECT_EQ(Tamsel::R::Error(std::current_exception()), failure.what());
        }
    }

    const std::string path = LabelCopy();
    shell->Documents().OpenPath(path);
    Settle();
    AddRectangle(*shell);
    shell->Documents().OpenPath(path);
    Settle();
    EXPECT_EQ(shell->Context().VisibleWindow("document-dirty"), nullptr);
    EXPECT_TRUE(shell->Author().Document()->Dirty()) << "the open label is kept as it is";
    // The file still holds one element, so a count of two shows that the second opening did not
    // read it again over the unsaved rectangle.
    EXPECT_EQ(shell->Author().Elements().size(), 2u);
}

}
