// The reasons a target does not suit the medium, in the order they are told.
#include "appcore/printwindow/PrintBlock.h"

#include "appcore/printwindow/OutputMedium.h"

namespace Tamsel {

// Checks run from the most basic reason down, and the first that applies is the only one told. The
// null test has to stay first because the later checks read the target. A direct printer with "a4"
// and no template gets the roll message, not NoSheetTemplate.
std::optional<std::string> PrintBlockFor(const PrintTarget* target, std::string_view medium, bool sheetTemplateExists)
{
    if (target == nullptr) {
        return NoPrinterChosen;
    }
    const std::string& name = target->Printer().DisplayName();
    const bool onSheets = OutputMedium::OnSheets(medium);
    if (!onSheets && target->Office()) {
        return name + " печатает на листах. Выберите «Лист A4» или принтер этикеток.";
    }
    if (onSheets && target->Direct()) {
        return name + " печатает на рулоне. Для листа A4 выберите листовой принтер.";
    }
    if (onSheets && !sheetTemplateExists) {
        return NoSheetTemplate;
    }
    return std::nullopt;
}

}
