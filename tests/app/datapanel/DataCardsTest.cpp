// The inspector's data cards in the main window over a real stored table: the "Данные" row with its
// chips, their × and the bind menu, the card with the row stepper and the printed value, nothing
// rebuilt while nothing changed, and a column's fields removed or rebound on the whole label.
#include "DataPanelFixture.h"

#include "data/TableReader.h"
#include "sources/LabelSources.h"
#include "datapanel/binding/BindingTags.h"
#include "datapanel/cards/DataCards.h"
#include "mainwindow/inline/InlineTyping.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/fields/InlineTextEditor.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>

#include <span>

namespace {

using Element = DialogTestSupport::DialogFixture;

// Checks what the inspector shows for a selected object and what its controls do to the label. A
// test opens a label, connects a table with UseGoods, selects an element by its index and then
// reads the panel's widgets back as plain texts. Changes are judged from three sides: the
// document's JSON, the number of undo steps and the status message. Work on the panels is finished
// by Settle(), so it comes between an action and the checks on it.
class DataCardsTest : public DataPanelFixture {
protected:
    // The reader takes raw bytes, hence the cast. The span only borrows the text, which lives
    // until the call returns.
    static Tamsel::TableData CsvTable(const std::string& text)
    {
        return Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    }
    // "Товары" of three rows, the label's main source.
    void UseGoods(TamselShell& shell) const
    {
        const std::string csv = "Артикул,Название\nA-1,Чай\nA-2,Кофе\nA-17,Сахар\n";
        // The same text is both parsed and written to a real file, so the stored entry has a path
        // that exists and rows that agree with it.
        const std::string id = shell.Data().Library().Put(CsvTable(csv), Csv("Товары.csv", csv), "Товары")["id"].get<std::string>();
        // Asks for the open label's id, so a test adds its label before it calls this.
        shell.Sources().SetZiverSources(LabelId(shell), id, {}, {});
        // The library and the sources were written to directly, so the panel is told to look at
        // them again; Settle() then lets it redraw.
        shell.Data().Changed();
        Settle();
    }
    static std::string ElementId(TamselShell& shell, std::size_t index)
    {
        // The index is the element's place in the label's "elements" array and must exist there.
        return (*shell.Author().Document()->CurrentShared())["elements"][index]["id"].get<std::string>();
    }
    static void SelectElement(TamselShell& shell, std::size_t index)
    {
        shell.Author().Select(ElementId(shell, index));
        Settle();
    }
    // Gives the stored text with its tokens, such as "{Название}", not the value printed for a
    // row.
    static std::string TextOf(TamselShell& shell, std::size_t index)
    {
        return (*shell.Author().Document()->CurrentShared())["elements"][index]["text"].get<std::string>();
    }
    // Gathers what a reader would see, whichever of two widget types draws it. isVisibleTo() asks
    // about visibility relative to the given widget, so texts hidden inside it are left out even
    // though their widgets still exist.
    static QStringList Texts(QWidget& widget)
    {
        QStringList texts;
        for (QWidget* child : widget.findChildren<QWidget*>()) {
            if (auto* text = dynamic_cast<Tamsel::TruncatingText*>(child); text != nullptr && child->isVisibleTo(&widget)) {
                texts << text->Text();
            } else if (auto* label = qobject_cast<QLabel*>(child); label != nullptr && child->isVisibleTo(&widget)) {
                texts << QTextDocumentFragmentText(label->text());
            }
        }
        return texts;
    }
    // Removes tags only: "<b>Чай</b>" becomes "Чай", while an entity such as "&amp;" would stay as
    // written.
    static QString QTextDocumentFragmentText(const QString& html)
    {
        QString plain = html;
        plain.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        return plain;
    }
    static Tamsel::DataCards& Cards(TamselShell& shell) { return shell.Data().CardPanels(); }
    // The open menu's entries as shown, a separator as "-".
    static QStringList Entries(QMenu& menu)
    {
        QStringList entries;
        for (QAction* action : menu.actions()) {
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return entries;
    }
    // The menu is looked for among the owner's children, so the owner is the widget that opened
    // it. After two seconds without a visible menu the check fails and the result may be null,
    // which callers test before using it.
    static QMenu* OpenedMenu(QWidget& owner)
    {
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = owner.findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
        return menu;
    }
    static void Choose(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                // A real click on the entry's area, so the menu handles the choice and closes as
                // it would for a user.
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                Settle();
                // Leaves at once, as the choice may have destroyed the menu and its actions.
                return;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    // The context menu request a right click on the widget makes.
    static void RightClick(QWidget& widget)
    {
        const QPoint at = widget.rect().center();
        // The event carries the point twice, within the widget and on the screen, as a real
        // request does.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
        // sendEvent delivers before it returns, so the event may live on the stack.
        QApplication::sendEvent(&widget, &request);
        Settle();
    }
    // The field list's row of the payload, shown.
    static QWidget* FieldRow(TamselShell& shell, const std::string& payload)
    {
        const auto& entries = shell.Data().Fields().Entries();
        Tamsel::RecycledRowsPanel* panel = shell.Data().Fields().Panel();
        // An entry's index is also its row's index in the panel. The kind is compared along with
        // the key, since the list holds entries other than fields.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].kind == Tamsel::FieldListEntry::Kind::Field && entries[i].key == payload) {
                // The panel may have no widget for the entry yet, in which case Row() is null, so
                // the row is waited for.
                EXPECT_TRUE(QTest::qWaitFor([&] { return panel->Row(i) != nullptr && panel->Row(i)->isVisible(); }, 2000));
                return panel->Row(i);
            }
        }
        // No entry has this payload; callers assert on the null.
        return nullptr;
    }
};

TEST_F(DataCardsTest, ASelectedTextShowsItsChipItsSourceAndTheValueOfTheRowItStepsTo)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    UseGoods(*shell);
    SelectElement(*shell, 0);
    QWidget* panel = Cards(*shell).TextPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(Cards(*shell).BarcodePanel()->isVisible());
    QStringList texts = Texts(*panel);
    EXPECT_TRUE(texts.contains("Данные")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Название")) << "the chip";
    EXPECT_TRUE(texts.contains("Источник данных"));
    EXPECT_TRUE(texts.contains("Поле «Название» из Товары, строка 1.")) << texts.join(" | ").toStdString();
    // The stepper names the row by its number and its "Артикул": row 1 is A-1, whose "Название" is
    // the "Чай" expected below.
    EXPECT_TRUE(texts.contains("Строка 1 из 3 · A-1"));
    EXPECT_TRUE(texts.contains("Значение для печати"));
    EXPECT_TRUE(texts.contains("Чай"));

    // Nothing changed: the same controls stay.
    const std::string signature = Cards(*shell).Signature();
    // Item 0 of the layout is the row of chips and item 1 the source card. Comparing their
    // addresses later tells a refill from a rebuild.
    QWidget* first = panel->layout()->itemAt(0)->widget();
    shell->Refresh();
    Settle();
    EXPECT_EQ(panel->layout()->itemAt(0)->widget(), first);
    EXPECT_EQ(Cards(*shell).Signature(), signature);

    // Back from the first row is the last; on from the last is the first again. The card's
    // controls stay, refilled with the row's texts: the arrow clicked is never freed.
    QWidget* card = panel->layout()->itemAt(1)->widget();
    // A QPointer turns null when its button is deleted, so the check after the click can tell
    // whether the button survived its own handler.
    QPointer<Tamsel::UButton> previous = Element::Button(*shell, "editor.property.data.previous");
    // One step back from row 1 of 3 wraps to row 3, which is A-17 with "Сахар".
    Click(previous);
    Settle();
    texts = Texts(*panel);
    EXPECT_TRUE(texts.contains("Строка 3 из 3 · A-17")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Поле «Название» из Товары, строка 3.")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Сахар"));
    // The old value has to be gone, not merely joined by the new one.
    EXPECT_FALSE(texts.contains("Чай"));
    EXPECT_EQ(panel->layout()->itemAt(0)->widget(), first);
    EXPECT_EQ(panel->layout()->itemAt(1)->widget(), card);
    EXPECT_TRUE(previous);
    // Row 3 goes on to row 1, and the next click to row 2 with "Кофе".
    Click(Element::Button(*shell, "editor.property.data.next"));
    Settle();
    EXPECT_TRUE(Texts(*panel).contains("Строка 1 из 3 · A-1"));
    Click(Element::Button(*shell, "editor.property.data.next"));
    Settle();
    EXPECT_TRUE(Texts(*panel).contains("Строка 2 из 3 · A-2"));
    EXPECT_TRUE(Texts(*panel).contains("Кофе"));

