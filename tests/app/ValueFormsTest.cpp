// The value form answered, refused and cancelled with real keys and presses, and the rules it shows
// and reads its values by.
#include "DialogTestSupport.h"
#include "ValuePreviewForms.h"

#include "core/services/TamselError.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/valueforms/FittedPicture.h"
#include "toolkit/dialogs/valueforms/ValueFormRules.h"
#include "toolkit/dialogs/valueforms/ValueForms.h"
#include "toolkit/fields/UField.h"

#include <nlohmann/json.hpp>

#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace ValueFormsTestSupport {

using namespace Tamsel;
using DialogTestSupport::Capture;
using DialogTestSupport::Completes;
using Orvane::Core::Json;
using Answer = std::optional<Json>;

// Drives one edit at a time. Show starts ValueForms::Edit and hands the task to Capture, which
// puts the outcome in `answer` or `failure`; the test then types and clicks, and Finished runs the
// wait to its end. Read `answer` after Finished has returned true, because until then it may still
// hold the result of the form before. A test that loops over cases finishes one form before it
// shows the next, since Show replaces both tasks.
class ValueFormsTest : public DialogTestSupport::DialogFixture {
protected:
    // Opens the form; the task's result lands in `answer`.
    DialogWindow* Show(const std::string& id, Json initial, std::vector<ValueField> fields,
        ValueForms::Validator validator = nullptr)
    {
        // The coroutine goes on running after Show returns, so it lives in a member and not in a
        // local. Calling emplace again destroys the earlier task while `waiting` still belongs to
        // it until the next statement, hence the need to have finished that edit first.
        task.emplace(ValueForms::Edit(context, &editor, id, "Параметры", std::move(initial), std::move(fields),
            std::move(validator)));
        waiting.emplace(Capture(*task, answer, failure));
        DialogWindow* form = Open(id);
        // Simulated keys and focus checks depend on an active window, so the form is waited for
        // here. ADD_FAILURE is used because the ASSERT macros need a function returning void. A
        // null form passes straight through, and the tests stop on it with their own ASSERT_NE.
        if (form && !QTest::qWaitForWindowActive(form)) {
            ADD_FAILURE() << "the form never became active";
        }
        return form;
    }
    bool Finished() const { return Completes(*waiting); }

    // Gives null both when no element has the id and when the element is of another class, so one
    // null check in the test covers both mistakes.
    static UField* Field(QWidget& form, const std::string& id) { return dynamic_cast<UField*>(Element(form, id)); }
    // Replaces the field's text by typing, as the user would.
    static void Type(UField& field, const QString& text)
    {
        // Focus comes first, as it does for a user, and afterwards `form->focusWidget()` is this
        // field. Tests rely on that when they send Return, Escape or Ctrl+S to the focused widget.
        field.setFocus(Qt::TabFocusReason);
        field.selectAll();
        // The old text is deleted by its own key press because keyClicks sends nothing for an
        // empty string. Without this, the refused case that types "" would leave the initial 10 in
        // the count field and test nothing.
        QTest::keyClick(&field, Qt::Key_Delete);
        QTest::keyClicks(&field, text);
    }
    static QString Note(QWidget& form, const std::string& id)
    {
        // A missing note and a hidden one both read as an empty string, so comparing with "" means
        // that no message is shown. isVisibleTo asks about the note relative to the form, which
        // keeps the answer independent of whether the form itself is on screen.
        auto* note = form.findChild<QWidget*>(QString::fromStdString(id + ".error"));
        return note && note->isVisibleTo(&form) ? Text(form, id + ".error") : QString();
    }
    static void Press(QWidget& form, const std::string& id)
    {
        UButton* button = Button(form, id);
        // The assertion leaves Press alone and not the calling test, which runs on with the
        // failure recorded and will then usually fail again at Finished.
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::optional<QCoro::Task<Answer>> task;
    std::optional<QCoro::Task<>> waiting;
    Answer answer;
    std::exception_ptr failure;
};

// Covers the kinds of editor in one form. The encoding field is declared as text but appears as a
// drop-down, since choices are looked up by a field's key; the prefix and heightMM labels carry a
// colon so that its trimming can be seen.
const std::vector<ValueField> SequenceFields {
    {"prefix", "Префикс: перед номером", "text"},
    {"step", "Шаг", "number"},
    {"count", "Количество", "integer"},
    {"heightMM", "Высота, мм:", "number"},
    {"padded", "Дополнять нулями", "boolean"},
    {"encoding", "Кодировка", "text"},
};

// The values are chosen to disagree with the fields where it matters: prefix is a number behind a
// text field and so returns as the string "5", heightMM has more digits than a user would type,
// and "kept" has no field at all and must pass through untouched.
const Json SequenceValues = Json::parse(R"({"prefix": 5, "step": 1, "count": 10, "heightMM": 58.333333333,
    "padded": false, "encoding": "utf8", "kept": [1, 2]})");

