// What the "Запомненные принтеры" row shows and offers: the printers remembered per label size.
#pragma once

#include "print/profiles/PrinterDescription.h"
#include "settings/SettingPopup.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

class RememberedPrinters {
public:
    RememberedPrinters() = delete;

    // "Нет", else the count and "размер", "размера" or "размеров".
    static std::string Summary(std::size_t count);
    // "Забыть: 58,5 × 40 на листе A4 → " and the printer's name, for a size key ("58.5x40@a4").
    static std::string ForgetText(const std::string& sizeKey, const std::string& printerName);
    // One choice per remembered (size key, queue), its id the key; the printer named as the system
    // lists it, else by its queue.
    static std::vector<SettingChoice> ForgetChoices(const std::vector<std::pair<std::string, std::string>>& remembered,
        const std::vector<Orvane::Print::PrinterDescription>& printers);
};

}
