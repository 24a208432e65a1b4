// The progress window of a long output, "output-progress": the pages made ready of the total, and
// "Отмена", which asks the work to stop.
#pragma once

#include "rendering/pdf/CancelledError.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace Tamsel {

class DialogWindow;
class UiContext;
class UZiver;

// UI thread only; the context and the owner outlive the run.
class OutputProgress {
public:
    // Told the number of pages done.
    using Report = std::function<void(std::int32_t pagesDone)>;
    template <class Result>
    using Work = std::function<QCoro::Task<Result>(Report report, std::stop_token cancellation)>;
    // The status text after a cancellation.
    using CancelText = std::function<std::string()>;
    // Shows a line in the main window's status line.
    using Status = std::function<void(const QString& text)>;

    static constexpr std::string_view CancelledStatus = "Вывод отменён; файл не записан";

    // What the window is called and says: its id, the first text, and the text of a count done.
    struct Wording {
        std::string Id;
        QString First;
        std::function<QString(std::int32_t done, std::int32_t total)> Count;
    };

    // Runs the work under the window shown over the owner without waiting for it: each report sets
    // "Подготовлено страниц: N из T". "Отмена" or closing the window only asks for the stop; the
    // work checks the token and ends with CancelledError, which sets the status line to the
    // caller's text (CancelledStatus without one) and gives none. Other failures pass. The window
    // closes in every case.
    template <class Result>
    static QCoro::Task<std::optional<Result>> WithOutputProgress(UiContext& context, QWidget* owner,
        std::string title, std::int32_t total, Work<Result> work, CancelText cancelText, Status status);

    // "output-progress", counting pages.
    OutputProgress(UiContext& context, QWidget* owner, const std::string& title, std::int32_t total);
    OutputProgress(UiContext& context, QWidget* owner, const std::string& title, std::int32_t total, Wording wording);
    ~OutputProgress();
    OutputProgress(const OutputProgress&) = delete;
    OutputProgress& operator=(const OutputProgress&) = delete;

    Report Reporter() const;
    std::stop_token Cancellation() const { return stop_.get_token(); }
    // Fails as the window's opening failed (another modal window over the owner); else completes at once.
    QCoro::Task<> Opened();

private:
    static QString CancelledText(const CancelText& cancelText);

    std::stop_source stop_;
    std::int32_t total_ = 0;
    Wording wording_;
    QPointer<DialogWindow> window_;
    QPointer<UZiver> status_;
    // Completes when the window closed; left running when the run ends first.
    QCoro::Task<std::optional<std::string>> shown_;
};

template <class Result>
QCoro::Task<std::optional<Result>> OutputProgress::WithOutputProgress(UiContext& context, QWidget* owner,
    std::string title, std::int32_t total, Work<Result> work, CancelText cancelText, Status status)
{
    OutputProgress progress(context, owner, title, total);
    co_await progress.Opened();
    std::optional<Result> result;
    try {
        // Stored first: g++ 12 mishandles awaiting the call of a std::function directly.
        QCoro::Task<Result> running = work(progress.Reporter(), progress.Cancellation());
        result = co_await std::move(running);
    } catch (const CancelledError&) {
        status(CancelledText(cancelText));
    }
    co_return result;
}

}
