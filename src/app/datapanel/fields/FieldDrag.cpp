// The field drag's press, movement, release, capture loss and Escape, and the drop target under
// the pointer.
#include "datapanel/fields/FieldDrag.h"

#include "appcore/fields/DropPayload.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/input/RoutedInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <utility>

namespace Tamsel {

namespace {

// The cast is unchecked, so pass only mouse events: the press, move and release handlers below do.
QPointF DragGlobal(const QEvent& event) { return static_cast<const QMouseEvent&>(event).globalPosition(); }

}

FieldDrag::FieldDrag(ShellServices& services, Hooks hooks) : services_(services), hooks_(std::move(hooks))
{
    // The rows never take the focus (it would end typing on the label), so Escape is heard for
    // the whole window.
    escapeToken_ = RoutedInput::Add(services.Context(), services.Window(), RoutedKind::KeyDown, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) {
            // Source is tested too, since the row may have been deleted during the drag. With no
            // drag the key is left unhandled and goes on to whatever else listens for Escape.
            if (state_ && state_->Source && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape) {
                End(*state_->Source);
                routed.Handled = true;
            }
        });
}

// The window outlives the drag and the handler holds this, so it has to be taken off. The row
// handlers aren't removed, which is why the drag must outlive its rows.
FieldDrag::~FieldDrag() { RoutedInput::Remove(escapeToken_); }

// Each row's press handler keeps its own payload and value; the move and release handlers need
// only the row, as the pressed field is in state_ by then.
void FieldDrag::Attach(QWidget& row, std::string payload, std::string value)
{
    UiContext& context = services_.Context();
    RoutedInput::Add(context, row, RoutedKind::PointerPressed, RoutedPhase::Bubble,
        [this, &row, payload = std::move(payload), value = std::move(value)](QEvent& event, RoutedEvent& routed) {
            if (static_cast<const QMouseEvent&>(event).button() != Qt::LeftButton) {
                return;
            }
            Pressed(row, payload, value, DragGlobal(event));
            routed.Handled = true;
        });
    RoutedInput::Add(context, row, RoutedKind::PointerMoved, RoutedPhase::Bubble,
        [this, &row](QEvent& event, RoutedEvent&) { Moved(row, DragGlobal(event)); });
    RoutedInput::Add(context, row, RoutedKind::PointerReleased, RoutedPhase::Bubble,
        [this, &row](QEvent& event, RoutedEvent& routed) {
            // A release without a press on this row is left unhandled. The test is also what
            // allows Released to read state_ without checking it.
            if (From(row)) {
                routed.Handled = true;
                Released(row, DragGlobal(event));
            }
        });
}

bool FieldDrag::MarkingCodes() const
{
    return state_ && DropPayload::Read(state_->Payload).Kind == DropPayload::Kinds::MarkingCodes;
}

void FieldDrag::Pressed(QWidget& row, const std::string& payload, const std::string& value, QPointF global)
{
    // Ending the other row's drag gives that row its cursor back before its state is overwritten.
    if (state_ && state_->Source && state_->Source != &row) {
        End(*state_->Source);
    }
    // The press is kept in window coordinates, the same ones Moved measures in.
    state_ = State {.Payload = payload, .Value = value, .Source = &row, .Started = false,
        .Press = services_.Window().mapFromGlobal(global.toPoint())};
    // Runs when the capture is lost. The row is guarded because it may be gone by then, and in
    // that case there is no cursor to restore, only the state to forget.
    PointerCapture::Capture(services_.Context(), row, [this, guarded = QPointer<QWidget>(&row)] {
        if (guarded) {
            End(*guarded);
        } else {
            state_.reset();
        }
    });
}

void FieldDrag::Moved(QWidget& row, QPointF global)
{
    if (!From(row)) {
        return;
    }
    if (!state_->Started) {
        const QPoint moved = services_.Window().mapFromGlobal(global.toPoint()) - state_->Press;
        // 3 right and 1 down make 4 and are still a click; 3 right and 2 down make 5 and start the
        // drag. Once started it stays so, even if the pointer comes back to where it was pressed.
        if (std::abs(moved.x()) + std::abs(moved.y()) < StartDistance) {
            return;
        }
        state_->Started = true;
    }
    PaperCanvas& canvas = services_.Canvas();
    // The typed text is asked before the canvas, so it wins where the two overlap, and the canvas
    // mark is cleared to leave a single one. Whoever gives InlineDropIndex must also give
    // SetInlineInsertion and InsertInline, which are called here and in Released without a check.
    if (const std::optional<int> index = InlineIndex(global)) {
        hooks_.SetInlineInsertion(index);
        row.setCursor(Qt::DragCopyCursor);
        canvas.DropTargetId.reset();
        Redraw();
        return;
    }
    if (hooks_.SetInlineInsertion) {
        hooks_.SetInlineInsertion(std::nullopt);
    }
    const Target target = DropTarget(global);
    if (target.OnLabel) {
        row.setCursor(Qt::DragCopyCursor);
        // Without an element under the pointer the mark falls on the label itself, through the
        // PaperTarget name.
        canvas.DropTargetId = target.Element.value_or(PaperTarget);
    } else {
        row.setCursor(Qt::ForbiddenCursor);
        canvas.DropTargetId.reset();
    }
    Redraw();
}

