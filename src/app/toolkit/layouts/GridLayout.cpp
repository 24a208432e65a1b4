// Measuring and arranging a grid: the columns first (they need nothing of the rows), then the rows
// with each child's height at the width of its cell.
#include "toolkit/layouts/GridLayout.h"

#include "toolkit/layouts/SharedSizeScope.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace Tamsel {
namespace {

// Sizes the columns, then the rows at those widths, and places each child in the rectangle of its
// cells. Each child's demand is tied to a clamped span, Needs merges these into one need per
// track, and SizeTracks turns the needs into pixel sizes. Desired, Least, HeightFor and
// setGeometry take this same path and differ in the track space they pass. setGeometry also
// records the arranged sizes, whose column widths OwnSharedHeights uses, and heights from a
// shared-size scope come in only through RowHeights.
struct TrackSpan {
    std::size_t First = 0;
    std::size_t Count = 1;
};

// One child's need along a single axis; columns and rows both use this form, so that Needs serves
// either.
struct ChildNeed {
    TrackSpan Span;
    TrackNeed Need;
};

// In a grid of 3 tracks, first 5 with span 2 becomes track 2 with count 1, and first 1 with span 4
// becomes track 1 with count 2. A negative first counts as 0 and a span below 1 as 1. There must
// be at least one track, since tracks - 1 is unsigned and would wrap.
TrackSpan Clamped(int first, int span, std::size_t tracks)
{
    const std::size_t start = std::min(static_cast<std::size_t>(std::max(first, 0)), tracks - 1);
    return {start, std::min(static_cast<std::size_t>(std::max(span, 1)), tracks - start)};
}

// Gaps lie only between tracks, so 3 tracks at a spacing of 8 give 16. The count must be at least
// 1 here too.
int TotalSpacing(std::size_t tracks, int spacing)
{
    return spacing * static_cast<int>(tracks - 1);
}

// The sum starts from the gaps inside the span: for sizes 40, 60 and 30 with a spacing of 8, the
// last two tracks make 8 + 60 + 30 = 98.
int SpanLength(const std::vector<int>& sizes, TrackSpan span, int spacing)
{
    const auto first = sizes.begin() + static_cast<std::ptrdiff_t>(span.First);
    return std::accumulate(first, first + static_cast<std::ptrdiff_t>(span.Count), TotalSpacing(span.Count, spacing));
}

// Sizes 40 and 60 from origin 10 with a spacing of 8 start at 10 and 58.
std::vector<int> Starts(const std::vector<int>& sizes, int origin, int spacing)
{
    std::vector<int> starts;
    for (const int size : sizes) {
        starts.push_back(origin);
        origin += size + spacing;
    }
    return starts;
}

// Only Auto rows take part in shared-size groups; a row beyond the grid takes no part.
bool IsAutoTrack(const std::vector<GridLength>& tracks, int track)
{
    return track >= 0 && static_cast<std::size_t>(track) < tracks.size()
        && tracks[static_cast<std::size_t>(track)].Sizing == GridLength::Kind::Auto;
}

// A child of one track sizes it directly. A child across several tracks with no star among them
// adds what the tracks lack for it to their Auto tracks in equal parts; across a star it leaves the
// sharing to the star.
std::vector<TrackNeed> Needs(const std::vector<GridLength>& tracks, const std::vector<ChildNeed>& children, int spacing)
{
    std::vector<TrackNeed> needs(tracks.size());
    // Children of one track go first, whatever their order in the grid, so that the second pass
    // sees how much those tracks already offer a spanning child.
    for (const ChildNeed& child : children) {
        if (child.Span.Count == 1) {
            TrackNeed& need = needs[child.Span.First];
            need.Desired = std::max(need.Desired, child.Need.Desired);
            need.Minimum = std::max(need.Minimum, child.Need.Minimum);
        }
    }
    for (const ChildNeed& child : children) {
        if (child.Span.Count == 1) {
            continue;
        }
        std::vector<std::size_t> autos;
        bool acrossStar = false;
        // Gaps inside the span count as room for the child. One that wants 100 across Auto tracks
        // of 30 and 20 with a spacing of 10 has 60 covered and lacks 40, so the tracks grow to 50
        // and 40.
        int covered = TotalSpacing(child.Span.Count, spacing);
        for (std::size_t i = child.Span.First; i < child.Span.First + child.Span.Count; ++i) {
            switch (tracks[i].Sizing) {
            case GridLength::Kind::Auto:
                autos.push_back(i);
                covered += needs[i].Desired;
                break;
            case GridLength::Kind::Pixels:
                covered += static_cast<int>(std::lround(tracks[i].Value));
                break;
            case GridLength::Kind::Star:
                acrossStar = true;
                break;
            }
        }
        const int lacking = child.Need.Desired - covered;
        // Without an Auto track there is nothing to grow, so a child across fixed tracks alone
        // changes no need.
        if (acrossStar || autos.empty() || lacking <= 0) {
            continue;
        }
        const int parts = static_cast<int>(autos.size());
        for (int k = 0; k < parts; ++k) {
            // The last Auto track takes the remainder of the division, so no pixel is lost: 7 over
            // three tracks becomes 2, 2 and 3. Only Desired grows, and later spanning children
            // count this growth as covered.
            needs[autos[static_cast<std::size_t>(k)]].Desired += lacking / parts + (k == parts - 1 ? lacking % parts : 0);
        }
    }
    return needs;
}

}

