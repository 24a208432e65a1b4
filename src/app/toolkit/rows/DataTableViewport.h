// A table view for tables of up to 100,000 rows and many columns: a header strip over a scrolling
// body in which only the rows and columns near the visible part exist as controls.
#pragma once

#include "toolkit/context/UiEvent.h"
#include "toolkit/rows/DataTableColumn.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMouseEvent;

namespace Tamsel {

class DataColumnResize;
class DensityManager;
class UScroll;
class UiContext;

// The caller builds the header and the rows for the columns realised; the viewport decides which
// rows and columns those are, places the rows, keeps the keyboard focus across rebuilds, resizes
// columns by the grips it hands out (Escape gives the start width back), remembers widths per
// column key and follows the window's density. Rows are built only when they come into range (all
// of them again when the realised columns change), the header only when the columns do; with a
// refill, the controls of rows leaving the range are refilled for those coming into it instead. UI thread only; the context, its style
// engine and the density manager must outlive the viewport.
class DataTableViewport final : public QWidget {
public:
    // The header for the realised columns; the viewport takes it over.
    using HeaderBuilder = std::function<QWidget*(const std::vector<DataTableColumn>& columns)>;
    // One row for the realised columns; the viewport takes it over.
    using RowBuilder = std::function<QWidget*(std::int32_t row, const std::vector<DataTableColumn>& columns)>;
    // Shows the row in a control the row builder made for another row of the same columns, in place;
    // false: it cannot, and the row builder makes a new one.
    using RowRefill = std::function<bool(QWidget& control, std::int32_t row, const std::vector<DataTableColumn>& columns)>;
    // What is realised: the row indexes and the column indexes.
    using RealisedCallback =
        std::function<void(const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& columns)>;

    // Rows above the first visible one and below the last that are realised as well, and how far
    // right of the view columns still are.
    static constexpr std::int32_t RowsAbove = 2;
    static constexpr std::int32_t RowsBelow = 3;
    static constexpr double ColumnReach = 300;

    // The scroll area is made under `scrollId`. std::out_of_range naming "rowGap" (not finite or
    // below 0), "minimumColumnWidth" or "baseRowHeight" (not finite or not above 0), checked in
    // this order. Without a density manager the row height stays the base one.
    DataTableViewport(UiContext& context, const std::string& scrollId, bool header, double rowGap,
        double minimumColumnWidth, double baseRowHeight, DensityManager* density = nullptr, QWidget* parent = nullptr);
    ~DataTableViewport() override;

    // Set before Set: the last column takes the view's width beyond the table.
    bool StretchLast = false;
    // Set before Set: the key a column's width is remembered under; empty: not remembered.
    std::function<std::string(std::int32_t column)> ColumnKey;

    // Installs a table. InvalidDataError "Неверные размеры таблицы" for a negative row count, an x
    // origin not finite or negative, or a width not finite or below the minimum.
    void Set(std::int32_t rowCount, double xOrigin, std::vector<double> widths, HeaderBuilder header, RowBuilder row,
        RealisedCallback realised = nullptr, RowRefill refill = nullptr);
    // Scrolls the least that shows the row whole.
    void Reveal(std::int32_t row);
    // The control with this element id gets the focus once the rows are in place, unless the user
    // has moved the focus out of the viewport meanwhile.
    void FocusOwner(const std::string& id);
    // A grip for the column's header cell, wired to this viewport; the caller places it.
    DataColumnResize* ResizeHandle(const std::string& id, std::int32_t column);
    // The column's width, raised to the minimum, and the table laid out again; an index outside the
    // columns is ignored.
    void SetWidth(std::int32_t column, double width);
    // The last column, shown wider than stored because StretchLast fills the view with it.
    bool Stretched(std::int32_t column) const;

    // The column drag, driven by the grips and the viewport's own pointer and key events.
    void BeginResize(std::int32_t column, QMouseEvent& press);
    void ResizeMove(QMouseEvent& move);
    // Nothing while no drag runs; otherwise the start width (cancelled) or the current one.
    void EndResize(bool cancel);
    // Ends a drag keeping the width it reached.
    void EndDrag() { EndResize(false); }
    // The density of a window changed; another window than the viewport's is ignored.
    void DensityChanged(QWidget* window, bool compact);

    // Realises the rows and columns the view needs now; forced, rebuilds them all.
    void Update(bool force);

