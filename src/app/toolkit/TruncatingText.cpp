// The cutting text block: elided lines and the tooltip that follows them.
#include "toolkit/TruncatingText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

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
    const QFontMetrics metrics(font());
    QStringList lines = text_.split(u'\n');
    for (QString& line : lines) {
        line = metrics.elidedText(line, Qt::ElideRight, width());
    }
    return lines;
}

bool TruncatingText::Cut() const { return ShownLines() != text_.split(u'\n'); }

QSize TruncatingText::sizeHint() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    const QStringList lines = text_.split(u'\n');
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return {widest, metrics.height() * static_cast<int>(lines.size())};
}

// Any width will do: the text is cut to fit.
QSize TruncatingText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TruncatingText::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(font());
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
