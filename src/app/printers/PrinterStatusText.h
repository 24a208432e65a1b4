// The words and colours the printers window shows for a printer: its status line, the dot of its
// link state, the failure banner and its tooltip.
#pragma once

#include "appcore/printers/PrinterLinkResult.h"
#include "print/profiles/PrinterDescription.h"

#include <optional>
#include <string>

namespace Tamsel {

class PrinterStatusText {
public:
    PrinterStatusText() = delete;

    static constexpr const char* Checking = "проверка состояния";

    // Connection, kind and the link's few words, or "проверка состояния" while there is no result.
    static std::string Line(const Orvane::Print::PrinterDescription& printer,
        const std::optional<PrinterLinkResult>& link);
    // "этикетки", "листы" or "тип не определён".
    static std::string Kind(const Orvane::Print::PrinterDescription& printer);
    // The design token of the link state's dot ("Grey" for a printer that is not connected).
    static std::string DotToken(const std::optional<PrinterLinkResult>& link);
    // The failure banner's text for the states that need the operator, else none.
    static std::optional<std::string> Banner(const std::optional<PrinterLinkResult>& link);
    // The first letter lowered by Russian rules, except for an empty text, one beginning with
    // "Windows" or "macOS" and one whose second letter is a capital (an abbreviation).
    static std::string LowerFirst(const std::string& text);
    // Make and model, language, resolution, the queue and the system default.
    static std::string Tooltip(const Orvane::Print::PrinterDescription& printer);
};

}
