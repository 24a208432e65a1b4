// The dark look's colours of the template diagram, delivered beside the program.
#pragma once

#include "appearance/elements/PaintValue.h"

#include <map>
#include <string>
#include <string_view>

namespace Tamsel {

class TemplateSourceColors {
public:
    using Table = std::map<std::string, PaintValue, std::less<>>;

    // Relative to the program folder.
    static constexpr std::string_view RelativePath = "Resources/template-source-colors.json";
    // The names the file must give colours for.
    static constexpr std::string_view Required[] = {"invalid", "sheetGrid", "sheetBorder", "thermalBorder"};

    // The colours of the file's member "dark": an object from colour name to an array of four numbers
    // (red, green, blue, alpha from 0 to 1) that names every required colour. A text that is not such
    // a file fails with TamselError "TEMPLATE_SOURCE_COLORS" whose field names what is wrong; one
    // that is not JSON, with the strict reader's failures.
    static Table Parse(std::string_view text);

    // The table of the file beside the running program, read on the first call and kept; a file that
    // cannot be read fails as ResourceFolder does, and the next call tries again.
    static const Table& Dark();
};

}
