// "Поле: Вставить" and the field dialogs in the main window, with real clicks and keys: the token at
// the caret the typing on the label left, counters named "Номер" and "Номер 2", the date and column
// dialogs that open for new fields, a rename and a delete across the label, a result dropped after
// the label changed, and a text's fields offered on a double click.
#include "InspectorFixture.h"

#include "appcore/fields/FieldMaking.h"
#include "core/json/ValueRules.h"
#include "datapanel/settings/FieldTools.h"
#include "mainwindow/inline/InlineTyping.h"
#include "toolkit/buttons/ButtonCaption.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QMenu>

namespace {

using Orvane::Core::ValueRules;

// Drives the making, renaming and deleting of label fields through the window's own menus and
// dialogs, then reads the stored label to see what came of it. A test first loads a label with
// LabelWith, which also notes the ids the checks need. It then starts a field operation as a
// coroutine that stays suspended while the test answers the menu and the dialogs, and Finish waits
// for its end before the stored texts and variables are compared.
class ShellFieldsTest : public InspectorFixture {
protected:
    // A label with a text at 10, 10 mm and a Code 128, the variables given, the text selected.
    void LabelWith(const std::string& text, const Json& variables = Json::array(), const std::string& barcode = "123")
    {
        Start("mm");
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        textId = Add(document, "text", {{"text", text}, {"xMM", 10}, {"yMM", 10}, {"widthMM", 30}, {"heightMM", 8}});
        barcodeId = Add(document, "code128", {{"barcodeValue", barcode}, {"xMM", 10}, {"yMM", 22}});
        // Without variables the key is left out altogether, which is the case Variables() answers
        // with an empty array.
        if (!variables.empty()) {
            document["variables"] = variables;
        }
        Load(document);
        Select({textId});
        // The ids are taken by position, so a caller passing two fields must give the best-before
        // one first, as ShellFieldsTwoFields does. With any other number both ids stay empty.
        if (Variables().size() == 2) {
            bestId = ValueRules::S(Variables()[0], "id");
            dateId = ValueRules::S(Variables()[1], "id");
        }
    }

    Tamsel::FieldTools& Fields() const { return shell->Fields(); }
    Tamsel::UButton* TextButton() const { return Element::Button(*shell, "editor.property.fields.insert"); }
    Tamsel::UButton* BarcodeButton() const { return Element::Button(*shell, "editor.property.fields.insert.barcode"); }