GridLayout::GridLayout(QWidget* parent)
    : PlacedLayout(parent), columns_{GridLength::Star()}, rows_{GridLength::Star()}
{
}

void GridLayout::SetColumns(std::string_view text)
{
    SetColumns(ParseGridLengths(text));
}

void GridLayout::SetRows(std::string_view text)
{
    SetRows(ParseGridLengths(text));
}

void GridLayout::SetColumns(std::vector<GridLength> columns)
{
    // The list is never left empty, which Clamped and TotalSpacing rely on when they subtract one
    // from the track count.
    columns_ = columns.empty() ? std::vector{GridLength::Star()} : std::move(columns);
    invalidate();
}

void GridLayout::SetRows(std::vector<GridLength> rows)
{
    rows_ = rows.empty() ? std::vector{GridLength::Star()} : std::move(rows);
    invalidate();
}

void GridLayout::SetColumnSpacing(int spacing)
{
    columnSpacing_ = spacing;
    invalidate();
}

void GridLayout::SetRowSpacing(int spacing)
{
    rowSpacing_ = spacing;
    invalidate();
}

void GridLayout::SetRowSharedSizeGroup(int row, std::string group)
{
    if (group.empty()) {
        rowGroups_.erase(row);
    } else {
        // Groups are kept by row number and survive SetRows, so a name given to a row that is not
        // there yet takes effect once the grid has an Auto row at that number.
        rowGroups_[row] = std::move(group);
    }
    invalidate();
}

std::map<std::string, int> GridLayout::OwnSharedHeights() const
{
    // Columns set again since the last arrangement are measured afresh.
    const bool arranged = arrangedColumns_.size() == columns_.size();
    // Uses RowNeeds and not RowHeights, because the latter mixes in the scope's heights and this
    // result must hold only what the grid's own children need.
    const std::vector<TrackNeed> needs = RowNeeds(arranged ? arrangedColumns_ : ColumnWidths(std::nullopt));
    std::map<std::string, int> heights;
    for (const auto& [row, group] : rowGroups_) {
        if (IsAutoTrack(rows_, row)) {
            // The entry starts at 0 when the group is first met, and several rows of one group
            // leave the tallest: rows of 20 and 32 report 32.
            int& tallest = heights[group];
            tallest = std::max(tallest, needs[static_cast<std::size_t>(row)].Desired);
        }
    }
    return heights;
}

void GridLayout::Add(QWidget* widget, GridCell cell, ChildPlacement placement)
{
    AddChild(widget, cell, placement);
}

void GridLayout::SetCell(const QWidget* widget, GridCell cell) { MoveChild(widget, cell); }

QSize GridLayout::Desired() const
{
    const std::vector<int> widths = ColumnWidths(std::nullopt);
    return Extent(widths, RowHeights(widths, std::nullopt));
}

QSize GridLayout::Least() const
{
    // The width comes from columns given no space to share, but the rows are measured at the
    // desired column widths. Otherwise a child whose height depends on its width would be measured
    // in a squeezed column and ask for too much height.
    return Extent(ColumnWidths(0), RowHeights(ColumnWidths(std::nullopt), 0));
}

int GridLayout::HeightFor(int width) const
{
    // The track space excludes the gaps: a width of 300 over three columns with a spacing of 10
    // leaves 280 for the tracks.
    const std::vector<int> widths = ColumnWidths(width - TotalSpacing(columns_.size(), columnSpacing_));
    return Extent(widths, RowHeights(widths, std::nullopt)).height();
}

void GridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect content = rect.marginsRemoved(contentsMargins());
    const std::vector<int> widths = ColumnWidths(content.width() - TotalSpacing(columns_.size(), columnSpacing_));
    const std::vector<int> heights = RowHeights(widths, content.height() - TotalSpacing(rows_.size(), rowSpacing_));
    // Kept for the accessors and for OwnSharedHeights, which measures the rows at these widths as
    // long as the number of columns is unchanged.
    arrangedColumns_ = widths;
    arrangedRows_ = heights;
    const std::vector<int> lefts = Starts(widths, content.left(), columnSpacing_);
    const std::vector<int> tops = Starts(heights, content.top(), rowSpacing_);
    // Hidden children are not filtered here because Arrange leaves an empty item untouched.
    for (const Child& child : Children()) {
        const TrackSpan column = Clamped(child.At.Column, child.At.ColumnSpan, columns_.size());
        const TrackSpan row = Clamped(child.At.Row, child.At.RowSpan, rows_.size());
        Arrange(*child.Item, child.Placement,
            QRect(lefts[column.First], tops[row.First], SpanLength(widths, column, columnSpacing_),
                SpanLength(heights, row, rowSpacing_)));
    }
}

