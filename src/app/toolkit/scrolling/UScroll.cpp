/*
 * Scrolls one content widget over a styled background, sizing that content itself instead of
 * leaving it to Qt. FitContent is the centre: a new content, a policy change, a resize, showing
 * and layout requests all lead to it. Scroll bars found among the children are given a track and
 * thumb, and a property holding the viewer's id marks them as done. Painting has two paths, event
 * for the viewer's own area and paintEvent for the viewport, and both take their brush from
 * Background.
 */
#include "toolkit/scrolling/UScroll.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/scrolling/ScrollTrack.h"
#include "toolkit/scrolling/SlimScrollBar.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UThumb.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace Tamsel {

namespace {

// The id of the viewer that adapted a bar.
constexpr char AdaptedBy[] = "tamselScrollOwner";

// Finds the nearest scroll area above the bar, so a bar inside a nested viewer yields that viewer
// and not the outer one.
const QAbstractScrollArea* EnclosingViewer(const QWidget& bar)
{
    for (const QWidget* up = bar.parentWidget(); up; up = up->parentWidget()) {
        if (const auto* viewer = qobject_cast<const QAbstractScrollArea*>(up)) {
            return viewer;
        }
    }
    return nullptr;
}

// Disabled and Hidden look the same to Qt; only FitContent tells them apart.
Qt::ScrollBarPolicy QtPolicy(ScrollBarPolicy policy)
{
    switch (policy) {
    case ScrollBarPolicy::Auto:
        return Qt::ScrollBarAsNeeded;
    case ScrollBarPolicy::Visible:
        return Qt::ScrollBarAlwaysOn;
    case ScrollBarPolicy::Disabled:
    case ScrollBarPolicy::Hidden:
        break;
    }
    return Qt::ScrollBarAlwaysOff;
}

}

UScroll::UScroll(UiContext& context, const std::string& id, QWidget* parent)
    : QScrollArea(parent)
    , context_(context)
    , binding_(context.Styles(), this,
          UiContext::Describe(id, "Прокручиваемая область", "panel", "scrollHost", std::nullopt, false, true, false),
          UiBinding::ApplyCallback([this](bool) { Paint(); }))
{
    setFrameShape(QFrame::NoFrame);
    // Were this true, Qt would size the content by its own rules and work against FitContent.
    setWidgetResizable(false);
    // The background is painted from the style, never from the palette.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(QtPolicy(horizontal_));
    setVerticalScrollBarPolicy(QtPolicy(vertical_));
    Paint();
    Adapt();
}

void UScroll::Paint()
{
    update();
    viewport()->update();
}

QBrush UScroll::Background() const
{
    if (transparent_) {
        return Qt::NoBrush;
    }
    // Resolved at each call and not kept, so a repaint is enough to pick up a changed style.
    return UiDefaults::Brush(binding_.Styles().Resolve(binding_.Descriptor(), "backing", "normal", "color").first);
}

void UScroll::Adapt()
{
    for (QScrollBar* bar : findChildren<QScrollBar*>()) {
        Adapt(*bar);
    }
}

void UScroll::Adapt(QScrollBar& bar)
{
    // findChildren goes through all levels, so bars of nested viewers turn up as well and are
    // turned away here. The mark keeps a later showing from laying a second track over the first.
    if (EnclosingViewer(bar) != this || bar.property(AdaptedBy).toString().toStdString() == Id()) {
        return;
    }
    bar.setProperty(AdaptedBy, QString::fromStdString(Id()));
    const std::string orientation = bar.orientation() == Qt::Vertical ? "vertical" : "horizontal";
    auto* thumb = new UThumb(context_, Id() + "." + orientation + ".thumb", bar.orientation());
    MakeSlim(bar, TrackSurface(new ScrollTrack(bar, thumb), orientation));
}

QWidget* UScroll::TrackSurface(ScrollTrack* track, const std::string& orientationName)
{
    const std::string id = Id() + "." + orientationName + ".track";
    return new UPanel(context_, UPanel::Describe(id, "Дорожка прокрутки", "scrollTrack", track, {}, false), track, {});
}