    // An edit is another card: built anew.
    shell->Author().Edit([](Json& document) { document["elements"][0]["xMM"] = 3; });
    Settle();
    EXPECT_NE(panel->layout()->itemAt(1)->widget(), card);
    // The rebuild keeps the row the stepper stood on: still row 2, not back to row 1.
    EXPECT_TRUE(Texts(*panel).contains("Кофе"));

    // Two objects, or none: both panels empty and hidden.
    shell->Author().SelectAll();
    Settle();
    EXPECT_FALSE(panel->isVisible());
    // Hidden isn't enough: the layout has to be empty too, so no control of the earlier object is
    // left behind.
    EXPECT_EQ(panel->layout()->count(), 0);
    shell->Author().Select(std::nullopt);
    Settle();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DataCardsTest, AChipsCrossTakesItsFieldOffTheObjectInOneUndoStep)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    UseGoods(*shell);
    SelectElement(*shell, 0);
    // Counted after the setup, so that the difference below is the cross's work alone.
    const std::size_t steps = shell->Author().Document()->UndoCount();
    // The button's id ends in the short form of the id of the "Название" field.
    Click(Element::Button(*shell, "editor.property.data.remove." + Tamsel::WindowKit::Short("55555555-5555-4555-8555-555555555555")));
    Settle();
    EXPECT_EQ(TextOf(*shell, 0), "Название") << "a text's only token leaves the column's name";
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Поле «Название» убрано с этикетки. Отменить — Ctrl+Z."));
    const QStringList texts = Texts(*Cards(*shell).TextPanel());
    EXPECT_TRUE(texts.contains("перетащите поле сюда")) << "the row rebuilt without fields: " << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("Источник данных"));

    // A single undo has to bring the token back, which shows that the removal was one step.
    shell->Author().Document()->Undo();
    Settle();
    EXPECT_EQ(TextOf(*shell, 0), "{Название}");
}

