// The cutting text block: elided lines and the tooltip that follows them.
#include "toolkit/TruncatingText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tamsel {

TruncatingText::TruncatingText(const QString& text, QWidget* parent)
    : QWidget(parent)
    , text_(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TruncatingText::SetText(const QString& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    updateGeometry();
    update();
    SyncTip();
}

void TruncatingText::SetFullText(const std::optional<QString>& fullText)
{
    fullText_ = fullText;
    SyncTip();
}

QStringList TruncatingText::ShownLines() const
{
    const QFontMetrics metrics(ShownFont());
    QStringList lines = text_.split(u'\n');
    for (QString& line : lines) {
        line = metrics.elidedText(line, Qt::ElideRight, width());
    }
    return lines;
}

bool TruncatingText::Cut() const { return ShownLines() != text_.split(u'\n'); }

QSize TruncatingText::sizeHint() const
{
    const QFontMetricsF metrics(ShownFont());
    // Rounded up: a width rounded to the nearest pixel can fall short of the text and cut it.
    int widest = 0;
    const QStringList lines = text_.split(u'\n');
    for (const QString& line : lines) {
        widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))));
    }
    return {widest, QFontMetrics(ShownFont()).height() * static_cast<int>(lines.size())};
}

// Any width will do: the text is cut to fit.
QSize TruncatingText::minimumSizeHint() const { return {0, sizeHint().height()}; }

QFont TruncatingText::ShownFont() const { return font(); }

QColor TruncatingText::ShownColour() const { return palette().color(foregroundRole()); }

void TruncatingText::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setFont(ShownFont());
    painter.setPen(ShownColour());
    const QFontMetrics metrics(ShownFont());
    int top = 0;
    for (const QString& line : ShownLines()) {
        painter.drawText(QRect(0, top, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += metrics.height();
    }
}

void TruncatingText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SyncTip();
}

void TruncatingText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        SyncTip();
    }
}

void TruncatingText::SyncTip()
{
    if (Cut()) {
        tip_.Sync(*this, fullText_.value_or(text_));
    } else {
        tip_.Sync(*this, std::nullopt);
    }
}

}
