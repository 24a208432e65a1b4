// The rows of the program's pop-up menus.
#include "toolkit/menus/LocalMenuRow.h"

#include "toolkit/menus/MenuCaptions136.h"
#include "toolkit/menus/PopupColours.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/windows/WindowTheme.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace Tamsel {
namespace {

// As the menus' plain items (MenuLook): 24 high, 5 from the menu's sides, text 10 further in.
constexpr int LocalRowHeight = 24;
constexpr int LocalRowInset = 5;
constexpr int LocalRowPadding = 10;
constexpr int LocalRowRadius = 4;
// The tick's strokes end 11 into this column, which leaves 7 before the caption.
constexpr int LocalTickWidth = 18;
// Between the caption and the shortcut text.
constexpr int LocalShortcutGap = 24;
// A longer caption, such as a recent document's title, is cut with "…".
constexpr int LocalCaptionMaxWidth = 420;
// The chevron of an item that opens a submenu: its width and its gap from the caption.
constexpr int LocalArrowWidth = 6;
constexpr int LocalArrowGap = 16;

}

LocalMenuRow::LocalMenuRow(UiContext& context, QAction& action, const std::string& captionId, const QString& title,
    QString shortcut, bool tickColumn)
    : LocalMenuRow(action, MenuCaptions136::Ziver(context, captionId, title), std::move(shortcut), tickColumn)
{
}

// The action is held by reference and read at each measuring and painting, so it has to live as
// long as the row does.
LocalMenuRow::LocalMenuRow(QAction& action, UZiver* caption, QString shortcut, bool tickColumn)
    : action_(action)
    , caption_(caption)
    , shortcut_(std::move(shortcut))
    , tickColumn_(tickColumn)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setParent(this);
}

// sizeHint and resizeEvent both reserve this room, and paintEvent draws into it with the same
// order of cases: a submenu's arrow wins over a shortcut text. An arrow takes 16 + 6 = 22.
int LocalMenuRow::TrailingWidth() const
{
    if (action_.menu() != nullptr) {
        return LocalArrowGap + LocalArrowWidth;
    }
    return shortcut_.isEmpty() ? 0 : LocalShortcutGap + QFontMetrics(caption_->TextFont()).horizontalAdvance(shortcut_);
}

QSize LocalMenuRow::sizeHint() const
{
    const int tick = tickColumn_ ? LocalTickWidth : 0;
    // Only the caption is capped; the shortcut text keeps its full width.
    const int caption = std::min(caption_->sizeHint().width(), LocalCaptionMaxWidth);
    // With a tick column, a caption 100 wide and nothing trailing: 2 * (5 + 10) + 18 + 100 = 148
    // wide.
    return {2 * (LocalRowInset + LocalRowPadding) + tick + caption + TrailingWidth(), LocalRowHeight};
}

void LocalMenuRow::resizeEvent(QResizeEvent* /*event*/)
{
    const int left = LocalRowInset + LocalRowPadding + (tickColumn_ ? LocalTickWidth : 0);
    const int right = LocalRowInset + LocalRowPadding + TrailingWidth();
    // The caption takes whatever the sides leave: in a row 148 wide with a tick column and nothing
    // trailing, 148 - 33 - 15 = 100. A row narrower than its sides gives 0, not a negative width.
    caption_->setGeometry(left, 0, std::max(0, width() - left - right), height());
}

void LocalMenuRow::paintEvent(QPaintEvent* /*event*/)
{
    const PopupColours colours = PopupColours::For(WindowTheme::Variant(*this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Null while the row's parent is no menu; the row then paints without a hover background.
    const auto* menu = qobject_cast<const QMenu*>(parentWidget());
    if (menu && menu->activeAction() == &action_ && action_.isEnabled()) {
        QPainterPath back;
        back.addRoundedRect(
            QRectF(rect().adjusted(LocalRowInset, 0, -LocalRowInset, 0)), LocalRowRadius, LocalRowRadius);
        painter.fillPath(back, colours.RowHoverBack);
    }
    // Without the column the caption starts where the tick would be drawn, so a checked action
    // shows none there.
    if (tickColumn_ && action_.isChecked()) {
        // A tick of two strokes in the middle of its column.
        const double x = LocalRowInset + LocalRowPadding;
        const double middle = height() / 2.0;
        QPainterPath tick;
        tick.moveTo(x + 1, middle);
        tick.lineTo(x + 4.5, middle + 3.5);
        tick.lineTo(x + 11, middle - 4);
        painter.setPen(QPen(colours.Text, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    }
    if (action_.menu() != nullptr) {
        // In a row 148 wide and 24 high, right is 133 and the chevron runs (129, 8), (131, 12),
        // (129, 16).
        const double right = width() - (LocalRowInset + LocalRowPadding);
        const double middle = height() / 2.0;
        QPainterPath arrow;
        arrow.moveTo(right - LocalArrowWidth + 2, middle - 4);
        arrow.lineTo(right - 2, middle);
        arrow.lineTo(right - LocalArrowWidth + 2, middle + 4);
        painter.setPen(QPen(colours.RowShortcutText, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arrow);
    } else if (!shortcut_.isEmpty()) {
        // The font TrailingWidth measured with; another one could outgrow the reserved room and
        // run into the caption.
        painter.setFont(caption_->TextFont());
        painter.setPen(action_.isEnabled() ? colours.RowShortcutText : colours.DisabledText);
        painter.drawText(
            rect().adjusted(0, 0, -(LocalRowInset + LocalRowPadding), 0), Qt::AlignRight | Qt::AlignVCenter, shortcut_);
    }
}

}
