// The QR template dialog's preview symbols, encoded on a worker thread so that typing never waits
// for them: one encode at a time, and of the texts asked for meanwhile only the last.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "core/json/Json.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

class UiContext;

// UI thread only. An encode still running when the encoding goes is finished and dropped.
class QrPreviewEncoding final : public QObject {
public:
    // Called on the UI thread with the symbol of the last text asked for, never of an older one.
    using Encoded = std::function<void(const std::string& text, const std::optional<BarcodeRecord>& symbol)>;

    // Failures other than a text that makes no symbol go to the context's exception fence.
    QrPreviewEncoding(UiContext& context, Orvane::Core::Json qrElement, Encoded encoded, QObject* parent);

    // Encodes the text once the encode running now ends; a text asked for before that replaces it.
    // The empty text makes no symbol, handed on at once when nothing runs.
    void Request(const std::string& text);
    // An encode runs or waits.
    bool Busy() const noexcept { return running_ || waiting_.has_value(); }

private:
    void Start(std::string text);
    // Starts the text waiting, if any, else hands on the symbol or its failure.
    void Finished(const std::string& text, const QFuture<std::optional<BarcodeRecord>>& future);

    UiContext& context_;
    const Orvane::Core::Json qrElement_;
    Encoded encoded_;
    bool running_ = false;
    std::optional<std::string> waiting_;
};

}
