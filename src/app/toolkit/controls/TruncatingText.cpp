// The cutting text block: elided lines and the tooltip that follows them.
#include "toolkit/controls/TruncatingText.h"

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
    // A wrapping text gives up its fixed height, since the height then depends on the width the
    // layout grants.
    QSizePolicy policy(QSizePolicy::Preferred, wrapping ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wrapping);
    setSizePolicy(policy);
    updateGeometry();
    update();
    SyncTip();
}

void TruncatingText::SetMaxLines(int lines)
{
    // A negative limit becomes 0, which means no limit.
    maxLines_ = std::max(lines, 0);
    updateGeometry();
    update();
    SyncTip();
}

void TruncatingText::SetAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped; paintEvent centres each line within its own height.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

// Keeps a single result and shapes again when any input differs: width, text, font, wrapping or
// line limit. Alignment is no part of the key, as it moves lines without changing them.
TruncatingText::Shown TruncatingText::LinesAt(int width) const
{
    const QFont font = ShownFont();
    if (!cutting_ || cutting_->Width != width || cutting_->Text != text_ || cutting_->Wrapping != wrapping_
        || cutting_->MaxLines != maxLines_ || cutting_->Font != font) {
        cutting_ = Cutting {width, text_, font, wrapping_, maxLines_, Shape(width, font)};
    }
    return cutting_->Lines;
}

// Splits the text at line breaks. Without wrapping each paragraph becomes one elided line; with
// wrapping QTextLayout breaks it into as many lines as it needs, up to the limit. Empty paragraphs
// keep a blank line.
TruncatingText::Shown TruncatingText::Shape(int width, const QFont& font) const
{
    const QFontMetrics metrics(font);
    Shown shown;
    const QStringList paragraphs = text_.split(u'\n');
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        const QString& paragraph = paragraphs[index];
        // The limit holds without wrapping too: three paragraphs under a limit of 2 give two
        // lines, and the third ends the loop and marks the text as cut.
        if (maxLines_ > 0 && shown.Lines.size() == maxLines_) {
            shown.Cut = true;
            break;
        }
        if (!wrapping_ || paragraph.isEmpty()) {
            shown.Lines.push_back(metrics.elidedText(paragraph, Qt::ElideRight, width));
            shown.Cut = shown.Cut || shown.Lines.back() != paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A width of zero or less still gives the layout one pixel to break against.
            line.setLineWidth(std::max(1, width));
            if (maxLines_ > 0 && shown.Lines.size() + 1 == maxLines_) {
                // The last line allowed takes the rest of the text, cut at a character where it no
                // longer fits.
                QString rest = paragraph.mid(line.textStart()).trimmed();
                const bool more = index + 1 < paragraphs.size();
                const QString last = metrics.elidedText(rest, Qt::ElideRight, width);
                // Plain assignment loses nothing: a wrapping text has only whole lines and blank
                // paragraphs before this one, and neither counts as cut.
                shown.Cut = more || last != rest;
                // When this paragraph fits but others follow, an ellipsis is added to show that
                // text is missing: "One" and "Two" under a limit of 1 give "One…". The result is
                // elided again because the added character may not fit.
                shown.Lines.push_back(more && last == rest ? metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, width) : last);
                break;
            }
            shown.Lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return shown;
}

QStringList TruncatingText::ShownLines() const { return LinesAt(width()).Lines; }

bool TruncatingText::Cut() const { return LinesAt(width()).Cut; }

int TruncatingText::heightForWidth(int width) const
{
    if (!wrapping_) {
        return sizeHint().height();
    }
    // Three lines in a font 16 high give 48; the count already respects the line limit.
    return QFontMetrics(ShownFont()).height() * static_cast<int>(LinesAt(width).Lines.size());
}

int TruncatingText::LineHeight() const { return QFontMetrics(ShownFont()).height(); }

QSize TruncatingText::sizeHint() const
{
    const QFont font = ShownFont();
    if (measured_ && measured_->Text == text_ && measured_->Font == font) {
        return measured_->Size;
    }
    const QFontMetricsF metrics(font);
    // Rounded up: a width rounded to the nearest pixel can fall short of the text and cut it.
    int widest = 0;
    const QStringList lines = text_.split(u'\n');
    for (const QString& line : lines) {
        widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))));
    }
    // The natural size takes one line per paragraph and ignores wrapping and the line limit:
    // paragraphs 80.2 and 40 wide give a width of 81 and two line heights.
    measured_ = Measured {text_, font, {widest, QFontMetrics(font).height() * static_cast<int>(lines.size())}};
    return measured_->Size;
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
        painter.drawText(QRect(0, top, width(), metrics.height()), alignment_ | Qt::AlignVCenter, line);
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
        // Neither cache needs clearing, since both compare the font they were made with.
        updateGeometry();
        SyncTip();
    }
}

void TruncatingText::SyncTip()
{
    // The check goes through LinesAt at the current width, so it also prepares the lines for the
    // next paint.
    if (Cut()) {
        tip_.Sync(*this, fullText_.value_or(text_));
    } else {
        tip_.Sync(*this, std::nullopt);
    }
}

}
