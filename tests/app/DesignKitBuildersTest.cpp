// The design kit's builders put together: shared widths and footers, list rows, form sections,
// empty states and the cards that lift a preview off the desk.
#include "ButtonTestSupport.h"
#include "ProgramLookFixture.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/CardShadow.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tamsel;
using ButtonTestSupport::Shows;

// A control as wide as it is told to want.
class Wanting final : public QWidget {
public:
    explicit Wanting(int width, QWidget* parent) : QWidget(parent), width_(width) {}
    // Overriding the hint leaves the minimum and maximum widths at Qt's defaults, so a test can
    // tell a width set by the kit from the width the control merely wants.
    QSize sizeHint() const override { return {width_, 20}; }

private:
    int width_;
};

// The descendants of the kit's own class; Qt's lookup cannot tell classes of no meta-object apart.
template <typename Control> std::vector<Control*> Inside(const QWidget& parent)
{
    // Walks the children at every depth but leaves out the parent itself. The order of
    // findChildren is kept, and tests rely on it when they read texts[0] as the title and texts[1]
    // as the explanation.
    std::vector<Control*> found;
    for (QWidget* child : parent.findChildren<QWidget*>()) {
        if (auto* control = dynamic_cast<Control*>(child)) {
            found.push_back(control);
        }
    }
    return found;
}

// Reads the Dark value whatever theme is in force, so a test that compares drawn pixels with it
// has to switch to Dark first.
QColor Hex(const char* token) { return QColor(QString::fromStdString(DesignTokens::Hex(token, "Dark"))); }

// Zero and QWIDGETSIZE_MAX are what Qt gives a fresh widget. A fixed width changes both, so this
// tells whether a shared width was set or taken back.
bool NoExplicitWidth(const QWidget& control)
{
    return control.minimumWidth() == 0 && control.maximumWidth() == QWIDGETSIZE_MAX;
}

class DesignKitBuildersTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // Handling one event can post another, such as a layout request after a show, so a few turns
    // are run before geometry is checked.
    static void Settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(DesignKitBuildersTest, SameWidthMeasuresTheVisibleControlsAndRunsAgainWhenOneIsShown)
{
    auto* alone = new Wanting(70, &window);
    // A set of a single control ends with no explicit width, even after the events have run.
    DesignKit::SameWidth({alone});
    Settle();
    EXPECT_TRUE(NoExplicitWidth(*alone));

    auto* narrow = new Wanting(60, &window);
    auto* wide = new Wanting(90, &window);
    // Hidden before the call, so the 90 it wants must not count and the narrow control is held to
    // its own 60.
    wide->hide();
    narrow->show();
    DesignKit::SameWidth({narrow, wide});
    // Both are in a shown window: at once.
    EXPECT_EQ(narrow->minimumWidth(), 60);
    EXPECT_EQ(narrow->maximumWidth(), 60);
    EXPECT_TRUE(NoExplicitWidth(*wide));

    wide->show();
    // Showing the second control does not measure again at once: the old 60 stands until events
    // are processed, and then both take max(60, 90) = 90.
    EXPECT_EQ(narrow->width(), 60);
    Settle();
    EXPECT_EQ(narrow->width(), 90);
    EXPECT_EQ(wide->width(), 90);

    // Hiding works the same way: the hidden control gives its explicit width back, and the one
    // left is measured alone at 90.
    narrow->hide();
    Settle();
    EXPECT_TRUE(NoExplicitWidth(*narrow));
    EXPECT_EQ(wide->minimumWidth(), 90);
}

TEST_F(DesignKitBuildersTest, SameWidthWaitsForTheSetToComeIntoAWindow)
{
    // A window that is not shown yet. SameWidth is called too early to measure, so it must leave
    // the widths alone and set them once the window appears: max(40, 75) = 75 for both.
    QWidget later;
    auto* first = new Wanting(40, &later);
    auto* second = new Wanting(75, &later);
    DesignKit::SameWidth({first, second});
    Settle();
    EXPECT_TRUE(NoExplicitWidth(*first));

    later.show();
    Settle();
    EXPECT_EQ(first->width(), 75);
    EXPECT_EQ(second->width(), 75);
}

