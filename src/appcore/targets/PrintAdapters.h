// The list of print targets every print choice works on, the names it shows for them, and the
// printer remembered for a label size.
#pragma once

#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/targets/PrintTarget.h"
#include "appcore/targets/PrintTargetMemory.h"
#include "print/profiles/PrinterDescription.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

class PrintAdapters {
public:
    PrintAdapters() = delete;

    // Printing pages through the system route (appcore/systemprint).
    struct WindowsPrint;

    using PrinterList = std::function<std::vector<Orvane::Print::PrinterDescription>()>;

    // The printers of the catalog with the profiles of runtime/profile/printer-settings.json.
    static std::vector<PrintTarget> Targets();
    // One target per printer, direct ones first, then other system printers, then office printers,
    // each group by display name in the current culture and then by queue. Printers that cannot be
    // listed (input/output, access or invalid-operation failures) give no targets; settings that
    // cannot be read (coded, input/output, access, JSON or invalid-data failures) give no profiles.
    static std::vector<PrintTarget> Targets(const PrinterList& printers, const PrinterSettingsStore& settings);

    // The target's name in lists: display name, connection unless the name already says it, what
    // it prints, and the queue when another target of the list has the same name and connection.
    static std::string TargetName(const PrintTarget& target, std::span<const PrintTarget> targets);
    // "USB", "Wi-Fi / сеть", or empty for any other connection.
    static std::string Connection(const PrintTarget& target);

    // The target whose queue is remembered for the label size (its sheet key when for sheets), or
    // none when nothing is remembered or that printer is not in the list.
    static std::optional<PrintTarget> Remembered(std::span<const PrintTarget> targets, double widthMm,
        double heightMm, bool forSheets, const PrintTargetMemory& memory = PrintTargetMemory::Read());
};

}
