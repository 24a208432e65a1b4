// The progress window of an output: made, shown over its owner, counting pages, closed at the end.
#include "mainwindow/output/OutputProgress.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <memory>
#include <utility>

namespace Tamsel {

OutputProgress::OutputProgress(UiContext& context, QWidget* owner, const std::string& title, std::int32_t total)
    : OutputProgress(context, owner, title, total,
          Wording {.Id = "output-progress",
              .First = QStringLiteral("Подготовка страниц"),
              .Count = [](std::int32_t done, std::int32_t all) {
                  return QStringLiteral("Подготовлено страниц: %1 из %2").arg(done).arg(all);
              }})
{
}

OutputProgress::OutputProgress(UiContext& context, QWidget* owner, const std::string& title, std::int32_t total, Wording wording)
    : total_(total)
    , wording_(std::move(wording))
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, wording_.Id, title, 460, 220);
    UZiver* status = context.Ziver(wording_.Id + ".ziver", wording_.First, "secondary", std::nullopt, "caption");
    Dialogs::Progress(context, owner, *window, wording_.Id, title, status,
        [stop = stop_]() mutable { stop.request_stop(); });
    // Escape or the title bar's close button close the window: that asks for the stop too.
    QObject::connect(window.get(), &QDialog::finished, window.get(), [stop = stop_](int) mutable { stop.request_stop(); });
    window_ = window.get();
    status_ = status;
    owner = AdditionalWindows::Topmost(context, owner);
    shown_ = AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

OutputProgress::~OutputProgress()
{
    if (window_) {
        window_->close();
    }
}

OutputProgress::Report OutputProgress::Reporter() const
{
    return [status = status_, total = total_, count = wording_.Count](std::int32_t done) {
        if (status) {
            status->SetText(count(done, total));
        }
    };
}

QCoro::Task<> OutputProgress::Opened()
{
    // The window shows at once or not at all: a finished showing is a failed one.
    if (shown_.isReady()) {
        co_await std::move(shown_);
    }
}

QString OutputProgress::CancelledText(const CancelText& cancelText)
{
    return QString::fromStdString(cancelText ? cancelText() : std::string(CancelledStatus));
}

}
