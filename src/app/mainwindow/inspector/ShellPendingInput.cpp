// Typed but unapplied inspector values settled before the user leaves the inspector: the question
// and its three guards (buttons of the window, the keyboard focus moving out, a press on the canvas).
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/inspector/DraftBoundary.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/InspectorRows.h"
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

QCoro::Task<bool> TamselShell::ResolveInspectorDraft()
{
    return SettleInspectorInput("inspector-draft", "Применить введённые свойства?");
}

QCoro::Task<bool> TamselShell::SettleInspectorInput(std::string dialogId, std::string question)
{
    if (!InspectorInput().Pending()) {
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
        if (InspectorInput().Valid()) {
            answers.push_back({"apply", "Применить"});
        }
        answers.push_back({"discard", "Отменить ввод"});
        answers.push_back({"cancel", "Отмена"});
        const std::string answer = co_await Dialogs::Choice(
            context_, this, std::move(dialogId), "Введённые свойства", std::move(question), std::move(answers));
        if (alive.expired()) {
            co_return false;
        }
        if (answer == "apply") {
            InspectorInput().Apply();
            settled = true;
        } else if (answer == "discard") {
            InspectorInput().Discard();
            settled = true;
        }
    } catch (...) {
        if (alive.expired()) {
            co_return false;
        }
        Error(std::current_exception());
    }
    resolving_ = false;
    co_return settled;
}

void TamselShell::SetupDraftBoundary()
{
    context_.ActionGate = [this](const std::string& elementId) { return DraftButtonGate(elementId); };
    new DraftFocusInWatch(*this, [this](QWidget& widget) {
        if (!InspectorInput().Pending() || resolving_ || busy_ || documents_->Saving() || DraftBoundary::FocusStays(widget)) {
            return;
        }
        // After the focus change has completed, and after input and painting queued before it.
        styles_.Dispatcher().Post(UiPriority::Background, context_, this, [this] { ExceptionFence::Guard(context_, this, DraftFocusLeft()); });
    });
    RoutedInput::Add(context_, *this, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this](QEvent&, RoutedEvent& routed) {
            if (!InspectorInput().Pending() || routed.Target == nullptr
                || (routed.Target != canvas_ && !canvas_->isAncestorOf(routed.Target))) {
                return;
            }
            routed.Handled = true;
            ExceptionFence::Guard(context_, this, DraftCanvasPressed());
        });
}

QCoro::Task<bool> TamselShell::DraftButtonGate(std::string elementId)
{
    if (!InspectorInput().Pending() || !DraftBoundary::ButtonAsks(elementId)) {
        co_return true;
    }
    co_return co_await ResolveInspectorDraft();
}

QCoro::Task<> TamselShell::DraftFocusLeft()
{
    if (!InspectorInput().Pending() || resolving_ || busy_ || documents_->Saving() || !isActiveWindow()) {
        co_return;
    }
    const QPointer<TamselShell> alive(this);
    if (co_await ResolveInspectorDraft() || !alive) {
        co_return;
    }
    for (const InspectorRow& row : InspectorRows) {
        if (!row.Typed()) {
            continue;
        }
        UField* field = inspector_->Field(row.RowKey());
        if (field != nullptr && field->isEnabled() && field->isVisible()) {
            field->setFocus(Qt::OtherFocusReason);
            co_return;
        }
    }
}

QCoro::Task<> TamselShell::DraftCanvasPressed()
{
    const QPointer<TamselShell> alive(this);
    if (co_await ResolveInspectorDraft() && alive) {
        canvas_->setFocus(Qt::OtherFocusReason);
    }
}

}
