// A vertical panel for long lists inside a scroll viewer: it makes controls only for the rows in and
// near the visible part of the viewer, keeps their measured heights by row key, and moves keyboard
// focus onto rows that are not made yet.
#pragma once

#include "toolkit/context/UiEvent.h"
#include "toolkit/rows/RowOffsets.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QAbstractScrollArea;

namespace Tamsel {

class DensityManager;
class UiContext;

// Works only while shown inside a scroll viewer (a QAbstractScrollArea whose viewport holds it):
// without one it makes no rows. Row controls are never reused for other rows; a row that comes
// back into range is made again by the factory, so what a row shows (its selection too) must come
// from the caller's model. UI thread only; the context, its style engine and the density manager
// must outlive the panel.
class RecycledRowsPanel final : public QWidget {
    Q_OBJECT

public:
    // Row index to a new control, which the panel takes over.
    using Factory = std::function<QWidget*(std::size_t index)>;
    // The keys of the rows made, after every change of the range (empty after Set).
    using RangeListener = std::function<void(const std::vector<std::string>& keys)>;

    // Rows above and below the visible ones that are made as well.
    static constexpr std::size_t Overscan = 2;

    // `fixedDensity`: the row height does not follow compact windows. Without a density manager
    // the height is the base one.
    RecycledRowsPanel(UiContext& context, double gap, double rowHeight, bool fixedDensity,
        DensityManager* density = nullptr, QWidget* parent = nullptr);
    ~RecycledRowsPanel() override;

    // Replaces the rows. Keys given twice fail with InvalidDataError "Повторные строки интерфейса"
    // before anything changes. Measured heights of keys that remain are kept.
    void Set(std::vector<std::string> keys, Factory factory, RangeListener listener = nullptr);
    // Focuses the row with the key, scrolled into view and made if needed; an unknown key is ignored.
    void FocusKey(const std::string& key);
    // Scrolls the viewer the least that shows the whole row.
    void Reveal(std::size_t index);
    // Inside the panel, the viewer's viewport and the window: where a dragged row may be dropped.
    bool ContainsVisiblePoint(QPointF point) const;

    // The rows under the viewport with their overscan, as (first, end); (0, 0) when nothing shows.
    std::pair<std::ptrdiff_t, std::ptrdiff_t> Range() const;
    // Drops the rows that left the range and makes those that came into it.
    void Update();

    const std::vector<std::string>& Keys() const noexcept { return keys_; }
    // (-1, -1) before the first update and after every Set.
    std::pair<std::ptrdiff_t, std::ptrdiff_t> CreatedRange() const noexcept { return {first_, end_}; }
    std::size_t CreatedCount() const noexcept { return rows_.size(); }
    // The control made for the row, or none while it is not made.
    QWidget* Row(std::size_t index) const;
    const RowOffsets& Offsets() const noexcept { return offsets_; }
    // The height of rows not measured yet.
    double RowHeight() const noexcept { return rowHeight_; }
    std::optional<double> MeasuredHeight(const std::string& key) const;
    // The row itself and its input descendants that can take focus by Tab, are shown and enabled.
    static std::vector<QWidget*> FocusTargets(QWidget& row);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab past the edge of a made row onto its neighbour, made first when it is not.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct FocusRequest {
        std::size_t Index;
        // Its last focus target, else its first.
        bool FromEnd;
        Qt::FocusReason Reason;
    };

    void Attach();
    void Detach();
    void Queue();
    void Index();
    // Measures the made rows at the panel's width, then places them; any new height re-indexes.
    void Layout();
    bool MeasureRows();
    void Arrange();
    void Metrics(const std::vector<std::string>& ids);
    void Density(QWidget* window, bool compact);
    double HeightOf(std::size_t index) const;
    // Gives the focus to the panel first when the row holds it; the next row.
    std::map<std::size_t, QPointer<QWidget>>::iterator DropRow(std::map<std::size_t, QPointer<QWidget>>::iterator row);
    bool HoldsFocus(const QWidget& row) const;
    // The row index holding the focus, or none.
    std::optional<std::size_t> FocusedRow() const;
    // Scrolls the row into view and focuses it at the next pass that has it made.
    void FocusIndex(std::size_t index, bool fromEnd, Qt::FocusReason reason);
    // Up, Down, PageUp, PageDown, Home and End from the row at `from`; false for other keys.
    bool Navigate(int key, std::size_t from);
    double ViewportHeight() const;
    // The viewer's top edge in the panel's coordinates.
    std::optional<double> ViewTop() const;

    UiContext& context_;
    DensityManager* const density_;
    const bool fixedDensity_;
    const double gap_;
    const double baseRowHeight_;
    double rowHeight_;
    bool queued_ = false;
    bool updating_ = false;
    bool attached_ = false;
    std::ptrdiff_t first_ = -1;
    std::ptrdiff_t end_ = -1;
    std::map<std::size_t, QPointer<QWidget>> rows_;
    std::unordered_map<std::string, double> heights_;
    std::vector<std::string> keys_;
    // Views into keys_, which only Set replaces.
    std::unordered_set<std::string_view> keySet_;
    RowOffsets offsets_;
    Factory factory_;
    RangeListener listener_;
    QPointer<QAbstractScrollArea> viewer_;
    QPointer<QWidget> window_;
    std::uint64_t setGeneration_ = 0;
    std::optional<FocusRequest> focusRequest_;
    // The row the focus was last in, for keys pressed on the panel after that row left the range.
    std::optional<std::size_t> lastFocused_;
    UiEvent<QWidget*, bool>::Token densityToken_ = 0;
    UiEvent<std::vector<std::string>>::Token metricsToken_ = 0;
    // Owns the connections to the viewer's bars, ended at every detach.
    std::unique_ptr<QObject> viewerConnections_;
};

}