TEST_F(ValueFormsTest, AnAppliedFormGivesEveryKindOfValueBack)
{
    DialogWindow* form = Show("barcode-sequence", SequenceValues, SequenceFields);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Text(*form, "barcode-sequence.labels.prefix"), "Префикс") << "the label up to its colon";
    EXPECT_EQ(Text(*form, "barcode-sequence.labels.heightMM"), "Высота, мм");
    UField* prefix = Field(*form, "barcode-sequence.fields.prefix");
    UField* step = Field(*form, "barcode-sequence.fields.step");
    UField* count = Field(*form, "barcode-sequence.fields.count");
    UField* height = Field(*form, "barcode-sequence.fields.heightMM");
    ASSERT_TRUE(prefix && step && count && height);
    EXPECT_EQ(form->focusWidget(), prefix) << "the first text field has the focus";
    EXPECT_EQ(prefix->text(), "5") << "a number shown as its JSON text";
    EXPECT_EQ(height->text(), "58,333333333") << "millimetres with a decimal comma";
    EXPECT_EQ(Button(*form, "barcode-sequence.apply")->Ziver(), "Применить");

    // Typed text is turned into JSON by the field's kind: "12,5" in a number field becomes 12.5,
    // and " 42 " in an integer field loses its spaces and becomes 42.
    Type(*step, "12,5");
    Type(*count, " 42 ");
    UButton* padded = Button(*form, "barcode-sequence.fields.padded");
    ASSERT_NE(padded, nullptr);
    EXPECT_TRUE(padded->CheckBox);
    EXPECT_FALSE(padded->Selected());
    QTest::mouseClick(padded, Qt::LeftButton);
    // The state is polled for up to two seconds instead of being read straight after the click, so
    // the test does not depend on the change being immediate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return padded->Selected(); }, 2000));

    UButton* encoding = Button(*form, "barcode-sequence.fields.encoding");
    ASSERT_NE(encoding, nullptr);
    EXPECT_EQ(encoding->Ziver(), "UTF-8");
    EXPECT_TRUE(encoding->Dropdown);
    QTest::mouseClick(encoding, Qt::LeftButton);
    QMenu* menu = nullptr;
    // The single equals sign is an assignment: the lambda stores what it found in `menu` and
    // returns the pointer, which counts as true once the menu exists. The keys below are then sent
    // to that same menu.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = encoding->findChild<QMenu*>("barcode-sequence-choice")); }, 2000));
    // Three presses of Down lead to Windows-1251. The count depends on the order of the encoding
    // choices, so adding or moving a choice means changing it here.
    for (int down = 0; down < 3; ++down) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(encoding->Ziver(), "Windows-1251");

    Press(*form, "barcode-sequence.apply");
    ASSERT_TRUE(Finished());
    ASSERT_FALSE(failure);
    ASSERT_TRUE(answer);
    // Comparing the whole dump checks types, key order and untouched keys together. A double would
    // print as 42.0 and a text as "42", so the bare 42 proves an integer, and the keys keep the
    // caller's order instead of being sorted. The unedited heightMM returns with its full
    // 58.333333333.
    EXPECT_EQ(answer->dump(), R"({"prefix":"5","step":12.5,"count":42,"heightMM":58.333333333,"padded":true,)"
                              R"("encoding":"windows1251","kept":[1,2]})");
    EXPECT_TRUE((*answer)["count"].is_number_integer());
    EXPECT_EQ(SequenceValues["prefix"], 5) << "the caller's values are left alone";
}

