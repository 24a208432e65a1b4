// The choice picker offscreen, driven by real key and mouse events: searching, the empty state and
// its override, the keys from the field into the rows and back, row ids, answers and closing
// without one; and the face of a selectable item following its button's state and the theme.
#include "DialogTestSupport.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/pickers/ChoicePicker.h"
#include "toolkit/pickers/SymbolFace.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using DialogTestSupport::Completes;
using Tamsel::ChoiceOption;
using Tamsel::ChoicePicker;

// Opens the choice picker over the fixture's editor, drives it with key and mouse events and reads
// the answer from the task it returned. OpenPicker starts the task and waits for the dialog; the
// other helpers find the search field, the shown rows and the empty state's texts in the widget
// tree. Each test closes the picker it opened and waits for the task to complete. A second fixture
// lays a face and its button over each other and checks the face's fill, border and text colour as
// the button's state and the theme change.
const std::vector<ChoiceOption> InterFaces = {{"Inter-Regular", "Inter-Regular"}, {"Inter-Medium", "Inter-Medium"},
    {"Inter-SemiBold", "Inter-SemiBold"}, {"DejaVuSansMono", "DejaVu Sans Mono"}};

// Value and caption carry the same index, so a row's caption tells which value it must answer
// with.
std::vector<ChoiceOption> NumberedOptions(int count)
{
    std::vector<ChoiceOption> options;
    for (int index = 0; index < count; ++index) {
        options.push_back({"value-" + std::to_string(index), "Вариант " + std::to_string(index)});
    }
    return options;
}

class ChoicePickerTest : public DialogTestSupport::DialogFixture {
protected:
    using PickTask = QCoro::Task<std::optional<std::string>>;

    // Opens the picker and waits until its first rows are made.
    Tamsel::DialogWindow* OpenPicker(PickTask& pick, std::vector<ChoiceOption> options,
        Tamsel::ChoiceEmptyOverride empty = {}, const std::string& pickerId = "font-face")
    {
        pick = ChoicePicker::PickValue(context, &editor, pickerId, "Начертание", std::move(options), empty);
        Tamsel::DialogWindow* dialog = Open(ChoicePicker::WindowId);
        // A null dialog is handed back as it is, for the caller's assertion to report.
        if (dialog) {
            Settle();
        }
        return dialog;
    }

    static void Settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            // processEvents does not promise to deliver deferred deletes outside a running event
            // loop, so they are sent by hand. Otherwise widgets dropped with deleteLater could
            // still be found by the helpers below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static Tamsel::UField& Search(QWidget& dialog)
    {
        // The field must exist in the dialog, since the result of the cast is dereferenced
        // unchecked. It may be hidden, as it is for an empty list with an override.
        return *dynamic_cast<Tamsel::UField*>(Element(dialog, "author-choice.search"));
    }

    // The option rows made and shown, top to bottom. The toolkit's controls have no meta-object of
    // their own, so findChildren cannot tell them: each widget is cast.
    static std::vector<Tamsel::UButton*> Rows(QWidget& dialog)
    {
        std::vector<Tamsel::UButton*> rows;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            auto* button = dynamic_cast<Tamsel::UButton*>(widget);
            // The id prefix tells option rows from other buttons such as cancel. isVisibleTo also
            // accepts rows scrolled out of view; it leaves out those hidden themselves or by a
            // parent.
            if (button && button->Descriptor().Id.starts_with("author-choice.options.") && button->isVisibleTo(&dialog)) {
                rows.push_back(button);
            }
        }
        // findChildren follows the order of the child lists and not the place on screen. The tops
        // are compared in the dialog's coordinates, which holds whatever parents the rows have.
        std::ranges::sort(rows, {}, [&dialog](QWidget* row) { return row->mapTo(&dialog, QPoint()).y(); });
        return rows;
    }

    static std::vector<QString> Captions(QWidget& dialog)
    {
        std::vector<QString> captions;
        for (const Tamsel::UButton* row : Rows(dialog)) {
            captions.push_back(row->Ziver());
        }
        return captions;
    }

    static void Type(QWidget& dialog, const QString& text)
    {
        Tamsel::UField& search = Search(dialog);
        // Clearing first makes each call a new search. With an empty text the clearing is the
        // whole change, which is how a test goes back to the full list.
        search.clear();
        QTest::keyClicks(&search, text);
        Settle();
    }

    static bool EmptyShown(QWidget& dialog)
    {
        // All three must hold: the scroll area hidden, no row left and exactly the two default
        // texts. With the texts of an override this is false.
        const auto* scroll = dynamic_cast<Tamsel::UScroll*>(Element(dialog, "author-choice.scroll"));
        return !scroll->isVisibleTo(&dialog) && Rows(dialog).empty()
            && ShownTexts(dialog) == std::vector<QString> {"Ничего не найдено", "Измените запрос"};
    }

    // The shown texts outside the rows: the empty state's.
    static std::vector<QString> ShownTexts(QWidget& dialog)
    {
        std::vector<QString> texts;
        for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
            const auto* text = dynamic_cast<const Tamsel::DesignKit::TokenText*>(widget);
            if (!text) {
                continue;
            }
            bool inRow = false;
            // A caption may lie several levels below its face, so every parent up to the top is
            // looked at.
            for (const QWidget* above = text->parentWidget(); above; above = above->parentWidget()) {
                inRow = inRow || dynamic_cast<const Tamsel::SymbolFace*>(above) != nullptr;
            }
            if (text->isVisibleTo(&dialog) && !inRow) {
                texts.push_back(text->Text());
            }
        }
        return texts;
    }

    static bool FocusIsOn(QWidget* widget)
    {
        // The focus may move only after events have run, so it is waited for, up to a second, and
        // not compared once.
        return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, 1000);
    }

    // The answer of the picker now open. OpenPicker replaces it, so a test that opens a second
    // picker completes the first one before.
    PickTask task = PickTask();
};

