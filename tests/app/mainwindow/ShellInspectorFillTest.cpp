// The inspector's typed rows filled from the label and the selection, and what is typed applied as
// one undo step or refused under its row. Real keys and clicks offscreen.
#include "InspectorFixture.h"

#include "../DialogTestSupport.h"
#include "core/json/Json.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/rows/PropertyRow.h"

#include <QLineEdit>

#include <string>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
using Tamsel::UField;

// Adds nothing to the fixture and only names the suite. The tests follow a typed value from its
// row into the inspector's draft, then on Enter or the apply button into the document, or to a
// problem under the row.
class ShellInspectorFillTest : public InspectorFixture {};

TEST_F(ShellInspectorFillTest, RowsShowTheSelectionInTheWindowsUnitsAndSayWhatDiffers)
{
    // The document stores millimetres whatever the window shows, so the expected texts are a tenth
    // of the stored numbers with a decimal comma: 58 becomes \"5,8\".
    Start("cm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string a = Add(document, "rectangle",
        {{"xMM", 12.5}, {"yMM", 4}, {"widthMM", 10}, {"heightMM", 10}, {"cornerRadiiLinked", false},
            {"cornerTopLeftMM", 1}, {"lineWidthMM", 0.33333}});
    const std::string b = Add(document, "rectangle",
        {{"xMM", 30}, {"yMM", 2}, {"widthMM", 5}, {"heightMM", 5}, {"cornerRadiiLinked", false},
            {"cornerTopLeftMM", 2}, {"lineWidthMM", 0.33333}});
    Load(document);

    EXPECT_EQ(Field("ziver.widthMM")->text().toStdString(), "5,8");
    EXPECT_TRUE(Field("ziver.widthMM")->isEnabled());
    EXPECT_EQ(Element::Text(*shell, "editor.inspector.ziver.widthMM.unit").toStdString(), "см");
    EXPECT_FALSE(Field("object.xMM")->isEnabled()) << "nothing selected";

    Select({a, b});
    // The frame of both together, never mixed.
    EXPECT_EQ(Field("object.xMM")->text().toStdString(), "1,25");
    EXPECT_EQ(Field("object.widthMM")->text().toStdString(), "2,25");
    EXPECT_TRUE(Field("object.xMM")->placeholderText().isEmpty());
    // Both hold 0.33333 mm, which is 0.033333 cm, shown with four decimals. Being equal, the value
    // is shown as text and not as differing.
    EXPECT_EQ(Field("object.lineWidthMM")->text().toStdString(), "0,0333");
    // Radii of 1 and 2 mm differ, so the field itself stays empty and only its placeholder says
    // so. Nothing in it can be taken for a typed value.
    EXPECT_TRUE(Field("object.cornerTopLeftMM")->text().isEmpty());
    EXPECT_EQ(Field("object.cornerTopLeftMM")->placeholderText().toStdString(), "Разные значения");
    EXPECT_TRUE(Shown("object.cornerTopRightMM")) << "radii not linked";
    EXPECT_EQ(Caption("object.cornerTopLeftMM").toStdString(), "Левый верхний");
    EXPECT_FALSE(Field("object.fontSizePt")->isEnabled()) << "no text among them";
}

TEST_F(ShellInspectorFillTest, EachKindShowsAndEnablesTheRowsThatApplyToIt)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string text = Add(document, "text");
    const std::string rectangle = Add(document, "rectangle");
    const std::string line = Add(document, "line");
    // The custom size is switched on here on purpose: the height row is then shown, yet it stays
    // disabled because a code of this kind takes its height from the frame.
    const std::string qr = Add(document, "qr", {{"barcodeUseCustomSize", true}});
    const std::string ean = Add(document, "ean13");
    const std::string customEan = Add(document, "ean13", {{"barcodeUseCustomSize", true}});
    const std::string locked = Add(document, "rectangle", {{"locked", true}});
    Load(document);

    // Shown and enabled are separate answers. The top right corner of a rectangle with linked
    // radii is hidden while its field is still enabled, and a text's line width is shown but
    // disabled.
    struct Case {
        std::vector<std::string> selected;
        std::string rowKey;
        bool shown;
        bool enabled;
        std::string toolTip;
    };
    // In the mixed selections one fitting element is enough to enable a row: a locked rectangle
    // alone disables the position, and adding an unlocked one enables it again. An empty tooltip
    // is an expectation too, not a value left unchecked.
    const std::vector<Case> cases {
        {{text}, "object.fontSizePt", true, true, ""},
        {{text}, "object.lineWidthMM", true, false, ""},
        {{rectangle}, "object.lineWidthMM", true, true, ""},
        {{rectangle}, "object.cornerTopRightMM", false, true, ""},
        {{line}, "object.cornerTopLeftMM", true, false, ""},
        {{line}, "object.lineWidthMM", true, true, ""},
        {{ean}, "object.barcodeBarHeightMM", false, false, "Доступно при включённом «Свои размеры»"},
        {{customEan}, "object.barcodeBarHeightMM", true, true, "Высота штрихов"},
        {{qr}, "object.barcodeBarHeightMM", true, false, "Для этого вида кода высота задаётся рамкой"},
        {{customEan}, "object.barcodeSpacing", true, false, "Не применяется к этому формату"},
        {{ean, customEan}, "object.barcodeFitMM", true, true, ""},
        {{ean}, "object.fontSizePt", true, true, ""},
        {{locked}, "object.xMM", true, false, ""},
        {{locked, rectangle}, "object.xMM", true, true, ""},
        {{text, rectangle}, "object.rotation", true, true, ""},
        {{text, qr}, "object.fontSizePt", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowKey + " for " + c.selected.front() + (c.selected.size() > 1 ? " and more" : ""));
        Select(c.selected);
        EXPECT_EQ(Shown(c.rowKey), c.shown);
        EXPECT_EQ(Field(c.rowKey)->isEnabled(), c.enabled);
        EXPECT_EQ(Field(c.rowKey)->toolTip().toStdString(), c.toolTip);
    }
    Select({rectangle});
    EXPECT_EQ(Caption("object.cornerTopLeftMM").toStdString(), "Скругление") << "linked radii";
}

