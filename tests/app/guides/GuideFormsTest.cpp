// The forms of the guides offscreen, driven by real keys and clicks: one guide (its rows, the exact
// stored position, typed numbers in the window's units, the refusal of a text that is no number,
// the orientation and the colour) and a layout (its defaults, an error under its field with
// "Создать" disabled, the settings it gives, the colour followed live).
#include "../authoring/ColorPopupFixture.h"

#include "appcore/guides/GuideLayout.h"
#include "authoring/ColorPopup.h"
#include "guides/GuideColorButton.h"
#include "guides/GuideLayoutForm.h"
#include "guides/GuidePreview.h"
#include "guides/SingleGuideForm.h"

#include <functional>
#include <string>
#include <utility>

namespace GuideFormsTests {

using ColorPopupTests::ColorPopupFixture;
using DialogTestSupport::ClickCentre;
using DialogTestSupport::Settle;
using Orvane::Core::Json;
using Tamsel::GuideLayout;
using Tamsel::GuideLayoutForm;
using Tamsel::SingleGuideForm;

// Opens the two guide forms as real windows, works them with keys and clicks, and checks both what
// they show and the JSON their task returns. OpenGuide and OpenLayout start a form and leave its
// task with the test, which drives the window and then reads the result: a value after applying,
// nothing after cancelling. The fixture's other methods find elements by id, type into fields and
// open the colour popup. Only one form is open at a time, and its task has to be finished before
// the next is started.
class GuideFormsTest : public ColorPopupFixture {
protected:
    static Json GuideValue(const std::string& orientation, double position)
    {
        return Json {{"orientation", orientation}, {"positionMM", position}, {"guideColor", GuideLayout::DefaultColor()}};
    }

    // The task is handed back through the parameter because it must stay alive while the test
    // works the window. Tests check the returned pointer before using it.
    Tamsel::DialogWindow* OpenGuide(EditTask& task, bool edit, const Json& value, const std::string& units)
    {
        task = SingleGuideForm::Show(context, &editor, edit, value, units, Store());
        Tamsel::DialogWindow* dialog = Open(SingleGuideForm::WindowId);
        Settle();
        return dialog;
    }

    // The label is 58 by 40 mm in every test; the units change only how the form shows and reads
    // sizes.
    Tamsel::DialogWindow* OpenLayout(EditTask& task, const std::string& units)
    {
        task = GuideLayoutForm::Show(context, &editor, Json {{"widthMM", 58}, {"heightMM", 40}}, units, Store());
        Tamsel::DialogWindow* dialog = Open(GuideLayoutForm::WindowId);
        Settle();
        return dialog;
    }

    // The id must name an existing field, since the result of the cast is dereferenced at once.
    static Tamsel::UField& FieldOf(QWidget& dialog, const std::string& id)
    {
        return *dynamic_cast<Tamsel::UField*>(Element(dialog, id));
    }

    // Typed over the field's whole text, key by key.
    static void TypeInto(Tamsel::UField& field, const QString& text)
    {
        field.setFocus();
        // With the whole text selected, the first key replaces it; otherwise the keys would be
        // added to what is there.
        field.selectAll();
        QTest::keyClicks(&field, text);
        Settle();
    }

    // The widget is found by its object name and then cast, so the name must belong to a preview.
    static Tamsel::GuidePreview& PreviewOf(QWidget& dialog)
    {
        return *dynamic_cast<Tamsel::GuidePreview*>(dialog.findChild<QWidget*>(QStringLiteral("guide-layout.preview")));
    }