TEST(ChoiceRowIds, FollowPickerAndValueOnly)
{
    // The digests were computed apart from the program (Python's hashlib) over "<picker id>|<value>".
    EXPECT_EQ(ChoicePicker::RowId("font", "Inter"), "author-choice.options.408957e7569fd069");
    // Against the line above only the picker id differs, and against the next line only by its own
    // pair does the value change as well. Expected ids written out in full also fail when the way
    // of hashing changes, which comparing two computed ids would not show.
    EXPECT_EQ(ChoicePicker::RowId("font-face", "Inter"), "author-choice.options.f866423328eb20c4");
    EXPECT_EQ(ChoicePicker::RowId("font", "Inter-Regular"), "author-choice.options.ba888905cda36fa5");
}

TEST(ChoiceMatching, IgnoresLetterCase)
{
    // The search may stand anywhere in the caption, and Cyrillic case is ignored as Latin is. An
    // empty search matches, while an empty caption matches no typed text. Intel shares four
    // letters with Inter and still fails, since the whole search has to be found.
    const struct {
        QString caption;
        QString search;
        bool matches;
    } cases[] = {
        {"Inter", "INTER", true},
        {"Inter-Regular", "reg", true},
        {"Мой шрифт", "ШРИФТ", true},
        {"Ёлочный", "ёЛ", true},
        {"Inter", "", true},
        {"Inter", "Intel", false},
        {"", "a", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE((row.caption + " / " + row.search).toStdString());
        EXPECT_EQ(ChoicePicker::Matches(row.caption, row.search), row.matches);
    }
}

TEST_F(ChoicePickerTest, TypingKeepsTheMatchingRowsAndShowsTheEmptyStateForNone)
{
    Tamsel::DialogWindow* dialog = OpenPicker(task, InterFaces);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Начертание");
    EXPECT_TRUE(FocusIsOn(&Search(*dialog)));
    EXPECT_EQ(Captions(*dialog).size(), 4U);

    // The searches run one after another in the same dialog, so rows dropped by one must come back
    // for the next, and the empty search at the end must restore all four in their first order.
    const struct {
        QString typed;
        std::vector<QString> rows;
    } cases[] = {
        {"reg", {"Inter-Regular"}},
        {"INTER", {"Inter-Regular", "Inter-Medium", "Inter-SemiBold"}},
        {"mono", {"DejaVu Sans Mono"}},
        {"", {"Inter-Regular", "Inter-Medium", "Inter-SemiBold", "DejaVu Sans Mono"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.typed.toStdString());
        Type(*dialog, row.typed);
        EXPECT_EQ(Captions(*dialog), row.rows);
        EXPECT_FALSE(EmptyShown(*dialog));
    }
    Type(*dialog, "Arial");
    EXPECT_TRUE(EmptyShown(*dialog));
    // The field stays when nothing is found, or the search could not be changed.
    EXPECT_TRUE(Search(*dialog).isVisibleTo(dialog));

    QTest::keyClick(&Search(*dialog), Qt::Key_Escape);
    ASSERT_TRUE(Completes(task));
    // No value at all, which a caller can tell from an option whose value is an empty text.
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
}

TEST_F(ChoicePickerTest, EnterChoosesTheFirstShownRowAndDoesNothingWithoutOne)
{
    Tamsel::DialogWindow* dialog = OpenPicker(task, InterFaces);
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, "Arial");
    // With no row to choose, Enter must neither close the dialog nor end the task.
    QTest::keyClick(&Search(*dialog), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(task.isReady());

    Type(*dialog, "semi");
    QTest::keyClick(&Search(*dialog), Qt::Key_Return);
    ASSERT_TRUE(Completes(task));
    EXPECT_EQ(QCoro::waitFor(task), "Inter-SemiBold");
}

TEST_F(ChoicePickerTest, DownAndUpMoveBetweenTheFieldAndTheRows)
{
    Tamsel::DialogWindow* dialog = OpenPicker(task, InterFaces);
    ASSERT_NE(dialog, nullptr);
    Tamsel::UField& search = Search(*dialog);
    // The hyphen is typed too, so three rows remain and DejaVu is left out.
    Type(*dialog, "inter-");
    // Taken after the search has settled. The pointers are not used again once another search is
    // typed, because that may replace the rows.
    const std::vector<Tamsel::UButton*> rows = Rows(*dialog);
    ASSERT_EQ(rows.size(), 3U);

    QTest::keyClick(&search, Qt::Key_Down);
    ASSERT_TRUE(FocusIsOn(rows[0]));
    QTest::keyClick(rows[0], Qt::Key_Down);
    ASSERT_TRUE(FocusIsOn(rows[1]));
    QTest::keyClick(rows[1], Qt::Key_Down);
    ASSERT_TRUE(FocusIsOn(rows[2]));
    // The last row keeps the focus.
    QTest::keyClick(rows[2], Qt::Key_Down);
    Settle();
    // Compared after the events have run. FocusIsOn would succeed at once here and miss a focus
    // that moves away a moment later.
    EXPECT_EQ(QApplication::focusWidget(), rows[2]);
    QTest::keyClick(rows[2], Qt::Key_Up);
    ASSERT_TRUE(FocusIsOn(rows[1]));
    QTest::keyClick(rows[1], Qt::Key_Up);
    ASSERT_TRUE(FocusIsOn(rows[0]));
    QTest::keyClick(rows[0], Qt::Key_Up);
    ASSERT_TRUE(FocusIsOn(&search));
    // The arrows moved the focus there and back without touching the typed text.
    EXPECT_EQ(search.text(), "inter-");

    // Without a row, Down stays in the field.
    Type(*dialog, "Arial");
    QTest::keyClick(&search, Qt::Key_Down);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), &search);

    QTest::keyClick(&search, Qt::Key_Escape);
    ASSERT_TRUE(Completes(task));
}

