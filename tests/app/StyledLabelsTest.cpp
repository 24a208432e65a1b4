/*
 * Checks that labels and panels turn resolved style values into what they draw and measure: fonts,
 * colours, states, borders and paddings. Set stores a built-in value for one theme and tells the
 * service, and controls built on the fixture's context resolve from it. A theme switch merely
 * posts the pass that restyles existing controls, so RunPass has to come before they are looked
 * at. Results are read from the controls' getters or from the pixels of a grab.
 */
#include "StyleEngineFixture.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/elements/ISelectableButton.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"

#include <QCoreApplication>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace Tamsel;

// Whether any pixel of the control's grab has exactly the colour.
bool GrabShows(QWidget& control, const QColor& colour)
{
    // RGB32 has no transparency, so each pixel reads back opaque and can equal an opaque QColor.
    // The match is exact: blended glyph edges do not count, so some pixel must be covered
    // completely.
    const QImage image = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

class StyledLabelsTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // Writes to the built-in values and not to the draft, so the result does not depend on
    // previewing. The map is changed behind the service's back, hence the DefaultsChanged call
    // after it.
    void Set(const std::string& theme, const std::string& id, const std::string& part, const std::string& state,
        const std::string& property, PaintValue value)
    {
        defaults.values[InterfaceStyles::Key(theme, id, part, state, property)] = std::move(value);
        styles.DefaultsChanged();
    }

    // The style pass a theme change posts.
    static void RunPass() { QCoreApplication::processEvents(); }

    // The label belongs to the window, so a test deletes it only to free its id for another label.
    // It is placed and shown at once, ready to be grabbed.
    UZiver* Label(const std::string& id, const std::string& family = "caption")
    {
        auto* label = new UZiver(context, UiContext::Describe(id, id, family, "", std::nullopt), "ЖЖЖЖ", &window);
        label->setGeometry(0, 0, 200, 40);
        label->show();
        return label;
    }
};

TEST_F(StyledLabelsTest, TextDrawsInTheResolvedColourAndFontAndFollowsTheTheme)
{
    // Colour components run from 0 to 1, so {1, 0, 0, 1} is looked for as QColor(255, 0, 0) in the
    // grab.
    Set("Dark", "a.label", "text", "normal", "color", PaintValue::Color({1, 0, 0, 1}));
    Set("Dark", "a.label", "font", "normal", "size", PaintValue::Num(24));
    Set("Dark", "a.label", "font", "normal", "weight", PaintValue::Num(700));
    Set("Dark", "a.label", "font", "normal", "italic", PaintValue::Bool(true));
    Set("Light", "a.label", "text", "normal", "color", PaintValue::Color({0, 0, 1, 1}));
    Set("Light", "a.label", "font", "normal", "size", PaintValue::Num(18));
    // The Light text is smaller but heavier. Thick strokes still contain fully covered pixels,
    // which GrabShows needs to find the exact blue.
    Set("Light", "a.label", "font", "normal", "weight", PaintValue::Num(900));
    UZiver* label = Label("a.label");

    EXPECT_EQ(label->TextFont().pixelSize(), 24);
    EXPECT_EQ(label->TextFont().weight(), QFont::Bold);
    EXPECT_TRUE(label->TextFont().italic());
    EXPECT_TRUE(GrabShows(*label, QColor(255, 0, 0)));
    const int darkHeight = label->sizeHint().height();

    styles.SetTheme("Light");
    RunPass();
    EXPECT_TRUE(GrabShows(*label, QColor(0, 0, 255)));
    // The absence of red shows that the text was redrawn in the new colour and not drawn over the
    // old one.
    EXPECT_FALSE(GrabShows(*label, QColor(255, 0, 0)));
    EXPECT_EQ(label->TextFont().pixelSize(), 18);
    EXPECT_LT(label->sizeHint().height(), darkHeight);
}

// The two labels differ in their ids, and the disabled state reaches the text of the sheets menu
// label alone: the editor caption still reports "normal" after setEnabled(false).
TEST_F(StyledLabelsTest, DisabledSheetsMenuLabelUsesTheDisabledStateAndToken)
{
    for (const char* theme : {"Dark", "Light"}) {
        SCOPED_TRACE(theme);
        styles.SetTheme(theme);
        Set(theme, "sheets.menu.rename", "font", "normal", "size", PaintValue::Num(24));
        Set(theme, "sheets.menu.rename", "font", "normal", "weight", PaintValue::Num(900));
        UZiver* menu = Label("sheets.menu.rename");
        UZiver* other = Label("editor.caption");
        EXPECT_EQ(menu->TextState(), "normal");
        menu->setEnabled(false);
        other->setEnabled(false);
        EXPECT_EQ(menu->TextState(), "disabled");
        EXPECT_EQ(other->TextState(), "normal");
        // The expected colour is derived from the token for the theme of this round, so the test
        // holds for both themes without fixed numbers.
        const QColor disabled = UiDefaults::Brush(PaintValue::Color(DesignTokens::Rgba("Disabled", theme, 1))).color();
        EXPECT_EQ(menu->TextColour(), disabled);
        EXPECT_TRUE(GrabShows(*menu, disabled));
        // Both labels are visible and would keep their ids, so the second round could not register
        // them again.
        delete menu;
        delete other;
    }
}