TEST_F(ValueFormsTest, UntouchedChoicesAndCheckBoxesGiveTheirInitialValuesBack)
{
    // The initial values below fit the fields badly on purpose: "star" is not among the shapes,
    // framed holds a string instead of a boolean, and delimiter and mirror are absent. What is
    // displayed must not leak into the answer unless the user changed it.
    const std::vector<ValueField> fields {
        {"shape", "Форма", "text"},
        {"delimiter", "Разделитель", "text"},
        {"mirror", "Зеркально", "boolean"},
        {"framed", "Рамка", "boolean"},
    };
    DialogWindow* form = Show("print-job-last", Json {{"shape", "star"}, {"framed", "yes"}}, fields);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Button(*form, "print-job-last.fields.shape")->Ziver(), "Прямоугольник / скруглённый")
        << "a value not offered shows the first choice";
    EXPECT_EQ(Button(*form, "print-job-last.fields.delimiter")->Ziver(), "Автоматически");
    EXPECT_FALSE(Button(*form, "print-job-last.fields.framed")->Selected());
    // Clicking framed is the one edit made here, and it replaces "yes" by the boolean true. The
    // shape keeps "star" although the form displays another caption, and the absent delimiter and
    // mirror are not added.
    QTest::mouseClick(Button(*form, "print-job-last.fields.framed"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(*form, "print-job-last.fields.framed")->Selected(); }, 2000));
    Press(*form, "print-job-last.apply");
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->dump(), R"({"shape":"star","framed":true})") << "keys the caller left out stay out";
}

TEST_F(ValueFormsTest, NumbersReadWithACommaAnExponentOrAnEditedMillimetreValue)
{
    // The expected values are JSON numbers, which compare by value whether stored as integer or
    // double. Both "58,3" and "58.3" must give 58.3, so the decimal comma shown for millimetres is
    // not required when typing.
    const struct {
        std::string key;
        QString typed;
        Json expected;
    } cases[] = {
        {"step", "1e3", 1000.0},
        {"step", " -0,25 ", -0.25},
        {"heightMM", "58,3", 58.3},
        {"heightMM", "58.3", 58.3},
        {"count", "+7", 7},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.typed.toStdString());
        DialogWindow* form = Show("print-range", SequenceValues, SequenceFields);
        ASSERT_NE(form, nullptr);
        Type(*Field(*form, "print-range.fields." + row.key), row.typed);
        // Return in the focused field applies the form, so this test covers the keyboard route
        // while others press the button.
        QTest::keyClick(form->focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(Finished());
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)[row.key], row.expected);
    }
}

