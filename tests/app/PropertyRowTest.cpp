// The property row: the editor's width, the switch to the stacked form at its width threshold,
// where the three controls go, and what the row makes of the controls it is given.
#include "LayoutTestSupport.h"
#include "StyleEngineFixture.h"

#include "toolkit/controls/TruncatingText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/rows/PropertyRow.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace PropertyRowTests {

using LayoutTests::HintWidget;
using Tamsel::PropertyRow;

// Checks how a row of a caption, an editor and an optional trailing unit shares out its width, and
// what it changes on the controls handed to it. `Row` builds a row from widgets of known size
// hints, and `Place` gives it a width and the height it asks for there, after which the geometry
// can be read. The layout tests compare `MeasureFor`, which needs no layout, with where the
// controls really end up. The later tests build rows directly around real fields, buttons and
// captions and look at them straight after construction, since the row adapts its controls there.
class PropertyRowTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // A row of a caption that asks for the width, over an editor 28 high, in the window.
    PropertyRow* Row(int captionWidth, bool compact = false, bool trailing = false)
    {
        auto* row = new PropertyRow(context, new HintWidget({captionWidth, 16}), new HintWidget({80, 28}), compact,
            trailing ? new HintWidget({20, 16}) : nullptr);
        // The constructor takes no parent, so it is set afterwards. A widget added to a window
        // that is already shown stays hidden until it is shown itself.
        row->setParent(&window);
        row->show();
        return row;
    }

    // Lays the row out at the width and the height it asks for there.
    static void Place(PropertyRow& row, int width)
    {
        // The height is asked for at the same width because it depends on it: a stacked row is 48
        // high, one with its parts side by side 28.
        row.setGeometry(0, 0, width, row.heightForWidth(width));
        QCoreApplication::processEvents();
    }
};

TEST_F(PropertyRowTest, EditorWidthAndStackingFollowTheAvailableWidth)
{
    // The editor ends at the right edge, or 30 before it with a trailing unit: 500 - 30 - 260 =
    // 210. The pairs at the end stand on either side of the threshold: 139 - 105 - 5 leaves 29 for
    // a caption of 30, and 149 - 105 - 5 leaves 39, below the 40 a long caption needs. `Editor`
    // and `EditorX` hold in stacked rows too.
    struct Case {
        int Width;
        int Caption;
        bool Trailing;
        double Editor;
        double EditorX;
        bool Stacked;
    };
    const std::vector<Case> cases {
        // clamp(500 - 116, 105, 260) = 260, room left for the caption.
        {500, 60, false, 260, 240, false},
        // The least share, 105; 90 left for the caption.
        {200, 60, false, 105, 95, false},
        // The editor gives up room to the caption down to 140: 320 - 5 - 150 = 165.
        {320, 150, false, 165, 155, false},
        {320, 250, false, 140, 180, false},
        // A trailing unit takes 30 beside the editor.
        {500, 60, true, 260, 210, false},
        // A caption of 30 stays beside while 30 is left for it and stacks at 29.
        {140, 30, false, 105, 35, false},
        {139, 30, false, 105, 34, true},
        // A long caption stacks only when less than 40 is left.
        {150, 300, false, 105, 45, false},
        {149, 300, false, 105, 44, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.Width) + ", caption " + std::to_string(c.Caption));
        PropertyRow* row = Row(c.Caption, false, c.Trailing);
        const PropertyRow::Measure measure = row->MeasureFor(c.Width);
        EXPECT_DOUBLE_EQ(measure.EditorWidth, c.Editor);
        EXPECT_EQ(measure.Stacked, c.Stacked);
        // The measure above came from the width alone; from here on the laid out controls must
        // agree with it.
        Place(*row, c.Width);
        EXPECT_EQ(row->Editor()->geometry().x(), c.EditorX);
        EXPECT_EQ(row->Editor()->width(), c.Editor);
        if (c.Stacked) {
            EXPECT_EQ(row->Caption()->geometry(), QRect(0, 0, c.Width, 16)) << "the caption goes above, full width";
            EXPECT_EQ(row->Editor()->y(), 16 + 4);
            EXPECT_EQ(row->height(), 16 + 4 + 28);
        } else {
            // The 5 is the gap between caption and editor. The type is named for `max` because
            // `EditorX` is a double and the zero an int.
            EXPECT_EQ(row->Caption()->width(), std::max<int>(c.EditorX - 5, 0));
            EXPECT_EQ(row->Caption()->y(), (28 - 16) / 2) << "centred down the row";
            EXPECT_EQ(row->Editor()->y(), 0);
            EXPECT_EQ(row->height(), 28);
        }
        if (c.Trailing) {
            // The unit asks for 20 but gets a column of 25 over the full height; with the gap of 5
            // that makes the 30 taken from the editor's side.
            EXPECT_EQ(row->Trailing()->geometry(), QRect(c.Width - 25, 0, 25, 28));
        }
        // Removed before the next case; otherwise each row would stay in the window, over the ones
        // before it, until the end of the test.
        delete row;
    }
}

