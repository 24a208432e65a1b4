// The virtualised table view: which rows and columns are realised, where they sit, the column drag
// and the focus kept across rebuilds.
#include "toolkit/rows/DataTableViewport.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/services/ScopedFlag.h"
#include "core/services/TamselError.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/rows/DataColumnResize.h"
#include "toolkit/rows/ListColumns.h"
#include "toolkit/rows/RowDensity.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Tamsel {

namespace {

// Shows a table of any length by keeping controls for just the rows and columns near the visible
// part. `Set` stores the sizes and builders; scrolling, resizing, density and width changes all
// lead to `Update`, which holds off re-entry and lets `Realise` work out the ranges and keep,
// refill or build what they need. `positions_` is derived from `widths_`, so `Reindex` has to run
// between a width change and the next `Update`. Focus inside a control about to go is parked on
// the viewport and handed back by element id in a later post. Column drags run here as well, since
// the grips are replaced while they last.
double ViewportMetric(double value, bool valid, const char* name)
{
    if (!std::isfinite(value) || !valid) {
        throw std::out_of_range(name);
    }
    return value;
}

// Clamped before rounding, so that the cast cannot overflow and Qt's largest widget size is kept.
// -3 gives 0, 24.5 gives 25.
int ViewportPixels(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, double(QWIDGETSIZE_MAX)))); }

}

// The canvas rows are placed on, held at the table's size: the scroll bars reflect the whole table.
class DataTableViewport::TableBody final : public QWidget {
public:
    void SetSize(QSize size)
    {
        // `Realise` sizes the body on every scroll step; an unchanged size must not set off
        // another layout.
        if (size != minimumSize() || size != maximumSize()) {
            setFixedSize(size);
        }
    }
    QSize sizeHint() const override { return minimumSize(); }
};

// The metrics are checked while the members are initialised, so a bad one throws before any child
// exists. The row height must be above 0 because scroll offsets are divided by the row pitch.
DataTableViewport::DataTableViewport(UiContext& context, const std::string& scrollId, bool header, double rowGap,
    double minimumColumnWidth, double baseRowHeight, DensityManager* density, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , density_(density)
    , hasHeader_(header)
    , rowGap_(ViewportMetric(rowGap, rowGap >= 0, "rowGap"))
    , minimumColumnWidth_(ViewportMetric(minimumColumnWidth, minimumColumnWidth > 0, "minimumColumnWidth"))
    , baseRowHeight_(ViewportMetric(baseRowHeight, baseRowHeight > 0, "baseRowHeight"))
    , rowHeight_(baseRowHeight)
{
    // The viewport must be able to take the focus itself: it holds it during a column drag and
    // while a focused control is being replaced.
    setFocusPolicy(Qt::StrongFocus);
    strip_ = new QWidget(this);
    strip_->setVisible(hasHeader_);
    scroll_ = new UScroll(context, scrollId, this);
    scroll_->SetHorizontalPolicy(ScrollBarPolicy::Auto);
    scroll_->SetVerticalPolicy(ScrollBarPolicy::Auto);
    body_ = new TableBody;
    scroll_->SetContent(body_);
    scroll_->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()}) {
        // The builders may throw, and an exception must not travel through Qt's signal delivery.
        connect(bar, &QScrollBar::valueChanged, this, [this] { ExceptionFence::Run(context_, this, [this] { Update(false); }); });
    }
    scroll_->verticalScrollBar()->setSingleStep(std::max(1, ViewportPixels(RowPitch())));
    // Escape reaches the drag before the focused control, wherever the focus is inside.
    RoutedInput::Add(context_, *this, RoutedKind::KeyDown, RoutedPhase::Preview, [this](QEvent& event, RoutedEvent& routed) {
        if (resize_.Column >= 0 && static_cast<QKeyEvent&>(event).key() == Qt::Key_Escape) {
            routed.Handled = true;
            event.accept();
            EndResize(true);
        }
    });
    // Needs `scroll_` and `body_`, as sizing the body reads the scroll area's viewport. No row is
    // made yet: the builders come with `Set`.
    Reindex();
    ArrangeChildren();
}