// The verdict's icon and colours follow the row when the card is refilled in place.
TEST_F(DataCardsTest, ABarcodesVerdictFollowsTheRowInTheSameControls)
{
    auto shell = Shell();
    Json barcode = TestSupport::Barcode(1, "ean13", 2, 2, 40, 15);
    // The token holds the variable's name, "ШК", while the variable points to the column
    // "Штрихкод"; the two names needn't agree.
    barcode["barcodeValue"] = "{ШК}";
    Json label = TestSupport::Label(58, 40, {barcode});
    label["variables"] = Json::array({{{"id", "11111111-1111-4111-8111-111111111111"}, {"name", "ШК"}, {"kind", "column"},
        {"column", "Штрихкод"}, {"sample", "4600000000008"}}});
    AddLabel(*shell, label);
    // The two codes differ in the check digit alone. For 460000000000 the weighted sum is 4 + 6 ×
    // 3 = 22, and the digit that brings it up to 30 is 8, so the first row is a valid EAN-13 and
    // the second, ending in 9, is not.
    const std::string csv = "Штрихкод\n4600000000008\n4600000000009\n";
    const std::string id = shell->Data().Library().Put(CsvTable(csv), Csv("Коды.csv", csv), "Коды")["id"].get<std::string>();
    shell->Sources().SetZiverSources(LabelId(*shell), id, {}, {});
    shell->Data().Changed();
    Settle();
    SelectElement(*shell, 0);
    QWidget* panel = Cards(*shell).BarcodePanel();
    ASSERT_TRUE(panel->isVisible());
    // Reads the widgets afresh at each call and gives two strings: the icon with its colour token,
    // and the text's token with the text. Picking by the "validation-" prefix and the two text
    // tokens leaves out the card's other icons and texts.
    const auto verdict = [&] {
        std::pair<std::string, std::string> shown;
        for (QWidget* child : panel->findChildren<QWidget*>()) {
            if (auto* icon = dynamic_cast<Tamsel::DesignKit::TokenIcon*>(child); icon != nullptr && icon->Icon().starts_with("validation-")) {
                shown.first = icon->Icon() + " " + icon->Token();
            }
            if (auto* text = dynamic_cast<Tamsel::DesignKit::TokenText*>(child);
                text != nullptr && (text->Token() == "OkText" || text->Token() == "ErrorText")) {
                shown.second = text->Token() + " " + text->Text().toStdString();
            }
        }
        return shown;
    };
    EXPECT_EQ(verdict().first, "validation-success OkIcon");
    EXPECT_EQ(verdict().second, "OkText Проверка пройдена: EAN-13.");
    QWidget* card = panel->layout()->itemAt(1)->widget();

    Click(Element::Button(*shell, "editor.property.data.next"));
    Settle();
    // The address is the same, so the error shown next was put into the existing controls.
    EXPECT_EQ(panel->layout()->itemAt(1)->widget(), card);
    EXPECT_EQ(verdict().first, "validation-error ErrorIcon");
    EXPECT_TRUE(verdict().second.starts_with("ErrorText Строка 2: ")) << verdict().second;
    EXPECT_TRUE(Texts(*panel).contains("4600000000009"));
    // With two rows, one step on from the second is the first again. The verdict has to turn back
    // as well, so nothing of the error may stick to the reused controls.
    Click(Element::Button(*shell, "editor.property.data.next"));
    Settle();
    EXPECT_EQ(verdict().second, "OkText Проверка пройдена: EAN-13.");
}

