// The remembered printers' row texts.
#include "settings/RememberedPrinters.h"

#include "appcore/targets/PrintTargetMemory.h"
#include "localization/CountWords.h"

#include <string_view>

namespace Tamsel {

// Turns the stored pairs of size key and print queue into Russian texts: a count for the settings
// row, and one "Забыть" choice per pair for its menu.
std::string RememberedPrinters::Summary(std::size_t count)
{
    if (count == 0) {
        return "Нет";
    }
    const auto n = static_cast<std::int64_t>(count);
    return std::to_string(n) + " " + CountWords::Word(n, "размер", "размера", "размеров");
}

std::string RememberedPrinters::ForgetText(const std::string& sizeKey, const std::string& printerName)
{
    std::string_view size = sizeKey;
    const bool sheet = size.ends_with(PrintTargetMemory::SheetSuffix);
    if (sheet) {
        size.remove_suffix(std::string_view(PrintTargetMemory::SheetSuffix).size());
    }
    std::string shown;
    // The key's own marks become readable ones: "100x150" without the sheet suffix shows as "100 ×
    // 150", and "58.5x40" as "58,5 × 40".
    for (const char c : size) {
        if (c == 'x') {
            shown += " × ";
        } else if (c == '.') {
            shown += ',';
        } else {
            shown += c;
        }
    }
    return "Забыть: " + shown + (sheet ? " на листе A4" : "") + " → " + printerName;
}

std::vector<SettingChoice> RememberedPrinters::ForgetChoices(
    const std::vector<std::pair<std::string, std::string>>& remembered,
    const std::vector<Orvane::Print::PrinterDescription>& printers)
{
    std::vector<SettingChoice> choices;
    choices.reserve(remembered.size());
    for (const auto& [key, queue] : remembered) {
        // The queue name stands until a listed printer with the same queue is found; the first
        // match wins, and an empty printer list leaves the queue names in place.
        std::string name = queue;
        for (const Orvane::Print::PrinterDescription& printer : printers) {
            if (printer.Queue() == queue) {
                name = printer.DisplayName();
                break;
            }
        }
        choices.push_back({key, ForgetText(key, name)});
    }
    return choices;
}

}