DataTableViewport::~DataTableViewport()
{
    // Dropped first, so that neither the capture's notice nor `Detach` finds a drag to end. Ending
    // one sets a width, which would call the builders from a destructor.
    resize_ = {};
    if (PointerCapture::Captured() == this) {
        PointerCapture::Release();
    }
    Detach();
}

void DataTableViewport::Set(std::int32_t rowCount, double xOrigin, std::vector<double> widths, HeaderBuilder header,
    RowBuilder row, RealisedCallback realised, RowRefill refill)
{
    // Everything is checked before anything is stored: a refused `Set` leaves the table shown as
    // it was.
    const bool badWidth = std::any_of(widths.begin(), widths.end(),
        [this](double width) { return !std::isfinite(width) || width < minimumColumnWidth_; });
    if (rowCount < 0 || !std::isfinite(xOrigin) || xOrigin < 0 || badWidth) {
        throw InvalidDataError("Неверные размеры таблицы");
    }
    rowCount_ = rowCount;
    xOrigin_ = xOrigin;
    widths_ = std::move(widths);
    if (ColumnKey) {
        for (std::size_t column = 0; column < widths_.size(); ++column) {
            const std::string key = ColumnKey(static_cast<std::int32_t>(column));
            if (!key.empty()) {
                // The width found for the key may lie below this table's minimum, so it is raised
                // again. A column with an empty key keeps the width it was given.
                widths_[column] = std::max(ListColumns::OneWidth(context_, key, widths_[column]), minimumColumnWidth_);
            }
        }
    }
    headerBuilder_ = std::move(header);
    rowBuilder_ = std::move(row);
    realised_ = std::move(realised);
    rowRefill_ = std::move(refill);
    Reindex();
    // Forced, because the new builders may show other data in the very same range of rows and
    // columns.
    Update(true);
}

double DataTableViewport::TableWidth() const
{
    // Without columns there is no last position to read. With an origin of 10 and widths 100 and
    // 50 the positions are 10 and 110 and the result is 160.
    return positions_.empty() ? xOrigin_ : positions_.back() + widths_.back();
}

double DataTableViewport::HeaderHeight() const { return hasHeader_ ? rowHeight_ : 0; }

QSizeF DataTableViewport::ViewSize() const
{
    const QSize size = scroll_->viewport()->size();
    return {static_cast<double>(std::max(0, size.width())), static_cast<double>(std::max(0, size.height()))};
}

void DataTableViewport::Reindex()
{
    positions_.resize(widths_.size());
    double x = xOrigin_;
    for (std::size_t column = 0; column < widths_.size(); ++column) {
        positions_[column] = x;
        x += widths_[column];
    }
    SizeBody();
}

void DataTableViewport::SizeBody()
{
    // No gap follows the last row: 3 rows at a pitch of 30 with a gap of 2 are 88 high. Without
    // rows the difference is negative and becomes 0.
    const double height = std::max(0.0, rowCount_ * RowPitch() - rowGap_);
    // At least as wide as the view, so that the rows fill it when the columns do not.
    const double width = std::max(ViewSize().width(), TableWidth());
    static_cast<TableBody*>(body_)->SetSize(QSize(ViewportPixels(std::ceil(width)), ViewportPixels(std::ceil(height))));
}

void DataTableViewport::Update(bool force)
{
    // Reached from inside a running update when sizing the body moves a scroll bar, or when a
    // builder changes the table. Rebuilding then would alter `rows_` under the loop that walks it.
    if (updating_) {
        // The re-run is forced whatever was asked: it cannot know what the running one missed.
        updateAgain_ = true;
        return;
    }
    if (!headerBuilder_ || !rowBuilder_) {
        return;
    }
    try {
        const Orvane::Core::ScopedFlag running(updating_);
        Realise(force);
    } catch (...) {
        // `updating_` is already false here, its scope having ended with the try block. A request
        // that came before the failure is still posted.
        PostUpdateAgain();
        throw;
    }
    PostUpdateAgain();
}