TEST_F(DataCardsTest, AMissingColumnsChipIsInErrorColoursAndItsCardSaysWhy)
{
    auto shell = Shell();
    Json label = BoundLabel();
    // Only the variable's column changes. The token stays "{Название}" but now leads to "Цена",
    // which the table of UseGoods doesn't have.
    label["variables"][0]["column"] = "Цена";
    AddLabel(*shell, label);
    UseGoods(*shell);
    SelectElement(*shell, 0);
    QWidget* panel = Cards(*shell).TextPanel();
    // No meta-object of its own: findChildren would take any widget for it.
    std::vector<Tamsel::TagBox*> boxes;
    for (QWidget* child : panel->findChildren<QWidget*>()) {
        if (auto* box = dynamic_cast<Tamsel::TagBox*>(child)) {
            boxes.push_back(box);
        }
    }
    ASSERT_EQ(boxes.size(), 1U);
    // The expected colour is looked up by its token for the Light theme, so a changed palette
    // doesn't break the test.
    EXPECT_EQ(boxes.front()->Fill(), QColor(QString::fromStdString(Tamsel::DesignTokens::Hex("ErrorBack", "Light"))));
    const QStringList texts = Texts(*panel);
    EXPECT_TRUE(texts.contains("Печать недоступна: в источнике «Товары» нет столбца «Цена». Выберите другой столбец."))
        << texts.join(" | ").toStdString();
    // Without the column there is no value to print, so that part of the card is absent and the
    // reason stands in its place.
    EXPECT_FALSE(texts.contains("Значение для печати"));

    // The add button's tooltip names marking codes only on a barcode.
    EXPECT_EQ(Element::Button(*shell, "editor.property.data.add")->toolTip(),
        QStringLiteral("Вставить поле: дату, счётчик, «годен до», столбец"));
}

