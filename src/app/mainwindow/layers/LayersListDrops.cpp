// What a row drag asks of the list: the selection prepared for the drag, the row a drop lands on,
// the restacking, and the one drag being tracked.
#include "mainwindow/layers/LayersList.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "editor/EditorEngine.h"
#include "mainwindow/layers/LayerRowDrag.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QRectF>

namespace Tamsel {

bool LayersList::PrepareLayerDrag(const std::string& elementId)
{
    bool allowed = false;
    Run([this, &elementId, &allowed] {
        if (applyFields_) {
            applyFields_();
        }
        engine_.Choose(elementId, false, true);
        bool holdsElement = false;
        for (const Orvane::Core::Json& element : engine_.Selection()) {
            if (Orvane::Core::AuthoringValues::Flag(element, "locked", false)) {
                return;
            }
            holdsElement = holdsElement || element.value("id", std::string()) == elementId;
        }
        allowed = holdsElement;
    });
    return allowed;
}

std::optional<LayersList::DropTarget> LayersList::DropAt(QPointF point)
{
    if (!panel_ || !panel_->ContainsVisiblePoint(point)) {
        return std::nullopt;
    }
    // Only made rows can lie under a visible point.
    const auto [first, end] = panel_->CreatedRange();
    for (std::ptrdiff_t index = std::max<std::ptrdiff_t>(first, 0); index < end; ++index) {
        const auto at = static_cast<std::size_t>(index);
        const QWidget* row = panel_->Row(at);
        // Edges included: the boundary between two rows belongs to the upper one.
        const QRectF bounds(row ? QRectF(row->geometry()) : QRectF());
        if (!row || at >= rows_.size() || !bounds.contains(point)) {
            continue;
        }
        const bool front = at == 0 && point.y() < bounds.center().y();
        const std::string& id = rows_[at].ElementId;
        return DropTarget {.Index = at, .ElementId = id, .Front = front, .Moves = front || !SelectedIds().contains(id)};
    }
    return std::nullopt;
}

void LayersList::Drop(const std::string& draggedId, const DropTarget& target)
{
    Run([this, draggedId, target] {
        if (target.Front) {
            engine_.Stack(true);
        } else if (target.Moves) {
            // Before the target in document order is directly below its row.
            engine_.Reorder(draggedId, target.ElementId);
        }
    });
}

RecycledRowsPanel* LayersList::Panel() const
{
    return panel_;
}

void LayersList::CancelDrag()
{
    if (pendingDrag_) {
        pendingDrag_->Cancel();
    }
}

const LayerRowDrag* LayersList::PendingDrag() const
{
    return pendingDrag_;
}

void LayersList::Track(LayerRowDrag& drag)
{
    pendingDrag_ = &drag;
}

void LayersList::Untrack(const LayerRowDrag& drag)
{
    if (pendingDrag_ == &drag) {
        pendingDrag_ = nullptr;
    }
}

}
