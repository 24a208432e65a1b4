/*
 * Lays out and draws one caption, putting off the text shaping until a size or a drawing is asked
 * for. The setters only store a limit and drop the current layout; Width, Height and Draw then go
 * through Layout, which rebuilds it when it is absent. The natural width survives those resets, so
 * measuring first and setting a maximum afterwards can spare the extra shaping for the ellipsis. A
 * size read belongs to the limits in force at that moment, so the order of setters and reads
 * matters.
 */
#include "toolkit/buttons/ButtonCaption.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace Tamsel {

ButtonCaption::ButtonCaption(QString text, QFont font, QColor colour)
    : text_(std::move(text))
    , font_(std::move(font))
    , colour_(colour)
{
}

ButtonCaption::ButtonCaption(ButtonCaption&&) noexcept = default;
ButtonCaption& ButtonCaption::operator=(ButtonCaption&&) noexcept = default;
ButtonCaption::~ButtonCaption() = default;

double ButtonCaption::Width() const
{
    Layout();
    return width_;
}

double ButtonCaption::Height() const
{
    Layout();
    return height_;
}

void ButtonCaption::SetMaxWidth(double width)
{
    // Never stored below 0, since a negative value means that no maximum is set.
    maxWidth_ = std::max(0.0, width);
    layout_.reset();
}

void ButtonCaption::SetMaxLines(int lines)
{
    maxLines_ = std::max(0, lines);
    layout_.reset();
}

void ButtonCaption::SetEllipsis(bool on)
{
    ellipsis_ = on;
    layout_.reset();
}

void ButtonCaption::SetCentred(bool on)
{
    centred_ = on;
    layout_.reset();
}

void ButtonCaption::Layout() const
{
    if (layout_) {
        return;
    }
    const bool bounded = maxWidth_ >= 0;
    // A cut caption is one line: the ellipsis ends it where the width runs out.
    const bool cut = bounded && ellipsis_;
    // Eliding shapes the text once more: skipped when the measured text fits anyway.
    const bool fits = naturalWidth_ && *naturalWidth_ <= maxWidth_;
    const QString shown = cut && !fits ? QFontMetricsF(font_).elidedText(text_, Qt::ElideRight, maxWidth_) : text_;
    layout_ = std::make_unique<QTextLayout>(shown, font_);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(bounded && !cut ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout_->setTextOption(option);

    width_ = 0;
    height_ = 0;
    layout_->beginLayout();
    for (int count = 0; maxLines_ == 0 || count < maxLines_; ++count) {
        QTextLine line = layout_->createLine();
        if (!line.isValid()) {
            break;
        }
        if (bounded && !cut) {
            line.setLineWidth(maxWidth_);
        } else {
            line.setLineWidth(1e6);
        }
        const double lineWidth = line.naturalTextWidth();
        const double x = centred_ && bounded ? std::max(0.0, (maxWidth_ - lineWidth) / 2) : 0;
        line.setPosition(QPointF(x, height_));
        width_ = std::max(width_, lineWidth);
        height_ += line.height();
    }
    layout_->endLayout();
    // A line limit could have dropped a wider line, so only an unlimited layout counts as the
    // natural width.
    if (!bounded && maxLines_ == 0) {
        naturalWidth_ = width_;
    }
}

void ButtonCaption::Draw(QPainter& painter, QPointF origin) const
{
    Layout();
    painter.save();
    painter.setPen(colour_);
    painter.setFont(font_);
    layout_->draw(&painter, origin);
    painter.restore();
}

}
