// The wording of a test label that was held back or did not reach the printer.
#include "appcore/testlabel/PrinterTestWording.h"

#include "appcore/route/ZiverPrinterRoute.h"

namespace Tamsel {

using Orvane::Print::PrinterLanguage;

std::string PrinterTestWording::LanguageName(PrinterLanguage language)
{
    return language == PrinterLanguage::Zpl ? "ZPL" : "TSPL";
}

std::optional<PrinterTestStatus> PrinterTestWording::LanguageMismatch(
    const Orvane::Print::PrinterDescription& printer, const Orvane::Print::ZiverPrinterProfile& profile)
{
    const std::optional<PrinterLanguage> driver = printer.DriverLanguage();
    if (!driver || *driver == profile.Language()) {
        return std::nullopt;
    }
    const std::string expected = LanguageName(*driver);
    return PrinterTestStatus {"Пробная этикетка не отправлена: драйвер ожидает язык " + expected + ".",
        "Драйвер этого принтера ожидает язык " + expected + ", а в настройках — "
            + LanguageName(profile.Language()) + "."};
}

std::optional<PrinterTestStatus> PrinterTestWording::NotPrinted(const ZiverPrintOutcome& outcome)
{
    if (outcome.State == ZiverPrintState::Submitted) {
        return std::nullopt;
    }
    const std::string reason = ZiverPrinterRoute::Plain(outcome);
    // A job whose delivery is unknown may still come out: it is never sent again.
    const std::string text = outcome.State == ZiverPrintState::DeliveryUnknown
        ? "Не удалось передать этикетку принтеру: " + reason + ". Повторно не отправлялась."
        : "Пробная этикетка не отправлена: " + reason + ".";
    return PrinterTestStatus {text, text};
}

}