    // The colour popup the form's colour button opened, once shown.
    Tamsel::DialogWindow* OpenColourPopup(QWidget& dialog, const std::string& prefix)
    {
        // The button's id is the form's prefix plus ".color", which lets both forms share this
        // method.
        ClickCentre(Button(dialog, prefix + ".color"));
        return Open(Tamsel::ColorPopup::WindowId);
    }
};

TEST_F(GuideFormsTest, ANewGuideShowsItsRowsAndAnUntouchedPositionKeepsItsExactValue)
{
    EditTask task;
    // The position has more digits than the field shows in millimetres, so a result read back from
    // the text would differ from it.
    const Json value = GuideValue("vertical", 12.3456);
    Tamsel::DialogWindow* dialog = OpenGuide(task, false, value, "mm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новая направляющая"));
    // The program's own title bar comes on top of the form's size, as for every dialog.
    constexpr int bar = Tamsel::WindowsTitleBar::AddedHeight;
    EXPECT_EQ(dialog->size(), QSize(SingleGuideForm::Width, SingleGuideForm::Height + bar));
    // Equal smallest and largest sizes are what fixes a window's size in Qt.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
    const std::pair<const char*, const char*> texts[] = {
        {"guide-dialog.labels.orientation.ziver", "Направление"},
        {"guide-dialog.labels.position.ziver", "Положение, мм"},
        {"guide-dialog.labels.color.ziver", "Цвет"},
        {"guide-dialog.position.note", ""},
    };
    for (const auto& [id, text] : texts) {
        EXPECT_EQ(Text(*dialog, id), QString::fromUtf8(text)) << id;
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"guide-dialog.orientation.vertical", "Вертикальная"},
        {"guide-dialog.orientation.horizontal", "Горизонтальная"},
        {"guide-dialog.color", "Цвет направляющих"},
        {"guide-dialog.cancel", "Отмена"},
        {"guide-dialog.apply", "Добавить"},
    };
    for (const auto& [id, caption] : buttons) {
        ASSERT_NE(Button(*dialog, id), nullptr) << id;
        EXPECT_EQ(Button(*dialog, id)->Ziver(), QString::fromUtf8(caption)) << id;
    }
    EXPECT_TRUE(Button(*dialog, "guide-dialog.orientation.vertical")->Selected());
    EXPECT_FALSE(Button(*dialog, "guide-dialog.orientation.horizontal")->Selected());
    EXPECT_EQ(Button(*dialog, "guide-dialog.color")->height(), Tamsel::GuideColorButton::Height);
    // The swatch starts in the colour of the given value, here the default one.
    EXPECT_EQ(Button(*dialog, "guide-dialog.color")->Swatch->color(), QColor(0x2E, 0x7A, 0xF2));
    for (const char* id : {"guide-dialog.cancel", "guide-dialog.apply"}) {
        EXPECT_GE(Button(*dialog, id)->width(), 88) << id;
        EXPECT_EQ(Button(*dialog, id)->height(), 28) << id;
    }
    EXPECT_TRUE(Button(*dialog, "guide-dialog.apply")->Primary);

    Tamsel::UField& position = FieldOf(*dialog, "guide-dialog.position");
    EXPECT_EQ(position.text(), QStringLiteral("12"));
    EXPECT_EQ(position.Placeholder(), QStringLiteral("Положение"));
    EXPECT_EQ(position.height(), 28);
    EXPECT_EQ(QApplication::focusWidget(), &position);
    // The field opens with focus and its text selected, so typing at once replaces the position.
    EXPECT_EQ(position.selectedText(), QStringLiteral("12"));

    // Enter in the field does the same as the apply button.
    QTest::keyClick(&position, Qt::Key_Return);
    const std::optional<Json> result = Result(task);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, value) << "12.3456 shown as 12 and saved untouched stays 12.3456";
}

