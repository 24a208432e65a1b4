// The kit's builders of frames, cards, dividers, headings, empty states, sections and progress bars.
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/kit/DesignKit.h"

#include "localization/UiLanguage.h"
#include "toolkit/kit/CardShadow.h"
#include "toolkit/layouts/GridLayout.h"

#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace Tamsel {
namespace {

// Builds the kit's frames and small blocks as widgets without a parent, which the caller has to
// place in a layout or under a parent. Colours are mostly passed as token names to TokenBox,
// TokenText and TokenIcon, and the soft shadows are graphics effects fed from the static shadow
// lists. A progress bar keeps its value nowhere but in the star widths of its two grid columns:
// SetProgress writes them, Progress reads them back, and both find the grid through BarGrid.
QString Interface(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

// Qt measures a widget's size hint at its unwrapped width even past its maximum width, and a box
// layout caps a widget of Maximum policy at that hint's height: the state's wrapped explanation
// would be cut and its icon pushed over its title. So its hint is its height at the width it may take.
class EmptyStateBlock final : public QWidget {
public:
    // With the maximum width of 360 set in EmptyState, an unwrapped hint 500 wide becomes 360 wide
    // and as high as the text wrapped at 360.
    QSize sizeHint() const override
    {
        const QSize unwrapped = QWidget::sizeHint();
        const int width = std::min(unwrapped.width(), maximumWidth());
        return {width, hasHeightForWidth() ? heightForWidth(width) : unwrapped.height()};
    }
};

// A null widget, a widget without a layout and one with another kind of layout all end in the
// exception. The layout's type is the one thing tested, so pass only what ProgressBar returned.
GridLayout& BarGrid(const QWidget* progressBar)
{
    auto* grid = progressBar ? dynamic_cast<GridLayout*>(progressBar->layout()) : nullptr;
    if (!grid) {
        throw std::invalid_argument("not a progress bar of the design kit");
    }
    return *grid;
}

}

const std::vector<DropShadow>& DesignKit::DeskShadow()
{
    // Each entry is offset, blur and colour, the colour's alpha coming first: 0x24 is 36 of 255,
    // about 14 % black. The list is built on the first call and the reference stays valid
    // afterwards.
    static const std::vector<DropShadow> shadows = {
        {QPointF(0, 1), 2, QColor::fromRgba(0x24000000)},
        {QPointF(0, 6), 18, QColor::fromRgba(0x24000000)},
    };
    return shadows;
}

const std::vector<DropShadow>& DesignKit::PopoverShadow()
{
    static const std::vector<DropShadow> shadows = {{QPointF(0, 6), 18, QColor::fromRgba(0x29000000)}};
    return shadows;
}

// Gives back two widgets: the caller places the section and adds its own rows to the body's
// layout, which may already hold the heading.
DesignKit::FormSectionParts DesignKit::FormSection(UiContext& context, const QString& heading, bool first)
{
    auto* body = new QWidget;
    QVBoxLayout* rows = StackLayout(body, QMargins(20, 14, 16, 14), 8);
    if (!heading.isEmpty()) {
        auto* title = new TokenText(context, "Text", heading, 13);
        title->SetWeight(600);
        rows->addWidget(title);
        // The heading's own bottom margin of 2, on top of the stack's spacing.
        rows->addSpacing(2);
    }
    auto* section = new QWidget;
    QVBoxLayout* parts = StackLayout(section);
    // The divider goes into the outer stack, so the body's side margins of 20 and 16 do not
    // shorten it.
    if (!first) {
        parts->addWidget(Divider(context, false));
    }
    parts->addWidget(body);
    return {section, body};
}

// Moves a preview, which must not be null, out of wherever it sits now and into a new white card.
RoundedBox* DesignKit::ZiverOnDesk(QWidget* preview, double radius)
{
    // A RoundedBox keeps its own record of its child, so it is told to let go through SetChild;
    // any other parent is handled through its layout and setParent.
    if (auto* box = dynamic_cast<RoundedBox*>(preview->parentWidget()); box && box->Child() == preview) {
        box->SetChild(nullptr);
    } else if (QWidget* parent = preview->parentWidget()) {
        if (parent->layout()) {
            parent->layout()->removeWidget(preview);
        }
        preview->setParent(nullptr);
    }
    auto* card = new RoundedBox(radius);
    // A fixed white without an outline, not a token, so the card stays white in the dark theme
    // too.
    card->SetColours(Qt::white, std::nullopt);
    card->SetChild(preview);
    card->setGraphicsEffect(new CardShadow(*card, DeskShadow()));
    return card;
}

// The outer margin leaves the shadow room to be drawn; its bottom 24 equals the shadow's offset of
// 6 plus its blur of 18. PlainFlyout takes radius, margin and shadow away again when its window is
// opaque.
DesignKit::TokenBox* DesignKit::PopoverCard(UiContext& context, QWidget* content)
{
    auto* card = new TokenBox(context, "Field", std::string("FieldLine"), 8);
    card->SetPadding(QMargins(3, 3, 3, 3));
    card->SetMargin(QMargins(8, 4, 20, 24));
    card->SetChild(content);
    card->setGraphicsEffect(new CardShadow(*card, PopoverShadow()));
    return card;
}

QWidget* DesignKit::ProgressBar(UiContext& context)
{
    auto* bar = new QWidget;
    bar->setFixedHeight(6);
    auto* grid = new GridLayout(bar);
    grid->SetColumns("0*,1*");
    // The track spans both columns and the fill just the first, so the fill's width is the
    // progress. The fill is added second to lie over the track, and the radius of 3 is half the
    // height of 6, which rounds the ends.
    grid->Add(new TokenBox(context, "Line", std::nullopt, 3), {0, 0, 1, 2});
    grid->Add(new TokenBox(context, "Fill", std::nullopt, 3), {0, 0});
    return bar;
}

void DesignKit::SetProgress(QWidget* progressBar, double fraction)
{
    // The finite test comes first because clamp would let NaN through. 0.3 gives columns of 0.3*
    // and 0.7*, 1.7 gives a full bar, and NaN or either infinity an empty one.
    const double share = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    BarGrid(progressBar).SetColumns({GridLength::Star(share), GridLength::Star(1 - share)});
}

double DesignKit::Progress(const QWidget* progressBar)
{
    const std::vector<GridLength>& columns = BarGrid(progressBar).Columns();
    const double whole = columns[0].Value + columns[1].Value;
    // After SetProgress(0.3) this is 0.3 / (0.3 + 0.7). The test keeps two zero columns from
    // dividing by zero.
    return whole > 0 ? columns[0].Value / whole : 0;
}

DesignKit::TokenBox* DesignKit::ListFrame(UiContext& context, QWidget* content)
{
    auto* frame = new TokenBox(context, "Panel", std::string("FieldLine"), 8);
    frame->SetChild(content);
    // Keeps square-cornered rows from painting over the frame's rounded corners.
    frame->SetClipContent(true);
    return frame;
}

DesignKit::TokenIcon* DesignKit::EmptyIcon(UiContext& context, const std::string& icon)
{
    auto* empty = new TokenIcon(context, icon, "TextMuted", 40);
    empty->SetMargin(EmptyIconMargin);
    return empty;
}

// The title and explanation go through Interface for the interface language; the name is used as
// the object name alone, and an empty one sets none.
QWidget* DesignKit::EmptyState(UiContext& context, const std::string& title, const std::string& explanation,
    const std::string& name, const std::string& icon)
{
    auto* state = new EmptyStateBlock;
    if (!name.empty()) {
        state->setObjectName(QString::fromStdString(name));
    }
    // Less the margins of 16 on either side, the texts wrap at 328 at most.
    state->setMaximumWidth(360);
    // Takes no more than it needs, so the layout it sits in centres it.
    state->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    QVBoxLayout* stack = StackLayout(state, QMargins(16, 16, 16, 16), 2);
    stack->addWidget(EmptyIcon(context, icon), 0, Qt::AlignHCenter);
    for (auto [text, token, size] : {std::tuple(&title, "Text", 13), std::tuple(&explanation, "TextMuted", 12)}) {
        auto* line = new TokenText(context, token, Interface(*text), size);
        line->SetWrapping(true);
        line->SetAlignment(Qt::AlignHCenter);
        stack->addWidget(line);
    }
    return state;
}

// The line is the box's fill, one pixel thick, with no outline and no rounding; it stretches along
// its length.
DesignKit::TokenBox* DesignKit::Divider(UiContext& context, bool vertical)
{
    auto* line = new TokenBox(context, "Line", std::nullopt, 0);
    if (vertical) {
        line->setFixedWidth(1);
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        line->setFixedHeight(1);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    return line;
}

// Takes a text still to be looked up by Interface, unlike FormSection, whose heading is shown as
// given.
DesignKit::TokenText* DesignKit::TableHeading(UiContext& context, const std::string& text)
{
    return new TokenText(context, "TextMuted", Interface(text), 12);
}

DesignKit::TokenBox* DesignKit::RowLine(UiContext& context, int left, int right)
{
    TokenBox* line = Divider(context, false);
    line->SetMargin(QMargins(left, 0, right, 0));
    return line;
}

}
