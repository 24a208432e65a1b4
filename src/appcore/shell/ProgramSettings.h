// The program settings the main window and the canvas hold while the program runs; settings.json
// is only their stored copy.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

// The defaults are what the window holds before the settings file is read.
struct ProgramSettings {
    // "System", "Light" or "Dark"; a stored "Gray" is read as "Light". Until the user picks one the
    // desktop's scheme shows, as it did in the run's first window.
    std::string theme = "System";
    // The interface language; before loading, the one in force.
    std::string language;
    // "mm", "cm" or "in".
    std::string units = "mm";
    // 203, 300 or 600; 0 takes the chosen label printer's resolution.
    std::int32_t qualityDpi = 0;
    bool outputWarnings = true;
    bool rulers = true;
    bool grid = false;
    bool smart = true;
    bool sharedSheets = true;
    bool captions = false;

    friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

}
