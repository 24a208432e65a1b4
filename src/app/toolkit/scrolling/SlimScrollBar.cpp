#include "toolkit/scrolling/SlimScrollBar.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Tamsel {

namespace {

constexpr int BarThickness = 14;

// Scroll areas size their bars from the bar's own size hint, which reads the style's extent.
class SlimExtent final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_ScrollBarExtent ? BarThickness : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One for the whole program, gone with the application.
QStyle& SharedSlimExtent()
{
    static QPointer<SlimExtent> style;
    if (!style) {
        style = new SlimExtent();
        style->setParent(qApp);
    }
    return *style;
}

// The surface draws everything the bar shows.
class NoStockPaint final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

}

void MakeSlim(QScrollBar& bar, QWidget* surface)
{
    bar.setStyle(&SharedSlimExtent());
    if (bar.orientation() == Qt::Vertical) {
        bar.setFixedWidth(BarThickness);
    } else {
        bar.setFixedHeight(BarThickness);
    }
    bar.installEventFilter(new NoStockPaint(&bar));
    auto* fill = new QVBoxLayout(&bar);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(surface);
}

}