TEST_F(ChoicePickerTest, DownThroughALongListKeepsTheFocusedRowInView)
{
    Tamsel::DialogWindow* dialog = OpenPicker(task, NumberedOptions(300));
    ASSERT_NE(dialog, nullptr);
    // The height limit is what forces 300 rows to scroll.
    EXPECT_LE(dialog->height(), 560);
    // Looked up anew at each use; null when the focus is not on a button.
    const auto focusedRow = [] { return dynamic_cast<Tamsel::UButton*>(QApplication::focusWidget()); };
    // Compares the caption and not a pointer from Rows, so the check does not need all 300 rows to
    // exist at once.
    const auto reaches = [&focusedRow](int index) {
        return QTest::qWaitFor([&] {
            return focusedRow() && focusedRow()->Ziver() == QString("Вариант %1").arg(index);
        }, 1000);
    };
    QTest::keyClick(&Search(*dialog), Qt::Key_Down);
    ASSERT_TRUE(reaches(0));
    // Each step waits for its row before the next key is sent, because the key goes to whichever
    // row has the focus.
    for (int index = 1; index <= 40; ++index) {
        QTest::keyClick(focusedRow(), Qt::Key_Down);
        ASSERT_TRUE(reaches(index));
    }
    Tamsel::UButton* row = focusedRow();
    auto* scroll = dynamic_cast<Tamsel::UScroll*>(Element(*dialog, "author-choice.scroll"));
    // Both rectangles are in the dialog's coordinates, or contains would compare unrelated
    // origins. The viewport is used because the scroll area's own rectangle would include its
    // scroll bars.
    const QRect view(scroll->viewport()->mapTo(dialog, QPoint()), scroll->viewport()->size());
    const QRect shown(row->mapTo(dialog, QPoint()), row->size());
    EXPECT_TRUE(view.contains(shown)) << shown.y() << " in " << view.y() << ".." << view.bottom();
    // Keeps the check above from passing merely because the list never had to scroll.
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);

    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(Completes(task));
    EXPECT_EQ(QCoro::waitFor(task), "value-40");
}

