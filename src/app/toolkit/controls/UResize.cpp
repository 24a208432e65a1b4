/*
 * Turns a left-button drag on a splitter widget into new column or row lengths for the grid that
 * holds it. A press records the neighbouring tracks with their arranged sizes, and each move
 * recomputes both neighbours from that record, not from the previous move. The record in drag_
 * also marks that a drag is running, so Follow may be called only while it is set. Painting is
 * separate: it draws the thin middle line in a colour resolved from the style at every paint.
 */
#include "toolkit/controls/UResize.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/BoundAccessible.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/layouts/GridLayout.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Tamsel {

namespace {

constexpr int ResizeThickness = 6;

bool IsStar(const GridLength& track)
{
    return track.Sizing == GridLength::Kind::Star;
}

}

// columns_ is declared before binding_, so it is already set when the descriptor picks its
// caption. Swapping the two members would read it uninitialised.
UResize::UResize(UiContext& context, const std::string& id, int direction, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , columns_(direction == 1)
    , binding_(context.Styles(), this,
          UiContext::Describe(id, columns_ ? "Граница ширины панели" : "Граница высоты панели", "separator", "",
              std::nullopt, false, true, false),
          [this] { update(); })
{
    BoundAccessible::Install();
    if (columns_) {
        setFixedWidth(ResizeThickness);
        setCursor(Qt::SplitHCursor);
    } else {
        setFixedHeight(ResizeThickness);
        setCursor(Qt::SplitVCursor);
    }
}

UResize::~UResize()
{
    // Capture is released only when this splitter holds it, so destroying one splitter leaves a
    // capture held by another widget alone.
    if (PointerCapture::Captured() == this) {
        drag_.reset();
        PointerCapture::Release();
    }
}

void UResize::SetShowLine(bool show)
{
    showLine_ = show;
    update();
}

QRect UResize::LineRect() const
{
    // With the 6-pixel thickness, (6 - 1) / 2 gives 2, so the line covers the third pixel across.
    if (columns_) {
        return {(width() - 1) / 2, 0, 1, height()};
    }
    return {0, (height() - 1) / 2, width(), 1};
}

QBrush UResize::LineBrush() const
{
    return UiDefaults::Brush(binding_.Styles().Resolve(binding_.Descriptor(), "backing", "normal", "color").first);
}

void UResize::paintEvent(QPaintEvent*)
{
    // Nothing else is drawn: the transparent rest is the grab area, and a widget takes the pointer
    // over all of its bounds anyway.
    if (showLine_) {
        QPainter painter(this);
        painter.fillRect(LineRect(), LineBrush());
    }
}

// Fails, leaving drag_ untouched, unless the parent's layout is a GridLayout that knows this
// splitter's cell and has a track on both sides of it.
bool UResize::BeginDrag(QPoint global)
{
    auto* grid = parentWidget() ? dynamic_cast<GridLayout*>(parentWidget()->layout()) : nullptr;
    const std::optional<GridCell> cell = grid ? grid->CellOf(this) : std::nullopt;
    if (!cell) {
        return false;
    }
    const int at = columns_ ? cell->Column : cell->Row;
    Drag drag {grid, at - 1, at + 1, columns_ ? grid->Columns() : grid->Rows(),
        columns_ ? grid->ArrangedColumns() : grid->ArrangedRows(), global};
    const int count = static_cast<int>(drag.Tracks.size());
    // A splitter in the first or last track lacks a neighbour. The sizes must match the tracks in
    // number because Follow indexes both lists with the same positions.
    if (drag.Before < 0 || drag.After >= count || static_cast<int>(drag.Sizes.size()) != count) {
        return false;
    }
    drag_ = std::move(drag);
    return true;
}

// Keeps the sum of the two sizes, so what one track gains the other loses. With sizes 200 and 300,
// minimums of 100 and maximums of 1000, the range is 100 to 400: a move of +250 asks for 450, is
// held at 400 and leaves 100 for the other.
void UResize::Follow(QPoint global)
{
    const Drag& d = *drag_;
    // The grid is held by a QPointer, which turns null if the grid is deleted during the drag.
    if (!d.Grid) {
        return;
    }
    const auto before = static_cast<std::size_t>(d.Before);
    const auto after = static_cast<std::size_t>(d.After);
    const TrackLimits first = columns_ ? d.Grid->ColumnLimits(d.Before) : d.Grid->RowLimits(d.Before);
    const TrackLimits second = columns_ ? d.Grid->ColumnLimits(d.After) : d.Grid->RowLimits(d.After);
    const int total = d.Sizes[before] + d.Sizes[after];
    const int lowest = std::max(first.Minimum, total - second.Maximum);
    const int highest = std::min(first.Maximum, total - second.Minimum);
    // The limits of both tracks cannot be met together, and std::clamp is undefined when its lower
    // bound exceeds its upper one.
    if (lowest > highest) {
        return;
    }
    const QPoint moved = global - d.Start;
    const int size = std::clamp(d.Sizes[before] + (columns_ ? moved.x() : moved.y()), lowest, highest);

    std::vector<GridLength> tracks = d.Tracks;
    // Star weights are relative to each other, so every star gets its pixel size as its weight
    // first. Changing only the two neighbours would put them on another scale than the remaining
    // stars and shift those too.
    if (IsStar(tracks[before]) && IsStar(tracks[after])) {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (IsStar(tracks[i])) {
                tracks[i] = GridLength::Star(d.Sizes[i]);
            }
        }
        tracks[before] = GridLength::Star(size);
        tracks[after] = GridLength::Star(total - size);
    } else if (!IsStar(tracks[before])) {
        tracks[before] = GridLength::Pixels(size);
    } else {
        // Here the track before is a star and the one after is not. Fixing the latter lets the
        // star take up the difference.
        tracks[after] = GridLength::Pixels(total - size);
    }
    if (columns_) {
        d.Grid->SetColumns(std::move(tracks));
    } else {
        d.Grid->SetRows(std::move(tracks));
    }
}

void UResize::mousePressEvent(QMouseEvent* event)
{
    // BeginDrag comes last because it sets drag_: a press with another button, or during a running
    // drag, must not replace the record.
    if (event->button() != Qt::LeftButton || drag_ || !BeginDrag(event->globalPosition().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    // This callback is the only place outside the destructor that clears drag_, so the capture
    // decides how long a drag lasts.
    PointerCapture::Capture(context_, *this, [this] { drag_.reset(); });
}

void UResize::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_) {
        event->ignore();
        return;
    }
    event->accept();
    Follow(event->globalPosition().toPoint());
}

void UResize::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    PointerCapture::Release();
    Released.Raise();
}

}
