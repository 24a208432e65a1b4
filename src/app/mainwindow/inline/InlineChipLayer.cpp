/*
 * Paints the field tokens of an inline editor's text as rounded chips and moves the caret and
 * selection out of tokens. The constructor hooks Render into the editor's decoration, and the
 * destructor unhooks it if the editor is still there. Painting and snapping both work from the
 * same token ranges, computed afresh from the current text and the current field names, so nothing
 * is cached between calls. QueueSnap posts a single Snap to the dispatcher, and two flags keep
 * requests from piling up or feeding themselves.
 */
#include "mainwindow/inline/InlineChipLayer.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Tamsel {
namespace {

QColor TokenColour(const UiContext& context, std::string_view token, double opacity = 1)
{
    QColor colour(QString::fromStdString(DesignTokens::Hex(token, context.Styles().Theme())));
    // Replaces any alpha the hex carried, so the default opacity makes the colour fully opaque.
    colour.setAlphaF(opacity);
    return colour;
}

// Copies the text as UTF-16 units, so that token positions count the same way as QString positions
// and the editor's caret.
std::u16string TextOf(const InlineTextEditor& editor)
{
    const QString& text = editor.Text();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// A line's part of a chip, at least 4 px wide, inset half a pixel at the sides and one at top and bottom.
QRectF ChipRect(const QRectF& line)
{
    QRectF rect = line;
    if (rect.width() < 4) {
        rect.setWidth(4);
    }
    return rect.adjusted(0.5, 1, -0.5, -1);
}

}

InlineChipLayer::InlineChipLayer(UiContext& context, InlineTextEditor& editor, Names names)
    : context_(context)
    , editor_(&editor)
    , names_(std::move(names))
{
    // The callback holds a bare pointer to this layer, which is why the destructor has to take it
    // out again.
    editor.SetDecoration([this](QPainter& painter) { Render(painter); });
}

InlineChipLayer::~InlineChipLayer()
{
    if (editor_) {
        editor_->SetDecoration({});
    }
}

std::vector<TokenRange> InlineChipLayer::Ranges() const
{
    // The names are asked for on each call, so a field added or renamed shows at the next paint
    // without telling the layer.
    return editor_ ? InlineTokens::Ranges(TextOf(*editor_), names_()) : std::vector<TokenRange>();
}

void InlineChipLayer::QueueSnap()
{
    // Setting the selection in Snap can come back here through the editor's selection event;
    // without the snapping flag each snap could queue another.
    if (snapQueued_ || snapping_ || !editor_) {
        return;
    }
    snapQueued_ = true;
    context_.Styles().Dispatcher().Post(UiPriority::Normal, context_, editor_, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) {
            // Cleared before the snap, so that a later change of the selection can post a new one.
            snapQueued_ = false;
            Snap();
        }
    });
}

void InlineChipLayer::Snap()
{
    if (!editor_) {
        return;
    }
    // The selection as anchor and caret, so that a backwards selection stays backwards.
    const TextSelection selection {editor_->Anchor(), editor_->Caret()};
    // No value means the selection can stay as it is, and the editor is then not touched.
    if (const std::optional<TextSelection> snapped = InlineTokens::Snap(TextOf(*editor_), names_(), selection)) {
        snapping_ = true;
        editor_->SetSelection(static_cast<int>(snapped->Start), static_cast<int>(snapped->End));
        snapping_ = false;
    }
    // Repainted even when nothing was snapped, because a chip's colours depend on whether the
    // selection covers it.
    editor_->update();
}

void InlineChipLayer::SetInsertion(const std::optional<int>& index)
{
    if (editor_) {
        editor_->SetInsertion(index);
    }
}

void InlineChipLayer::Render(QPainter& painter) const
{
    // An empty text still has something to draw while a dragged field hovers over it: the
    // insertion mark.
    if (!editor_ || (editor_->Text().isEmpty() && !editor_->Insertion())) {
        return;
    }
    const QString& text = editor_->Text();
    const bool focused = editor_->hasFocus();
    const int selectionStart = editor_->SelectionStart();
    const int selectionEnd = editor_->SelectionEnd();
    // A QFont sized in points reports a pixel size of -1, and the point size is used then.
    const double fontSize = editor_->Font().pixelSize() > 0 ? editor_->Font().pixelSize() : editor_->Font().pointSizeF();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TokenRange& range : Ranges()) {
        const int start = static_cast<int>(range.Start);
        const int end = static_cast<int>(range.End);
        // Only a token wholly inside the selection counts: for a token from 3 to 9 a selection
        // from 0 to 12 does, one from 4 to 12 does not.
        const bool selected = focused && selectionStart != selectionEnd && selectionStart <= start && selectionEnd >= end;
        const QColor fill = TokenColour(context_, selected ? "Accent" : "Soft");
        const QColor textColour = selected ? QColor(Qt::white) : TokenColour(context_, "SoftText");
        const QColor outline = TokenColour(context_, "Accent", selected ? 1.0 : 0.45);
        // Drops one character at each end of the token: a range from 2 to 8 gives the four
        // characters from 3 on.
        const QString name = text.mid(start + 1, end - start - 2);
        for (const QRectF& line : editor_->RangeRects(start, end)) {
            const QRectF rect = ChipRect(line);
            // A chip 12 px high gets a radius of 4; from 18 px up the radius stays 6.
            const double radius = std::min(6.0, rect.height() / 3);
            QPainterPath shape;
            shape.addRoundedRect(rect, radius, radius);
            painter.fillPath(shape, fill);
            painter.setPen(QPen(outline, 1));
            painter.drawPath(shape);

            QFont font = painter.font();
            font.setWeight(QFont::DemiBold);
            // Bounded by both the chip and the text: a chip 18 px high over 16 px text gives the
            // smaller of 10.8 and 13.12, cut to 10.
            font.setPixelSize(std::max(6, static_cast<int>(std::min(0.6 * rect.height(), 0.82 * fontSize))));
            painter.setFont(font);
            const QFontMetricsF metrics(font);
            const double room = std::max(1.0, rect.width() - 6);
            const QString shown = metrics.elidedText(name, Qt::ElideRight, room);
            const double width = metrics.horizontalAdvance(shown);
            // Centres the name but never starts it closer than 3 px to the chip's left edge.
            const double left = std::max(rect.left() + 3, rect.center().x() - width / 2);
            // This inner pair confines the clip to one chip; without the restore the next chip
            // would be clipped away.
            painter.save();
            painter.setClipRect(rect);
            painter.setPen(textColour);
            painter.drawText(QRectF(left, rect.top(), width + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
            painter.restore();
        }
    }
    if (const std::optional<int>& insertion = editor_->Insertion()) {
        // The index may be older than the text, so one past the end is drawn at the end.
        const QRectF at = editor_->PositionRect(std::clamp(*insertion, 0, static_cast<int>(text.size())));
        const QRectF bar(at.left() - 1.5, at.top() - 1, 3, std::max(fontSize, at.height()) + 2);
        QPainterPath halo;
        halo.addRoundedRect(bar.adjusted(-3, -3, 3, 3), 3, 3);
        painter.fillPath(halo, TokenColour(context_, "Accent", 0.35));
        QPainterPath mark;
        mark.addRoundedRect(bar, 1.5, 1.5);
        painter.fillPath(mark, TokenColour(context_, "Accent"));
    }
    painter.restore();
}

}
