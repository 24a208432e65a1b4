// The recycled rows: which rows are made, where they sit, and focus moving onto rows not made yet.
#include "toolkit/rows/RecycledRowsPanel.h"

#include "appearance/styles/InterfaceStyles.h"
#include "core/services/ScopedFlag.h"
#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/rows/RowDensity.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

// Shows a long list with widgets only for the rows in and near the viewport, placed by offsets
// computed over all keys. Set replaces the keys and the factory; Update compares the range in view
// with the made one, drops rows that left it, has the factory make the missing ones and carries
// out a pending focus request. Scrolling and resizing go through Queue, which folds many causes
// into one posted Update. Measured heights are kept by key and stand in for the default height;
// once they change, the offsets are indexed again before rows are placed. Attach and Detach follow
// showing and hiding.
int WholePixels(double value) { return static_cast<int>(std::round(value)); }

// Its right and bottom edges excluded, as the panel's own width is.
bool Inside(const QWidget& area, QPointF point)
{
    return point.x() >= 0 && point.y() >= 0 && point.x() < area.width() && point.y() < area.height();
}

double MeasuredHeightOf(const QWidget& row, int width)
{
    return row.hasHeightForWidth() ? row.heightForWidth(width) : row.sizeHint().height();
}

}

RecycledRowsPanel::RecycledRowsPanel(
    UiContext& context, double gap, double rowHeight, bool fixedDensity, DensityManager* density, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , density_(density)
    , fixedDensity_(fixedDensity)
    , gap_(gap)
    , baseRowHeight_(rowHeight)
    , rowHeight_(rowHeight)
{
    // The panel itself must be able to take the focus: DropRow moves it here when the focused row
    // goes, and keyPressEvent carries on from there.
    setFocusPolicy(Qt::StrongFocus);
    Index();
}

RecycledRowsPanel::~RecycledRowsPanel()
{
    // The viewer may be the one being destroyed, around the panel; its viewport lets go of the
    // panel's filter by itself.
    viewer_ = nullptr;
    // Still needed without a viewer: the density and metrics subscriptions call back into this
    // panel and must end with it.
    Detach();
}

void RecycledRowsPanel::Set(std::vector<std::string> keys, Factory factory, RangeListener listener)
{
    // Views of the strings in the vector's buffer, which moves with the vector into keys_.
    std::unordered_set<std::string_view> keySet(keys.begin(), keys.end());
    // Heights are stored by key, so two rows may not share one. The throw comes before any member
    // changes, and the panel keeps its previous rows.
    if (keySet.size() != keys.size()) {
        throw InvalidDataError("Повторные строки интерфейса");
    }
    // A focus step that Update has already posted compares this number and does nothing once the
    // keys were replaced.
    ++setGeneration_;
    focusRequest_.reset();
    // Heights of keys that stay are kept, even when their index changes, so those rows need no new
    // estimate.
    std::erase_if(heights_, [&keySet](const auto& entry) { return !keySet.contains(std::string_view(entry.first)); });
    keys_ = std::move(keys);
    keySet_ = std::move(keySet);
    factory_ = std::move(factory);
    listener_ = std::move(listener);
    for (auto row = rows_.begin(); row != rows_.end();) {
        row = DropRow(row);
    }
    // Indices name other rows from here on.
    lastFocused_.reset();
    // Range returns no negative bounds, so -1 marks that nothing is made yet, even when the new
    // range is the empty {0, 0}.
    first_ = -1;
    end_ = -1;
    Index();
    if (listener_) {
        listener_({});
    }
    Layout();
    // Without a height there is no useful range yet, so the work waits for a posted Update. While
    // detached Queue does nothing, and Attach starts the work on the next show.
    if (attached_ && height() > 0) {
        Update();
    } else {
        Queue();
    }
}

void RecycledRowsPanel::FocusKey(const std::string& key)
{
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    if (found != keys_.end()) {
        FocusIndex(static_cast<std::size_t>(found - keys_.begin()), false, Qt::OtherFocusReason);
    }
}

void RecycledRowsPanel::FocusIndex(std::size_t index, bool fromEnd, Qt::FocusReason reason)
{
    // The row may not exist yet, so the wish is only noted: Reveal scrolls it into range and
    // Update makes it and hands over the focus. A pending request also gets Update past its
    // unchanged-range exit when the row is already made.
    focusRequest_ = FocusRequest {index, fromEnd, reason};
    Reveal(index);
    Queue();
}

void RecycledRowsPanel::Reveal(std::size_t index)
{
    const std::optional<double> top = ViewTop();
    if (!top || index >= keys_.size()) {
        return;
    }
    const double rowTop = offsets_.Top(index);
    const double rowBottom = rowTop + HeightOf(index);
    // With the view from 100 to 300, a row from 300 to 330 gives 330 - 100 - 200 = 30, just enough
    // to show its bottom. With the view's top at 320 the same row gives -20. A row wholly in view
    // gives 0.
    const double change = *top > rowTop ? rowTop - *top : std::max(rowBottom - *top - ViewportHeight(), 0.0);
    QScrollBar* bar = viewer_->verticalScrollBar();
    // The change is added to the bar's value rather than set as a position, as the panel need not
    // begin at the top of the scrolled content.
    bar->setValue(std::max(WholePixels(bar->value() + change), 0));
}

bool RecycledRowsPanel::ContainsVisiblePoint(QPointF point) const
{
    if (!viewer_ || point.x() < 0 || point.x() >= width()) {
        return false;
    }
    // The panel is as tall as all its rows, so a point within it may be scrolled out of the
    // viewport or lie outside the window; both are checked.
    const QWidget* viewport = viewer_->viewport();
    const QWidget* owner = window();
    return Inside(*viewport, mapTo(viewport, point)) && Inside(*owner, mapTo(owner, point));
}

std::optional<double> RecycledRowsPanel::ViewTop() const
{
    // mapFrom needs the viewport to be an ancestor of the panel. The result is the viewport's top
    // edge in panel coordinates: 250 when 250 pixels of the panel are scrolled off, negative when
    // the panel starts below that edge.
    if (!viewer_ || !viewer_->viewport()->isAncestorOf(this)) {
        return std::nullopt;
    }
    return mapFrom(viewer_->viewport(), QPoint(0, 0)).y();
}

double RecycledRowsPanel::ViewportHeight() const { return viewer_ ? viewer_->viewport()->height() : 0; }

std::pair<std::ptrdiff_t, std::ptrdiff_t> RecycledRowsPanel::Range() const
{
    const std::optional<double> top = ViewTop();
    if (keys_.empty() || !top || !isVisible()) {
        return {0, 0};
    }
    const double bottom = *top + ViewportHeight();
    // The panel lies wholly below or wholly above the viewport, so no row is needed.
    if (bottom <= 0 || *top >= offsets_.Total()) {
        return {0, 0};
    }
    const auto count = static_cast<std::ptrdiff_t>(keys_.size());
    const auto overscan = static_cast<std::ptrdiff_t>(Overscan);
    // Signed arithmetic, so that going back from the first rows gives a negative number to clamp
    // and does not wrap. With two rows of overscan, 10 at the top edge and 20 at the bottom give
    // {8, 23}, rows 8 to 22.
    const auto first = std::max(static_cast<std::ptrdiff_t>(offsets_.At(std::max(*top, 0.0))) - overscan, std::ptrdiff_t(0));
    // Two rows below the one on the bottom edge, and that row itself.
    const auto end = std::min(static_cast<std::ptrdiff_t>(offsets_.At(std::max(bottom, 0.0))) + overscan + 1, count);
    return {first, end};
}

void RecycledRowsPanel::Update()
{
    // The listener, the factory and the layout run below while rows_ and the range are being
    // changed, so a nested call must not start a second pass.
    if (updating_ || !factory_) {
        return;
    }
    const auto range = Range();
    if (range == CreatedRange() && !focusRequest_) {
        return;
    }
    const Orvane::Core::ScopedFlag running(updating_);
    first_ = range.first;
    end_ = range.second;
    bool changed = false;
    for (auto row = rows_.begin(); row != rows_.end();) {
        const auto index = static_cast<std::ptrdiff_t>(row->first);
        if (index < first_ || index >= end_) {
            row = DropRow(row);
            changed = true;
        } else {
            ++row;
        }
    }
    if (listener_) {
        // Told before the new rows are made, and told again with the same keys when only a focus
        // request brought Update this far.
        listener_(std::vector<std::string>(keys_.begin() + first_, keys_.begin() + end_));
    }
    for (auto index = static_cast<std::size_t>(first_); index < static_cast<std::size_t>(end_); ++index) {
        if (rows_.contains(index)) {
            continue;
        }
        QWidget* row = factory_(index);
        // An index the factory declines stays without a widget; it is asked for again only when
        // the range or the list changes or a focus request comes.
        if (!row) {
            continue;
        }
        row->setParent(this);
        // Children stay in row order: the new one goes below the next row made after it.
        if (const auto after = rows_.upper_bound(index); after != rows_.end() && after->second) {
            row->stackUnder(after->second);
        }
        row->installEventFilter(this);
        rows_.emplace(index, row);
        // setParent hides a widget, so a new row has to be shown explicitly.
        row->show();
        changed = true;
    }
    if (changed) {
        Layout();
    }
    // Taken only once its row is made; until then the request stays for a later Update.
    if (focusRequest_ && Row(focusRequest_->Index)) {
        const FocusRequest request = *std::exchange(focusRequest_, std::nullopt);
        const std::uint64_t generation = setGeneration_;
        // By the time this runs the row may be gone or the list replaced, so the row is looked up
        // anew and no pointer is carried along.
        context_.Styles().Dispatcher().Post(UiPriority::Loaded, context_, this, [this, request, generation] {
            QWidget* row = Row(request.Index);
            if (generation != setGeneration_ || !row || !row->isVisible()) {
                return;
            }
            const std::vector<QWidget*> targets = FocusTargets(*row);
            if (!targets.empty()) {
                (request.FromEnd ? targets.back() : targets.front())->setFocus(request.Reason);
            }
        });
    }
}

QWidget* RecycledRowsPanel::Row(std::size_t index) const
{
    const auto row = rows_.find(index);
    // Null both for an index not made and for a row destroyed elsewhere whose entry is still in
    // rows_.
    return row != rows_.end() ? row->second.data() : nullptr;
}

std::optional<double> RecycledRowsPanel::MeasuredHeight(const std::string& key) const
{
    const auto height = heights_.find(key);
    return height != heights_.end() ? std::optional<double>(height->second) : std::nullopt;
}

std::vector<QWidget*> RecycledRowsPanel::FocusTargets(QWidget& row)
{
    const auto takes = [](const QWidget& control) {
        return (control.focusPolicy() & Qt::TabFocus) != 0 && control.isVisible() && control.isEnabled();
    };
    std::vector<QWidget*> targets;
    if (takes(row)) {
        targets.push_back(&row);
    }
    for (QWidget* child : row.findChildren<QWidget*>()) {
        if (takes(*child)) {
            targets.push_back(child);
        }
    }
    return targets;
}

// Rounded up, so that a fraction of a pixel in the total does not cut off the last row.
QSize RecycledRowsPanel::sizeHint() const { return {0, static_cast<int>(std::ceil(offsets_.Total()))}; }

void RecycledRowsPanel::Attach()
{
    attached_ = true;
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        // The nearest scroll area counts only when the panel is inside its viewport, as ViewTop
        // measures against that viewport.
        if (auto* viewer = qobject_cast<QAbstractScrollArea*>(above); viewer && viewer->viewport()->isAncestorOf(this)) {
            viewer_ = viewer;
            break;
        }
    }
    window_ = window();
    if (viewer_) {
        // Serves as the context of the scroll bar connections: resetting it in Detach ends them
        // all at once.
        viewerConnections_ = std::make_unique<QObject>();
        for (QScrollBar* bar : {viewer_->verticalScrollBar(), viewer_->horizontalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, viewerConnections_.get(), [this] { Queue(); });
            connect(bar, &QScrollBar::rangeChanged, viewerConnections_.get(), [this] { Queue(); });
        }
        viewer_->viewport()->installEventFilter(this);
    }
    if (density_) {
        densityToken_ = density_->Changed.Subscribe([this](QWidget* window, bool compact) { Density(window, compact); });
        // Changes were not followed while the panel was hidden, so the present state is applied at
        // once. A window without a known state counts as not compact.
        Density(window_, density_->WindowCompact(*window_).value_or(false));
    }
    metricsToken_ = context_.Styles().MetricsApplied.Subscribe([this](const std::vector<std::string>& ids) { Metrics(ids); });
    if (height() > 0) {
        Update();
    } else {
        Queue();
    }
}