    // The open menu once it shows.
    static QMenu* OpenMenu()
    {
        QMenu* menu = nullptr;
        // The predicate stores what it finds, so the menu is at hand as soon as the wait ends.
        // After two seconds without one the result is null, and callers assert on that before
        // using it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        if (menu) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        }
        return menu;
    }
    static std::vector<std::string> MenuTexts(QMenu& menu)
    {
        std::vector<std::string> texts;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                // The ids are collected in menu order and separators are left out, so a comparison
                // checks both the choice and the order of the entries.
                texts.push_back(action->objectName().toStdString());
            }
        }
        return texts;
    }
    static void Choose(const std::string& id)
    {
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        // The item is found by its object name, not its caption, since a caption may change with
        // the label: the counter entry reads differently once a counter exists.
        QAction* item = menu->findChild<QAction*>(QString::fromStdString(id));
        ASSERT_NE(item, nullptr) << id;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        Settle();
    }

    // The insertion started as the text button starts it.
    std::unique_ptr<QCoro::Task<>> Insert(Tamsel::UButton* button)
    {
        // A QCoro task starts running at once and is suspended at its first wait, here the menu.
        // Keeping it on the heap lets the test go on and answer that menu, then hand the same task
        // to Finish.
        auto task = std::make_unique<QCoro::Task<>>(Fields().InsertField(button, nullptr));
        Settle();
        return task;
    }
    static void Finish(std::unique_ptr<QCoro::Task<>>& task)
    {
        // The wait processes events, which is what lets the suspended coroutine go on to its end.
        // Call it only after every menu and dialog has been answered, or it runs into the three
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return task->isReady(); }, 3000));
        Settle();
    }

    // The dialog once it shows, its form ready for typing.
    QWidget* Dialog(const std::string& id)
    {
        QWidget* dialog = WaitForWindow(*shell, id);
        // The window counts as found once it is visible, which is before its form can be relied on
        // for typing, hence the further fixed wait. A test that only clicks may use WaitForWindow
        // alone.
        QTest::qWait(450);
        return dialog;
    }
    // The counter dialog of a new counter, its name proposed, answered with "Вставить".
    void InsertCounter(const std::string& name)
    {
        QWidget* dialog = Dialog("field-counter");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новый счётчик"));
        auto* field = dynamic_cast<QLineEdit*>(Element::Element(*dialog, "field-counter.name"));
        ASSERT_NE(field, nullptr);
        // The proposed name is compared and left as it stands, so the token inserted afterwards
        // proves the proposal itself was used.
        EXPECT_EQ(field->text().toStdString(), name);
        ClickAndWaitClosed(*shell, *dialog, "field-counter.done", "field-counter");
    }
    static QString Note(QWidget& dialog, const std::string& id)
    {
        auto* text = dialog.findChild<Tamsel::TruncatingText*>(QString::fromStdString(id));
        // Whether a note shows is read from its parent widget. An empty result therefore means
        // hidden, absent or without text, and a test cannot tell these apart.
        return text != nullptr && text->parentWidget()->isVisible() ? text->Text() : QString();
    }

    // The array is returned by value, so a result a test holds does not follow later edits; call
    // it again after each change.
    Json Variables() const
    {
        const auto& document = shell->Author().Document()->CurrentShared();
        return document->contains("variables") ? (*document)["variables"] : Json::array();
    }

    std::string textId;
    std::string barcodeId;
    // The fields of ShellFieldsTwoFields once loaded.
    std::string bestId;
    std::string dateId;
};

// Each button follows a selection of its own kind of element. With both elements selected there is
// no single target, so both buttons are off and FieldTarget() is empty.
TEST_F(ShellFieldsTest, TheButtonsSitInTheirSectionsAndFollowTheTarget)
{
    LabelWith("Цена");
    ASSERT_NE(TextButton(), nullptr);
    ASSERT_NE(BarcodeButton(), nullptr);
    EXPECT_EQ(Element::Text(*shell, "editor.property.fields.insert.ziver"), QStringLiteral("Поле"));
    EXPECT_TRUE(TextButton()->isEnabled());
    EXPECT_FALSE(BarcodeButton()->isEnabled());
    Select({barcodeId});
    EXPECT_FALSE(TextButton()->isEnabled());
    EXPECT_TRUE(BarcodeButton()->isEnabled());
    Select({textId, barcodeId});
    EXPECT_FALSE(TextButton()->isEnabled());
    EXPECT_FALSE(BarcodeButton()->isEnabled());
    EXPECT_EQ(Fields().FieldTarget(), std::nullopt);
}

TEST_F(ShellFieldsTest, ATokenGoesToTheCaretTheTypingLeftAfterItsTextWasWritten)
{
    LabelWith("Годен до");
    // The point 15, 12 mm lies inside the text, whose box LabelWith puts at 10 to 40 mm across and
    // 10 to 18 mm down.
    QTest::mouseDClick(&shell->Canvas(), Qt::LeftButton, {}, shell->Canvas().ToScreen(15, 12).toPoint());
    Settle();
    Tamsel::InlineTextEditor* editor = shell->Typing().Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 2000));
    Type(editor, QStringLiteral("!"));
    // The caret counts characters, not UTF-8 bytes: 5 is just after "Годен" in "Годен до!", so the
    // token lands before the space.
    editor->SetCaret(5);
    auto task = Insert(TextButton());
    // This is checked while the menu is still open: the typed "!" has to be written to the label
    // before the token goes in, or one would overwrite the other.
    EXPECT_EQ(shell->Typing().Editor(), nullptr) << "the typing ended first";
    Choose("editor.property.fields.menu.new:printDate");
    Finish(task);
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "Годен{Дата печати} до!");

    // The caret is used once: the next insertion appends after one space.
    auto again = Insert(TextButton());
    Choose("editor.property.fields.menu.new:printTime");
    Finish(again);
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "Годен{Дата печати} до! {Время печати}");
}