void DataTableViewport::PostUpdateAgain()
{
    // Cleared as it is read, so one post serves all requests that came during the update. Posting
    // rather than looping lets input in between.
    if (!std::exchange(updateAgain_, false)) {
        return;
    }
    // The lowest of the viewport's posts: after input, the resize step and the focus.
    context_.Styles().Dispatcher().Post(UiPriority::Idle, context_, this, [this] { Update(true); });
}

std::vector<DataTableColumn> DataTableViewport::TakeColumns(double offsetX, double viewWidth, double& extra) const
{
    std::vector<DataTableColumn> columns;
    extra = 0;
    if (widths_.empty()) {
        return columns;
    }
    // The last column starting at or left of the offset, and one before it.
    const auto after = std::upper_bound(positions_.begin(), positions_.end(), offsetX);
    // With positions 0, 100 and 200 and an offset of 150 this is 1, and the loop starts at 0. It
    // is -1 when the offset lies left of the first column; the loop's lower bound covers that.
    const std::ptrdiff_t at = after - positions_.begin() - 1;
    const auto count = static_cast<std::ptrdiff_t>(positions_.size());
    if (StretchLast) {
        // A view of 500 over a table of 420 leaves 80 for the last column. A table wider than the
        // view leaves 0.
        extra = std::max(0.0, viewWidth - TableWidth());
    }
    for (std::ptrdiff_t column = std::max<std::ptrdiff_t>(at - 1, 0);
         column < count && positions_[static_cast<std::size_t>(column)] <= offsetX + viewWidth + ColumnReach; ++column) {
        const auto index = static_cast<std::size_t>(column);
        const bool last = column == count - 1;
        columns.push_back({static_cast<std::int32_t>(column), positions_[index], widths_[index] + (last ? extra : 0)});
    }
    return columns;
}

void DataTableViewport::Realise(bool force)
{
    // The offsets are read before the body is sized. If the sizing moves a scroll bar, its signal
    // meets the running update and asks for another one, which reads the new offsets.
    const QSizeF view = ViewSize();
    const double offsetX = scroll_->horizontalScrollBar()->value();
    const double offsetY = scroll_->verticalScrollBar()->value();
    SizeBody();

    const double pitch = RowPitch();
    std::int32_t first = 0;
    if (rowCount_ > 0) {
        // Clamped as a double before the cast. At a pitch of 30 an offset of 300 has row 10 at the
        // top, and the range starts `RowsAbove` before it, never below row 0.
        first = static_cast<std::int32_t>(std::clamp<double>(std::floor(offsetY / pitch) - RowsAbove, 0, rowCount_ - 1));
    }
    // One past the last row. A view of 100 at a pitch of 30 counts as 4 rows; `RowsAbove` is added
    // back because `first` was moved up by it.
    const std::int32_t end = static_cast<std::int32_t>(std::min<double>(
        first + std::ceil(view.height() / pitch) + RowsAbove + RowsBelow, rowCount_));

    double extra = 0;
    std::vector<DataTableColumn> columns = TakeColumns(offsetX, view.width(), extra);
    std::vector<std::int32_t> indexes;
    indexes.reserve(columns.size());
    for (const DataTableColumn& column : columns) {
        indexes.push_back(column.Index);
    }
    // The extra width counts too: when the view widens, the stretched last column changes while
    // the indexes stay the same.
    const bool columnsChanged = indexes != columnIndexes_ || extra != lastExtra_;
    columnIndexes_ = std::move(indexes);
    lastExtra_ = extra;
    const bool rowsChanged = first != firstRow_ || end != endRow_;
    const bool rebuild = force || columnsChanged || rowsChanged;
    if (rebuild) {
        columns_ = std::move(columns);
        if (realised_) {
            std::vector<std::int32_t> rows;
            rows.reserve(static_cast<std::size_t>(std::max(0, end - first)));
            for (std::int32_t row = first; row < end; ++row) {
                rows.push_back(row);
            }
            // Runs before any builder, so the owner can get the data of these cells ready.
            realised_(rows, columnIndexes_);
        }
    }
    // Scrolling up or down leaves the header alone. One that is missing, because the builder gave
    // none, is asked for again at the next update.
    const bool newHeader = hasHeader_ && (force || columnsChanged || !headerControl_);
    // Rows still in range are kept while the columns and their widths stay.
    const bool keepRows = !force && !columnsChanged;
    std::optional<std::string> focusId;
    if (newHeader || rebuild) {
        // Must come before the header and the rows are replaced: hiding the focused control would
        // make Qt move the focus, and its id would be lost.
        focusId = KeepFocus(force, newHeader, rebuild ? std::optional<RowRange>(StayingRows(keepRows, first, end)) : std::nullopt);
    }
    if (newHeader) {
        ReplaceHeader();
    }
    if (hasHeader_) {
        // Also without a rebuild, since a small sideways scroll changes the offset but not the
        // columns.
        PlaceHeader(offsetX);
    }
    if (rebuild) {
        RebuildRows(keepRows, first, end);
    }
    if (focusId) {
        FocusOwner(*focusId);
    }
    ArrangeChildren();
}

