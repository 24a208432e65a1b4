// The modal dialog "QR-код по шаблону": the content of a QR code made from a content template, its
// fields filled in and the code previewed as it will print.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

class QrTemplateDialog {
public:
    QrTemplateDialog() = delete;

    static constexpr const char* WindowId = "qr-template";

    // Opens "qr-template" modal over the owner; completes with the built QR text (never empty), or
    // none for "Отмена", Escape and the frame's close. The initial text, when given, chooses the
    // template and its values (a new code starts on "link"). `qrElement` is a new element of the
    // kind "qr" as the editor makes it; its "barcodeValue" is set to the text for each encoding.
    // Nothing of the document changes. UI thread only.
    static QCoro::Task<std::optional<std::string>> Edit(UiContext& context, QWidget* owner,
        std::optional<std::string> initialText, std::string confirmText, Orvane::Core::Json qrElement);
};

}
