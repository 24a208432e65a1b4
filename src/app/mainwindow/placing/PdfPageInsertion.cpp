// One page of a PDF put on the label as a picture: the first page looked at for the count, a page
// chosen when there are several, the page drawn at 2048 px and inserted when the file is still the
// one looked at. Each PDF step runs on a worker with a busy line that shows only after 350 ms, and a
// quit stops the step under way.
#include "mainwindow/placing/PictureInsertion.h"

#include "appcore/pdf/PdfPages.h"
#include "canvas/PaperCanvas.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/status/StatusLine.h"
#include "pictures/PdfPageSelection.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/buttons/BusySpinner.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/context/UiPause.h"

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <filesystem>

namespace Tamsel {

namespace {

constexpr auto PdfWaitDelay = std::chrono::milliseconds(350);
constexpr std::int32_t PdfInsertLongest = 2048;
constexpr std::int64_t PdfInsertLimitBytes = 16 * 1024 * 1024;
constexpr auto PdfQuitStep = std::chrono::milliseconds(25);
constexpr int PdfQuitSteps = 80;
constexpr const char* PdfChangedText = "PDF изменился во время выбора страницы";

// The file's SHA-256, or none when it has grown past the limit.
std::optional<std::string> PdfFileHash(const Paths::Selection& file)
{
    file.Revalidate(false);
    bool tooLarge = false;
    const Paths::ErrorFactory refuse = [&tooLarge] {
        tooLarge = true;
        return std::make_exception_ptr(InvalidDataError("Файл слишком большой"));
    };
    try {
        const std::optional<std::vector<unsigned char>> bytes
            = Paths::ReadBounded(file.Path(), PdfInsertLimitBytes, refuse, refuse, {}, false);
        return Orvane::Core::ValueRules::Hash(*bytes);
    } catch (const InvalidDataError&) {
        if (tooLarge) {
            return std::nullopt;
        }
        throw;
    }
}

}

template <typename Result>
QCoro::Task<Result> PictureInsertion::WithPdfWait(
    std::function<Result(std::stop_token)> step, std::shared_ptr<std::stop_source> stop)
{
    const std::weak_ptr<const bool> alive = alive_;
    UiTimer shown = UiDispatcher::Application().After(PdfWaitDelay, UiPriority::Normal, services_.Context(), &services_.Window(), [this] {
        ShowPdfWait(true);
    });
    std::exception_ptr failure;
    std::optional<Result> result;
    try {
        // The worker's own stop (the program ending) and the insertion's both end the step. Named,
        // not temporaries of the awaited expression: g++ 12 destroys those twice in a coroutine.
        auto work = [step = std::move(step), stop](std::stop_token worker) {
            const std::stop_callback ending(worker, [stop] { stop->request_stop(); });
            return step(stop->get_token());
        };
        QFuture<Result> running = OnWorker(std::move(work));
        result = co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        throw CancelledError();
    }
    shown.Cancel();
    ShowPdfWait(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return std::move(*result);
}

void PictureInsertion::ShowPdfWait(bool shown)
{
    if (shown && !pdfWait_) {
        pdfWait_ = BusySpinner::Line(services_.Context(), "editor.status.pdf-wait", QStringLiteral("Подготовка страницы PDF"));
    }
    if (pdfWait_) {
        statusLine_.ShowBusyLine(*pdfWait_, shown);
    }
}

QCoro::Task<> PictureInsertion::InsertPdfPage(const Paths::Selection& file, std::string name, std::string context,
    std::optional<Orvane::Core::MmPoint> point)
{
    const std::optional<std::string> hash = PdfFileHash(file);
    if (!hash) {
        throw InvalidDataError("Файл слишком большой");
    }
    const auto stop = std::make_shared<std::stop_source>();
    pdfStop_ = stop;
    const std::weak_ptr<const bool> alive = alive_;
    // Released however the insertion ends, and only when no newer one has taken the place.
    const auto release = [this, alive, stop] {
        if (!alive.expired() && pdfStop_ == stop) {
            pdfStop_.reset();
        }
    };
    try {
        std::function<MacPdfPages::PageInfo(std::stop_token)> inspect = [file](std::stop_token token) {
            return PdfPages::Inspect(file, 1, std::move(token));
        };
        const MacPdfPages::PageInfo first = co_await WithPdfWait(std::move(inspect), stop);
        StageEditor& author = services_.Author();
        if (author.Context() != context) {
            release();
            co_return;
        }
        std::int32_t page = 1;
        if (first.Count > 1) {
            std::stop_token choosing = stop->get_token();
            const std::optional<std::int32_t> chosen
                = co_await PdfPageSelection::Show(services_.Context(), &services_.Window(), file, first.Count, std::move(choosing));
            if (alive.expired()) {
                co_return;
            }
            if (!chosen || author.Context() != context) {
                release();
                co_return;
            }
            page = *chosen;
        }
        std::function<MacPdfPages::PageImage(std::stop_token)> render = [file, page](std::stop_token token) {
            return PdfPages::Render(file, page, PdfInsertLongest, std::move(token));
        };
        const MacPdfPages::PageImage picture = co_await WithPdfWait(std::move(render), stop);
        release();
        if (author.Context() != context) {
            co_return;
        }
        if (PdfFileHash(file) != hash) {
            throw InvalidDataError(PdfChangedText);
        }
        author.ImportBytes(*picture.Png, "image/png", name + " · " + std::to_string(page), false, point);
        services_.Canvas().setFocus(Qt::OtherFocusReason);
    } catch (...) {
        release();
        throw;
    }
}

QCoro::Task<> PictureInsertion::StopPdfForQuit()
{
    if (!services_.Busy() || !pdfStop_) {
        co_return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    pdfStopping_ = true;
    pdfStop_->request_stop();
    for (int step = 0; step < PdfQuitSteps && !alive.expired() && services_.Busy(); ++step) {
        co_await UiPause(PdfQuitStep);
    }
    if (!alive.expired()) {
        pdfStopping_ = false;
    }
}

}