DataTableViewport::RowRange DataTableViewport::StayingRows(bool keepRows, std::int32_t first, std::int32_t end) const
{
    // Every row, or only those leaving the range.
    return keepRows ? RowRange {first, end} : RowRange {0, 0};
}

std::optional<std::string> DataTableViewport::KeepFocus(bool force, bool header, std::optional<RowRange> staying)
{
    // The window's own focus widget, which it remembers while inactive; the application's focus
    // would then lie elsewhere.
    QWidget* focused = window()->focusWidget();
    if (!focused || !isAncestorOf(focused)) {
        return std::nullopt;
    }
    std::optional<std::string> id;
    // A control without a binding has no id to find its successor by; its focus stays on the
    // viewport.
    if (auto* bound = dynamic_cast<IUiBound*>(focused)) {
        id = bound->Binding().Descriptor().Id;
    }
    bool rowGoes = false;
    if (staying && body_->isAncestorOf(focused)) {
        const auto row = std::find_if(rows_.begin(), rows_.end(),
            [focused](const auto& entry) { return entry.second && entry.second->isAncestorOf(focused); });
        // A control found in no recorded row counts as leaving, and so does one whose row falls
        // outside the staying range. The range's end is exclusive.
        rowGoes = row == rows_.end() || row->first < staying->First || row->first >= staying->End;
    }
    if (!rowGoes && !(header && strip_->isAncestorOf(focused))) {
        // Nothing it lies in is rebuilt.
        return std::nullopt;
    }
    // Its control is about to go: the focus waits on the viewport, not wherever Qt would put it.
    setFocus(Qt::OtherFocusReason);
    if (!force && rowGoes) {
        // Scrolled away from it: it stays on the viewport.
        id.reset();
    }
    return id;
}

void DataTableViewport::ReplaceHeader()
{
    if (QWidget* old = headerControl_) {
        // Not deleted at once: a grip in this header may be handling the very key press that
        // changed the width and led here.
        old->hide();
        old->deleteLater();
    }
    headerControl_ = headerBuilder_(columns_);
    if (headerControl_) {
        headerControl_->setParent(strip_);
        headerControl_->show();
    }
}

void DataTableViewport::PlaceHeader(double offsetX)
{
    if (headerControl_) {
        // Shifted left by the offset: the header scrolls sideways with the body.
        headerControl_->setGeometry(-ViewportPixels(offsetX), 0, body_->width(), ViewportPixels(HeaderHeight()));
    }
}

namespace {

// Later: the row may be the one whose event is being handled. Hidden, its controls give their ids up
// to the new rows at once.
void DropViewportRow(QWidget& control)
{
    control.hide();
    control.deleteLater();
}

}