TEST_F(ChoicePickerTest, RowIdsStayWhateverTheSearchAndDifferBetweenPickers)
{
    Tamsel::DialogWindow* dialog = OpenPicker(task, InterFaces);
    ASSERT_NE(dialog, nullptr);
    const std::string regular = ChoicePicker::RowId("font-face", "Inter-Regular");
    EXPECT_EQ(Rows(*dialog).front()->Descriptor().Id, regular);
    Type(*dialog, "regular");
    ASSERT_EQ(Rows(*dialog).size(), 1U);
    EXPECT_EQ(Rows(*dialog).front()->Descriptor().Id, regular);
    QTest::keyClick(&Search(*dialog), Qt::Key_Escape);
    ASSERT_TRUE(Completes(task));

    // The same options under another picker id. A digest of the value alone would give the rows of
    // both pickers the same ids.
    dialog = OpenPicker(task, InterFaces, {}, "font");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Rows(*dialog).front()->Descriptor().Id, ChoicePicker::RowId("font", "Inter-Regular"));
    EXPECT_NE(ChoicePicker::RowId("font", "Inter-Regular"), regular);
    QTest::keyClick(&Search(*dialog), Qt::Key_Escape);
    ASSERT_TRUE(Completes(task));
}

TEST_F(ChoicePickerTest, AnEmptyListShowsTheOverrideWithoutASearchField)
{
    // Both rows pass the same title and hint. With Use off they must be ignored: the default texts
    // appear and the search field stays, even though the list is empty.
    const struct {
        bool use;
        std::vector<QString> texts;
        bool searchShown;
    } cases[] = {
        {true, {"Нет сохранённых версий", "Версии появятся после сохранения"}, false},
        {false, {"Ничего не найдено", "Измените запрос"}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.use);
        Tamsel::DialogWindow* dialog = OpenPicker(
            task, {}, {.Use = row.use, .Title = "Нет сохранённых версий", .Hint = "Версии появятся после сохранения"});
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ShownTexts(*dialog), row.texts);
        EXPECT_EQ(Search(*dialog).isVisibleTo(dialog), row.searchShown);
        EXPECT_TRUE(Rows(*dialog).empty());
        CloseButton(*dialog);
        ASSERT_TRUE(Completes(task));
        EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
    }
}

TEST_F(ChoicePickerTest, CancelAndTheCloseButtonGiveNothingAndARowClickItsValue)
{
    for (const char* way : {"cancel", "close", "row"}) {
        SCOPED_TRACE(way);
        Tamsel::DialogWindow* dialog = OpenPicker(task, InterFaces);
        ASSERT_NE(dialog, nullptr);
        // Held as a string so that the comparisons below go by the text and not by the address of
        // a literal.
        const std::string chosen = way;
        if (chosen == "cancel") {
            Tamsel::UButton* cancel = Button(*dialog, "author-choice.cancel");
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->Ziver(), "Отмена");
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (chosen == "close") {
            CloseButton(*dialog);
        } else {
            // The second row, so the answer cannot be mistaken for the first shown row that Enter
            // would choose.
            QTest::mouseClick(Rows(*dialog).at(1), Qt::LeftButton);
        }
        ASSERT_TRUE(Completes(task));
        EXPECT_EQ(QCoro::waitFor(task), chosen == "row" ? std::optional<std::string>("Inter-Medium") : std::nullopt);
    }
}

