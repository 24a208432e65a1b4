/*
 * Feeds thumbnail loads through a queue with a fixed number of slots. InView queues a page, Pump
 * moves queued pages into free slots, Start draws one on a worker, and Finished frees the slot,
 * keeps the picture if the page is still shown and pumps again. A page sits in loading_ from
 * InView until its load ends or is dropped, so it is never queued twice. Stop is final, as nothing
 * sets open_ back to true.
 */
#include "pictures/PdfThumbnailLoads.h"

#include "core/services/TamselError.h"
#include "localization/R.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"

#include <QFutureWatcher>

#include <utility>

namespace Tamsel {
namespace {

// What one load brings back; the worker never throws, so that Qt's future keeps no exception.
struct ThumbnailOutcome {
    QImage Picture;
    std::exception_ptr Failure;
};

// Drawn and decoded on the worker: the interface thread only shows the picture.
ThumbnailOutcome DrawThumbnail(const PdfPageSelection::Renderer& render, const Paths::Selection& file,
    std::int32_t page, std::stop_token dialogStop, std::stop_token workerStop)
{
    try {
        // Joins the two reasons to cancel into the one token the renderer takes. A callback on a
        // token that has already stopped runs at once, so an earlier cancel is not lost.
        std::stop_source either;
        const std::stop_callback fromDialog(dialogStop, [&either] { either.request_stop(); });
        const std::stop_callback fromWorkers(workerStop, [&either] { either.request_stop(); });
        const MacPdfPages::PageImage image = render(file, page, PdfPageSelection::ThumbnailSide, either.get_token());
        QImage picture;
        if (image.Png && !image.Png->empty()) {
            picture.loadFromData(image.Png->data(), static_cast<int>(image.Png->size()), "PNG");
        }
        // A missing PNG, an empty one and bytes that do not decode all end here.
        if (picture.isNull()) {
            throw InvalidDataError("Не удалось прочитать картинку страницы PDF.");
        }
        return {std::move(picture), nullptr};
    } catch (...) {
        return {QImage(), std::current_exception()};
    }
}

}

// The callback may run inside this constructor or on another thread, so it touches only stop_,
// which is declared before callerStop_ and outlives it.
PdfThumbnailLoads::PdfThumbnailLoads(UiContext& context, QWidget& owner, PdfPageSelection::Renderer render,
    Paths::Selection file, std::stop_token callerStop, QObject* parent)
    : QObject(parent)
    , context_(context)
    , owner_(&owner)
    , render_(std::move(render))
    , file_(std::move(file))
    , callerStop_(std::move(callerStop), std::function<void()>([this] { stop_.request_stop(); }))
{
}

PdfThumbnailLoads::~PdfThumbnailLoads() { Stop(); }

void PdfThumbnailLoads::InView(std::int32_t page)
{
    if (!open_) {
        return;
    }
    // Recorded before the early return: a page that left and came back during its load still gets
    // its picture.
    shown_.insert(page);
    if (pictures_.contains(page) || loading_.contains(page)) {
        return;
    }
    loading_.insert(page);
    waiting_.push_back(page);
    Pump();
}

void PdfThumbnailLoads::OutOfView(std::int32_t page)
{
    // loading_ stays as it is, since Pump or Finished still has to settle the load.
    shown_.erase(page);
    pictures_.erase(page);
}

void PdfThumbnailLoads::Stop()
{
    open_ = false;
    stop_.request_stop();
    waiting_.clear();
    shown_.clear();
    pictures_.clear();
}

void PdfThumbnailLoads::Pump()
{
    while (open_ && running_ < Slots && !waiting_.empty()) {
        const std::int32_t page = waiting_.front();
        waiting_.pop_front();
        // Gone from view, or cancelled, while it waited.
        if (!shown_.contains(page) || stop_.stop_requested()) {
            loading_.erase(page);
            continue;
        }
        Start(page);
    }
}

void PdfThumbnailLoads::Start(std::int32_t page)
{
    ++running_;
    auto* watcher = new QFutureWatcher<ThumbnailOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, page] {
        ThumbnailOutcome outcome = watcher->result();
        watcher->deleteLater();
        ExceptionFence::Run(context_, owner_, [&] { Finished(page, std::move(outcome.Failure), std::move(outcome.Picture)); });
    });
    try {
        watcher->setFuture(OnWorker(
            [render = render_, file = file_, page, stop = stop_.get_token()](std::stop_token workerStop) {
                return DrawThumbnail(render, file, page, stop, std::move(workerStop));
            }));
    } catch (...) {
        // The workers refuse work once the program shuts down: the slot and the page are free again.
        delete watcher;
        --running_;
        loading_.erase(page);
        throw;
    }
}

void PdfThumbnailLoads::Finished(std::int32_t page, std::exception_ptr failure, QImage picture)
{
    // The slot is given back before any return or handler, even after Stop.
    --running_;
    loading_.erase(page);
    if (!open_) {
        return;
    }
    if (failure) {
        if (!IsCancellation(failure) && Failed) {
            Failed(page, R::Error(failure));
        }
    } else if (shown_.contains(page)) {
        // The handler gets the local picture, not the map's entry, which it may erase by calling
        // OutOfView.
        pictures_[page] = picture;
        if (Drawn) {
            Drawn(page, picture);
        }
    }
    Pump();
}

}
