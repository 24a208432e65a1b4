// The label-printer settings form of the printers window: so far the form's number text and the
// test label sent from it, with the question to the operator.
#pragma once

#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;
class ZiverPrintDispatcher;

// UI thread only.
class PrinterForm {
public:
    PrinterForm() = delete;

    // Takes a one-line text and an optional longer detail; an empty text clears the line.
    using StatusLine = std::function<void(const std::string& text, const std::optional<std::string>& detail)>;

    // "0.##" with a decimal comma: 25.4 gives "25,4", 58 gives "58".
    static std::string Number(double value);

    // Sends one test label after the operator confirmed it and asks where its square came out:
    // "yes", "flip", "none", "cancel" (the question closed), or none when nothing was printed. The
    // dialogs are idPrefix + "test.confirm" and idPrefix + "test.result". Only the dispatch runs on
    // a worker; it is never repeated. A profile the label cannot be made for fails after the
    // confirmation and before anything is sent. The context, owner and dispatcher must outlive the task.
    static QCoro::Task<std::optional<std::string>> TestZiver(UiContext& context, QWidget* owner, std::string idPrefix,
        Orvane::Print::PrinterDescription printer, Orvane::Print::ZiverPrinterProfile profile,
        std::shared_ptr<ZiverPrintDispatcher> dispatcher, StatusLine status);
};

}
