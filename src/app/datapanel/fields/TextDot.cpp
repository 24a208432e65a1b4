// The text dot's measure from the outline of a capital letter of the text's font.
#include "datapanel/fields/TextDot.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Tamsel {

namespace {

const QString TextDotCapital = QStringLiteral("Н");

}

TextDot::TextDot(QBrush brush, const QWidget& text, double diameter)
    : brush_(std::move(brush))
    , font_(text.font())
    , diameter_(diameter)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

double TextDot::LineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

double TextDot::CentreY(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QRectF outline = metrics.tightBoundingRect(TextDotCapital);
    if (outline.isEmpty()) {
        return metrics.height() / 2;
    }
    // The outline's top lies above the baseline (negative); the baseline is the ascent down.
    return metrics.ascent() + outline.top() / 2;
}

QSize TextDot::sizeHint() const
{
    return {static_cast<int>(std::ceil(diameter_)), static_cast<int>(std::ceil(LineHeight(font_)))};
}

void TextDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush_);
    const double centre = CentreY(font_);
    painter.drawEllipse(QRectF(0, centre - diameter_ / 2, diameter_, diameter_));
}

}
