// Encoding the QR preview's symbol on a worker thread, the last text asked for winning.
#include "authoring/QrPreviewEncoding.h"

#include "authoring/QrTemplateSymbol.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"

#include <QFutureWatcher>

#include <utility>

namespace Tamsel {

QrPreviewEncoding::QrPreviewEncoding(
    UiContext& context, Orvane::Core::Json qrElement, Encoded encoded, QObject* parent)
    : QObject(parent)
    , context_(context)
    , qrElement_(std::move(qrElement))
    , encoded_(std::move(encoded))
{
}

void QrPreviewEncoding::Request(const std::string& text)
{
    if (running_) {
        waiting_ = text;
        return;
    }
    Start(text);
}

void QrPreviewEncoding::Start(std::string text)
{
    using Symbol = std::optional<BarcodeRecord>;
    if (text.empty()) {
        encoded_(text, std::nullopt);
        return;
    }
    // The field tokens are filled from the label, which only the UI thread may read.
    std::optional<Orvane::Core::Json> shown = QrTemplateSymbol::Shown(qrElement_, text);
    auto* watcher = new QFutureWatcher<Symbol>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, text = std::move(text)] {
        watcher->deleteLater();
        running_ = false;
        ExceptionFence::Run(context_, nullptr, [&] { Finished(text, watcher->future()); });
    });
    running_ = true;
    try {
        watcher->setFuture(OnWorker([shown = std::move(shown)] { return QrTemplateSymbol::EncodeShown(shown); }));
    } catch (...) {
        // The workers refuse work once the program shuts down.
        running_ = false;
        delete watcher;
        throw;
    }
}

void QrPreviewEncoding::Finished(const std::string& text, const QFuture<std::optional<BarcodeRecord>>& future)
{
    if (waiting_) {
        // This symbol, or its failure, is already out of date.
        std::string next = std::move(*waiting_);
        waiting_.reset();
        Start(std::move(next));
        return;
    }
    encoded_(text, future.result());
}

}