TEST_F(ShellFieldsTest, CountersFromTheMenuGoInThroughTheCounterDialogAsNomerAndNomer2AndTheMenuOffersAnother)
{
    LabelWith("");
    auto first = Insert(TextButton());
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(*menu), (std::vector<std::string> {"editor.property.fields.menu.new:printDate",
                                    "editor.property.fields.menu.new:printTime", "editor.property.fields.menu.new:bestBefore",
                                    "editor.property.fields.menu.new:counter", "editor.property.fields.menu.new:column"}));
    Choose("editor.property.fields.menu.new:counter");
    InsertCounter("Номер");
    Finish(first);
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "{Номер}");

    auto second = Insert(TextButton());
    // The second insertion opens a menu of its own, so the pointer has to be fetched again; the
    // first menu has been answered and must not be used any more.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QAction* another = menu->findChild<QAction*>(QStringLiteral("editor.property.fields.menu.new:counter"));
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(another->text(), QStringLiteral("Ещё один счётчик"));
    Choose("editor.property.fields.menu.new:counter");
    InsertCounter("Номер 2");
    Finish(second);
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "{Номер} {Номер 2}");
    ASSERT_EQ(Variables().size(), 2u);
    EXPECT_EQ(Variables()[1]["name"], "Номер 2");
    // The dialog was confirmed without touching its form, so these are the values a new counter
    // begins with.
    EXPECT_EQ(Variables()[1]["start"], 1);
    EXPECT_EQ(Variables()[1]["digits"], 4);

    // Into a barcode without a token the field replaces the value; with one it is appended.
    Select({barcodeId});
    auto third = Insert(BarcodeButton());
    // An entry starting with "use:" takes a field the label already has, so no dialog follows and
    // the task can be finished straight away. The barcode's "123" holds no token and is replaced
    // whole.
    Choose("editor.property.fields.menu.use:" + ValueRules::S(Variables()[0], "id"));
    Finish(third);
    EXPECT_EQ(ValueRules::S(Stored(barcodeId), "barcodeValue"), "{Номер}");
}

TEST_F(ShellFieldsTest, ANewBestBeforeOpensTheDateDialogWhichRefusesATermAboveTheUnitsMaximum)
{
    LabelWith("Срок:");
    auto task = Insert(TextButton());
    Choose("editor.property.fields.menu.new:bestBefore");
    QWidget* dialog = Dialog("field-settings");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новое поле"));
    EXPECT_EQ(Element::Button(*dialog, "field-settings.done")->Text().Text(), QStringLiteral("Вставить"));
    EXPECT_TRUE(Note(*dialog, "field-settings.amount.note").isEmpty()) << "nothing shown before typing";

    // 1201 is one above the largest term allowed for months, the unit a new field starts with.
    Retype(*dialog, "field-settings.amount", QStringLiteral("1201"));
    EXPECT_EQ(Note(*dialog, "field-settings.amount.note"), QStringLiteral("Срок: целое число от 0 до 1200."));
    EXPECT_EQ(Element::Text(*dialog, "field-settings.example"), QStringLiteral("—"));
    // A plain click is used here because the dialog is expected to stay; ClickAndWaitClosed would
    // fail waiting for it to go.
    Click(Element::Button(*dialog, "field-settings.done"));
    EXPECT_NE(shell->Context().VisibleWindow("field-settings"), nullptr) << "invalid input keeps the dialog";

    Retype(*dialog, "field-settings.amount", QStringLiteral("6"));
    EXPECT_TRUE(Note(*dialog, "field-settings.amount.note").isEmpty());
    ClickAndWaitClosed(*shell, *dialog, "field-settings.done", "field-settings");
    Finish(task);
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "Срок: {Годен до}");
    ASSERT_EQ(Variables().size(), 1u);
    EXPECT_EQ(Variables()[0]["kind"], "bestBefore");
    EXPECT_EQ(Variables()[0]["offsetAmount"], 6);
    // The test never picks a unit, so months is the one the dialog offered by itself.
    EXPECT_EQ(Variables()[0]["offsetUnit"], "months");
}