TEST_F(GuideFormsTest, APositionIsShownAndTypedInTheWindowsUnits)
{
    // Millimetres are shown whole, centimetres with three decimals and inches with four, with a
    // decimal comma. A half goes up: 2.5 becomes 3, and 1.23456 cm becomes 1,235.
    EXPECT_EQ(SingleGuideForm::PositionText(12.3456, "mm"), "12");
    EXPECT_EQ(SingleGuideForm::PositionText(2.5, "mm"), "3");
    EXPECT_EQ(SingleGuideForm::PositionText(1.23456, "cm"), "1,235");
    EXPECT_EQ(SingleGuideForm::PositionText(0.123456, "in"), "0,1235");

    // Both the comma and the point are read as the decimal mark, blanks around the number are
    // ignored, and exponents and negative values are accepted: " -3e1 " gives -30.
    const std::pair<const char*, double> typed[] = {{"12,5", 12.5}, {"12.5", 12.5}, {" -3e1 ", -30}};
    for (const auto& [text, position] : typed) {
        SCOPED_TRACE(text);
        EditTask task;
        Tamsel::DialogWindow* dialog = OpenGuide(task, true, GuideValue("horizontal", 1.23456), "cm");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Изменить направляющую"));
        EXPECT_EQ(Button(*dialog, "guide-dialog.apply")->Ziver(), QStringLiteral("Сохранить"));
        EXPECT_EQ(Text(*dialog, "guide-dialog.labels.position.ziver"), QStringLiteral("Положение, см"));
        Tamsel::UField& field = FieldOf(*dialog, "guide-dialog.position");
        EXPECT_EQ(field.text(), QStringLiteral("1,235"));
        // The text is selected at opening: typing replaces it.
        QTest::keyClicks(&field, QString::fromUtf8(text));
        ClickCentre(Button(*dialog, "guide-dialog.apply"));
        const std::optional<Json> result = Result(task);
        ASSERT_TRUE(result.has_value());
        // The number comes back as typed: 12,5 in a centimetre window gives 12.5, not 125.
        EXPECT_EQ((*result)["positionMM"], position) << "in the units: the caller converts";
        EXPECT_EQ((*result)["orientation"], "horizontal");
        // Let the closed window settle before the next round opens another under the same id.
        Settle();
    }
}

TEST_F(GuideFormsTest, ATextThatIsNoNumberKeepsTheFormOpenUntilTypingMendsIt)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenGuide(task, false, GuideValue("vertical", 0), "mm");
    ASSERT_NE(dialog, nullptr);
    Tamsel::UField& field = FieldOf(*dialog, "guide-dialog.position");
    TypeInto(field, QStringLiteral("abc"));
    // Enter tries to apply the text. The refusal shows in three ways: a note under the field, the
    // field marked invalid and the task still pending in the same window.
    QTest::keyClick(&field, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Text(*dialog, "guide-dialog.position.note"), QStringLiteral("Введите число"));
    EXPECT_TRUE(field.Invalid());
    EXPECT_FALSE(task.isReady());
    EXPECT_EQ(Open(SingleGuideForm::WindowId), dialog);

    TypeInto(field, QStringLiteral("7"));
    // The message goes as soon as the text changes, before anyone tries to apply it again.
    EXPECT_EQ(Text(*dialog, "guide-dialog.position.note"), QString()) << "typing clears the message";
    EXPECT_FALSE(field.Invalid());
    QTest::keyClick(&field, Qt::Key_Return);
    const std::optional<Json> result = Result(task);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result)["positionMM"], 7);
}

TEST_F(GuideFormsTest, TheChosenOrientationAndColourGoIntoTheValue)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenGuide(task, false, GuideValue("vertical", 4), "mm");
    ASSERT_NE(dialog, nullptr);
    ClickCentre(Button(*dialog, "guide-dialog.orientation.horizontal"));
    // The two orientation buttons exclude each other: choosing one has to release the other.
    EXPECT_TRUE(Button(*dialog, "guide-dialog.orientation.horizontal")->Selected());
    EXPECT_FALSE(Button(*dialog, "guide-dialog.orientation.vertical")->Selected());

    Tamsel::DialogWindow* popup = OpenColourPopup(*dialog, "guide-dialog");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Цвет направляющих"));
    TypeCode(*popup, "#FF0000");
    // The button follows the popup while it is still open, before the choice is confirmed.
    EXPECT_EQ(Button(*dialog, "guide-dialog.color")->Swatch->color(), QColor(Qt::red)) << "shown while chosen";
    ClickCentre(&Done(*popup));
    Settle();
    // Confirming the popup only passes the colour to the form; the form has to be applied as well
    // for it to reach the result.
    ClickCentre(Button(*dialog, "guide-dialog.apply"));
    const std::optional<Json> result = Result(task);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result)["orientation"], "horizontal");
    // Channels are stored as fractions from 0 to 1: FF is 255 of 255, so 1, and the last number is
    // full opacity.
    ExpectColour((*result)["guideColor"], {1, 0, 0, 1});
}