// May run twice, on hiding and again from the destructor: cleared tokens and pointers leave the
// second run nothing to undo. The made rows stay, ready for the next show.
void RecycledRowsPanel::Detach()
{
    attached_ = false;
    viewerConnections_.reset();
    if (viewer_) {
        viewer_->viewport()->removeEventFilter(this);
    }
    if (density_ && densityToken_ != 0) {
        density_->Changed.Unsubscribe(std::exchange(densityToken_, 0));
    }
    if (metricsToken_ != 0) {
        context_.Styles().MetricsApplied.Unsubscribe(std::exchange(metricsToken_, 0));
    }
    viewer_ = nullptr;
    window_ = nullptr;
}

void RecycledRowsPanel::Queue()
{
    if (queued_ || !attached_) {
        return;
    }
    queued_ = true;
    context_.Styles().Dispatcher().Post(UiPriority::Loaded, context_, this, [this] {
        // Cleared before Update, so that a layout within it can ask for another pass. The panel
        // may have been hidden since the post, hence the second look at attached_.
        queued_ = false;
        if (attached_) {
            Update();
        }
    });
}

double RecycledRowsPanel::HeightOf(std::size_t index) const
{
    const auto height = heights_.find(keys_[index]);
    return height != heights_.end() ? height->second : rowHeight_;
}