TEST_F(ValueFormsTest, ARefusedInputKeepsTheFormOpenWithTheMessageUntilItIsCorrected)
{
    // Throwing InvalidDataError is how a validator refuses, and the exception's text becomes the
    // note in the form. It can read count as an integer without checking, because a count that
    // does not read is reported by the form with its own message.
    const auto atMostHundred = [](const Json& values) {
        if (values["count"].get<std::int64_t>() > 100) {
            throw InvalidDataError("Не больше 100 этикеток");
        }
    };
    // The first four rows fail while the text is being read, and "1e400" is among them because it
    // overflows a double. The last row reads well as 101 and is refused by the validator, which
    // lets 100 through.
    const struct {
        std::string key;
        QString bad;
        QString message;
        QString good;
    } cases[] = {
        {"step", "abc", "Введите корректное число", "2"},
        {"step", "1e400", "Введите корректное число", "2"},
        {"count", "4.2", "Введите целое число", "4"},
        {"count", "", "Введите целое число", "4"},
        {"count", "101", "Не больше 100 этикеток", "100"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.bad.toStdString());
        DialogWindow* form = Show("reprint-numbers", SequenceValues, SequenceFields, atMostHundred);
        ASSERT_NE(form, nullptr);
        UField* field = Field(*form, "reprint-numbers.fields." + row.key);
        UButton* apply = Button(*form, "reprint-numbers.apply");
        EXPECT_EQ(Note(*form, "reprint-numbers"), "");
        Type(*field, row.bad);
        // The note is read directly after the last key, without pressing apply or waiting, so the
        // check has to run during typing.
        EXPECT_EQ(Note(*form, "reprint-numbers"), row.message);
        EXPECT_FALSE(apply->isEnabled());
        // The expected mark is false for the 101 row alone: its text is a proper integer, and the
        // validator judges the values as a whole. For "4.2" the key is also count but the message
        // differs, so the condition is true and the field must be marked.
        EXPECT_EQ(field->Invalid(), row.key != "count" || row.message != "Не больше 100 этикеток")
            << "a field that does not read is marked";
        QTest::keyClick(field, Qt::Key_Return);
        QTest::mouseClick(apply, Qt::LeftButton);
        // Lets pending events run before the visibility check; a form that had wrongly accepted
        // the Return or the click would get the chance to close and be noticed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->isVisible()) << "nothing applies a refused input";
        EXPECT_EQ(form->focusWidget(), field) << "the bad field keeps the focus";

        Type(*field, row.good);
        EXPECT_EQ(Note(*form, "reprint-numbers"), "");
        EXPECT_TRUE(apply->isEnabled());
        EXPECT_FALSE(field->Invalid());
        QTest::mouseClick(apply, Qt::LeftButton);
        ASSERT_TRUE(Finished());
        EXPECT_TRUE(answer);
    }
}