// Sets up a face over a text together with the button whose state it follows, and reads back the
// fill, the border and the text's colour token.
class SymbolFaceTest : public DialogTestSupport::DialogFixture {
protected:
    // A framed tile of one text in the editor, shown.
    void MakeTile()
    {
        button = context.Button("symbols.tile.1", "Стрелка", [] {}, std::nullopt, "row", "symbolCard", 124);
        text = new Tamsel::DesignKit::TokenText(context, "TextMuted", "Стрелка", 12);
        face = new Tamsel::SymbolFace(context, *button, true, text);
        face->Texts.push_back({text, "TextMuted", true});
        // The text was added to the face after its constructor had run, so the face is painted
        // here to take it in.
        face->Paint();
        auto* cell = new Tamsel::GridLayout(&editor);
        cell->Add(face, {}, {QMargins(10, 10, 0, 0), Tamsel::ChildAlignment::Start, Tamsel::ChildAlignment::Start});
        // Button and face share the cell, the margins and the fixed size, so both cover the same
        // 124 × 124 square at (10, 10) and the pointer over one is over the other.
        cell->Add(button, {}, {QMargins(10, 10, 0, 0), Tamsel::ChildAlignment::Start, Tamsel::ChildAlignment::Start});
        face->setFixedSize(124, 124);
        button->setFixedSize(124, 124);
        Settle();
    }

    static void Settle()
    {
        QCoreApplication::processEvents();
    }

    QColor Token(const std::string& token, const std::string& theme) const
    {
        return QColor(QString::fromStdString(Tamsel::DesignTokens::Hex(token, theme)));
    }

    Tamsel::UButton* button = nullptr;
    Tamsel::DesignKit::TokenText* text = nullptr;
    Tamsel::SymbolFace* face = nullptr;
};

TEST_F(SymbolFaceTest, FollowsSelectionHoverAndTheTheme)
{
    styles.SetTheme("Light");
    MakeTile();
    EXPECT_TRUE(button->NoBacking);
    // Kept to compare after selecting: the border grows from 1 to 2, and the text inside must not
    // move for it.
    const QRect content = text->geometry();
    EXPECT_EQ(face->Fill(), Token("Field", "Light"));
    EXPECT_EQ(face->BorderThickness(), 1);

    button->SetSelected(true);
    // Painted by hand after the selection changes. The changes of hover, enabled state and theme
    // below have to reach the face by themselves.
    face->Paint();
    EXPECT_EQ(face->Fill(), Token("Soft", "Light"));
    EXPECT_EQ(face->BorderThickness(), 2);
    EXPECT_EQ(text->Token(), "SoftText");
    EXPECT_EQ(text->font().weight(), QFont::Normal);
    Settle();
    EXPECT_EQ(text->geometry(), content);

    button->SetSelected(false);
    QTest::mouseMove(button, QPoint(60, 60));
    // The hover arrives as an event, so the fill is waited for. It also shows that the selection
    // is gone, since the face would otherwise keep the Soft fill.
    EXPECT_TRUE(QTest::qWaitFor([this] { return face->Fill() == Token("Hover", "Light"); }, 1000));
    EXPECT_EQ(text->Token(), "TextMuted");
    // Disabling wins over the pointer still resting on the button, and the face must follow at
    // once, with no event loop turn before the check.
    button->setEnabled(false);
    EXPECT_EQ(face->Fill(), Token("Field", "Light"));
    button->setEnabled(true);

    styles.SetTheme("Dark");
    Settle();
    // The pointer has not left the button, which is enabled again, so the hover fill is expected
    // in the new theme.
    EXPECT_EQ(face->Fill(), Token("Hover", "Dark"));
    styles.SetTheme("Gray");
    Settle();
    // Gray is drawn with the light tokens.
    EXPECT_EQ(face->Fill(), Token("Hover", "Light"));
}

TEST_F(SymbolFaceTest, AFaceNeverShownIsNotRepaintedByThemeChanges)
{
    styles.SetTheme("Light");
    button = context.Button("choice.row.loose", "Строка", [] {}, std::nullopt, "row", "contentRow", 32);
    Tamsel::SymbolFace loose(context, *button, false, new QWidget);
    // Without a frame the face rests on Panel with no border, where the framed tile has Field and
    // a border of 1.
    EXPECT_EQ(loose.Fill(), Token("Panel", "Light"));
    EXPECT_EQ(loose.BorderThickness(), 0);
    styles.SetTheme("Dark");
    Settle();
    // Still the light colour: the theme change passed the face by because it was not shown.
    // Showing it must then bring it to the current theme.
    EXPECT_EQ(loose.Fill(), Token("Panel", "Light"));
    loose.show();
    Settle();
    EXPECT_EQ(loose.Fill(), Token("Panel", "Dark"));
    delete button;
}

}