// Has to follow each change to keys_, heights_ or rowHeight_ before offsets_ is read, or rows are
// placed and found by the old heights.
void RecycledRowsPanel::Index()
{
    offsets_.Index(keys_.size(), [this](std::size_t index) { return HeightOf(index); }, gap_);
}

void RecycledRowsPanel::Layout()
{
    if (MeasureRows()) {
        Index();
        // New heights move the rows, so others may now be in view: if rows guessed at 30 turn out
        // to be 60, about half as many fill the viewport.
        Queue();
    }
    // The viewer sizes the panel to the total height by its layout request.
    updateGeometry();
    Arrange();
}

bool RecycledRowsPanel::MeasureRows()
{
    bool changed = false;
    for (const auto& [index, row] : rows_) {
        if (!row) {
            continue;
        }
        // A row whose hint is 0 or invalid (-1) still gets one pixel.
        const double height = std::max(1.0, MeasuredHeightOf(*row, width()));
        const std::string& key = keys_[index];
        // Compared with the height in use now, so a row that matches the default is not stored.
        // Without the tolerance, rounding noise could report a change on every layout and keep
        // queueing new ones.
        if (std::abs(height - MeasuredHeight(key).value_or(rowHeight_)) > 0.01) {
            heights_[key] = height;
            changed = true;
        }
    }
    return changed;
}

