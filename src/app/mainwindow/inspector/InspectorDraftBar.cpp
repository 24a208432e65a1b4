/*
 * Arranges two given widgets in one grid, side by side or one above the other, as the bar's width
 * crosses a threshold. Each resize tests the new width, and the grid is laid out again only when
 * the answer changes.
 */
#include "mainwindow/inspector/InspectorDraftBar.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace Tamsel {

namespace {

constexpr int DraftBarRoomBesideGroup = 40;

}

InspectorDraftBar::InspectorDraftBar(QWidget* status, QWidget* group, QWidget* parent)
    : QWidget(parent),
      grid_(new QGridLayout(this)),
      status_(status),
      group_(group)
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(4);
    grid_->setVerticalSpacing(6);
    Place(false);
}

void InspectorDraftBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With a group hint of 200 the bar stacks at 239 and not at 240.
    const bool stacked = event->size().width() < group_->sizeHint().width() + DraftBarRoomBesideGroup;
    if (stacked != stacked_) {
        Place(stacked);
    }
}

void InspectorDraftBar::Place(bool stacked)
{
    stacked_ = stacked;
    // Both leave the grid first, since the group's cell differs between the arrangements; they
    // stay the bar's children.
    grid_->removeWidget(status_);
    grid_->removeWidget(group_);
    grid_->addWidget(status_, 0, 0);
    if (stacked) {
        grid_->addWidget(group_, 1, 0, Qt::AlignRight);
        grid_->setColumnStretch(1, 0);
    } else {
        grid_->addWidget(group_, 0, 1);
    }
    grid_->setColumnStretch(0, 1);
}

}