TEST_F(GuideFormsTest, CancellingEscapeAndTheFrameGiveNoValue)
{
    // The Escape key is sent to the position field, so it must work from inside the text and not
    // only from the window.
    const std::pair<const char*, std::function<void(QWidget&)>> ways[] = {
        {"Отмена", [](QWidget& dialog) { ClickCentre(Button(dialog, "guide-dialog.cancel")); }},
        {"Escape", [](QWidget& dialog) { QTest::keyClick(&FieldOf(dialog, "guide-dialog.position"), Qt::Key_Escape); }},
        {"close button", [](QWidget& dialog) { CloseButton(dialog); }},
    };
    for (const auto& [how, close] : ways) {
        SCOPED_TRACE(how);
        EditTask task;
        Tamsel::DialogWindow* dialog = OpenGuide(task, true, GuideValue("vertical", 4), "mm");
        ASSERT_NE(dialog, nullptr);
        // A valid new number is typed first, so the empty result shows that closing drops an edit
        // that could have been applied.
        TypeInto(FieldOf(*dialog, "guide-dialog.position"), QStringLiteral("9"));
        close(*dialog);
        EXPECT_EQ(Result(task), std::nullopt);
        Settle();
    }
}

TEST_F(GuideFormsTest, TheLayoutFormOpensOnTheDefaultsInTheWindowsUnits)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenLayout(task, "cm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новый макет направляющих"));
    constexpr int bar = Tamsel::WindowsTitleBar::AddedHeight;
    EXPECT_EQ(dialog->size(), QSize(GuideLayoutForm::Width, GuideLayoutForm::Height + bar));
    // The title bar's height adds to the smallest size too, so the form keeps its own minimum
    // below the bar.
    EXPECT_EQ(dialog->minimumSize(), QSize(GuideLayoutForm::MinimumWidth, GuideLayoutForm::MinimumHeight + bar));
    EXPECT_GT(dialog->maximumSize().height(), dialog->minimumSize().height()) << "resizable";
    // The caption gives the label's size in millimetres even in a centimetre window; only the
    // fields follow the units.
    EXPECT_EQ(Text(*dialog, "guide-layout.caption"), QStringLiteral("Как будет на этикетке, 58 × 40 мм"));
    const struct {
        const char* key;
        const char* label;
        const char* text;
    } fields[] = {
        {"columns", "Количество", "1"}, {"columnWidthMM", "Ширина, см", "0"}, {"gapX", "Интервал, см", "0"},
        {"rows", "Количество", "1"}, {"rowHeightMM", "Высота, см", "0"}, {"gapY", "Интервал, см", "0"},
        {"top", "Сверху, см", "0,5"}, {"left", "Слева, см", "0,5"}, {"bottom", "Снизу, см", "0,5"},
        {"right", "Справа, см", "0,5"},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.key);
        const std::string key = field.key;
        EXPECT_EQ(Text(*dialog, "guide-layout.labels." + key + ".ziver"), QString::fromUtf8(field.label));
        Tamsel::UField& number = FieldOf(*dialog, "guide-layout.fields." + key);
        EXPECT_EQ(number.text(), QString::fromUtf8(field.text));
        EXPECT_EQ(number.size(), QSize(112, 28));
        EXPECT_NE(number.Stepper(+1), nullptr);
        EXPECT_EQ(Text(*dialog, "guide-layout.notes." + key), QString());
    }
    // Rows start switched off, yet their fields above still show values.
    const std::pair<const char*, bool> toggles[] = {
        {"columnsEnabled", true}, {"rowsEnabled", false}, {"marginsEnabled", true}, {"replace", false}};
    for (const auto& [key, selected] : toggles) {
        EXPECT_EQ(Button(*dialog, std::string("guide-layout.") + key)->Selected(), selected) << key;
    }
    EXPECT_EQ(Text(*dialog, "guide-layout.replace.ziver"), QStringLiteral("Удалить существующие направляющие"));
    EXPECT_EQ(Text(*dialog, "guide-layout.color.ziver"), QStringLiteral("Цвет"));
    EXPECT_EQ(Button(*dialog, "guide-layout.color")->width(), 112);
    EXPECT_EQ(Button(*dialog, "guide-layout.apply")->Ziver(), QStringLiteral("Создать"));
    EXPECT_TRUE(Button(*dialog, "guide-layout.apply")->isEnabled());
    // One guide for each of the four margins; a single column adds no further line.
    EXPECT_EQ(PreviewOf(*dialog).Guides().size(), 4U) << "the defaults' four guides";

    // Sizes step by a tenth of a centimetre, counts by one.
    ClickCentre(FieldOf(*dialog, "guide-layout.fields.gapX").Stepper(+1));
    EXPECT_EQ(FieldOf(*dialog, "guide-layout.fields.gapX").text(), QStringLiteral("0,1"));
    ClickCentre(FieldOf(*dialog, "guide-layout.fields.columns").Stepper(+1));
    EXPECT_EQ(FieldOf(*dialog, "guide-layout.fields.columns").text(), QStringLiteral("2"));
    // The second column comes with a gap of 0,1 cm, and the gap's two edges add two guides to the
    // four.
    EXPECT_EQ(PreviewOf(*dialog).Guides().size(), 6U) << "a step refreshes the preview";
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(Result(task), std::nullopt);
}