TEST_F(ValueFormsTest, InitialValuesTheValidatorRefusesOpenWithTheMessageShown)
{
    Json initial = SequenceValues;
    // The shared constant is copied and only the copy altered. At 500 the count exceeds the
    // validator's limit before anything is typed, so the message seen below must come from a check
    // made as the form opens.
    initial["count"] = 500;
    DialogWindow* form = Show("print-job-last", initial, SequenceFields, [](const Json& values) {
        if (values["count"].get<std::int64_t>() > 100) {
            throw InvalidDataError("Не больше 100 этикеток");
        }
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Note(*form, "print-job-last"), "Не больше 100 этикеток");
    EXPECT_FALSE(Button(*form, "print-job-last.apply")->isEnabled());
    // Escape has to work although apply is disabled. It also ends the edit, so no form is left
    // open behind the test.
    QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(Finished());
}

TEST_F(ValueFormsTest, ClosingAnyOtherWayGivesNoValuesHoweverTheFieldsWereEdited)
{
    const struct {
        const char* how;
        std::function<void(DialogWindow&)> close;
    } cases[] = {
        {"Escape", [](DialogWindow& form) { QTest::keyClick(form.focusWidget(), Qt::Key_Escape); }},
        {"the cancel button", [](DialogWindow& form) { Press(form, "honest-codes-name.cancel"); }},
        {"the window's close button", [](DialogWindow& form) { CloseButton(form); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.how);
        DialogWindow* form = Show("honest-codes-name", Json {{"name", "Молоко"}}, {{"name", "Название товара", "text"}});
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Button(*form, "honest-codes-name.cancel")->Ziver(), "Отмена");
        // The field is edited first, so there is something to lose. This form still closes without
        // asking, unlike the template form tested further down.
        Type(*Field(*form, "honest-codes-name.fields.name"), "Kefir");
        row.close(*form);
        ASSERT_TRUE(Finished());
        EXPECT_FALSE(failure);
        // Cancelling is a normal end of the edit: no exception reaches `failure`, and the result
        // is an empty optional instead of the initial values.
        EXPECT_EQ(answer, std::nullopt);
    }
}

// A form with a preview, its picture's size at first and after `typed` goes into its first field.
struct PreviewCase {
    std::string id;
    Json initial;
    std::vector<ValueField> fields;
    QSize picture;
    QString typed;
    QSize edited;
};

std::vector<PreviewCase> PreviewCases()
{
    using namespace ValuePreviewForms;
    // A label up to 420 × 72 / 96 points long is drawn at 96 dpi: 58 × 40 mm is 220 × 152 pixels and
    // 100 mm wide 378. A4 at 420 pixels high is 297 wide; 400 mm wide, 420 by 312.
    return {
        {"label-preview", LabelValues(), LabelFields, {220, 152}, "100", {378, 152}},
        {"sheet-preview", SheetValues(), SheetFields, {297, 420}, "400", {420, 312}},
    };
}

FittedPicture* Picture(QWidget& form, const std::string& id)
{
    return dynamic_cast<FittedPicture*>(form.findChild<QWidget*>(QString::fromStdString(id + ".preview")));
}

QSize PictureSize(QWidget& form, const std::string& id)
{
    FittedPicture* picture = Picture(form, id);
    // The size (-1, -1) stands for a missing preview. An empty QImage reports 0 × 0, so the two
    // cases can be told apart in a failure message.
    return picture ? picture->Image().size() : QSize(-1, -1);
}

TEST_F(ValueFormsTest, LabelAndSheetValuesOpenBesideTheirPreview)
{
    for (const PreviewCase& row : PreviewCases()) {
        SCOPED_TRACE(row.id);
        DialogWindow* form = Show(row.id, row.initial, row.fields);
        ASSERT_NE(form, nullptr);
        // Held to the screen where it is smaller (the offscreen screen is 800 wide).
        EXPECT_EQ(form->size(), QSize(900, 590).boundedTo(form->screen()->availableGeometry().size()));
        EXPECT_EQ(form->minimumSize(), QSize(560, 440));
        auto* root = dynamic_cast<UPanel*>(Element(*form, row.id + ".root"));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Binding().Descriptor().Role, "body");
        auto* scroll = dynamic_cast<UScroll*>(Element(*form, row.id + ".scroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(scroll->isAncestorOf(Field(*form, row.id + ".fields." + row.fields.front().Key)));
        EXPECT_EQ(form->focusWidget(), Field(*form, row.id + ".fields." + row.fields.front().Key));

        const auto texts = form->findChildren<QWidget*>();
        // The heading is looked up by its class and caption among the form's descendants. The list
        // is kept in a named variable because the iterator found here is compared with its end()
        // and dereferenced below.
        const auto heading = std::ranges::find_if(texts, [](QWidget* widget) {
            const auto* text = dynamic_cast<DesignKit::TokenText*>(widget);
            return text && text->Text() == "Предварительный просмотр";
        });
        ASSERT_NE(heading, texts.end());
        EXPECT_EQ(dynamic_cast<DesignKit::TokenText*>(*heading)->Token(), "Text");
        FittedPicture* picture = Picture(*form, row.id);
        ASSERT_NE(picture, nullptr);
        // The desk is reached as the picture's direct parent, so putting another widget between
        // the two breaks this lookup even if the form looks the same.
        auto* desk = dynamic_cast<DesignKit::TokenBox*>(picture->parentWidget());
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(desk->FillToken(), "Desk");
        EXPECT_EQ(desk->Radius(), 8);
        EXPECT_EQ(desk->Padding(), QMargins(18, 18, 18, 18));
        EXPECT_EQ(PictureSize(*form, row.id), row.picture);
        EXPECT_LE(std::max(row.picture.width(), row.picture.height()), 420);

        for (const std::string action : {".cancel", ".apply"}) {
            UButton* button = Button(*form, row.id + action);
            ASSERT_NE(button, nullptr) << action;
            EXPECT_EQ(button->height(), 28) << action;
            EXPECT_GE(button->width(), 88) << action;
            EXPECT_TRUE(button->CenterCaption) << action;
        }
        EXPECT_LT(Button(*form, row.id + ".cancel")->x(), Button(*form, row.id + ".apply")->x());

        // The first field is the width in both cases, so the edit changes 58 to 100 mm for the
        // label and the page width to 400 mm for the sheet. The new picture is expected as soon as
        // typing ends.
        Type(*Field(*form, row.id + ".fields." + row.fields.front().Key), row.typed);
        EXPECT_EQ(PictureSize(*form, row.id), row.edited) << "drawn again after the edit";
        Press(*form, row.id + ".apply");
        ASSERT_TRUE(Finished());
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)[row.fields.front().Key], row.typed.toDouble());
    }
}