void RecycledRowsPanel::Arrange()
{
    for (const auto& [index, row] : rows_) {
        if (row) {
            row->setGeometry(0, WholePixels(offsets_.Top(index)), width(), WholePixels(HeightOf(index)));
        }
    }
    // This does not go round forever: an Update that finds the range unchanged makes and drops no
    // rows, and so does not lay out again.
    Queue();
}

void RecycledRowsPanel::Metrics(const std::vector<std::string>& ids)
{
    bool dropped = false;
    for (const std::string& id : ids) {
        // The id itself, else its nearest dotted prefix that is a row key: "list.row7.title" belongs to
        // "list.row7", never to "list.row70".
        std::string candidate = id;
        while (!keySet_.contains(candidate)) {
            const std::size_t dot = candidate.rfind('.');
            if (dot == std::string::npos) {
                break;
            }
            candidate.resize(dot);
        }
        if (keySet_.contains(candidate)) {
            // The erase stands on the left of the "||" so that it runs even when an earlier id has
            // already dropped a height.
            dropped = heights_.erase(candidate) > 0 || dropped;
        }
    }
    if (dropped) {
        // Layout alone would not do: if a row now measures exactly the default height, MeasureRows
        // reports no change and the offsets would keep the erased one.
        Index();
        Layout();
        Queue();
    }
}

void RecycledRowsPanel::Density(QWidget* window, bool compact)
{
    if (!window || window != window_) {
        return;
    }
    // Fixed density ignores the compact state, but large hit areas still count.
    const double height = DensityRowHeight(baseRowHeight_, compact && !fixedDensity_, density_ && density_->LargeHits());
    if (height == rowHeight_) {
        return;
    }
    rowHeight_ = height;
    // These were measured at the former density. Made rows are measured again in Layout; the
    // others use the new default until they are made.
    heights_.clear();
    Index();
    Layout();
    Queue();
}

