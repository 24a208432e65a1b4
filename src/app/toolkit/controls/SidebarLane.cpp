/*
 * Keeps a separate scroll bar and a viewer's vertical bar in step in both directions. Sync copies
 * range, page and offset from the viewer whenever it scrolls, its range changes, its viewport is
 * resized or the lane is shown; BarMoved writes the lane bar's offset back. Follow changes viewers
 * by detaching the old one in Forget before Listen attaches the new one.
 */
#include "toolkit/controls/SidebarLane.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/scrolling/ScrollTrack.h"
#include "toolkit/scrolling/SlimScrollBar.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/scrolling/UThumb.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>

#include <algorithm>

namespace Tamsel {

namespace {

constexpr int BarWidth = 14;

}

SidebarLane::SidebarLane(
    UiContext& context, const std::string& id, QWidget* content, UScroll* followed, const std::string& role,
    QWidget* parent)
    : QWidget(parent)
    , bar_(new QScrollBar(Qt::Vertical))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content, 1);

    UPanel* divider = context.Line(id + ".lane.divider", true);
    divider->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(divider);

    auto* thumb = new UThumb(context, id + ".lane.thumb", Qt::Vertical);
    auto* track = new ScrollTrack(*bar_, thumb);
    MakeSlim(*bar_, context.Panel(id + ".lane.track", "Дорожка боковой панели", track, role));
    bar_->setFixedWidth(BarWidth);
    UPanel* lane = context.Panel(id + ".lane", "Полоса прокрутки", bar_, role);
    lane->setFixedWidth(BarWidth);
    layout->addWidget(lane);
    // Above its neighbours, as the divider of a panel edge is.
    divider->raise();

    connect(bar_, &QScrollBar::valueChanged, this, [this](int value) { BarMoved(value); });
    Listen(followed);
    Sync();
}

void SidebarLane::Follow(UScroll* viewer)
{
    if (viewer == followed_) {
        return;
    }
    Forget();
    Listen(viewer);
    Sync();
}

void SidebarLane::Listen(UScroll* viewer)
{
    // A null viewer is allowed: nothing is connected, and the next Sync leaves the bar with an
    // empty range and disabled.
    followed_ = viewer;
    if (!viewer) {
        return;
    }
    viewer->SetVerticalPolicy(ScrollBarPolicy::Hidden);
    viewer->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    QScrollBar* source = viewer->verticalScrollBar();
    rangeChanged_ = connect(source, &QScrollBar::rangeChanged, this, [this] { Sync(); });
    valueChanged_ = connect(source, &QScrollBar::valueChanged, this, [this] { Sync(); });
    // The page follows the viewport's height, which changes without a change of range.
    viewer->viewport()->installEventFilter(this);
}

void SidebarLane::Forget()
{
    disconnect(rangeChanged_);
    disconnect(valueChanged_);
    if (followed_) {
        followed_->viewport()->removeEventFilter(this);
    }
    followed_ = nullptr;
}

void SidebarLane::Sync()
{
    // The setters below can emit the bar's valueChanged. With the bar at 500, a new maximum of 300
    // clamps it to 300 before the viewer's own offset, say 120, is copied; without the flag
    // BarMoved would scroll the viewer to 300.
    if (syncing_) {
        return;
    }
    syncing_ = true;
    if (followed_) {
        const QScrollBar* source = followed_->verticalScrollBar();
        const int viewport = followed_->viewport()->height();
        // The range comes before the value, because setValue clamps to the range in force.
        bar_->setRange(0, std::max(source->maximum(), 0));
        bar_->setPageStep(viewport);
        bar_->setValue(source->value());
    } else {
        bar_->setRange(0, 0);
    }
    bar_->setEnabled(bar_->maximum() > 0);
    syncing_ = false;
}

void SidebarLane::BarMoved(int value)
{
    if (!syncing_ && followed_) {
        // The viewer's valueChanged leads back into Sync, which finds the bar already at this
        // value, so the exchange ends there.
        followed_->verticalScrollBar()->setValue(value);
    }
}

bool SidebarLane::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        Sync();
    }
    return QWidget::event(event);
}

bool SidebarLane::eventFilter(QObject* watched, QEvent* event)
{
    if (followed_ && watched == followed_->viewport() && event->type() == QEvent::Resize) {
        Sync();
    }
    return QWidget::eventFilter(watched, event);
}

}