// A row or tab button as a caption inside it sees it: bound, and drawing in a state the test sets.
class StatedRow final : public BoundWidget::BoundWidget, public ISelectableButton {
public:
    using BoundWidget::BoundWidget;
    // Derived from the state, so the selection and the paint state cannot contradict each other.
    bool Selected() const override { return state == "selected"; }
    std::string PaintState() const override { return state; }
    std::string state = "normal";
};

TEST_F(StyledLabelsTest, RowCaptionTakesThePaintStateOfItsNearestRowOrTab)
{
    auto* row = new StatedRow(styles, "a.row", "row", &window);
    // A button between the caption and its row. It is bound and has a paint state too, but it is
    // neither a row nor a tab, so the search must go past it.
    auto* plain = new StatedRow(styles, "a.plain", "button", row);
    auto* caption = new UZiver(context, UiContext::Describe("a.row.caption", "Подпись", "rowCaption", "", std::nullopt),
        "Строка", plain);
    auto* text = new UZiver(context, UiContext::Describe("a.row.text", "Текст", "caption", "", std::nullopt), "Строка", row);
    for (const char* state : {"hover", "selected", "pressed", "normal"}) {
        row->state = state;
        // The button stays "pressed" throughout, so in the hover, selected and normal rounds a
        // caption that stopped at it would give a wrong state.
        plain->state = "pressed";
        EXPECT_EQ(caption->TextState(), state);
        EXPECT_EQ(text->TextState(), "normal");
    }
    // With no row or tab above it, a row caption falls back to "normal".
    auto* loose = new UZiver(context, UiContext::Describe("a.loose", "Подпись", "rowCaption", "", std::nullopt), "Нет", &window);
    EXPECT_EQ(loose->TextState(), "normal");
}

TEST_F(StyledLabelsTest, PanelPaintsItsBackingAndKeepsNoBorderOfItsOwn)
{
    Set("Dark", "a.panel", "backing", "normal", "color", PaintValue::Color({0, 1, 0, 1}));
    Set("Dark", "a.panel", "backing", "normal", "visible", PaintValue::Bool(true));
    Set("Dark", "a.panel", "border", "normal", "visible", PaintValue::Bool(true));
    auto* panel = new UPanel(context, UPanel::Describe("a.panel", "Панель", "", nullptr, {}, false), nullptr, {}, &window);
    panel->setGeometry(0, 0, 50, 50);
    panel->show();
    EXPECT_TRUE(GrabShows(*panel, QColor(0, 255, 0)));
    // The border is set visible above, yet a panel without a role takes neither brush nor
    // thickness from it.
    EXPECT_FALSE(panel->BorderBrush());
    EXPECT_EQ(panel->BorderThickness(), 0);

    // No RunPass follows: the background is already transparent once the value has been written.
    Set("Dark", "a.panel", "backing", "normal", "visible", PaintValue::Bool(false));
    EXPECT_EQ(panel->Background().color().alpha(), 0);
}

TEST_F(StyledLabelsTest, BorderedRolesTakeTheirThicknessUnlessTheStyleHidesIt)
{
    struct Row {
        const char* role;
        bool visible;
        double thickness;
    };
    // The role chooses the thickness, 1 or 0.7, and a hidden border brings either down to 0. The
    // brush is there in all four cases, so the thickness alone makes the border disappear.
    for (const Row& row : {Row {"dataConfigurationRow", true, 1}, Row {"sheetListWell", true, 0.7},
             Row {"dataConfigurationRow", false, 0}, Row {"sheetListWell", false, 0}}) {
        SCOPED_TRACE(std::string(row.role) + (row.visible ? " visible" : " hidden"));
        Set("Dark", "a.well", "border", "normal", "visible", PaintValue::Bool(row.visible));
        UPanel panel(context, UPanel::Describe("a.well", "Лунка", row.role, nullptr, {}, false), nullptr, {});
        EXPECT_EQ(panel.BorderThickness(), row.thickness);
        EXPECT_TRUE(panel.BorderBrush());
    }
}

TEST_F(StyledLabelsTest, TitleBackdropAndActiveTabFollowTheirWindowsActivity)
{
    UPanel backdrop(context, UPanel::Describe("a.title", "Заголовок", "titleBackdrop", nullptr, {}, false), nullptr, {}, &window);
    UPanel tab(context, UPanel::Describe("a.tab", "Вкладка", "activeTab", nullptr, {}, false), nullptr, {}, &window);
    window.activateWindow();
    // Activation arrives through the window system some time after the request, so the states mean
    // nothing until the wait has succeeded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(backdrop.BackingState(), "normal");
    EXPECT_EQ(tab.BackingState(), "selected");
    // A second window takes the activation away. The two roles start from different states,
    // "normal" and "selected", and end in the same one.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(backdrop.BackingState(), "inactive");
    EXPECT_EQ(tab.BackingState(), "inactive");
}

