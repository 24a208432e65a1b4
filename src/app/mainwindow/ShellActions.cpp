// The wrappers user actions run through: the error line is cleared before and shows the failure
// after, asynchronous actions never overlap, typed inspector values are settled before a part acts,
// and large inputs that failed give memory back.
#include "mainwindow/TamselShell.h"

#include "appcore/host/faults/AppFaults.h"
#include "commands/CommandFailures.h"
#include "core/services/TamselError.h"
#include "localization/R.h"
#include "mainwindow/ReleaseThrottle.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/status/StatusLine.h"
#include "printentry/PrintSendStatus.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"

#include <malloc.h>

#include <chrono>

namespace Tamsel {
namespace {

bool HasCyrillicLetter(const std::string& text)
{
    const QString decoded = QString::fromStdString(text);
    return std::ranges::any_of(decoded, [](QChar c) { return c.unicode() >= 0x0410 && c.unicode() <= 0x044F; });
}

// What the error line shows, and whether the failure is one of large input rather than a fault.
struct ShownFailure {
    std::string Text;
    bool LargeInput = false;
};

ShownFailure Describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TamselError&) {
        return {R::Error(failure), true};
    } catch (const InvalidDataError& error) {
        // Only the kind itself: derived kinds carry texts of their own for R::Error.
        const bool exact = typeid(error) == typeid(InvalidDataError);
        return {exact && HasCyrillicLetter(error.what()) ? error.what() : R::Error(failure), exact};
    } catch (const InvalidOperationError& error) {
        return {HasCyrillicLetter(error.what()) ? error.what() : R::Error(failure), false};
    } catch (...) {
        return {R::Error(failure), false};
    }
}

}

void TamselShell::Run(const std::function<void()>& action)
{
    ShowErrorLine({});
    try {
        action();
    } catch (...) {
        Error(std::current_exception());
    }
}

QCoro::Task<> TamselShell::Execute(std::function<QCoro::Task<>()> action)
{
    if (busy_) {
        co_return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await ExecuteCommandAction(std::move(action));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired() && failure && !((quit_->Finished() || pictures_->StoppingPdf()) && IsCancellation(failure))) {
        Error(failure);
    }
}

QCoro::Task<> TamselShell::ExecuteCommandAction(std::function<QCoro::Task<>()> action)
{
    if (busy_) {
        // Dropped without a word: the dispatcher reports it as not run.
        throw CommandRefusedException();
    }
    busy_ = true;
    ShowErrorLine({});
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired()) {
        busy_ = false;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<bool> TamselShell::ResolveInspectorDraft()
{
    return inspector_->ResolveDraft();
}

void TamselShell::Error(const std::exception_ptr& failure)
{
    if (!failure) {
        return;
    }
    const ShownFailure shown = Describe(failure);
    ShowErrorLine(QString::fromStdString(shown.Text));
    if (shown.LargeInput) {
        ReleaseMemorySoon();
    } else {
        AppFaults::Remember(failure);
    }
}

void TamselShell::ReleaseMemorySoon()
{
    static ReleaseThrottle throttle;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    if (!throttle.Take(now.count())) {
        return;
    }
    // After pending input and drawing: one blocking pass that hands freed pages back.
    UiDispatcher::PostToApplication(UiPriority::Background, [] { malloc_trim(0); });
}

}

namespace Tamsel {

bool TamselShell::PrintingNow() const
{
    return PrintSendStatus::InProgress() > 0;
}

void TamselShell::ShowStatus(const QString& text)
{
    status_->Show(text);
}

void TamselShell::ShowErrorLine(const QString& text)
{
    status_->ShowErrorLine(text);
}

QString TamselShell::ErrorText() const
{
    return status_->ErrorText();
}

QWidget* TamselShell::WarnMark()
{
    return new DesignKit::TokenIcon(context_, "validation-warning", "WarnIcon", 16);
}

}