TEST_F(GuideFormsTest, AnErrorShowsUnderItsFieldAloneAndHoldsBackCreate)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenLayout(task, "mm");
    ASSERT_NE(dialog, nullptr);
    TypeInto(FieldOf(*dialog, "guide-layout.fields.columns"), QStringLiteral("2"));
    // Margins of 5 mm on both sides leave 48 of the 58 mm, and two columns of 25 mm need 50.
    TypeInto(FieldOf(*dialog, "guide-layout.fields.columnWidthMM"), QStringLiteral("25"));
    // Goes through every field, not just the failing one, so a note or mark left over elsewhere
    // also fails the test. An empty key matches no field and so means that no error is expected.
    const auto onlyError = [&](const std::string& failing, const QString& message) {
        for (const std::string_view key : GuideLayout::FieldKeys()) {
            const std::string id(key);
            EXPECT_EQ(Text(*dialog, "guide-layout.notes." + id), id == failing ? message : QString()) << id;
            EXPECT_EQ(FieldOf(*dialog, "guide-layout.fields." + id).Invalid(), id == failing) << id;
        }
    };
    onlyError("columnWidthMM", QStringLiteral("Столбцы не помещаются: 2 × 25 мм шире этикетки"));
    EXPECT_FALSE(Button(*dialog, "guide-layout.apply")->isEnabled());
    EXPECT_TRUE(PreviewOf(*dialog).Guides().empty()) << "no guides on error";
    QTest::keyClick(&FieldOf(*dialog, "guide-layout.fields.columnWidthMM"), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(task.isReady()) << "Enter does not create past an error";

    // The width is still 25 here, but with a bad count the error moves to the count alone and the
    // width's note is cleared.
    TypeInto(FieldOf(*dialog, "guide-layout.fields.columns"), QStringLiteral("0"));
    onlyError("columns", QString::fromUtf8(GuideLayout::CountError));

    TypeInto(FieldOf(*dialog, "guide-layout.fields.columns"), QStringLiteral("2"));
    // Two columns of 24 mm fill the free 48 mm exactly, which still counts as fitting.
    TypeInto(FieldOf(*dialog, "guide-layout.fields.columnWidthMM"), QStringLiteral("24"));
    onlyError("", QString());
    EXPECT_TRUE(Button(*dialog, "guide-layout.apply")->isEnabled());
    EXPECT_EQ(PreviewOf(*dialog).Guides().size(), 5U) << "5, 53 and 29 across, 5 and 35 down";

    // Nothing switched on builds nothing: no error, and still nothing to create.
    ClickCentre(Button(*dialog, "guide-layout.columnsEnabled"));
    ClickCentre(Button(*dialog, "guide-layout.marginsEnabled"));
    onlyError("", QString());
    EXPECT_TRUE(PreviewOf(*dialog).Guides().empty());
    // An empty layout holds back creation just as an error does, though no field is marked.
    EXPECT_FALSE(Button(*dialog, "guide-layout.apply")->isEnabled());
    CloseButton(*dialog);
    EXPECT_EQ(Result(task), std::nullopt);
}