TEST_F(DesignKitBuildersTest, AFooterPutsThePrimaryButtonLeftOfTheSecondaryAtOneWidth)
{
    // Both orders are built: by default the primary button stands left of the secondary, and with
    // the flag set the secondary comes first. The ids differ per turn so the two footers do not
    // share button ids.
    for (const bool secondaryFirst : {false, true}) {
        SCOPED_TRACE(secondaryFirst);
        const std::string id = secondaryFirst ? "kit.footer.b" : "kit.footer.a";
        UButton* save = context.Button(id + ".save", "Сохранить изменения", [] {}, std::nullopt, "button", "primary");
        UButton* cancel = context.Button(id + ".cancel", "Отмена", [] {});
        auto* leading = new QWidget;
        // A fixed size makes the expected place exact: 20 pixels in from the left, and (56 - 20) /
        // 2 = 18 down, which is centred in the footer's height.
        leading->setFixedSize(30, 20);
        QWidget* footer = DesignKit::Footer(leading, cancel, save, secondaryFirst);
        footer->setParent(&window);
        footer->setGeometry(0, 0, 500, 56);
        footer->show();
        Settle();

        EXPECT_EQ(footer->height(), 56);
        EXPECT_EQ(leading->geometry(), QRect(20, 18, 30, 20));
        EXPECT_EQ(save->width(), cancel->width());
        // The shared width has to fit the longer caption, so the primary button may not end up
        // narrower than its own hint.
        EXPECT_GE(save->width(), save->sizeHint().width());
        EXPECT_TRUE(cancel->CenterCaption);
        const QWidget* right = secondaryFirst ? save : cancel;
        // The right edge of the last button, measured in the footer's coordinates: 500 wide less
        // an inset of 20 gives 480. mapTo is used because a button's own x counts from its direct
        // parent.
        EXPECT_EQ(right->mapTo(footer, QPoint(right->width(), 0)).x(), 480);
        if (secondaryFirst) {
            EXPECT_LT(cancel->x(), save->x());
        } else {
            EXPECT_LT(save->x(), cancel->x());
        }
        // The buttons and the leading widget are inside the footer by now and are destroyed with
        // it.
        delete footer;
    }
}

TEST_F(DesignKitBuildersTest, AListRowDrawsItsContentInTheTokensOfItsSelection)
{
    // The expected colours come from Hex, which reads the Dark values.
    styles.SetTheme("Dark");
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        UButton* row = DesignKit::ListRow(context, selected ? "kit.rows.b" : "kit.rows.a", "document", "Молоко",
            "12 этикеток", [] {}, selected, std::string("OkIcon"));
        EXPECT_EQ(row->Descriptor().Family, "row");
        EXPECT_EQ(row->Descriptor().Role, "contentRow");
        EXPECT_EQ(row->height(), 52);
        EXPECT_EQ(row->Ziver(), "Молоко");
        // The button keeps the title as its own text but does not draw it. The visible title is a
        // TokenText inside the row, so drawing the caption as well would show it twice.
        EXPECT_FALSE(row->ShowCaption);
        EXPECT_TRUE(row->StretchWidth);
        EXPECT_EQ(row->Selected(), selected);
        EXPECT_TRUE(row->toolTip().isEmpty());

        const auto icons = Inside<DesignKit::TokenIcon>(*row);
        ASSERT_EQ(icons.size(), 1);
        // Selection moves the icon and both texts to the one SoftText token. Unselected, they use
        // three different ones: Icon, Text and TextMuted.
        EXPECT_EQ(icons.front()->Token(), selected ? "SoftText" : "Icon");
        const auto texts = Inside<DesignKit::TokenText>(*row);
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0]->Text(), "Молоко");
        EXPECT_EQ(texts[0]->Token(), selected ? "SoftText" : "Text");
        EXPECT_EQ(texts[1]->Token(), selected ? "SoftText" : "TextMuted");
        // What the row draws, not only what the texts were told.
        row->setParent(&window);
        row->setGeometry(0, 0, 300, 52);
        row->show();
        // The row is given a size and shown before it is grabbed, so the picture holds its laid
        // out content.
        const QImage picture = ButtonTestSupport::Grab(*row);
        EXPECT_TRUE(Shows(picture, Hex(selected ? "SoftText" : "Text")));
        EXPECT_TRUE(Shows(picture, Hex(selected ? "SoftText" : "Icon")));
        // The single dot comes from the status token passed as the last argument. The row built
        // after the loop passes none and must have no dot.
        EXPECT_EQ(Inside<DesignKit::Dot>(*row).size(), 1);
        // The content never takes the pointer: the row gets every click.
        EXPECT_TRUE(icons.front()->parentWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
        delete row;
    }
    UButton* plain = DesignKit::ListRow(context, "kit.rows.c", "document", "Кефир", "", [] {}, false);
    EXPECT_TRUE(Inside<DesignKit::Dot>(*plain).empty());
    delete plain;
}

