// The watched folder's settings in runtime/profile/autoprint.json: on or off, the folder, the label
// document and the label printer.
#pragma once

#include <string>

namespace Tamsel {

struct AutoPrintSettings {
    bool Enabled = false;
    std::string Folder;
    std::string Ziver;
    std::string Printer;

    friend bool operator==(const AutoPrintSettings&, const AutoPrintSettings&) = default;

    // The stored settings; the defaults (off, nothing chosen) when the file is missing, too large,
    // unreadable or of the wrong form.
    static AutoPrintSettings Read();
    // Compact, keys in field order, through the atomic replacement. Failures pass to the caller.
    void Write() const;
};

}