TEST_F(ValueFormsTest, APreviewThatCannotBeBuiltRefusesTheInput)
{
    // Copied by value on purpose: back() refers into a temporary vector that is gone after this
    // statement, and a reference would dangle.
    const PreviewCase sheet = PreviewCases().back();
    DialogWindow* form = Show(sheet.id, sheet.initial, sheet.fields);
    ASSERT_NE(form, nullptr);
    UField* width = Field(*form, sheet.id + ".fields.pageWidthMM");
    ASSERT_NE(width, nullptr);
    // Zero is a well-formed number, so the field itself reads. The refusal comes from drawing a
    // page of no width, and the error's text is shown in the same note as a validator's.
    Type(*width, "0");
    EXPECT_EQ(Note(*form, sheet.id), "Картинка слишком большая") << "an empty raster, as the rasteriser words it";
    EXPECT_FALSE(Button(*form, sheet.id + ".apply")->isEnabled());
    EXPECT_EQ(PictureSize(*form, sheet.id), sheet.picture) << "the last good picture stays";

    Type(*width, "400");
    EXPECT_EQ(Note(*form, sheet.id), "");
    EXPECT_TRUE(Button(*form, sheet.id + ".apply")->isEnabled());
    EXPECT_EQ(PictureSize(*form, sheet.id), sheet.edited);
    CloseButton(*form);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(answer, std::nullopt);
}

TEST(FittedPicture, ShrinksAnImageThatDoesNotFitEvenlyAndNeverEnlargesOne)
{
    QImage red(400, 200, QImage::Format_ARGB32);
    red.fill(Qt::red);
    FittedPicture picture;
    picture.SetImage(red);
    EXPECT_EQ(picture.sizeHint(), QSize(400, 200));
    const struct {
        QSize room;
        // Worked for a 400 × 200 image: a 200 × 200 room halves it to 200 × 100 and leaves 50
        // pixels above and below; a 600 × 400 room keeps its size and leaves 100 pixels on the
        // four sides.
        QRect shown;
    } cases[] = {
        {{200, 200}, {0, 50, 200, 100}},
        {{600, 400}, {100, 100, 400, 200}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.room.width());
        picture.resize(row.room);
        const QImage drawn = picture.grab().toImage();
        const auto isRed = [&drawn](QPoint point) { return drawn.pixelColor(point) == QColor(Qt::red); };
        EXPECT_TRUE(isRed(row.shown.topLeft() + QPoint(1, 1)));
        EXPECT_TRUE(isRed(row.shown.bottomRight() - QPoint(1, 1)));
        // QRect's bottomRight is the last pixel inside, so one step further is outside. In the
        // first case the outer points, (-1, 49) and (200, 150), also miss the image; pixelColor
        // then returns an invalid colour, which does not equal red.
        EXPECT_FALSE(isRed(row.shown.topLeft() - QPoint(1, 1)));
        EXPECT_FALSE(isRed(row.shown.bottomRight() + QPoint(1, 1)));
    }
}

// Covers the "template-box" form, which asks through a second window, "template-box-dirty", before
// edits are lost. A test edits the form, tries to close it, fetches the question with Question and
// presses one of its buttons. If the form is meant to stay open, Settle must run before its state
// is checked.
class TemplateFormTest : public ValueFormsTest {
protected:
    DialogWindow* ShowTemplate() { return Show("template-box", Json {{"title", "Коробка"}, {"copies", 1}}, Fields); }
    // The question asked before closing, once it is shown.
    DialogWindow* Question()
    {
        DialogWindow* question = nullptr;
        // The question opens some time after the attempt to close, so it is polled for. Null means
        // it did not appear within two seconds, and callers must assert on that before using it.
        const bool shown = QTest::qWaitFor([&] { return (question = Open("template-box-dirty")) != nullptr; }, 2000);
        return shown ? question : nullptr;
    }