TEST_F(DesignKitBuildersTest, AFormSectionStartsWithALineUnlessFirstAndItsBodyWithTheHeading)
{
    const auto first = DesignKit::FormSection(context, "Размер", true);
    // A TokenBox here would be the separating line, which the first section must not have, as
    // nothing stands above it.
    EXPECT_TRUE(Inside<DesignKit::TokenBox>(*first.Section).empty());
    const auto heading = Inside<DesignKit::TokenText>(*first.Body);
    ASSERT_EQ(heading.size(), 1);
    EXPECT_EQ(heading.front()->Text(), "Размер");
    EXPECT_EQ(heading.front()->font().weight(), 600);
    EXPECT_EQ(first.Body->layout()->contentsMargins(), QMargins(20, 14, 16, 14));

    // An empty title adds no heading, so the body starts with an empty layout. Since the section
    // is not the first, its stack holds the line at index 0 and the body at index 1.
    const auto next = DesignKit::FormSection(context, "", false);
    auto* stack = next.Section->layout();
    ASSERT_EQ(stack->count(), 2);
    auto* line = dynamic_cast<DesignKit::TokenBox*>(stack->itemAt(0)->widget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FillToken(), "Line");
    EXPECT_EQ(stack->itemAt(1)->widget(), next.Body);
    EXPECT_EQ(next.Body->layout()->count(), 0);
    // Neither section was given a parent, so the test deletes them. Each body sits in its
    // section's layout and goes with it.
    delete first.Section;
    delete next.Section;
}

TEST_F(DesignKitBuildersTest, AnEmptyStateIsNamedOnlyWhenGivenAName)
{
    QWidget* named = DesignKit::EmptyState(context, "Нет шаблонов", "Создайте первый.", "templates.empty", "document");
    EXPECT_EQ(named->objectName(), "templates.empty");
    EXPECT_EQ(named->maximumWidth(), 360);
    const auto texts = Inside<DesignKit::TokenText>(*named);
    // Exactly two texts, title then explanation. Only the explanation is checked for wrapping,
    // which the next test depends on for its height.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->Text(), "Нет шаблонов");
    EXPECT_EQ(texts[0]->Token(), "Text");
    EXPECT_EQ(texts[1]->Token(), "TextMuted");
    EXPECT_TRUE(texts[1]->Wrapping());
    const auto icon = Inside<DesignKit::TokenIcon>(*named);
    ASSERT_EQ(icon.size(), 1);
    EXPECT_EQ(icon.front()->contentsMargins(), DesignKit::EmptyIconMargin);
    // Contents margins lie inside a widget's size, so the 40 by 46 includes the margin checked
    // just above.
    EXPECT_EQ(icon.front()->size(), QSize(40, 46));

    // With an empty name the object name stays empty, so the widget cannot be looked up by it.
    QWidget* unnamed = DesignKit::EmptyState(context, "Пусто", "", "", "document");
    EXPECT_TRUE(unnamed->objectName().isEmpty());
    delete named;
    delete unnamed;
}

TEST_F(DesignKitBuildersTest, AnEmptyStateCentredBetweenStretchesGetsTheHeightOfItsWrappedTexts)
{
    // As the lists place it: alone on a line between two stretches, in a window of its height.
    QWidget holder;
    auto* line = new QHBoxLayout(&holder);
    line->setContentsMargins(0, 24, 0, 24);
    line->addStretch(1);
    QWidget* state = DesignKit::EmptyState(context, "Коды не загружены",
        "Загрузите файл из личного кабинета «Честного знака» или получите коды заказа.", "", "source-honest");
    line->addWidget(state);
    line->addStretch(1);
    // The window takes the height its layout asks for at 760 wide. If the wrapped text were
    // reported too low here, the checks below would find it cut.
    holder.resize(760, holder.heightForWidth(760));
    holder.show();
    Settle();
    const auto icon = Inside<DesignKit::TokenIcon>(*state);
    const auto texts = Inside<DesignKit::TokenText>(*state);
    ASSERT_EQ(icon.size(), 1);
    ASSERT_EQ(texts.size(), 2);
    // A guard on the case itself: if the explanation fitted on one line, the height checks after
    // it would pass without proving anything.
    ASSERT_GT(texts[1]->heightForWidth(texts[1]->width()), texts[1]->LineHeight()) << "the explanation wraps";
    EXPECT_EQ(state->height(), state->heightForWidth(state->width()));
    EXPECT_LE(icon.front()->geometry().bottom(), texts[0]->geometry().top()) << "the icon over the title";
    for (const DesignKit::TokenText* text : texts) {
        SCOPED_TRACE(text->Text().toStdString());
        EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
        // Each text must also end inside the state, since the right height alone would not show a
        // text pushed out at the bottom.
        EXPECT_LE(text->geometry().bottom(), state->rect().bottom());
    }
}

