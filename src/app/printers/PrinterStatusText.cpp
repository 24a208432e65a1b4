// The printers window's words for a printer's connection, kind and link.
#include "printers/PrinterStatusText.h"

#include "print/profiles/KnownPrinterModels.h"
#include "printers/PrinterForm.h"

#include <QString>


namespace Tamsel {

// Turns a printer's description and link result into the words and dot token the window shows,
// keeping no state between calls. A missing link result means the check is still running: Line
// says so, DotToken gives the warning colour and Banner stays silent. Kinds and link states
// without a case of their own fall to a neutral default.
std::string PrinterStatusText::Kind(const Orvane::Print::PrinterDescription& printer)
{
    switch (Orvane::Print::KnownPrinterModels::Kind(printer)) {
    case Orvane::Print::PrinterKind::Ziver:
        return "этикетки";
    case Orvane::Print::PrinterKind::Office:
        return "листы";
    default:
        return "тип не определён";
    }
}

std::string PrinterStatusText::Line(
    const Orvane::Print::PrinterDescription& printer, const std::optional<PrinterLinkResult>& link)
{
    return PrinterForm::Connection(printer) + ", " + Kind(printer) + ", " + (link ? link->Short : Checking);
}

std::string PrinterStatusText::DotToken(const std::optional<PrinterLinkResult>& link)
{
    if (!link) {
        return "WarnIcon";
    }
    switch (link->State) {
    case PrinterLinkState::Ready:
        return "OkIcon";
    case PrinterLinkState::NotConnected:
        return "Grey";
    case PrinterLinkState::NoAnswer:
    case PrinterLinkState::Stopped:
        return "ErrorIcon";
    default:
        return "WarnIcon";
    }
}

// An unknown state gives no banner, as it is not a proven failure. The link text follows a colon,
// so its first letter is lowered, and it should end its own sentence because another is appended.
std::optional<std::string> PrinterStatusText::Banner(const std::optional<PrinterLinkResult>& link)
{
    if (!link || link->State == PrinterLinkState::Ready || link->State == PrinterLinkState::Unknown) {
        return std::nullopt;
    }
    return "Связь не прошла: " + LowerFirst(link->Text) + " Затем нажмите «Проверить связь».";
}

std::string PrinterStatusText::LowerFirst(const std::string& text)
{
    // Cyrillic letters take two bytes in UTF-8, so lowering works on QString characters. "Нет
    // связи" becomes "нет связи", while "USB отключён" stays because its second letter is a
    // capital.
    const QString words = QString::fromStdString(text);
    if (words.isEmpty() || words.startsWith("Windows") || words.startsWith("macOS")
        || (words.size() > 1 && words[1].isUpper())) {
        return text;
    }
    return (words.left(1).toLower() + words.mid(1)).toStdString();
}

// Each optional part brings its own separator, so leaving one out does not leave a stray dot.
std::string PrinterStatusText::Tooltip(const Orvane::Print::PrinterDescription& printer)
{
    std::string tip = printer.MakeModel().empty() ? "Модель не указана" : printer.MakeModel();
    if (const std::optional<Orvane::Print::PrinterLanguage> language = printer.DriverLanguage()) {
        tip += std::string(" · язык ") + (*language == Orvane::Print::PrinterLanguage::Zpl ? "ZPL" : "TSPL");
    }
    if (printer.Dpi()) {
        tip += " · " + std::to_string(*printer.Dpi()) + " dpi";
    }
    tip += " · принтер Windows: " + printer.Queue();
    if (printer.IsDefault()) {
        tip += " · принтер по умолчанию в системе";
    }
    return tip;
}

}