void UScroll::SetContent(QWidget* content)
{
    if (QWidget* old = widget()) {
        old->removeEventFilter(this);
    }
    setWidget(content);
    if (content) {
        // The scroll area turns it on; the viewer's own background shows instead.
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }
    FitContent();
}

void UScroll::SetHorizontalPolicy(ScrollBarPolicy policy)
{
    horizontal_ = policy;
    setHorizontalScrollBarPolicy(QtPolicy(policy));
    FitContent();
}

void UScroll::SetVerticalPolicy(ScrollBarPolicy policy)
{
    vertical_ = policy;
    setVerticalScrollBarPolicy(QtPolicy(policy));
    FitContent();
}

void UScroll::SetTransparentBackground(bool transparent)
{
    transparent_ = transparent;
    Paint();
}

QSize UScroll::ContentHint() const
{
    const QWidget* content = widget();
    if (!content) {
        return {0, 0};
    }
    // The maximum is applied last and so wins over the minimums. A plain widget without a layout
    // hints (-1, -1), which minimumSize raises to at least 0.
    return content->sizeHint()
        .expandedTo(content->minimumSizeHint())
        .expandedTo(content->minimumSize())
        .boundedTo(content->maximumSize());
}

void UScroll::FitContent()
{
    QWidget* content = widget();
    if (!content) {
        return;
    }
    const QSize view = viewport()->size();
    const QSize hint = ContentHint();
    // With a viewport of 300 by 200 and a hint of 420 by 150, a content without height-for-width
    // gets 420 by 200 when both axes are Auto, and a width of 300 when the horizontal one is
    // Disabled. The width is settled first because wrapping content derives its height from it.
    const int width = horizontal_ == ScrollBarPolicy::Disabled ? view.width() : std::max(view.width(), hint.width());
    int height = view.height();
    if (vertical_ != ScrollBarPolicy::Disabled) {
        const int own = content->hasHeightForWidth() ? content->heightForWidth(width) : hint.height();
        height = std::max(height, own);
    }
    content->resize(QSize(width, height).boundedTo(content->maximumSize()));
}

QSize UScroll::sizeHint() const
{
    const int frame = 2 * frameWidth();
    QSize size = ContentHint() + QSize(frame, frame);
    // Only bars that always show are reckoned in; a vertical bar takes width, a horizontal one
    // height.
    if (vertical_ == ScrollBarPolicy::Visible) {
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    }
    if (horizontal_ == ScrollBarPolicy::Visible) {
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    }
    return size;
}

bool UScroll::event(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // The viewer's own area shows only in the corner between two bars; the stock one draws a
        // framed box there.
        if (const QBrush background = Background(); background.style() != Qt::NoBrush) {
            QPainter(this).fillRect(rect(), background);
        }
        return true;
    }
    const bool handled = QScrollArea::event(event);
    // Runs after the base class has handled the showing; bars added since construction are adapted
    // now.
    if (event->type() == QEvent::Show) {
        Adapt();
        FitContent();
    }
    return handled;
}

bool UScroll::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        FitContent();
        TellHint();
    }
    return handled;
}

void UScroll::TellHint()
{
    // Only a change: every pass of the layouts above costs, and a content's layout runs often.
    const QSize hint = sizeHint();
    // toldHint_ starts as an invalid size, so the first hint counts as a change.
    if (hint != toldHint_) {
        toldHint_ = hint;
        updateGeometry();
    }
}

bool UScroll::viewportEvent(QEvent* event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::LayoutRequest) {
        FitContent();
    }
    return handled;
}

// Qt passes the viewport's paint events here, hence the painter on the viewport; the viewer's own
// are caught in event.
void UScroll::paintEvent(QPaintEvent*)
{
    const QBrush background = Background();
    if (background.style() != Qt::NoBrush) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), background);
    }
}

void UScroll::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    FitContent();
}

}