TEST_F(ShellFieldsTest, TheKindTabsSwitchToTheColumnDialogWhoseNameFollowsTheColumn)
{
    LabelWith("");
    auto task = Insert(TextButton());
    Choose("editor.property.fields.menu.new:bestBefore");
    QWidget* dates = Dialog("field-settings");
    ASSERT_NE(dates, nullptr);
    // Changing the kind closes this dialog and opens the other one within the same insertion. The
    // task started above is still the one to finish.
    ClickAndWaitClosed(*shell, *dates, "field-settings.field-kind.column", "field-settings");
    QWidget* columns = Dialog("field-column");
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->windowTitle(), QStringLiteral("Новое поле из таблицы"));
    auto* column = dynamic_cast<Tamsel::UField*>(Element::Element(*columns, "field-column.column"));
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->hasFocus());
    Type(column, QStringLiteral("Цена"));
    auto* name = dynamic_cast<Tamsel::UField*>(Element::Element(*columns, "field-column.name"));
    // Only the column was typed; the name field took the same text by itself, and it becomes both
    // the token and the field's name.
    EXPECT_EQ(name->text(), QStringLiteral("Цена"));
    ClickAndWaitClosed(*shell, *columns, "field-column.done", "field-column");
    Finish(task);
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "{Цена}");
    ASSERT_EQ(Variables().size(), 1u);
    EXPECT_EQ(Variables()[0]["kind"], "column");
    EXPECT_EQ(Variables()[0]["column"], "Цена");
}

TEST_F(ShellFieldsTest, TheTwentiethKindSwitchOfOneInsertionInsertsNothing)
{
    LabelWith("Цена");
    auto task = Insert(TextButton());
    Choose("editor.property.fields.menu.new:bestBefore");
    for (int switches = 1; switches <= 20; ++switches) {
        SCOPED_TRACE(switches);
        // Odd switches start on the date dialog and even ones on the column dialog: switch 1
        // clicks the column tab, switch 2 the date tab. Switch 20 is thus made from the column
        // dialog.
        const bool onDate = switches % 2 == 1;
        const std::string open = onDate ? "field-settings" : "field-column";
        QWidget* dialog = WaitForWindow(*shell, open);
        ASSERT_NE(dialog, nullptr);
        ClickAndWaitClosed(*shell, *dialog, open + (onDate ? ".field-kind.column" : ".field-kind.date"), open);
    }
    // No dialog is answered after the twentieth switch. The insertion has to end by itself,
    // leaving no window open, the text unchanged and no variable behind.
    Finish(task);
    EXPECT_EQ(shell->Context().VisibleWindow("field-settings"), nullptr);
    EXPECT_EQ(shell->Context().VisibleWindow("field-column"), nullptr);
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "Цена");
    EXPECT_TRUE(Variables().empty());
}

Orvane::Core::Json ShellFieldsTwoFields()
{
    using Orvane::Core::Json;
    Json date = Tamsel::FieldMaking::NewField("printDate", "Дата");
    Json best = Tamsel::FieldMaking::NewField("bestBefore", "Годен до");
    // The order matters: LabelWith takes the id at index 0 as bestId and the one at index 1 as
    // dateId.
    return Json::array({best, date});
}