    UScroll& Scroll() const noexcept { return *scroll_; }
    // The canvas the rows are placed on.
    QWidget& Body() const noexcept { return *body_; }
    // The header control shown, or none.
    QWidget* HeaderControl() const noexcept { return headerControl_; }
    std::int32_t RowCount() const noexcept { return rowCount_; }
    double RowHeight() const noexcept { return rowHeight_; }
    double RowPitch() const noexcept { return rowHeight_ + rowGap_; }
    // The stored widths and the columns' left edges.
    const std::vector<double>& Widths() const noexcept { return widths_; }
    const std::vector<double>& Positions() const noexcept { return positions_; }
    // The last realisation: rows first .. end (exclusive), (-1, -1) before any; its columns.
    std::pair<std::int32_t, std::int32_t> RealisedRows() const noexcept { return {firstRow_, endRow_}; }
    const std::vector<DataTableColumn>& RealisedColumns() const noexcept { return columns_; }
    // The column being dragged, or -1.
    std::int32_t ResizingColumn() const noexcept { return resize_.Column; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Resize {
        std::int32_t Column = -1;
        double StartWidth = 0;
        double Width = 0;
        double StartX = 0;
    };
    class TableBody;

    void Attach();
    void Detach();
    // Positions from the x origin, and the body sized to the table.
    void Reindex();
    void SizeBody();
    double TableWidth() const;
    double HeaderHeight() const;
    // The scroll area's viewport, negative sizes as 0.
    QSizeF ViewSize() const;
    void Realise(bool force);
    // The columns in view, one to the left and those starting within ColumnReach to the right; the
    // stretch width of the last column.
    std::vector<DataTableColumn> TakeColumns(double offsetX, double viewWidth, double& extra) const;
    void ReplaceHeader();
    void PlaceHeader(double offsetX);
    struct RowRange {
        std::int32_t First = 0;
        std::int32_t End = 0;
    };
    // The rows that stay through a rebuild: those of the range when rows are kept, else none.
    RowRange StayingRows(bool keepRows, std::int32_t first, std::int32_t end) const;
    // The id of a focused control inside whose header or row is about to go, to focus again after the
    // rebuild (not when its row scrolled away); the focus then waits on the viewport itself. Rows are
    // rebuilt when a staying range is given.
    std::optional<std::string> KeepFocus(bool force, bool header, std::optional<RowRange> staying);
    // Drops the rows outside first .. end (all of them unless kept) and builds the missing ones,
    // refilling the dropped controls first when rows are kept.
    void RebuildRows(bool keepRows, std::int32_t first, std::int32_t end);
    QWidget* TakeRow(std::int32_t index, std::vector<QWidget*>& spare);
    // One forced update at the lowest priority when another was asked for while one ran.
    void PostUpdateAgain();
    // The strip over the scroll area, as wide as its viewport.
    void ArrangeChildren();
    void RestoreFocus();
    void PostResizeStep();
    void RememberWidth(std::int32_t column);
    void ApplyRowHeight(double height);

    UiContext& context_;
    DensityManager* const density_;
    const bool hasHeader_;
    const double rowGap_;
    const double minimumColumnWidth_;
    const double baseRowHeight_;
    double rowHeight_;

    QWidget* strip_ = nullptr;
    UScroll* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QPointer<QWidget> headerControl_;
    // Row index to its control.
    std::map<std::int32_t, QPointer<QWidget>> rows_;

    std::int32_t rowCount_ = 0;
    double xOrigin_ = 0;
    std::vector<double> widths_;
    std::vector<double> positions_;
    HeaderBuilder headerBuilder_;
    RowBuilder rowBuilder_;
    RowRefill rowRefill_;
    RealisedCallback realised_;

    std::int32_t firstRow_ = -1;
    std::int32_t endRow_ = -1;
    std::vector<std::int32_t> columnIndexes_;
    std::vector<DataTableColumn> columns_;
    double lastExtra_ = 0;

    std::optional<std::string> focusOwner_;
    Resize resize_;

    bool updating_ = false;
    bool updateAgain_ = false;
    bool focusPosted_ = false;
    bool resizeStepPosted_ = false;

    QPointer<QWidget> window_;
    UiEvent<QWidget*, bool>::Token densityToken_ = 0;
};

}
