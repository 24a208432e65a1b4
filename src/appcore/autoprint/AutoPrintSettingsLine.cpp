// The auto-print settings block's texts.
#include "appcore/autoprint/AutoPrintSettingsLine.h"

#include "platform/files/FileSystem.h"

namespace Tamsel::AutoPrintSettingsLine {

// Chooses the settings block's texts from the settings, the loop's status and the print targets.
// The first choice still open wins, in the order folder, label, label file, printer, so the loop's
// own status shows only once all are made. Printers are identified by queue, and display names
// serve only for showing.
AutoPrintStatus Of(const AutoPrintSettings& settings, const AutoPrintStatus& status)
{
    if (!settings.Enabled) {
        return {};
    }
    if (settings.Folder.empty()) {
        return {"Выберите папку.", true};
    }
    if (settings.Ziver.empty()) {
        return {"Выберите этикетку.", true};
    }
    if (!Orvane::Platform::FileSystem::FileExists(settings.Ziver)) {
        return {"Файл этикетки не найден. Выберите этикетку заново.", true};
    }
    if (settings.Printer.empty()) {
        return {"Выберите принтер этикеток.", true};
    }
    // An empty text is replaced, but the loop's error flag is kept.
    return status.Text.empty() ? AutoPrintStatus {"Включено", status.Error} : status;
}

std::vector<Choice> LabelPrinters(const std::vector<PrintTarget>& targets)
{
    std::vector<Choice> choices;
    for (const PrintTarget& target : targets) {
        if (target.Direct()) {
            choices.push_back({target.Queue(), target.Printer().DisplayName()});
        }
    }
    if (choices.empty()) {
        choices.push_back({"", "Нет принтеров этикеток"});
    }
    return choices;
}

std::string PrinterTitle(const std::vector<PrintTarget>& targets, const std::string& queue)
{
    for (const PrintTarget& target : targets) {
        if (target.Queue() == queue) {
            return target.Printer().DisplayName();
        }
    }
    // A stored queue that is no longer among the targets still shows as something.
    return queue;
}

}