TEST_F(ShellFieldsTest, ARenameInTheDialogRewritesTheTokenEverywhereAndKeepsThePlace)
{
    LabelWith("до {Годен до}, {Дата}", ShellFieldsTwoFields(), "{Годен до}");
    auto task = std::make_unique<QCoro::Task<>>(Fields().EditField(bestId));
    QWidget* dialog = Dialog("field-settings");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Поле «Годен до»"));
    EXPECT_EQ(Element::Button(*dialog, "field-settings.done")->Text().Text(), QStringLiteral("Готово"));
    // "Дата" already belongs to the other field, so the note must appear; the name is then typed
    // over with a free one before the dialog is confirmed.
    Retype(*dialog, "field-settings.name", QStringLiteral("Дата"));
    EXPECT_EQ(Note(*dialog, "field-settings.name.note"), QStringLiteral("Поле с таким названием уже есть."));
    Retype(*dialog, "field-settings.name", QStringLiteral("Срок"));
    ClickAndWaitClosed(*shell, *dialog, "field-settings.done", "field-settings");
    Finish(task);
    // Only the token in braces is rewritten. The plain "до" at the start stays, and so does the
    // token of the other field.
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "до {Срок}, {Дата}");
    EXPECT_EQ(ValueRules::S(Stored(barcodeId), "barcodeValue"), "{Срок}");
    EXPECT_EQ(Variables()[0]["name"], "Срок");
    // The date field is still second, so the renamed one kept its index instead of being removed
    // and added at the end.
    EXPECT_EQ(Variables()[1]["id"], dateId);
}

TEST_F(ShellFieldsTest, ADeleteInTheDialogTakesTheTokensOutUntrimmed)
{
    LabelWith("до {Годен до}, {Дата}", ShellFieldsTwoFields());
    auto task = std::make_unique<QCoro::Task<>>(Fields().EditField(bestId));
    QWidget* dialog = Dialog("field-settings");
    ASSERT_NE(dialog, nullptr);
    // The click opens a question over the dialog instead of closing it, so the dialog's going is
    // checked only after the answer.
    Click(Element::Button(*dialog, "field-settings.delete"));
    Answer(*shell, "field-settings.delete.confirm", "yes");
    Finish(task);
    EXPECT_EQ(shell->Context().VisibleWindow("field-settings"), nullptr);
    // Just the token is cut out: "до {Годен до}, {Дата}" keeps the space before it and the comma
    // after it.
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "до , {Дата}");
    ASSERT_EQ(Variables().size(), 1u);
    EXPECT_EQ(Variables()[0]["id"], dateId);
}

TEST_F(ShellFieldsTest, AResultIsDroppedWhenTheLabelChangedWhileTheDialogWasOpen)
{
    LabelWith("{Годен до}", ShellFieldsTwoFields());
    auto task = std::make_unique<QCoro::Task<>>(Fields().EditField(bestId));
    QWidget* dialog = Dialog("field-settings");
    ASSERT_NE(dialog, nullptr);
    Retype(*dialog, "field-settings.name", QStringLiteral("Срок"));
    // The edit only moves an element and touches neither the field nor its token, yet any such
    // change while the dialog is open is enough for the rename to be dropped. The dialog itself
    // still closes as usual.
    shell->Author().Edit([](Json& document) { document["elements"][1]["xMM"] = 20; });
    ClickAndWaitClosed(*shell, *dialog, "field-settings.done", "field-settings");
    Finish(task);
    EXPECT_EQ(ValueRules::S(Stored(textId), "text"), "{Годен до}");
    EXPECT_EQ(Variables()[0]["name"], "Годен до");
}

TEST_F(ShellFieldsTest, ADoubleClickOnATextWithFieldsOffersThemAndTypingItsValue)
{
    LabelWith("до {Годен до}", ShellFieldsTwoFields());
    QTest::mouseDClick(&shell->Canvas(), Qt::LeftButton, {}, shell->Canvas().ToScreen(15, 12).toPoint());
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The label has two fields but the text holds the token of one, so only that one is offered,
    // followed by typing the value. The date field must not appear.
    EXPECT_EQ(MenuTexts(*menu),
        (std::vector<std::string> {"editor.property.fields.edit." + bestId, "editor.property.fields.edit.value"}));
    Choose("editor.property.fields.edit.value");
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell->Typing().Editor() != nullptr; }, 2000));
    // The editor shows the text with its token in braces, as it is stored, not the date the field
    // would print.
    EXPECT_EQ(shell->Typing().Editor()->Text(), QStringLiteral("до {Годен до}"));
}

}