// Returns the entry after the erased one, so that callers can drop rows while walking the map. An
// entry whose widget is already destroyed is just removed.
std::map<std::size_t, QPointer<QWidget>>::iterator RecycledRowsPanel::DropRow(
    std::map<std::size_t, QPointer<QWidget>>::iterator row)
{
    if (QWidget* control = row->second) {
        // Must come before hide: Qt moves the focus on from a hidden widget, possibly out of the
        // list. The index is kept so that the arrow keys continue from the same place.
        if (HoldsFocus(*control)) {
            lastFocused_ = row->first;
            setFocus(Qt::OtherFocusReason);
        }
        control->removeEventFilter(this);
        control->hide();
        // Later: the row may be the one whose click is being handled.
        control->setParent(nullptr);
        control->deleteLater();
    }
    return rows_.erase(row);
}

bool RecycledRowsPanel::HoldsFocus(const QWidget& row) const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == &row || row.isAncestorOf(focus));
}

std::optional<std::size_t> RecycledRowsPanel::FocusedRow() const
{
    for (const auto& [index, row] : rows_) {
        if (row && HoldsFocus(*row)) {
            return index;
        }
    }
    return std::nullopt;
}

bool RecycledRowsPanel::Navigate(int key, std::size_t from)
{
    const std::size_t count = keys_.size();
    if (count == 0) {
        return false;
    }
    from = std::min(from, count - 1);
    const double page = ViewportHeight();
    std::size_t target = from;
    switch (key) {
    case Qt::Key_Up:
        target = from > 0 ? from - 1 : 0;
        break;
    case Qt::Key_Down:
        target = std::min(from + 1, count - 1);
        break;
    case Qt::Key_PageUp:
        // With rows of 30, no gap and a page of 200, row 20 starts at 600: 400 falls in row 13,
        // and PageDown's 800 in row 26. The bounds from - 1 and from + 1 make sure that a row
        // taller than the page does not hold the focus in place.
        target = from > 0 ? std::min(offsets_.At(offsets_.Top(from) - page), from - 1) : 0;
        break;
    case Qt::Key_PageDown:
        target = std::min(std::max(offsets_.At(offsets_.Top(from) + page), from + 1), count - 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    default:
        return false;
    }
    // Up on the first row and Down on the last aim at the row itself and still count as handled,
    // so the key goes no further.
    FocusIndex(target, false, Qt::TabFocusReason);
    return true;
}

bool RecycledRowsPanel::focusNextPrevChild(bool next)
{
    const QWidget* focus = QApplication::focusWidget();
    for (const auto& [index, row] : rows_) {
        if (!focus || !row) {
            continue;
        }
        const std::vector<QWidget*> targets = FocusTargets(*row);
        // The panel steps in only at the edge of a row, on its last control going forward or its
        // first going back. Between the controls of one row Qt's own order applies.
        if (targets.empty() || (next ? targets.back() : targets.front()) != focus) {
            continue;
        }
        // Past either end of the whole list the focus leaves the panel by Qt's chain.
        if (next ? index + 1 >= keys_.size() : index == 0) {
            break;
        }
        // Also onto a neighbour already made: rows made later sit later in Qt's own focus chain.
        FocusIndex(next ? index + 1 : index - 1, !next, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void RecycledRowsPanel::keyPressEvent(QKeyEvent* event)
{
    // The panel has the focus itself when the focused row was dropped, so movement resumes from
    // that row's index, or else from the first made row.
    const std::size_t from = lastFocused_.value_or(first_ > 0 ? static_cast<std::size_t>(first_) : 0);
    // Arrows on the number pad carry KeypadModifier and must work too; combinations with Shift,
    // Ctrl or Alt are left to Qt.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Navigate(event->key(), from)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool RecycledRowsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (viewer_ && watched == viewer_->viewport() && event->type() == QEvent::Resize) {
        Queue();
    } else if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        // A focused row moves the focus along the list before its own class sees the key: a button
        // would take Up and Down as Tab.
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<std::size_t> row = FocusedRow();
        // Only a row that has the focus itself is steered this way. A control inside the row keeps
        // its arrow keys, as the row is then not the focus widget.
        if (row && Row(*row) == watched && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && Navigate(key->key(), *row)) {
            lastFocused_ = *row;
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (const std::optional<std::size_t> row = FocusedRow()) {
            lastFocused_ = *row;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool RecycledRowsPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // A second show without a hide between must not subscribe and connect again.
        if (!attached_) {
            Attach();
        }
        break;
    case QEvent::Hide:
        Detach();
        break;
    case QEvent::LayoutRequest:
        // A made row's measures changed.
        Layout();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void RecycledRowsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Measured again, not just placed: rows whose height depends on their width change with the
    // panel's width.
    Layout();
}

}
