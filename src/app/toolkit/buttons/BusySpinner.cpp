// The spinner control: the figure and its repaint timer on the dispatcher.
#include "toolkit/buttons/BusySpinner.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/buttons/BusySpin.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/context/UiDispatcher.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <chrono>

namespace Tamsel {

namespace {

// 25 repaints a second.
constexpr std::chrono::milliseconds RepaintInterval {40};
constexpr int LineSpacing = 8;

}

BusySpinner::BusySpinner(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    setFixedSize(18, 18);
}

QWidget* BusySpinner::Line(UiContext& context, const std::string& id, const QString& text)
{
    // The caller takes ownership; the layout makes the spinner and caption children of the row, so
    // they are deleted with it.
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(LineSpacing);
    row->addWidget(new BusySpinner(context), 0, Qt::AlignVCenter);
    row->addWidget(context.Ziver(id, text, "secondary", std::nullopt, "caption"), 0, Qt::AlignVCenter);
    // A stack: what is left of a wider row stays empty after the text.
    row->addStretch();
    return line;
}

void BusySpinner::Render(QPainter& painter)
{
    // The stroke reaches 1 beyond the radius, so the 2 taken off leave a 1-pixel margin: at 18 ×
    // 18 the radius is 7 and the ink ends 8 from the centre.
    const double radius = std::min(width(), height()) / 2.0 - 2.0;
    BusySpin::Draw(painter, context_.Styles(), QPointF(width() / 2.0, height() / 2.0), radius, 2.0, false);
}

void BusySpinner::paintEvent(QPaintEvent* /*event*/)
{
    // Qt does not support exceptions leaving an event handler, so the drawing runs inside the
    // fence.
    ExceptionFence::Run(context_, this, [this] {
        QPainter painter(this);
        Render(painter);
    });
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ScheduleRepaint();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    repaint_.Cancel();
}

// Each firing asks for a repaint and arms the next, so one call from showEvent starts a chain that
// runs until hideEvent cancels the pending timer. Without that cancel a hidden spinner would keep
// waking the dispatcher.
void BusySpinner::ScheduleRepaint()
{
    repaint_ = context_.Styles().Dispatcher().After(RepaintInterval, UiPriority::Render, context_, this, [this] {
        update();
        ScheduleRepaint();
    });
}

}
