// The preview column of the QR template dialog: its heading, the code on the desk (or the box for
// no data or the one for a text that does not fit) and the text the code carries.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "toolkit/kit/DesignKit.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>

namespace Tamsel {

class QrCodeCanvas;
class UiContext;

// UI thread only; the context must outlive the preview.
class QrTemplatePreview final : public QWidget {
public:
    // The side of the code and of each box that stands in its place.
    static constexpr int CodeSide = 150;
    // The most UTF-16 units of the text the caption shows before its "…".
    static constexpr std::size_t PayloadLimit = 300;

    explicit QrTemplatePreview(UiContext& context);

    // The code when there is a symbol, the box "Нет данных" for the empty text, else the box
    // "Не помещается"; the caption shows the text, cut after PayloadLimit units.
    void Show(const std::string& text, const std::optional<BarcodeRecord>& symbol);
    // The text whose code is still being made: the caption shows it at once, the code stays the
    // last one shown (none before the first) until Show.
    void Awaiting(const std::string& text);
    // Awaiting was called since the last Show.
    bool Pending() const noexcept { return pending_; }

    // The caption's text for a QR text.
    static QString Payload(const std::string& text);

    // The frame the layers lie in: white round the code, so that it has its quiet zone.
    RoundedBox& CodeFrame() const noexcept { return *frame_; }
    QrCodeCanvas& Code() const noexcept { return *code_; }
    QWidget& EmptyBox() const noexcept { return *empty_; }
    QWidget& ErrorBox() const noexcept { return *error_; }
    DesignKit::TokenText& PayloadCaption() const noexcept { return *payload_; }

private:
    QWidget* Layers(UiContext& context);

    RoundedBox* frame_ = nullptr;
    QrCodeCanvas* code_ = nullptr;
    DesignKit::TokenBox* empty_ = nullptr;
    DesignKit::TokenBox* error_ = nullptr;
    DesignKit::TokenText* payload_ = nullptr;
    bool pending_ = false;
};

}