void FieldDrag::Released(QWidget& row, QPointF global)
{
    // A copy, because End clears state_ while the hooks below still need the payload and value.
    const State ended = *state_;
    // Index and target are worked out before End: InlineIndex reads the payload from state_ to
    // keep marking codes out of typed text, and with the state gone they would pass as ordinary
    // fields.
    const std::optional<int> index = ended.Started ? InlineIndex(global) : std::nullopt;
    const Target target = ended.Started && !index ? DropTarget(global) : Target {};
    // Comes before the capture is released and before the hooks run, so that neither finds a drag
    // still pending. Should the release report a lost capture, End merely clears the marks a
    // second time.
    End(row);
    // Another widget may hold the capture by now, and it must keep it.
    if (PointerCapture::Captured() == &row) {
        PointerCapture::Release();
    }
    if (!ended.Started) {
        if (hooks_.Click) {
            hooks_.Click(ended.Payload);
        }
    } else if (index) {
        services_.Run([&] { hooks_.InsertInline(ended.Payload, ended.Value, *index); });
    } else if (target.OnLabel) {
        services_.Run([&] { hooks_.DropField(ended.Payload, ended.Value, target.Element, target.Point); });
    }
}

// May be called again, or for a row that isn't dragged: another row's state is kept, but the
// cursor and the marks are reset either way.
void FieldDrag::End(QWidget& row)
{
    if (From(row)) {
        state_.reset();
    }
    row.setCursor(Qt::PointingHandCursor);
    services_.Canvas().DropTargetId.reset();
    if (hooks_.SetInlineInsertion) {
        hooks_.SetInlineInsertion(std::nullopt);
    }
    Redraw();
}

std::optional<int> FieldDrag::InlineIndex(QPointF global) const
{
    if (MarkingCodes() || !hooks_.InlineDropIndex) {
        return std::nullopt;
    }
    return hooks_.InlineDropIndex(global.toPoint());
}

// Narrows the point step by step: a document, the visible part of the canvas, the sheet, then the
// element. Failing one of the first three gives a default Target, which is off the label.
FieldDrag::Target FieldDrag::DropTarget(QPointF global) const
{
    StageEditor& author = services_.Author();
    const auto* session = author.Document().get();
    const auto document = session ? session->CurrentShared() : nullptr;
    if (!document) {
        return {};
    }
    const PaperCanvas& canvas = services_.Canvas();
    const QPointF point = canvas.mapFromGlobal(global);
    const QPointF inView = point - canvas.ViewportOrigin();
    const QSizeF view = canvas.ViewportSize();
    if (inView.x() < 0 || inView.y() < 0 || inView.x() > view.width() || inView.y() > view.height()) {
        return {};
    }
    const PaperCanvas::MmPoint mm = canvas.ToMM(point);
    const Orvane::Core::Json& label = document->at("ziver");
    const double width = Orvane::Core::ValueRules::N(label, "widthMM");
    const double height = Orvane::Core::ValueRules::N(label, "heightMM");
    // The edges count as label: on a 58 x 40 mm sheet the point (58, 40) is on it and (58.1, 40)
    // is not. Written as a negated "inside", the test also turns away a coordinate that is not a
    // number.
    if (!(mm.x >= 0 && mm.x <= width && mm.y >= 0 && mm.y <= height)) {
        return {};
    }
    const PaperCanvas::ElementRef hit = canvas.HitElementAt(point);
    std::optional<std::string> element;
    // The label's fill is the label itself: over it alone the pointer is over empty paper.
    if (hit && hit->contains("id") && (*hit)["id"].is_string() && hit->value("kind", std::string()) != "ziverFill") {
        element = (*hit)["id"].get<std::string>();
    }
    return {.OnLabel = true, .Element = std::move(element), .Point = {mm.x, mm.y}};
}

void FieldDrag::Redraw() { services_.Canvas().update(); }

}