void DataTableViewport::RebuildRows(bool keepRows, std::int32_t first, std::int32_t end)
{
    const double pitch = RowPitch();
    const int width = body_->width();
    const int height = ViewportPixels(rowHeight_);
    // Controls of rows that left, for the rows coming in: making them anew is most of a step's cost.
    std::vector<QWidget*> spare;
    for (auto row = rows_.begin(); row != rows_.end();) {
        // When rows 0 to 19 become 5 to 24, rows 5 to 19 stay, 0 to 4 become spare and 20 to 24
        // are missing. A kept row needs no new position, because a changed pitch forces a full
        // rebuild.
        if (keepRows && row->second && row->first >= first && row->first < end) {
            row->second->resize(width, height);
            ++row;
            continue;
        }
        if (QWidget* control = row->second) {
            // Spares are reused just while the columns stay, so that a refill meets cells laid out
            // for the same columns.
            if (keepRows && rowRefill_) {
                spare.push_back(control);
            } else {
                DropViewportRow(*control);
            }
        }
        row = rows_.erase(row);
    }
    try {
        for (std::int32_t index = first; index < end; ++index) {
            if (rows_.contains(index)) {
                continue;
            }
            QWidget* row = TakeRow(index, spare);
            // The builder may give no control; the place stays empty and nothing is recorded for
            // it.
            if (!row) {
                continue;
            }
            row->setParent(body_);
            row->setGeometry(0, ViewportPixels(pitch * index), width, height);
            row->show();
            rows_.emplace(index, row);
        }
    } catch (...) {
        // Spares have left `rows_`, so nothing else would remove them: they would stay visible at
        // their old places.
        for (QWidget* control : spare) {
            DropViewportRow(*control);
        }
        throw;
    }
    for (QWidget* control : spare) {
        DropViewportRow(*control);
    }
    // Recorded last. If a builder throws, the old range stands, and the next update at the new
    // place sees a change and builds again.
    firstRow_ = first;
    endRow_ = end;
}

QWidget* DataTableViewport::TakeRow(std::int32_t index, std::vector<QWidget*>& spare)
{
    while (!spare.empty()) {
        QWidget* control = spare.back();
        // Taken off the list before the refill: if that throws, the control is dropped here and
        // not a second time with the other spares.
        spare.pop_back();
        bool refilled = false;
        try {
            refilled = rowRefill_(*control, index, columns_);
        } catch (...) {
            DropViewportRow(*control);
            throw;
        }
        // A refused control is dropped and the next spare tried; when none is left the row is
        // built anew.
        if (refilled) {
            return control;
        }
        DropViewportRow(*control);
    }
    return rowBuilder_(index, columns_);
}

void DataTableViewport::ArrangeChildren()
{
    const int header = ViewportPixels(HeaderHeight());
    scroll_->setGeometry(0, header, width(), std::max(0, height() - header));
    const int viewWidth = scroll_->viewport()->width();
    // As wide as the visible area without the vertical scroll bar, so the header ends where the
    // rows do. While that area has no width yet, the full width serves.
    strip_->setGeometry(0, 0, viewWidth > 0 ? viewWidth : width(), header);
}

void DataTableViewport::FocusOwner(const std::string& id)
{
    // The latest id wins, and a post already waiting will read it.
    focusOwner_ = id;
    if (focusPosted_) {
        return;
    }
    focusPosted_ = true;
    context_.Styles().Dispatcher().Post(UiPriority::Idle, context_, this, [this] { RestoreFocus(); });
}

