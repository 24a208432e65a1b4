// The chooser's check after every change: its message line and whether it may save.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

struct ChooserVerdict {
    // "" when there is nothing to say.
    std::string Message;
    bool CanSave = false;

    friend bool operator==(const ChooserVerdict&, const ChooserVerdict&) = default;
};

struct ChooserState {
    // Products not switched off.
    std::size_t Selected = 0;
    // Selected products without a barcode choice.
    std::size_t Undecided = 0;
    // Columns the current label uses, when the chooser edits its chosen source; else empty.
    std::vector<std::string> Used;
};

// No product selected, then barcodes to choose, then used columns left unchecked give the message;
// a used column only warns. Saving needs a checked field (the fields tab's set, offered or not), a selected product and no undecided one.
ChooserVerdict CheckChooser(const ChooserState& state, const std::vector<std::string>& offered,
    const std::set<std::string>& checked);

}