TEST_F(DataCardsTest, TheBindMenuOffersTheTablesColumnsAndVariablesAndPlacesThePick)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    UseGoods(*shell);
    SelectElement(*shell, 0);
    Tamsel::UButton* add = Element::Button(*shell, "editor.property.data.add");
    ASSERT_NE(add, nullptr);
    Click(add);
    QMenu* menu = OpenedBindMenu(*add);
    ASSERT_NE(menu, nullptr);
    // Four leading spaces mark an entry under its heading. They are part of the text, so the pick
    // below has to spell them out too.
    EXPECT_EQ(BindMenuShown(*menu), (QStringList {"Товары", "    Артикул", "    Название", "-", "Переменные", "    Дата печати",
                                       "    Время печати", "    Годен до", "    Счётчик"}));
    ChooseBound(*menu, "    Артикул");
    // Looks for the token anywhere in the text, leaving open where the pick is placed.
    EXPECT_NE(TextOf(*shell, 0).find("{Артикул}"), std::string::npos) << TextOf(*shell, 0);
}

TEST_F(DataCardsTest, TheBindMenusSearchFindsAColumnUnderItsTableAndEnterPlacesIt)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    UseGoods(*shell);
    SelectElement(*shell, 0);
    Tamsel::UButton* add = Element::Button(*shell, "editor.property.data.add");
    ASSERT_NE(add, nullptr);
    Click(add);
    QMenu* menu = OpenedBindMenu(*add);
    ASSERT_NE(menu, nullptr);
    // Typed as the window sends keys: to the open menu's focus, its search field (QTest types
    // only ASCII).
    for (const QChar letter : QStringLiteral("арт")) {
        // Asked for again before each letter, because the typing so far may have moved the focus.
        QWidget* focus = QApplication::activePopupWidget()->focusWidget();
        ASSERT_NE(focus, nullptr);
        // The letter travels as the event's text, which is what a text field inserts; the key code
        // can therefore stay unknown.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(focus, &release);
    }
    // The list is filtered some time after the typing, so it is polled. "арт" finds "Артикул" in
    // spite of the capital, and the table's heading stays above the match.
    ASSERT_TRUE(QTest::qWaitFor([&] { return BindMenuShown(*menu) == QStringList {"Товары", "    Артикул"}; }, 2000))
        << BindMenuShown(*menu).join('|').toStdString();
    // Given no widget, QTest sends the key to the open popup's focus widget. The cast chooses the
    // QWidget overload, since a bare null would be ambiguous.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    Settle();
    EXPECT_NE(TextOf(*shell, 0).find("{Артикул}"), std::string::npos) << TextOf(*shell, 0);
}

TEST_F(DataCardsTest, AColumnsFieldsLeaveTheWholeLabelOrFollowAnotherColumnInOneUndoStepEach)
{
    auto shell = Shell();
    Json label = BoundLabel();
    // A second element with two tokens shows that a removal reaches every use of the column and
    // spares the other one.
    label["elements"][1]["text"] = "{Название} / {Артикул}";
    AddLabel(*shell, label);
    UseGoods(*shell);

    // Only the variable is pointed at another column. Tokens refer to the variable by its name, so
    // the texts needn't change.
    shell->Data().Bindings().ReplaceColumn("Название", "Артикул");
    Settle();
    EXPECT_EQ(TextOf(*shell, 0), "{Название}") << "tokens stay";
    EXPECT_EQ((*shell->Author().Document()->CurrentShared())["variables"][0]["column"], "Артикул");
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Вместо «Название» теперь «Артикул». Отменить — Ctrl+Z."));
    // Back to the first state, so the removal below starts from "Название" again.
    shell->Author().Document()->Undo();
    Settle();

    const std::size_t steps = shell->Author().Document()->UndoCount();
    shell->Data().Bindings().RemoveColumnField("Название");
    Settle();
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
    // A text of nothing but the token ends up empty here, unlike after a chip's cross, which
    // leaves the column's name.
    EXPECT_EQ(TextOf(*shell, 0), "");
    // The space after the removed token goes too: "{Название} / {Артикул}" becomes "/ {Артикул}",
    // not " / {Артикул}".
    EXPECT_EQ(TextOf(*shell, 1), "/ {Артикул}");
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Поле «Название» убрано с этикетки. Отменить — Ctrl+Z."));
    // Both elements changed in the one step, so one undo restores both.
    shell->Author().Document()->Undo();
    Settle();
    EXPECT_EQ(TextOf(*shell, 0), "{Название}");
    EXPECT_EQ(TextOf(*shell, 1), "{Название} / {Артикул}");
}