TEST_F(ShellInspectorFillTest, EnterAppliesOneUndoStepAndARefusedValueWaitsUnderItsRow)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string a = Add(document, "rectangle", {{"xMM", 5}, {"yMM", 5}, {"widthMM", 10}, {"heightMM", 8}});
    Load(document);
    Select({a});

    // The decimal comma is read as a number, so the document gets 12.5. Until Enter the value
    // lives only in the draft.
    TypeInto("object.widthMM", QStringLiteral("12,5"));
    ASSERT_TRUE(shell->Inspector().Draft().Pending());
    QTest::keyClick(Field("object.widthMM"), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(shell->Inspector().Draft().Pending());
    EXPECT_EQ(Stored(a).at("widthMM"), 12.5);
    EXPECT_EQ(Field("object.widthMM")->text().toStdString(), "12,5");
    // Steps back once in the history. The width returning from 12.5 to 10 proves that the value
    // was applied as a single step.
    shell->Author().History(false);
    Settle();
    EXPECT_EQ(Stored(a).at("widthMM"), 10) << "one undo step";

    // Refused: the document stays, the problem shows under the row, the input waits.
    const Json before = *shell->Author().Document()->CurrentShared();
    TypeInto("object.widthMM", QStringLiteral("0"));
    Click(Element::Button(*shell, "editor.inspector.apply"));
    EXPECT_EQ(*shell->Author().Document()->CurrentShared(), before);
    EXPECT_TRUE(shell->Inspector().Draft().Pending());
    EXPECT_FALSE(shell->ErrorText().isEmpty());
    // The problem widget exists only while there is a problem: it is looked up by name here, and
    // after further typing the same lookup must find nothing.
    auto* problem = shell->findChild<QWidget*>("editor.inspector.object.widthMM.problem");
    ASSERT_NE(problem, nullptr);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(Field("object.widthMM")->Invalid());
    // Typing takes the problem away.
    Type(Field("object.widthMM"), QStringLiteral("5"));
    Settle();
    EXPECT_EQ(shell->findChild<QWidget*>("editor.inspector.object.widthMM.problem"), nullptr);
    EXPECT_FALSE(Field("object.widthMM")->Invalid());

    // Escape puts the filled text back.
    QTest::keyClick(Field("object.widthMM"), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(shell->Inspector().Draft().Pending());
    EXPECT_EQ(Field("object.widthMM")->text().toStdString(), "10");

    // Moved off the label: applied, and the error line says it will not print.
    TypeInto("object.xMM", QStringLiteral("100"));
    QTest::keyClick(Field("object.xMM"), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Stored(a).at("xMM"), 100);
    EXPECT_EQ(shell->ErrorText().toStdString(), "Объект целиком за пределами этикетки: на печати его не будет.");

    // A label value the document could not open with.
    const Json moved = *shell->Author().Document()->CurrentShared();
    // One above the limit of 1000 mm. The value is refused with the limit in the message, and the
    // problem stands under the label's own row.
    TypeInto("ziver.widthMM", QStringLiteral("1001"));
    QTest::keyClick(Field("ziver.widthMM"), Qt::Key_Return);
    Settle();
    EXPECT_EQ(*shell->Author().Document()->CurrentShared(), moved);
    EXPECT_EQ(shell->ErrorText().toStdString(), "Ширина этикетки: больше 0 и не больше 1000 мм.");
    EXPECT_NE(shell->findChild<QWidget*>("editor.inspector.ziver.widthMM.problem"), nullptr);
}

TEST_F(ShellInspectorFillTest, ValuesTypedForAnotherSelectionAreNotApplied)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // The positions 5 and 20 and the typed 1 all differ, so a value written to either rectangle
    // would show.
    const std::string a = Add(document, "rectangle", {{"xMM", 5}});
    const std::string b = Add(document, "rectangle", {{"xMM", 20}});
    Load(document);
    Select({a});
    TypeInto("object.xMM", QStringLiteral("1"));
    // The selection changes while the typed value is still in the draft. The value stays pending,
    // but it was meant for the first rectangle, so applying it now is refused and neither of the
    // two moves.
    shell->Author().Select(b);
    Settle();
    ASSERT_TRUE(shell->Inspector().Draft().Pending()) << "the typed value waits";
    Click(Element::Button(*shell, "editor.inspector.apply"));
    EXPECT_EQ(shell->ErrorText().toStdString(), "Не удалось применить значение. Повторите действие");
    EXPECT_EQ(Stored(a).at("xMM"), 5);
    EXPECT_EQ(Stored(b).at("xMM"), 20);
}

}