TEST_F(PropertyRowTest, UnboundedAndCompactRowsKeepTheirEditorWidths)
{
    // With no width to share out the editor has a fixed 170, and the size hint is built from that:
    // 170 + 60 + 5 = 235.
    PropertyRow* ordinary = Row(60);
    EXPECT_DOUBLE_EQ(ordinary->MeasureFor(PropertyRow::Unbounded).EditorWidth, 170);
    EXPECT_EQ(ordinary->sizeHint(), QSize(170 + 60 + 5, 28));

    PropertyRow* compact = Row(60, true);
    // 100 is narrower than the editor itself, and even there a compact row does not shrink it.
    for (const double width : {100.0, 500.0, 4000.0, PropertyRow::Unbounded}) {
        SCOPED_TRACE(width);
        EXPECT_DOUBLE_EQ(compact->MeasureFor(width).EditorWidth, 112);
    }
    Place(*compact, 4000);
    EXPECT_EQ(compact->Editor()->geometry(), QRect(4000 - 112, 0, 112, 28));
}

TEST_F(PropertyRowTest, AnEditorOfItsOwnWidthKeepsIt)
{
    auto* editor = new HintWidget({80, 28});
    // 90 is below the least share of 105, and an ordinary editor would get 260 at a width of 500
    // and 170 without a bound, so both checks would notice if the fixed width were passed over.
    editor->setFixedWidth(90);
    PropertyRow row(context, new HintWidget({60, 16}), editor, false);
    EXPECT_DOUBLE_EQ(row.MeasureFor(500).EditorWidth, 90);
    EXPECT_DOUBLE_EQ(row.MeasureFor(PropertyRow::Unbounded).EditorWidth, 90);
}

TEST_F(PropertyRowTest, LargeHitAreasRaiseTheRow)
{
    // Replaced before the row is made, so it holds for whatever the row reads while it is built.
    context.Density.LargeHits = [] { return true; };
    PropertyRow* row = Row(60);
    EXPECT_DOUBLE_EQ(row->MeasureFor(300).RowHeight, 40);
    Place(*row, 300);
    EXPECT_EQ(row->height(), 40);
    EXPECT_EQ(row->Editor()->y(), (40 - 28) / 2) << "the editor is centred in the taller row";
}

TEST_F(PropertyRowTest, AFixedWidthRowGivesFieldsAndButtonsTheFieldLook)
{
    // The last argument of the row asks for the fixed width. The limits are set on the field
    // itself, so they can be read without laying the row out.
    Tamsel::UField* field = context.Field("form.name", "Название", "Товар", "");
    PropertyRow fieldRow(context, new HintWidget({60, 16}), field, false, nullptr, true);
    EXPECT_EQ(field->width(), 140);
    EXPECT_EQ(field->maximumWidth(), 140);
    EXPECT_TRUE(field->TokenLook);
    EXPECT_EQ(field->HeightOverride, 28);
    EXPECT_EQ(field->maximumHeight(), 28);

    Tamsel::UButton* button = context.Button("form.pick", "Выбрать", [] {});
    PropertyRow buttonRow(context, new HintWidget({60, 16}), button, false, nullptr, true);
    EXPECT_EQ(button->maximumWidth(), 140);
    EXPECT_TRUE(button->FieldLook);
    EXPECT_EQ(button->height(), 28) << "a button of a row that is not compact is 28 high";

    Tamsel::UButton* box = context.Button("form.check", "Печатать", [] {}, std::nullopt, "toggle");
    // Set before the row gets the button, because the row decides on the look while it is
    // constructed.
    box->CheckBox = true;
    PropertyRow boxRow(context, new HintWidget({60, 16}), box, false, nullptr, true);
    EXPECT_NE(box->maximumWidth(), 140) << "a check box keeps its own width";
    EXPECT_FALSE(box->FieldLook);
}