void DataTableViewport::RestoreFocus()
{
    // Both are cleared before anything can return, so a later request posts again.
    focusPosted_ = false;
    const std::optional<std::string> id = std::exchange(focusOwner_, std::nullopt);
    if (!id || !window_) {
        return;
    }
    QWidget* focused = window()->focusWidget();
    if (focused && focused != this && !isAncestorOf(focused)) {
        // The user has moved on.
        return;
    }
    // Looked up again by id, because the rebuild has put another control in the old one's place.
    // It may also be missing, hidden or outside this table, and then the focus stays where it is.
    UiBinding* binding = context_.Styles().Find(*id);
    QWidget* control = binding ? binding->View() : nullptr;
    if (!control || !control->isVisible() || !isAncestorOf(control)) {
        return;
    }
    const QWidget* view = scroll_->viewport();
    const int left = control->mapTo(this, QPoint(0, 0)).x() - view->mapTo(this, QPoint(0, 0)).x();
    // Wholly outside the view sideways: a control 80 wide at -80 is out, at -79 one pixel still
    // shows. The viewport then keeps the focus.
    if (left + control->width() <= 0 || left >= view->width()) {
        setFocus(Qt::OtherFocusReason);
    } else {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void DataTableViewport::Reveal(std::int32_t row)
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    const double top = RowPitch() * row;
    const double offset = bar->value();
    // For row 5 at a pitch of 30, a row height of 28 and a view of 100, the row spans 150 to 178:
    // from offset 0 the bar goes to 78. A row fully in view moves nothing.
    const double view = ViewSize().height();
    if (offset > top) {
        bar->setValue(ViewportPixels(std::floor(top)));
    } else if (top + rowHeight_ > offset + view) {
        bar->setValue(ViewportPixels(std::ceil(top + rowHeight_ - view)));
    }
    // A moved bar has already updated through its signal; this covers a bar that stayed, and costs
    // little when the ranges are the same.
    Update(false);
}

DataColumnResize* DataTableViewport::ResizeHandle(const std::string& id, std::int32_t column)
{
    // Given a begin action, the grip hands pointer drags to the viewport, and its start and commit
    // actions serve the arrow keys. The column is checked at each call, as the table may have
    // changed since. The grip has no parent yet; the caller places it.
    auto* grip = new DataColumnResize(context_, id,
        [this, column] {
            return column >= 0 && static_cast<std::size_t>(column) < widths_.size() ? widths_[static_cast<std::size_t>(column)]
                                                                                     : minimumColumnWidth_;
        },
        [this, column](double width) { SetWidth(column, width); }, minimumColumnWidth_,
        [this, column](QMouseEvent& press) { BeginResize(column, press); },
        [this, column](double width) {
            // Set first, as `RememberWidth` reads the width after the minimum was applied. The
            // rebuild in between hides the grip this runs from, but its deletion waits, so the
            // lambda stays alive.
            SetWidth(column, width);
            RememberWidth(column);
        });
    grip->setFixedHeight(ViewportPixels(rowHeight_));
    return grip;
}

void DataTableViewport::RememberWidth(std::int32_t column)
{
    if (!ColumnKey || column < 0 || static_cast<std::size_t>(column) >= widths_.size()) {
        return;
    }
    const std::string key = ColumnKey(column);
    if (!key.empty()) {
        ListColumns::RememberOne(context_, key, widths_[static_cast<std::size_t>(column)]);
    }
}

void DataTableViewport::SetWidth(std::int32_t column, double width)
{
    if (column < 0 || static_cast<std::size_t>(column) >= widths_.size()) {
        return;
    }
    // Not a number counts as too narrow.
    widths_[static_cast<std::size_t>(column)] = width >= minimumColumnWidth_ ? width : minimumColumnWidth_;
    Reindex();
    // Forced, because the same columns may stay in range while their widths and places differ.
    Update(true);
}

bool DataTableViewport::Stretched(std::int32_t column) const
{
    // Goes by the last layout: the extra is 0 until one has run, and whenever the table fills the
    // view.
    return StretchLast && !widths_.empty() && column == static_cast<std::int32_t>(widths_.size()) - 1 && lastExtra_ > 0;
}

void DataTableViewport::BeginResize(std::int32_t column, QMouseEvent& press)
{
    if (column < 0 || static_cast<std::size_t>(column) >= widths_.size()) {
        return;
    }
    const double width = widths_[static_cast<std::size_t>(column)];
    // Measured in the viewport's coordinates, which stay put while the grip and its header are
    // replaced under the pointer.
    resize_ = {column, width, width, mapFromGlobal(press.globalPosition()).x()};
    setFocus(Qt::MouseFocusReason);
    if (PointerCapture::Captured() != this) {
        // Losing the capture keeps the width reached; Escape is what restores the old one.
        PointerCapture::Capture(context_, *this, [this] { EndResize(false); });
    }
    press.accept();
}

void DataTableViewport::ResizeMove(QMouseEvent& move)
{
    if (resize_.Column < 0) {
        return;
    }
    move.accept();
    // From a width of 120 pressed at 300, a move to 240 gives 60, raised to a minimum of 80. The
    // width is only noted here; the posted step lays it out.
    resize_.Width = std::max(minimumColumnWidth_, resize_.StartWidth + (mapFromGlobal(move.globalPosition()).x() - resize_.StartX));
    PostResizeStep();
}

void DataTableViewport::PostResizeStep()
{
    if (resizeStepPosted_) {
        return;
    }
    resizeStepPosted_ = true;
    // After the input waiting: the moves that came meanwhile give one re-layout.
    context_.Styles().Dispatcher().Post(UiPriority::Background, context_, this, [this] {
        // Cleared before the layout, so later moves can post again. The drag may have ended since
        // the post, and then its final width is already set.
        resizeStepPosted_ = false;
        if (resize_.Column >= 0) {
            SetWidth(resize_.Column, resize_.Width);
        }
    });
}

void DataTableViewport::EndResize(bool cancel)
{
    if (resize_.Column < 0) {
        return;
    }
    // Emptied before the release, whose notice calls this method again and must find no drag.
    const Resize ended = std::exchange(resize_, Resize {});
    if (PointerCapture::Captured() == this) {
        PointerCapture::Release();
    }
    // Applied directly, not left to a posted step, which would find no drag and do nothing.
    SetWidth(ended.Column, cancel ? ended.StartWidth : ended.Width);
}

void DataTableViewport::DensityChanged(QWidget* window, bool compact)
{
    if (!window || window != window_) {
        return;
    }
    // Worked out from the base height, not the current one, so switching back and forth adds up no
    // changes.
    ApplyRowHeight(DensityRowHeight(baseRowHeight_, compact, density_ && density_->LargeHits()));
}

void DataTableViewport::ApplyRowHeight(double height)
{
    if (height == rowHeight_) {
        return;
    }
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The place is kept in rows, not pixels: offset 300 at a pitch of 30 is row 10, and at a pitch
    // of 24 it becomes 240. Read before the height changes; the body is sized before the bar is
    // set, so that the bar's range fits the new table.
    const double rows = bar->value() / RowPitch();
    rowHeight_ = height;
    ArrangeChildren();
    SizeBody();
    bar->setSingleStep(std::max(1, ViewportPixels(RowPitch())));
    bar->setValue(ViewportPixels(rows * RowPitch()));
    Update(true);
}

void DataTableViewport::Attach()
{
    // Set before the density is asked, as `DensityChanged` ignores any window but this one. Being
    // set also keeps a repeated Show from subscribing twice.
    window_ = window();
    if (density_) {
        densityToken_ = density_->Changed.Subscribe([this](QWidget* window, bool compact) { DensityChanged(window, compact); });
        // The signal tells of later changes, so the present state is asked for once; an unknown
        // one counts as not compact.
        DensityChanged(window_, density_->WindowCompact(*window_).value_or(false));
    }
    Update(true);
}

void DataTableViewport::Detach()
{
    // A drag cut short by hiding keeps its width. Clearing `window_` below lets the next Show
    // attach again and stops a focus post still waiting.
    EndResize(false);
    if (density_ && densityToken_ != 0) {
        density_->Changed.Unsubscribe(std::exchange(densityToken_, 0));
    }
    window_ = nullptr;
    focusOwner_.reset();
}

bool DataTableViewport::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (!window_) {
            ExceptionFence::Run(context_, this, [this] { Attach(); });
        }
        break;
    case QEvent::Hide:
        Detach();
        break;
    case QEvent::WindowDeactivate:
        EndResize(false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool DataTableViewport::eventFilter(QObject* watched, QEvent* event)
{
    // The visible area also changes when a scroll bar comes or goes, with no resize of this
    // widget. Unforced: rows are rebuilt just when the ranges changed.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        ExceptionFence::Run(context_, this, [this] { Update(false); });
    }
    return QWidget::eventFilter(watched, event);
}

void DataTableViewport::mouseMoveEvent(QMouseEvent* event)
{
    if (resize_.Column >= 0) {
        ResizeMove(*event);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DataTableViewport::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button does not end the drag.
    if (resize_.Column >= 0 && event->button() == Qt::LeftButton) {
        event->accept();
        EndResize(false);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DataTableViewport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizing the scroll area resizes its viewport, and the event filter then updates the rows.
    ArrangeChildren();
}

}