TEST_F(DesignKitBuildersTest, APreviewOnTheDeskLeavesItsPanelOrCardFirst)
{
    // One preview is moved twice, from the panel to a card and from that card to another. At each
    // step the old holder must forget it, or two owners would claim the same widget.
    auto* preview = new QWidget;
    UPanel* panel = context.Panel("kit.desk", "Стол", preview, "");
    panel->setParent(&window);
    RoundedBox* card = DesignKit::ZiverOnDesk(preview, 6);
    EXPECT_EQ(panel->layout()->count(), 0);
    // The layout and the panel's own child pointer are checked apart, because emptying one does
    // not clear the other.
    EXPECT_EQ(panel->Child(), nullptr);
    EXPECT_EQ(preview->parentWidget(), card);
    EXPECT_EQ(card->Child(), preview);
    EXPECT_EQ(card->Fill(), QColor(Qt::white));
    EXPECT_EQ(card->Radius(), 6);
    auto* shadow = dynamic_cast<CardShadow*>(card->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    // The card carries a CardShadow as its graphics effect, built from two shadows.
    EXPECT_EQ(shadow->Shadows().size(), 2);

    RoundedBox* again = DesignKit::ZiverOnDesk(preview, 4);
    EXPECT_EQ(card->Child(), nullptr);
    EXPECT_EQ(again->Child(), preview);
    // The first card no longer holds the preview, so deleting it leaves the preview alive in the
    // second card, which then takes it along.
    delete card;
    delete again;
}

TEST_F(DesignKitBuildersTest, APopoverCardLeavesRoomForItsShadowInsideItsBounds)
{
    // Fixed because the fill is compared below with a literal white, not with a token's value.
    styles.SetTheme("Light");
    auto* content = new QWidget;
    content->setFixedSize(100, 40);
    DesignKit::TokenBox* card = DesignKit::PopoverCard(context, content);
    card->setParent(&window);
    card->adjustSize();
    card->show();
    Settle();
    // Margin, border and padding around the content.
    EXPECT_EQ(card->size(), QSize(8 + 1 + 3 + 100 + 3 + 1 + 20, 4 + 1 + 3 + 40 + 3 + 1 + 24));
    // The same sums on the left and top sides: 8 + 1 + 3 = 12 and 4 + 1 + 3 = 8.
    EXPECT_EQ(content->pos(), QPoint(12, 8));
    EXPECT_EQ(card->Fill(), QColor("#FFFFFF"));
    EXPECT_EQ(card->LineToken(), "FieldLine");
    ASSERT_NE(dynamic_cast<CardShadow*>(card->graphicsEffect()), nullptr);
    delete card;
}

TEST_F(DesignKitBuildersTest, APlainFlyoutShowsOnlyItsCard)
{
    auto* flyout = new DesignKit::PlainFlyout(&window);
    auto* content = new QWidget;
    content->setFixedSize(120, 50);
    DesignKit::TokenBox* card = DesignKit::PopoverCard(context, content);
    flyout->SetContent(card);
    EXPECT_TRUE(flyout->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(flyout->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flyout->testAttribute(Qt::WA_TranslucentBackground));
    // Without layout margins the card can fill the flyout exactly, which the geometry check after
    // showing it relies on.
    EXPECT_EQ(flyout->layout()->contentsMargins(), QMargins());

    // The place is given in screen coordinates, since a popup is a window of its own although the
    // test window is its parent.
    flyout->ShowAt(window.mapToGlobal(QPoint(10, 10)));
    Settle();
    EXPECT_TRUE(flyout->isVisible());
    EXPECT_EQ(card->geometry(), QRect(QPoint(0, 0), flyout->size()));
    EXPECT_EQ(flyout->size(), card->sizeHint());

    // New content takes the old one's place.
    flyout->SetContent(new QWidget);
    // The count stays at one because SetContent takes the previous card out of the layout before
    // the new widget goes in.
    EXPECT_EQ(flyout->layout()->count(), 1);
    flyout->close();
    delete flyout;
}

}

// A list rebuilt in place grows before its frame does: the frame's own growth must widen the clip,
// or the new rows below the old height are cut away unpainted.
TEST_F(DesignKitBuildersTest, AListFrameThatGrowsAfterItsContentClipsToItsNewSize)
{
    auto* content = new QWidget;
    // The frame has no parent, so the pointer owns it, and the content goes with it.
    std::unique_ptr<DesignKit::TokenBox> frame(DesignKit::ListFrame(context, content));
    frame->resize(200, 100);
    frame->show();
    Settle();
    // The content grows to 300 while the frame is still 100 high, so the mask must stay near the
    // frame's height for now.
    content->resize(content->width(), 300);
    EXPECT_LT(content->mask().boundingRect().height(), 150) << "the frame is still the smaller one";
    // Two more pixels than the content, one for the border at the top and one at the bottom, so
    // that the content keeps its 300.
    frame->resize(200, content->height() + 2);
    Settle();
    EXPECT_EQ(content->height(), 300);
    // A little under 300, so the check does not hang on how the clip treats the last few pixels.
    EXPECT_GE(content->mask().boundingRect().height(), 290);
}