TEST_F(DataCardsTest, APickFromAMenuOverALabelChangedMeanwhileIsDropped)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    UseGoods(*shell);
    SelectElement(*shell, 0);
    Tamsel::UButton* add = Element::Button(*shell, "editor.property.data.add");
    Click(add);
    // Held by a QPointer because the menu is expected to be deleted below; a plain pointer
    // couldn't be checked after that.
    QPointer<QMenu> menu = OpenedBindMenu(*add);
    ASSERT_NE(menu, nullptr);
    // The label changes under the open menu: the cards are rebuilt, and the menu goes with its "+".
    shell->Author().Edit([](Json& document) { document["elements"][1]["text"] = "{Артикул}!"; });
    // Counted after the edit, so only a pick placed on the label could raise it.
    const std::size_t steps = shell->Author().Document()->UndoCount();
    Settle();
    EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(TextOf(*shell, 0), "{Название}");
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps) << "nothing placed";
}

TEST_F(DataCardsTest, AFieldRowsMenuReplacesAMissingColumnOrOpensThePresentOnesTable)
{
    auto shell = Shell();
    Json label = BoundLabel();
    // The table has no such column, so the field counts as missing, though the label still uses
    // it.
    label["variables"][0]["column"] = "Наименование";
    AddLabel(*shell, label);
    UseGoods(*shell);

    QWidget* missing = FieldRow(*shell, "Наименование");
    ASSERT_NE(missing, nullptr);
    RightClick(*missing);
    QMenu* menu = OpenedMenu(*missing);
    ASSERT_NE(menu, nullptr);
    // One replacement for each column of the table, then the removal. Opening the table isn't
    // offered for a column it lacks.
    EXPECT_EQ(Entries(*menu), (QStringList {"Заменить на «Артикул»", "Заменить на «Название»", "Убрать поле с этикетки"}));
    Choose(*menu, "Заменить на «Название»");
    EXPECT_EQ((*shell->Author().Document()->CurrentShared())["variables"][0]["column"], "Название");
    EXPECT_EQ(TextOf(*shell, 0), "{Название}") << "the object keeps its token";

    // Looked up after the replacement has settled, as the list may have been filled anew.
    QWidget* present = FieldRow(*shell, "Артикул");
    ASSERT_NE(present, nullptr);
    RightClick(*present);
    menu = OpenedMenu(*present);
    ASSERT_NE(menu, nullptr);
    // A column that is present needs no replacement, so its menu offers the table instead.
    EXPECT_EQ(Entries(*menu), (QStringList {"Убрать поле с этикетки", "Открыть таблицу"}));
    menu->close();
    Settle();
}

TEST_F(DataCardsTest, APickWhileTypingOnTheObjectGoesInAtTheCaretAndChangesNothingElse)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    UseGoods(*shell);
    SelectElement(*shell, 0);
    shell->Typing().Begin(ElementId(*shell, 0));
    Settle();
    ASSERT_NE(shell->Typing().Editor(), nullptr);
    // Counted once typing has begun, so opening the editor can't be taken for a change made by the
    // pick.
    const std::size_t steps = shell->Author().Document()->UndoCount();
    Tamsel::UButton* add = Element::Button(*shell, "editor.property.data.add");
    // A button that took the focus on a click would draw it away from the editor, and the pick
    // would have no caret to go to.
    EXPECT_FALSE(add->focusPolicy() & Qt::ClickFocus) << "the caret stays in the typed text";
    Click(add);
    QMenu* menu = OpenedBindMenu(*add);
    ASSERT_NE(menu, nullptr);
    ChooseBound(*menu, "    Артикул");
    ASSERT_NE(shell->Typing().Editor(), nullptr) << "the typing stays open";
    EXPECT_NE(shell->Typing().Editor()->Text().indexOf(QStringLiteral("Артикул")), -1)
        << shell->Typing().Editor()->Text().toStdString();
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps) << "nothing else changed";
    // The pick lives only in the open editor so far: the label still holds the old text, which is
    // why no undo step was added.
    EXPECT_EQ(TextOf(*shell, 0), "{Название}");
}

}
