// The cutting text block: elided lines and the tooltip that follows them.
#include "toolkit/TruncatingText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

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
    // The size hint follows the text, so the layout has to ask again; update() alone would repaint
    // in the old size.
    updateGeometry();
    update();
    SyncTip();
}

void TruncatingText::SetFullText(const std::optional<QString>& fullText)
{
    fullText_ = fullText;
    SyncTip();
}

void TruncatingText::SetWrapping(bool wrapping)
{
    if (wrapping == wrapping_) {
        return;
    }
    wrapping_ = wrapping;
    QSizePolicy policy(QSizePolicy::Preferred, wrapping ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // Lets layouts call heightForWidth(). Without it they would use sizeHint(), which counts a
    // wrapped paragraph as one line.
    policy.setHeightForWidth(wrapping);
    setSizePolicy(policy);
    updateGeometry();
    update();
    SyncTip();
}

void TruncatingText::SetAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped because paintEvent() adds its own AlignVCenter within each line's
    // row.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

QStringList TruncatingText::LinesAt(int width) const
{
    const QFontMetrics metrics(ShownFont());
    QStringList lines;
    for (const QString& paragraph : text_.split(u'\n')) {
        // An empty paragraph takes this way even when wrapping and gives one empty line, so
        // "a\n\nb" keeps three lines and its blank row.
        if (!wrapping_ || paragraph.isEmpty()) {
            lines.push_back(metrics.elidedText(paragraph, Qt::ElideRight, width));
            continue;
        }
        QTextLayout layout(paragraph, ShownFont());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width decides how many characters the line takes, and the next
            // createLine() starts after them. At least 1, because a layout may ask for the height
            // at width 0.
            line.setLineWidth(std::max(1, width));
            // Trimming drops the space left at a break, which would otherwise shift centred or
            // right-aligned lines.
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines;
}

QStringList TruncatingText::ShownLines() const { return LinesAt(width()); }

// Text that fits comes back from the eliding unchanged, so any difference from the plain split
// means an ellipsis was put in. Wrapped text counts as never cut.
bool TruncatingText::Cut() const { return !wrapping_ && ShownLines() != text_.split(u'\n'); }

int TruncatingText::heightForWidth(int width) const
{
    if (!wrapping_) {
        return sizeHint().height();
    }
    return QFontMetrics(ShownFont()).height() * static_cast<int>(LinesAt(width).size());
}

QSize TruncatingText::sizeHint() const
{
    const QFontMetricsF metrics(ShownFont());
    // Rounded up: a width rounded to the nearest pixel can fall short of the text and cut it.
    int widest = 0;
    const QStringList lines = text_.split(u'\n');
    for (const QString& line : lines) {
        widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))));
    }
    // Counts paragraphs, not wrapped lines: three of them at a font height of 16 give 48.
    return {widest, QFontMetrics(ShownFont()).height() * static_cast<int>(lines.size())};
}

// Any width will do: the text is cut to fit.
QSize TruncatingText::minimumSizeHint() const { return {0, sizeHint().height()}; }

// Measuring, eliding and drawing all take the font from here, so an override changes them together
// and the cut stays true to what is painted.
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
        painter.drawText(QRect(0, top, width(), metrics.height()), alignment_ | Qt::AlignVCenter, line);
        top += metrics.height();
    }
}

void TruncatingText::resizeEvent(QResizeEvent* event)
{
    // A new width can cut or free a line without any change of text, so the tooltip is checked
    // again.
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
        // Cut() looks at the shown text alone: a longer full text appears only once its short form
        // no longer fits.
        tip_.Sync(*this, fullText_.value_or(text_));
    } else {
        tip_.Sync(*this, std::nullopt);
    }
}

}
