// Arranging and drawing the quantity stepper's contour.
#include "toolkit/fields/QuantityContour136.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/CornerPath.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace Tamsel {

namespace {

// The focus stroke runs one pixel inside the outline, so its radius is one less and the two curves
// stay parallel.
constexpr double ContourOuterRadius = 7;
constexpr double InnerRadius = 6;

UPanel* MakeDivider(UiContext& context, const UField& field, const char* suffix, QWidget* parent)
{
    auto* divider = new UPanel(context,
        UiContext::Describe(field.Descriptor().Id + suffix, "Разделитель регулятора", "separator", "numericDivider",
            std::nullopt, false, true, false),
        new QWidget, {}, parent);
    // The dividers lie above the buttons; without this a click on the line would not reach the
    // button beneath.
    divider->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown by Complete, above the buttons.
    divider->hide();
    return divider;
}

}

// A plain control over the whole contour that takes no input and draws what the contour tells it.
class QuantityContour136::Layer final : public QWidget {
public:
    Layer(QuantityContour136& owner, std::function<void(QPainter&, const QRectF&)> draw)
        : QWidget(&owner)
        , draw_(std::move(draw))
    {
        // The contour layer covers the field and the buttons, so mouse input has to pass through
        // it to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        draw_(painter, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> draw_;
};

QuantityContour136::QuantityContour136(UiContext& context, UField& field, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , field_(field)
    , stylesLifetime_(context.Styles().Lifetime())
{
    grid_ = new GridLayout(this);
    grid_->SetColumns("48,21");

    // Created before the other children, which puts it at the bottom of the stacking order; the
    // field and the buttons are drawn over it.
    backing_ = new Layer(*this, [this](QPainter& painter, const QRectF& bounds) { DrawBacking(painter, bounds); });
    grid_->Add(backing_, {0, 0, 1, 2});

    field_.Contained = true;
    field_.setParent(this);
    grid_->Add(&field_, {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    // Lets the contour redraw when the field's focus, enabled state or dynamic properties change,
    // since the outline is the field's but is painted here.
    field_.installEventFilter(this);

    contour_ = new Layer(*this, [this](QPainter& painter, const QRectF& bounds) { DrawContour(painter, bounds); });
    // Hidden until Complete has the buttons and can raise it above them.
    contour_->hide();
    grid_->Add(contour_, {0, 0, 1, 2});

    vertical_ = MakeDivider(context_, field_, ".divider.vertical", this);
    // Placed by FitParts once the grid has arranged: as a grid child its height would feed back
    // into the contour's own and keep a contour that was once taller at that height.
    horizontal_ = MakeDivider(context_, field_, ".divider.horizontal", this);
    // 19 wide in the column of 21, which leaves one pixel free at either side, where the vertical
    // divider and the outline run.
    horizontal_->setFixedSize(19, 1);
    grid_->Add(horizontal_, {0, 1}, {{}, ChildAlignment::Centre, ChildAlignment::Centre});
}

// A subscription left behind would call into a destroyed contour.
QuantityContour136::~QuantityContour136() { DropStyles(); }

void QuantityContour136::Complete(const std::vector<UButton*>& buttons)
{
    buttons_ = buttons;
    // The buttons share one holder, so the grid centres them as a single block in the second
    // column.
    pair_ = new QWidget(this);
    auto* stack = StackLayout(pair_);
    for (UButton* button : buttons_) {
        // The contour draws the outline and the focus stroke for all of them.
        button->NoOutline = true;
        stack->addWidget(button);
        button->installEventFilter(this);
    }
    // The buttons' places in the contour also change when only their holder moves, and they get no
    // move event of their own then.
    pair_->installEventFilter(this);
    grid_->Add(pair_, {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    // Children are drawn in the order they are raised: the contour above everything.
    for (QWidget* part : {pair_, static_cast<QWidget*>(vertical_), static_cast<QWidget*>(horizontal_),
             static_cast<QWidget*>(contour_)}) {
        part->raise();
        // Needed for the dividers and the contour, which were hidden until now, and for the
        // holder, since a child added to a visible parent stays hidden until it is shown.
        part->show();
    }
    FitParts();
    Repaint();
}

QWidget& QuantityContour136::BackingLayer() const noexcept { return *backing_; }

QWidget& QuantityContour136::ContourLayer() const noexcept { return *contour_; }

void QuantityContour136::Repaint()
{
    // Only schedules the painting; the colours are looked up when the layers draw, so calling this
    // several times in a row costs little.
    backing_->update();
    contour_->update();
}

void QuantityContour136::DrawBacking(QPainter& painter, const QRectF& bounds) const
{
    painter.setPen(Qt::NoPen);
    // The same path as the outline's, along the middle of its one-pixel stroke, so the fill
    // reaches under the stroke but does not show outside it.
    const QRectF inside = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(CornerPath(inside, {ContourOuterRadius, ContourOuterRadius, ContourOuterRadius, ContourOuterRadius}), field_.Outline().Background);
}

void QuantityContour136::DrawContour(QPainter& painter, const QRectF& bounds) const
{
    painter.setBrush(Qt::NoBrush);
    const FieldFrame& outline = field_.Outline();
    // The left side alone decides whether there is an outline; the stroke is one pixel wide
    // whatever the thickness.
    if (outline.Thickness.left() > 0) {
        painter.setPen(QPen(outline.Border, 1));
        painter.drawPath(CornerPath(bounds.adjusted(0.5, 0.5, -0.5, -0.5), {ContourOuterRadius, ContourOuterRadius, ContourOuterRadius, ContourOuterRadius}));
    }
    const auto focused = std::find_if(buttons_.begin(), buttons_.end(), [](const UButton* b) { return b->hasFocus(); });
    if (focused != buttons_.end()) {
        const PaintValue focus = context_.Styles().Resolve((*focused)->Descriptor(), "focus", "focus", "color").first;
        painter.setPen(QPen(UiDefaults::Brush(focus), 1));
        // A one-pixel pen centred at 1.5 covers the pixel from 1 to 2, directly inside the
        // outline, which centred at 0.5 covers 0 to 1.
        painter.drawPath(CornerPath(bounds.adjusted(1.5, 1.5, -1.5, -1.5), {InnerRadius, InnerRadius, InnerRadius, InnerRadius}));
    }
}

void QuantityContour136::FitParts()
{
    const std::vector<int>& columns = grid_->ArrangedColumns();
    // Empty until the grid has arranged for the first time; a later layout event then places the
    // divider.
    if (!columns.empty()) {
        // At the left edge of the buttons' column, vertically centred.
        const int dividerHeight = std::max(height() - 2, 0);
        // Leaves the outline's pixel free at top and bottom: in a contour 30 high the divider is
        // 28 high and starts at 1.
        vertical_->setGeometry(columns.front(), (height() - dividerHeight) / 2, 1, dividerHeight);
    }
    // The contour's inside in each button's own coordinates, so that hover and press backings keep
    // to its rounded corners.
    for (UButton* button : buttons_) {
        const QPoint corner = button->mapTo(this, QPoint(0, 0));
        // For a button at (48, 15) in a contour of 69 by 30 this is (-47, -14) with the size 67 by
        // 28: the contour without its one-pixel edge, seen from the button's corner.
        const QRectF inside(1 - corner.x(), 1 - corner.y(), std::max(width() - 2, 0), std::max(height() - 2, 0));
        // This runs at every move and resize, so a button is repainted only when its clip has
        // really changed.
        if (button->Clip != inside || button->ClipRadius != InnerRadius) {
            button->Clip = inside;
            button->ClipRadius = InnerRadius;
            button->update();
        }
    }
}

void QuantityContour136::FollowStyles()
{
    // The token doubles as the mark of a live subscription, so a second Show without a Hide
    // between does not subscribe twice.
    if (!paintApplied_) {
        paintApplied_ = context_.Styles().PaintApplied.Subscribe([this] { Repaint(); });
    }
}

void QuantityContour136::DropStyles()
{
    // The engine may be gone before the contour; the weak pointer tells so without touching it.
    // The token is cleared either way, so that FollowStyles can subscribe anew.
    if (paintApplied_ && !stylesLifetime_.expired()) {
        context_.Styles().PaintApplied.Unsubscribe(*paintApplied_);
    }
    paintApplied_.reset();
}

bool QuantityContour136::event(QEvent* event)
{
    // The grid has placed the children before the contour hears of its new size.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        // The contour listens to style changes only while it is shown; the repaint makes up for
        // those that came while it was hidden.
        FollowStyles();
        Repaint();
        break;
    case QEvent::Hide:
        DropStyles();
        break;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        ExceptionFence::Run(context_, this, [this] { FitParts(); });
        break;
    default:
        break;
    }
    return handled;
}

bool QuantityContour136::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // The divider and the clips depend on the grid's columns, the contour's size and the
        // buttons' places, so the field's own moves need no refit.
        if (watched != &field_) {
            FitParts();
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
    case QEvent::DynamicPropertyChange:
    case QEvent::Show:
    case QEvent::Hide:
        Repaint();
        break;
    default:
        break;
    }
    // The events are only observed: the base filter's answer lets them go on to the field, the
    // buttons and their holder.
    return QWidget::eventFilter(watched, event);
}

}
