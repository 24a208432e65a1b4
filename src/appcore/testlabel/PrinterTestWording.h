// What the status line says about a test label that was not printed, and why.
#pragma once

#include "appcore/printing/ZiverPrintOutcome.h"
#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"

#include <optional>
#include <string>

namespace Tamsel {

// A one-line text with an optional longer detail.
struct PrinterTestStatus {
    std::string Text;
    std::optional<std::string> Detail;

    friend bool operator==(const PrinterTestStatus&, const PrinterTestStatus&) = default;
};

class PrinterTestWording {
public:
    PrinterTestWording() = delete;

    // The status line while the job is on its way.
    static constexpr const char* Sending = "Отправка пробной этикетки";

    // Why nothing may be sent: the printer's driver declares a command language other than the
    // profile's. None when the driver declares none or the same one.
    static std::optional<PrinterTestStatus> LanguageMismatch(
        const Orvane::Print::PrinterDescription& printer, const Orvane::Print::ZiverPrinterProfile& profile);

    // The status of a job that did not reach the queue (text and detail alike); none for a
    // submitted one.
    static std::optional<PrinterTestStatus> NotPrinted(const ZiverPrintOutcome& outcome);

    // "TSPL" or "ZPL".
    static std::string LanguageName(Orvane::Print::PrinterLanguage language);
};

}
