// The culture spreadsheet numbers are shown in: ru-RU's separators, signs and month names from ICU.
#pragma once

#include <array>
#include <string>

namespace Tamsel {

struct FormatCulture {
    std::string DecimalSeparator;
    std::string GroupSeparator;
    // The group separator as displayed numbers show it: ru-RU's no-break space as a plain space.
    std::string ShownGroupSeparator;
    std::string PercentSign;
    std::string MinusSign;
    std::string TimeSeparator;
    // Genitive ("января") beside a day, nominative ("январь") without one.
    std::array<std::string, 12> FullMonthsGenitive;
    std::array<std::string, 12> FullMonthsNominative;
    std::array<std::string, 12> ShortMonthsGenitive;
    std::array<std::string, 12> ShortMonthsNominative;

    // Read once for the process; ICU carries ru-RU data only here, so it serves every current culture.
    static const FormatCulture& Current();
};

}