// A column of two children, as the windows hand a panel its content.
QWidget* SpacedColumn(int spacing)
{
    // Has no parent yet, as it is to be handed to a panel as its content. The spacing set here is
    // what UPanel::Describe reads as the gap.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(spacing);
    layout->addWidget(new QWidget);
    layout->addWidget(new QWidget);
    return column;
}

TEST_F(StyledLabelsTest, LayoutPanelTakesThePaddingsAndGapItWasGivenAsBuiltInValues)
{
    // A service of its own over the program's defaults. The fixture's defaults answer 0 for
    // numbers and would hide the paddings and gap that the descriptor carries.
    InterfaceStyles program(dispatcher, UiDefaults::Program());
    UiContext programContext(program);
    QWidget* column = SpacedColumn(9);
    // The paddings are passed in, while the gap of 9 is taken from the column's layout. Both end
    // up as built-in values, so the panel keeps 1, 2, 3, 4 and 9 when no style says otherwise.
    const UiDescriptor d = UPanel::Describe("a.box", "Коробка", "body", column, {1, 2, 3, 4}, true);
    ASSERT_TRUE(d.Metrics);
    EXPECT_EQ(d.Metrics->at("gap"), 9);
    UPanel panel(programContext, d, column, {1, 2, 3, 4});
    EXPECT_EQ(panel.layout()->contentsMargins(), QMargins(1, 2, 3, 4));
    EXPECT_EQ(static_cast<QBoxLayout*>(column->layout())->spacing(), 9);
}

TEST_F(StyledLabelsTest, LayoutPanelTakesNewPaddingsAndGapWithTheNextThemesPass)
{
    QWidget* column = SpacedColumn(9);
    auto* panel = new UPanel(context, UPanel::Describe("a.box", "Коробка", "body", column, {1, 2, 3, 4}, true), column,
        {1, 2, 3, 4}, &window);
    panel->show();
    // The chosen defaults give 0 for every number: the column's gap falls to 0, not to the built-in 4.
    EXPECT_EQ(panel->layout()->contentsMargins(), QMargins());
    // Written for Light while Dark is showing, with a different number for each side, so that two
    // swapped sides would be noticed.
    for (const auto& [property, value] :
        std::map<std::string, double> {{"paddingLeft", 5}, {"paddingTop", 6}, {"paddingRight", 7}, {"paddingBottom", 8}}) {
        Set("Light", "a.box", "layout", "normal", property, PaintValue::Num(value));
    }
    // A text where a number is expected: the gap then takes the built-in 4, neither the 9 the
    // column came with nor the 0 of the chosen defaults.
    Set("Light", "a.box", "layout", "normal", "gap", PaintValue::Str("none"));
    styles.SetTheme("Light");
    RunPass();
    EXPECT_EQ(panel->layout()->contentsMargins(), QMargins(5, 6, 7, 8));
    EXPECT_EQ(static_cast<QBoxLayout*>(column->layout())->spacing(), 4);
}

// The last argument of Describe leaves the layout part out, so the given 3s stand. With that part
// they would have become 0 under the fixture's defaults, as in the test above.
TEST_F(StyledLabelsTest, PanelWithoutLayoutPartKeepsItsGivenPaddings)
{
    UPanel panel(context, UPanel::Describe("a.plain", "Панель", "", nullptr, {3, 3, 3, 3}, false), nullptr, {3, 3, 3, 3});
    EXPECT_EQ(panel.layout()->contentsMargins(), QMargins(3, 3, 3, 3));
}

TEST_F(StyledLabelsTest, ACutLabelShowsItsWholeTextAsTooltipMeasuredInItsResolvedFont)
{
    Set("Dark", "a.label", "font", "normal", "size", PaintValue::Num(20));
    UZiver* label = Label("a.label");
    label->SetText("Срок годности до 31.12.2027");
    label->setFixedWidth(label->sizeHint().width());
    EXPECT_TRUE(label->toolTip().isEmpty()) << "fits at its own width";

    // Half the width the text needs, so it is cut and the tooltip carries all of it.
    label->setFixedWidth(label->sizeHint().width() / 2);
    EXPECT_EQ(label->toolTip(), "Срок годности до 31.12.2027");

    // A smaller font makes it fit again at the same width.
    Set("Dark", "a.label", "font", "normal", "size", PaintValue::Num(8));
    // Applies the new font directly, with no theme switch or pass. At size 8 the text needs about
    // 8/20 of its former width, less than the half it has been given, so the tooltip goes away.
    label->Apply(true);
    EXPECT_TRUE(label->toolTip().isEmpty());
}

}
