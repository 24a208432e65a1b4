// A grid of rows and columns, each sized to its content ("Auto"), fixed in pixels or a weighted
// share of the rest ("*", "2*"); children sit in cells and may span several.
#pragma once

#include "toolkit/layouts/GridLength.h"
#include "toolkit/layouts/GridTracks.h"
#include "toolkit/layouts/PlacedLayout.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// A cell beyond the last row or column is the last one; a span is cut at the grid's edge.
struct GridCell {
    int Row = 0;
    int Column = 0;
    int RowSpan = 1;
    int ColumnSpan = 1;
};

// What the children of one track allow it, margins included: the largest of their minimums and the
// smallest of their maximums.
struct TrackLimits {
    int Minimum = 0;
    int Maximum = QWIDGETSIZE_MAX;
};

class GridLayout final : public PlacedLayout<GridCell> {
public:
    // One star row and one star column until told otherwise.
    explicit GridLayout(QWidget* parent = nullptr);

    // The text form is read by ParseGridLengths (InvalidDataError on bad text); an empty list is
    // one star track.
    void SetColumns(std::string_view text);
    void SetRows(std::string_view text);
    void SetColumns(std::vector<GridLength> columns);
    void SetRows(std::vector<GridLength> rows);
    void SetColumnSpacing(int spacing);
    void SetRowSpacing(int spacing);

    // Names the row as a member of a shared-size group; an empty group takes it out of any. Inside a
    // SharedSizeScope an Auto row of a group is as tall as the tallest that the scope's grids need
    // for the group on their own. Fixed and star rows ignore the group, and so does a grid outside
    // every scope.
    void SetRowSharedSizeGroup(int row, std::string group);
    bool HasSharedRows() const noexcept { return !rowGroups_.empty(); }
    // The height each group's Auto rows need from this grid's own children, at the column widths of
    // the last arrangement (the desired widths before the first, or after the columns changed).
    std::map<std::string, int> OwnSharedHeights() const;

    void Add(QWidget* widget, GridCell cell = {}, ChildPlacement placement = {});
    // Moves a child to another cell, keeping its placement; nothing for a widget that is not a child.
    void SetCell(const QWidget* widget, GridCell cell);

    const std::vector<GridLength>& Columns() const noexcept { return columns_; }
    const std::vector<GridLength>& Rows() const noexcept { return rows_; }
    // The size of each column and row at the last arrange; empty before the first.
    const std::vector<int>& ArrangedColumns() const noexcept { return arrangedColumns_; }
    const std::vector<int>& ArrangedRows() const noexcept { return arrangedRows_; }
    // From the shown children that sit in that track alone; a track beyond the grid has no limits.
    TrackLimits ColumnLimits(int column) const;
    TrackLimits RowLimits(int row) const;
    // The cell a widget was added at; none for a widget that is not a child of the grid.
    std::optional<GridCell> CellOf(const QWidget* widget) const;

    void setGeometry(const QRect& rect) override;

private:
    QSize Desired() const override;
    // Auto and fixed tracks at their sizes, stars at their children's minimums.
    QSize Least() const override;
    int HeightFor(int width) const override;

    TrackLimits Limits(Qt::Orientation axis, int track) const;
    std::vector<int> ColumnWidths(std::optional<int> width) const;
    std::vector<TrackNeed> RowNeeds(const std::vector<int>& columnWidths) const;
    std::vector<int> RowHeights(const std::vector<int>& columnWidths, std::optional<int> height) const;
    QSize Extent(const std::vector<int>& columnWidths, const std::vector<int>& rowHeights) const;

    std::vector<GridLength> columns_;
    std::vector<GridLength> rows_;
    int columnSpacing_ = 0;
    int rowSpacing_ = 0;
    std::vector<int> arrangedColumns_;
    std::vector<int> arrangedRows_;
    std::map<int, std::string> rowGroups_;
};

}