TrackLimits GridLayout::ColumnLimits(int column) const
{
    return Limits(Qt::Horizontal, column);
}

TrackLimits GridLayout::RowLimits(int row) const
{
    return Limits(Qt::Vertical, row);
}

// The span is tested after clamping, so a child that asks for two columns but starts in the last
// one counts as sitting there alone. A track number outside the grid matches no child and keeps
// the default limits.
TrackLimits GridLayout::Limits(Qt::Orientation axis, int track) const
{
    const bool across = axis == Qt::Horizontal;
    TrackLimits limits;
    for (const Child& child : Children()) {
        const TrackSpan span = across ? Clamped(child.At.Column, child.At.ColumnSpan, columns_.size())
                                      : Clamped(child.At.Row, child.At.RowSpan, rows_.size());
        if (child.Item->isEmpty() || span.Count != 1 || static_cast<int>(span.First) != track) {
            continue;
        }
        const QMargins m = child.Placement.Margins;
        const QSize least = Demand(*child.Item, child.Placement).Minimum;
        // The margins are added to the maximum because Minimum from Demand already includes them.
        // For an unbounded child the sum exceeds QWIDGETSIZE_MAX, but the std::min below keeps the
        // limit at that value.
        const QSize most = child.Item->maximumSize() + QSize(m.left() + m.right(), m.top() + m.bottom());
        limits.Minimum = std::max(limits.Minimum, across ? least.width() : least.height());
        limits.Maximum = std::min(limits.Maximum, across ? most.width() : most.height());
    }
    return limits;
}

std::optional<GridCell> GridLayout::CellOf(const QWidget* widget) const
{
    for (const Child& child : Children()) {
        // An item that holds no widget returns null from widget(), so without the first test a
        // null argument could match it.
        if (widget && child.Item->widget() == widget) {
            return child.At;
        }
    }
    return std::nullopt;
}

// No value means that no room has been set yet, as when the desired size is asked; a number is the
// room for the tracks alone, with the gaps already taken off.
std::vector<int> GridLayout::ColumnWidths(std::optional<int> trackSpace) const
{
    std::vector<ChildNeed> children;
    for (const Child& child : Children()) {
        if (child.Item->isEmpty()) {
            continue;
        }
        const ChildDemand demand = Demand(*child.Item, child.Placement);
        children.push_back({Clamped(child.At.Column, child.At.ColumnSpan, columns_.size()),
            {demand.Desired.width(), demand.Minimum.width()}});
    }
    return SizeTracks(columns_, Needs(columns_, children, columnSpacing_), trackSpace);
}

std::vector<TrackNeed> GridLayout::RowNeeds(const std::vector<int>& columnWidths) const
{
    std::vector<ChildNeed> children;
    for (const Child& child : Children()) {
        if (child.Item->isEmpty()) {
            continue;
        }
        // A spanning child also gets the gaps between its columns, so its height is measured at
        // the full width that setGeometry will give it.
        const int cellWidth = SpanLength(columnWidths, Clamped(child.At.Column, child.At.ColumnSpan, columns_.size()),
            columnSpacing_);
        children.push_back({Clamped(child.At.Row, child.At.RowSpan, rows_.size()),
            {DesiredHeightAt(*child.Item, child.Placement, cellWidth),
                Demand(*child.Item, child.Placement).Minimum.height()}});
    }
    return Needs(rows_, children, rowSpacing_);
}

std::vector<int> GridLayout::RowHeights(const std::vector<int>& columnWidths, std::optional<int> trackSpace) const
{
    std::vector<TrackNeed> needs = RowNeeds(columnWidths);
    // The scope's heights come from the grids' own needs, so a partner grows a row and never
    // feeds its own growth back.
    if (const SharedSizeScope* scope = rowGroups_.empty() ? nullptr : SharedSizeScope::Of(parentWidget())) {
        for (const auto& [row, group] : rowGroups_) {
            if (IsAutoTrack(rows_, row)) {
                TrackNeed& need = needs[static_cast<std::size_t>(row)];
                // The group's height can only raise the row: an own need of 24 with a group height
                // of 32 gives 32, and a group height of 20 leaves 24.
                need.Desired = std::max(need.Desired, scope->Height(group));
            }
        }
    }
    return SizeTracks(rows_, needs, trackSpace);
}

// Tracks of size 0 still bring their gaps, so three empty columns with a spacing of 8 are 16 wide.
QSize GridLayout::Extent(const std::vector<int>& columnWidths, const std::vector<int>& rowHeights) const
{
    const TrackSpan allColumns{0, columns_.size()};
    const TrackSpan allRows{0, rows_.size()};
    return {SpanLength(columnWidths, allColumns, columnSpacing_), SpanLength(rowHeights, allRows, rowSpacing_)};
}

}