    // The form hears the question's answer through events posted when the question closed.
    static void Settle()
    {
        // More than one turn is made because handling a posted event can post another.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    const std::vector<ValueField> Fields {{"title", "Название", "text"}, {"copies", "Копий", "integer"}};
};

TEST_F(TemplateFormTest, ClosesAtOnceWithoutChangesAndSavesByCtrlS)
{
    DialogWindow* form = ShowTemplate();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Button(*form, "template-box.apply")->Ziver(), "Сохранить");
    CloseButton(*form);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(answer, std::nullopt);
    // The edit is over and no question is open, so closing an unedited form did not ask anything.
    EXPECT_EQ(Open("template-box-dirty"), nullptr);

    form = ShowTemplate();
    ASSERT_NE(form, nullptr);
    Type(*Field(*form, "template-box.fields.copies"), "3");
    QTest::keyClick(form->focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->dump(), R"({"title":"Коробка","copies":3})");
}

TEST_F(TemplateFormTest, ChangesAreSavedOrDroppedOnlyAsTheQuestionIsAnswered)
{
    const struct {
        const char* answer;
        // What the edit must return once the question is answered: nothing after discard, the
        // edited values after save. The button's name in the row completes its element id below.
        Answer result;
    } cases[] = {
        {"discard", std::nullopt},
        {"save", Json {{"title", "Crate"}, {"copies", 1}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.answer);
        DialogWindow* form = ShowTemplate();
        ASSERT_NE(form, nullptr);
        Type(*Field(*form, "template-box.fields.title"), "Crate");

        QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
        DialogWindow* question = Question();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(Text(*question, "template-box-dirty.message"), "Сохранить параметры шаблона?");
        EXPECT_EQ(Button(*question, "template-box-dirty.actions.discard")->Ziver(), "Не сохранять");
        Press(*question, "template-box-dirty.actions.cancel");
        EXPECT_TRUE(QTest::qWaitFor([&] { return Open("template-box-dirty") == nullptr; }, 2000));
        // Without this the visibility check could pass too early, before the form had heard the
        // answer and had a chance to close by mistake.
        Settle();
        EXPECT_TRUE(form->isVisible()) << "cancelling the question keeps the form";

        // The second attempt uses the cancel button where the first used Escape, so both ways of
        // closing are shown to ask. It also shows that cancelling the question leaves it ready to
        // be asked again.
        Press(*form, "template-box.cancel");
        question = Question();
        ASSERT_NE(question, nullptr);
        Press(*question, std::string("template-box-dirty.actions.") + row.answer);
        ASSERT_TRUE(Finished());
        EXPECT_EQ(answer, row.result);
    }
}

TEST_F(TemplateFormTest, AnInputErrorOffersToDropTheChangesOrGoBack)
{
    DialogWindow* form = ShowTemplate();
    ASSERT_NE(form, nullptr);
    // Text that is not an integer leaves nothing valid to save, so the question changes its
    // wording and offers to drop the changes or go back to editing.
    Type(*Field(*form, "template-box.fields.copies"), "many");
    EXPECT_EQ(Note(*form, "template-box"), "Введите целое число");

    CloseButton(*form);
    DialogWindow* question = Question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Text(*question, "template-box-dirty.message"), "В параметрах есть ошибка.\nОтменить изменения?");
    EXPECT_EQ(Button(*question, "template-box-dirty.actions.cancel")->Ziver(), "Вернуться к правке");
    Press(*question, "template-box-dirty.actions.cancel");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Open("template-box-dirty") == nullptr; }, 2000));
    Settle();
    EXPECT_TRUE(form->isVisible());

    CloseButton(*form);
    question = Question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Button(*question, "template-box-dirty.actions.discard")->Ziver(), "Отменить изменения");
    Press(*question, "template-box-dirty.actions.discard");
    ASSERT_TRUE(Finished());
    EXPECT_EQ(answer, std::nullopt);
}