TEST_F(PropertyRowTest, AStyledUnitOfACompactFieldRowGoesInsideTheField)
{
    // Two things differ between the halves of this test: a compact row hands its unit to the field
    // and keeps no trailing part, so no width is set aside for it, while an ordinary row becomes
    // the unit's parent.
    Tamsel::UField* field = context.Field("form.width", "Ширина", "40", "");
    Tamsel::UZiver* unit = context.Ziver("form.width.unit", "мм", "", std::nullopt, "caption");
    PropertyRow row(context, new HintWidget({60, 16}), field, true, unit);
    EXPECT_EQ(field->UnitZiver(), unit);
    EXPECT_EQ(row.Trailing(), nullptr);
    EXPECT_NE(unit->parentWidget(), &row);
    EXPECT_DOUBLE_EQ(row.MeasureFor(300).TrailingWidth, 0);

    Tamsel::UField* wide = context.Field("form.height", "Высота", "40", "");
    Tamsel::UZiver* beside = context.Ziver("form.height.unit", "мм", "", std::nullopt, "caption");
    PropertyRow ordinary(context, new HintWidget({60, 16}), wide, false, beside);
    EXPECT_EQ(ordinary.Trailing(), beside) << "an ordinary row keeps the unit beside the field";
    EXPECT_EQ(beside->parentWidget(), &ordinary);
    const std::vector<QWidget*> order {ordinary.Caption(), ordinary.Editor(), ordinary.Trailing()};
    std::vector<QWidget*> children;
    // `children()` can hold objects that are not widgets, such as a layout, so the rest is
    // filtered out before the order is compared.
    for (QObject* child : ordinary.children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            children.push_back(widget);
        }
    }
    EXPECT_EQ(children, order) << "caption, editor, trailing";
}

TEST_F(PropertyRowTest, CaptionsTakeTheirRowLook)
{
    // The empty role is what lets the row choose "secondary"; the caption further down names
    // "accent" and keeps it.
    Tamsel::UZiver* plain = context.Ziver("form.a.caption", "Ширина", "", std::nullopt, "caption");
    PropertyRow row(context, plain, new HintWidget({80, 28}), false);
    EXPECT_EQ(plain->Binding().Descriptor().Role, "secondary");
    // The new role must reach the style catalogue as well as the control's own binding.
    EXPECT_EQ(styles.CatalogueEntry("form.a.caption")->Role, "secondary");

    Tamsel::UZiver* own = context.Ziver("form.b.caption", "Высота", "accent", std::nullopt, "caption");
    PropertyRow kept(context, own, new HintWidget({80, 28}), false);
    EXPECT_EQ(own->Binding().Descriptor().Role, "accent");

    auto* text = new Tamsel::TruncatingText("Название товара в каталоге поставщика для печати этикеток");
    PropertyRow wrapped(context, text, new HintWidget({80, 28}), false);
    wrapped.setParent(&window);
    wrapped.show();
    // At 260 the editor takes between 140 and 144, which leaves the caption at most 115: too
    // little for the text, but well above the 40 at which it would stack.
    Place(wrapped, 260);
    EXPECT_TRUE(text->Wrapping());
    // Stops on a wrong count because the last line is read next; that line must end in an
    // ellipsis, U+2026.
    ASSERT_EQ(text->ShownLines().size(), 2) << "at most two lines";
    EXPECT_TRUE(text->ShownLines().back().endsWith(QChar(0x2026)));
    EXPECT_TRUE(text->Cut());
    EXPECT_EQ(text->height(), 2 * QFontMetrics(text->font()).height());
}

}
