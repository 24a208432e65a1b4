// Typed but unapplied inspector values settled before the user leaves the inspector: the question
// and its three guards (buttons of the window, the keyboard focus moving out, a press on the canvas).
#include "mainwindow/inspector/PropertyInspector.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/inspector/DraftBoundary.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/InspectorRows.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"

#include <QApplication>
#include <QFocusEvent>

#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

// Focus arriving on a widget of the window. A menu opening or closing, and the window becoming
// active again, move no focus of the user's own: the focus was already where it lands.
class DraftFocusInWatch final : public QObject {
public:
    DraftFocusInWatch(QWidget& window, std::function<void(QWidget&)> arrived)
        : QObject(&window), window_(window), arrived_(std::move(arrived))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) {
            return false;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* widget = static_cast<QWidget*>(watched);
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && widget->window() == &window_) {
            arrived_(*widget);
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void(QWidget&)> arrived_;
};

}

QCoro::Task<bool> PropertyInspector::ResolveDraft()
{
    return Settle("inspector-draft", "Применить введённые свойства?");
}

QCoro::Task<bool> PropertyInspector::Settle(std::string dialogId, std::string question)
{
    if (!Input().Pending()) {
        co_return true;
    }
    // The question is open already: a second one would answer for the same input.
    if (resolving_) {
        co_return false;
    }
    resolving_ = true;
    bool settled = false;
    // The question may outlive the window (it closes with its owner): nothing of it is touched then.
    const std::weak_ptr<const bool> alive = alive_;
    try {
        // Built apart: g++ 12 fails on a braced list written into a call inside a coroutine.
        std::vector<DialogAnswer> answers;
        if (Input().Valid()) {
            answers.push_back({"apply", "Применить"});
        }
        answers.push_back({"discard", "Отменить ввод"});
        answers.push_back({"cancel", "Отмена"});
        const std::string answer = co_await Dialogs::Choice(services_.Context(), &services_.Window(), std::move(dialogId),
            "Введённые свойства", std::move(question), std::move(answers));
        if (alive.expired()) {
            co_return false;
        }
        if (answer == "apply") {
            Input().Apply();
            settled = true;
        } else if (answer == "discard") {
            Input().Discard();
            settled = true;
        }
    } catch (...) {
        if (alive.expired()) {
            co_return false;
        }
        services_.Error(std::current_exception());
    }
    resolving_ = false;
    co_return settled;
}

void PropertyInspector::SetupDraftBoundary()
{
    UiContext& context = services_.Context();
    QWidget& window = services_.Window();
    context.ActionGate = [this](const std::string& elementId) { return DraftButtonGate(elementId); };
    new DraftFocusInWatch(window, [this](QWidget& widget) {
        if (!Input().Pending() || resolving_ || services_.Busy() || shell_.Saving() || DraftBoundary::FocusStays(widget)) {
            return;
        }
        // After the focus change has completed, and after input and painting queued before it.
        UiDispatcher::Application().Post(UiPriority::Background, services_.Context(), &services_.Window(),
            [this] { ExceptionFence::Guard(services_.Context(), &services_.Window(), DraftFocusLeft()); });
    });
    RoutedInput::Add(context, window, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this](QEvent&, RoutedEvent& routed) {
            PaperCanvas& canvas = services_.Canvas();
            if (!Input().Pending() || routed.Target == nullptr
                || (routed.Target != &canvas && !canvas.isAncestorOf(routed.Target))) {
                return;
            }
            routed.Handled = true;
            ExceptionFence::Guard(services_.Context(), &services_.Window(), DraftCanvasPressed());
        });
}

QCoro::Task<bool> PropertyInspector::DraftButtonGate(std::string elementId)
{
    if (!Input().Pending() || !DraftBoundary::ButtonAsks(elementId)) {
        co_return true;
    }
    co_return co_await ResolveDraft();
}

QCoro::Task<> PropertyInspector::DraftFocusLeft()
{
    if (!Input().Pending() || resolving_ || services_.Busy() || shell_.Saving() || !services_.Window().isActiveWindow()) {
        co_return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    if (co_await ResolveDraft() || alive.expired()) {
        co_return;
    }
    for (const InspectorRow& row : InspectorRows) {
        if (!row.Typed()) {
            continue;
        }
        UField* field = draft_->Field(row.RowKey());
        if (field != nullptr && field->isEnabled() && field->isVisible()) {
            field->setFocus(Qt::OtherFocusReason);
            co_return;
        }
    }
}

QCoro::Task<> PropertyInspector::DraftCanvasPressed()
{
    const std::weak_ptr<const bool> alive = alive_;
    if (co_await ResolveDraft() && !alive.expired()) {
        services_.Canvas().setFocus(Qt::OtherFocusReason);
    }
}

}