TEST_F(GuideFormsTest, AValidLayoutFormGivesItsSettingsInMillimetres)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenLayout(task, "cm");
    ASSERT_NE(dialog, nullptr);
    ClickCentre(Button(*dialog, "guide-layout.rowsEnabled"));
    TypeInto(FieldOf(*dialog, "guide-layout.fields.rows"), QStringLiteral("2"));
    // Typed in centimetres, so it has to come back as 5 mm.
    TypeInto(FieldOf(*dialog, "guide-layout.fields.gapY"), QStringLiteral("0,5"));
    // The click lands on the caption beside the switch, not on the switch itself.
    ClickCentre(Element(*dialog, "guide-layout.replace.ziver"));
    EXPECT_TRUE(Button(*dialog, "guide-layout.replace")->Selected()) << "its text switches it too";
    ClickCentre(Button(*dialog, "guide-layout.apply"));
    const std::optional<Json> result = Result(task);
    ASSERT_TRUE(result.has_value());
    Json expected = GuideLayout::Defaults();
    expected["rowsEnabled"] = true;
    expected["replace"] = true;
    // The number fields are copied from the result, so the comparison covers the switches, the
    // colour and the set of keys. The numbers that matter are checked one by one below.
    for (const std::string_view key : GuideLayout::FieldKeys()) {
        expected[std::string(key)] = (*result)[std::string(key)];
    }
    EXPECT_EQ(*result, expected);
    // Counts must not be scaled with the units: 2 stays 2 in a centimetre window, while the sizes
    // below are multiplied by ten.
    EXPECT_EQ((*result)["rows"], 2);
    EXPECT_EQ((*result)["columns"], 1);
    // Converted sizes are compared with a small tolerance, as the conversion is done in floating
    // point.
    EXPECT_DOUBLE_EQ((*result)["gapY"].get<double>(), 5);
    // A margin nobody touched also comes back in millimetres, from the 0,5 shown.
    EXPECT_DOUBLE_EQ((*result)["left"].get<double>(), 5);
}

TEST_F(GuideFormsTest, ThePreviewFollowsTheColourLiveAndGetsTheStartingOneBackOnCancel)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenLayout(task, "mm");
    ASSERT_NE(dialog, nullptr);
    const QColor start = PreviewOf(*dialog).GuideColour();
    EXPECT_EQ(start, QColor(0x2E, 0x7A, 0xF2));
    Tamsel::DialogWindow* popup = OpenColourPopup(*dialog, "guide-layout");
    ASSERT_NE(popup, nullptr);
    TypeCode(*popup, "#FF0000");
    // The preview already turns red although nothing has been confirmed in the popup.
    EXPECT_EQ(PreviewOf(*dialog).GuideColour(), QColor(Qt::red));
    // This cancels only the popup. The form stays open and has to put the starting colour back
    // itself, both in the preview and on its button.
    ClickCentre(Button(*popup, "author-color.cancel"));
    Settle();
    EXPECT_EQ(PreviewOf(*dialog).GuideColour(), start);
    EXPECT_EQ(Button(*dialog, "guide-layout.color")->Swatch->color(), start);
    ClickCentre(Button(*dialog, "guide-layout.apply"));
    const std::optional<Json> result = Result(task);
    ASSERT_TRUE(result.has_value());
    // The stored value is checked as well as the display, so a colour that was only tried can't
    // slip into the created layout.
    EXPECT_EQ((*result)["guideColor"], GuideLayout::DefaultColor());
}

}