TEST(ValueFormRules, LabelsInitialTextsAndNumbers)
{
    const ValueField height {"heightMM", "Высота, мм: от края", "number"};
    EXPECT_EQ(ValueFormRules::Label(height, std::nullopt), "Высота, мм");
    EXPECT_EQ(ValueFormRules::Label(height, std::string("дюйм")), "Высота, дюйм");
    EXPECT_EQ(ValueFormRules::Label({"gap", "Зазор, мм", "text"}, std::string("дюйм")), "Зазор, мм")
        << "only a millimetre number takes the unit";

    // Each key picks one rule for the initial text. A key ending in MM gets a decimal comma and is
    // divided by the scale, widthPt keeps its point, a string appears without quotes, a boolean as
    // its JSON text, and a missing key as an empty text.
    const Json values = Json::parse(R"({"heightMM": 58.333333333, "widthMM": 25.4, "text": "5", "flag": true,
        "widthPt": 12.5})");
    EXPECT_EQ(ValueFormRules::Initial(values, height, 1).Text, "58,333333333");
    EXPECT_EQ(ValueFormRules::Initial(values, height, 1).Exact, 58.333333333);
    EXPECT_EQ(ValueFormRules::Initial(values, {"widthMM", "", "number"}, 25.4).Text, "1") << "divided by the scale";
    EXPECT_EQ(ValueFormRules::Initial(values, {"widthPt", "", "number"}, 1).Text, "12.5") << "not millimetres";
    EXPECT_EQ(ValueFormRules::Initial(values, {"text", "", "text"}, 1).Text, "5");
    EXPECT_EQ(ValueFormRules::Initial(values, {"flag", "", "text"}, 1).Text, "true");
    EXPECT_EQ(ValueFormRules::Initial(values, {"none", "", "text"}, 1).Text, "");

    // The kind decides the editor, and an unknown kind such as "colour" falls back to text. The
    // shape and delimiter keys turn text and number fields into choices, while the orientation
    // field, declared boolean, stays a check box.
    const struct {
        ValueField field;
        ValueEditor editor;
    } kinds[] = {
        {{"a", "", "text"}, ValueEditor::Text},
        {{"a", "", "colour"}, ValueEditor::Text},
        {{"a", "", "number"}, ValueEditor::Number},
        {{"a", "", "integer"}, ValueEditor::Integer},
        {{"a", "", "boolean"}, ValueEditor::Check},
        {{"shape", "", "text"}, ValueEditor::Choice},
        {{"delimiter", "", "number"}, ValueEditor::Choice},
        {{"orientation", "", "boolean"}, ValueEditor::Check},
    };
    for (const auto& row : kinds) {
        SCOPED_TRACE(row.field.Key + " " + row.field.Kind);
        EXPECT_EQ(ValueFormRules::EditorOf(row.field), row.editor);
    }
    EXPECT_EQ(ValueFormRules::ChoicesFor("shape")->front().Caption, "Прямоугольник / скруглённый");
    EXPECT_EQ(ValueFormRules::ChoicesFor("delimiter")->size(), 4U);

    for (const char* bad : {"", "  ", "abc", "1,2,3", "inf", "nan", "1e400", "--1", "+-1", "0x10"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ValueFormRules::Number(bad), InvalidDataError);
    }
    // Integers are read more strictly than numbers: "1e3" is refused here although Number takes
    // exponents. 9223372036854775808 is one more than the largest 64-bit signed value and must be
    // refused, not wrapped round.
    for (const char* bad : {"", "4.2", "4,2", "1e3", "9223372036854775808", "++1", "4 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ValueFormRules::Integer(bad), InvalidDataError);
    }
    // The lowest 64-bit value has no positive counterpart, so a reader that parsed the digits
    // first and negated afterwards would fail here. The spaces around it are ignored.
    EXPECT_EQ(ValueFormRules::Integer(" -9223372036854775808 "), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ValueFormRules::Number("+1E-2"), 0.01);
}

}
