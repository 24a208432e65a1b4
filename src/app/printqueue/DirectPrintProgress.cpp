// The window side of a direct print run.
#include "printqueue/DirectPrintProgress.h"

#include "appcore/direct/DirectPrintSending.h"
#include "appcore/direct/DirectPrintWatch.h"
#include "appcore/printing/PrintJournal.h"
#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/route/CatalogPrinters.h"
#include "printqueue/DirectPrintDialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace Tamsel {

namespace {

// Shows the dialog over its owner, waits for it to close and deletes it.
void ShowAndWait(DirectPrintMessage* dialog)
{
    const std::unique_ptr<DirectPrintMessage> owned(dialog);
    owned->exec();
}

// Asks every watch to end when the program quits, so that none posts to a closing application.
std::stop_source& WatchesStop()
{
    static std::stop_source stop;
    static const auto connection =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { stop.request_stop(); });
    (void)connection;
    return stop;
}

}

void DirectPrintProgress::OnUiThread(const std::function<void()>& work)
{
    if (QThread::currentThread() == qApp->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
}

DirectPrintProgress::Result DirectPrintProgress::Run(QWidget* owner, const ZiverPrinterRoute& route,
    Commands commands, const DirectPrintScenes::SceneOf& scene, bool identical)
{
    commands.Label = DirectPrintScenes::Label(route, scene, &DirectPrintProgress::OnUiThread);
    commands.Batch = identical ? DirectPrintScenes::Batch(route, scene, &DirectPrintProgress::OnUiThread)
                               : decltype(commands.Batch) {};
    return RunCommands(owner, route, std::move(commands));
}

DirectPrintProgress::Result DirectPrintProgress::RunCommands(
    QWidget* owner, const ZiverPrinterRoute& route, Commands commands)
{
    // The run's own stop: the caller's token or the progress dialog's stop button.
    std::stop_source stop;
    const std::stop_callback linked(commands.Stop, [&stop] { stop.request_stop(); });

    QPointer<DirectPrintProgressDialog> dialog;
    std::unique_ptr<DirectPrintProgressDialog> ownedDialog;
    if (!commands.Quiet) {
        ownedDialog = std::make_unique<DirectPrintProgressDialog>(owner, commands.Total, [&stop] { stop.request_stop(); });
        dialog = ownedDialog.get();
        ownedDialog->show();
    }

    DirectPrintRequest request {.Route = route};
    request.Commands.Total = commands.Total;
    request.Commands.Label = std::move(commands.Label);
    request.Commands.Batch = std::move(commands.Batch);
    request.Commands.Stop = stop.get_token();
    request.Commands.JobPrefix = commands.JobPrefix;
    request.Commands.Offset = commands.Offset;
    request.Commands.Status = [status = commands.Status, dialog](std::int64_t first, std::int64_t last) {
        if (status) {
            status(first, last);
        }
        QMetaObject::invokeMethod(qApp, [dialog, first, last] {
            if (dialog) {
                dialog->ShowBatch(first, last);
            }
        }, Qt::QueuedConnection);
    };
    request.Progress = [progress = commands.Progress, dialog](std::int32_t shown) {
        if (progress) {
            progress(shown);
        }
        QMetaObject::invokeMethod(qApp, [dialog, shown] {
            if (dialog) {
                dialog->ShowHanded(shown);
            }
        }, Qt::QueuedConnection);
    };
    request.Tally = commands.Tally;
    request.Transport = ZiverPrinterTransports::Create();
    request.Journal = PrintJournal::OfProfile();
    request.Catalog = std::make_shared<CatalogPrinters>();
    const auto transport = request.Transport;
    const auto catalog = request.Catalog;

    // The window stays live while the worker sends: it builds the scenes the worker asks for.
    std::optional<DirectPrintSent> sent;
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            sent = DirectPrintSending::Send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    ownedDialog.reset();
    if (failure) {
        std::rethrow_exception(failure);
    }

    if (sent->Lost && !commands.Quiet) {
        Lost(owner, sent->NothingLeft);
    }
    if (sent->Watch) {
        Watch(owner, route, transport, catalog, *sent->Watch);
    }
    if (sent->Result.Problem && !commands.Quiet) {
        ShowAndWait(DirectPrintMessage::Stopped(owner, sent->Result.Handed, commands.Total, *sent->Result.Problem));
    }
    return sent->Result;
}

void DirectPrintProgress::Watch(QWidget* owner, const ZiverPrinterRoute& route,
    std::shared_ptr<SpoolerRawTransport> transport, std::shared_ptr<const PrinterCatalogView> catalog,
    std::chrono::system_clock::duration duration)
{
    const std::stop_token stop = WatchesStop().get_token();
    std::thread([owner = QPointer<QWidget>(owner), route, transport = std::move(transport),
                    catalog = std::move(catalog), duration, stop] {
        const auto sleep = [stop](std::chrono::system_clock::duration pause) {
            std::mutex lock;
            std::condition_variable_any never;
            std::unique_lock guard(lock);
            never.wait_for(guard, stop, pause, [] { return false; });
        };
        std::optional<bool> nothingLeft;
        try {
            nothingLeft = DirectPrintWatch::Run(route, *catalog, *transport, duration, stop, sleep);
        } catch (const std::exception&) {
            // The watch reports a lost printer only, never its own failures.
        }
        if (!nothingLeft || stop.stop_requested()) {
            return;
        }
        QMetaObject::invokeMethod(qApp, [owner, answer = *nothingLeft] {
            if (owner && owner->isVisible()) {
                Lost(owner, answer);
            }
        }, Qt::QueuedConnection);
    }).detach();
}

void DirectPrintProgress::Lost(QWidget* owner, bool nothingLeft)
{
    ShowAndWait(DirectPrintMessage::Lost(owner, nothingLeft));
}

}
