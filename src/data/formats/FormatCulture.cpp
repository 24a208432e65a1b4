// The culture spreadsheet numbers are shown in: ru-RU's separators, signs and month names from ICU.
#include "data/formats/FormatCulture.h"

#include "data/formats/CodeSyntax.h"

#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace Tamsel {

namespace {

// toUTF8String appends to its target, so the text is gathered in a fresh, empty string.
std::string Utf8(const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::array<std::string, 12> Months(const icu::DateFormatSymbols& symbols,
    icu::DateFormatSymbols::DtContextType context, icu::DateFormatSymbols::DtWidthType width)
{
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getMonths(count, context, width);
    // The array stays the property of symbols and holds count entries, so both are checked before
    // the loop reads twelve names and copies them out.
    if (names == nullptr || count < 12) {
        throw std::runtime_error("ICU has no ru-RU month names");
    }
    std::array<std::string, 12> months;
    for (std::size_t month = 0; month < months.size(); ++month) {
        months[month] = Utf8(names[month]);
    }
    return months;
}

FormatCulture RussianCulture()
{
    const icu::Locale russian("ru", "RU");
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols numbers(russian, status);
    const icu::DateFormatSymbols dates(russian, status);
    // One check serves both constructors: ICU calls leave a failing status as it is, so an error
    // from the first is still here after the second.
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU has no ru-RU symbols: ") + u_errorName(status));
    }
    using Symbol = icu::DecimalFormatSymbols::ENumberFormatSymbol;
    FormatCulture culture;
    culture.DecimalSeparator = Utf8(numbers.getSymbol(Symbol::kDecimalSeparatorSymbol));
    culture.GroupSeparator = Utf8(numbers.getSymbol(Symbol::kGroupingSeparatorSymbol));
    // Derived from GroupSeparator, so that field must be filled first.
    culture.ShownGroupSeparator = WithPlainSpaces(culture.GroupSeparator);
    culture.PercentSign = Utf8(numbers.getSymbol(Symbol::kPercentSymbol));
    culture.MinusSign = Utf8(numbers.getSymbol(Symbol::kMinusSignSymbol));
    // A fixed colon, the one separator here that is not read from ICU.
    culture.TimeSeparator.assign(1, ':');
    using Dates = icu::DateFormatSymbols;
    // ICU's FORMAT names are the forms used inside a date, genitive in Russian; STANDALONE names
    // are the nominative ones used alone.
    culture.FullMonthsGenitive = Months(dates, Dates::FORMAT, Dates::WIDE);
    culture.FullMonthsNominative = Months(dates, Dates::STANDALONE, Dates::WIDE);
    culture.ShortMonthsGenitive = Months(dates, Dates::FORMAT, Dates::ABBREVIATED);
    culture.ShortMonthsNominative = Months(dates, Dates::STANDALONE, Dates::ABBREVIATED);
    return culture;
}

}

const FormatCulture& FormatCulture::Current()
{
    // The first call builds the culture, and C++ makes concurrent first calls wait for it. If
    // building throws, nothing is kept and the next call tries again.
    static const FormatCulture culture = RussianCulture();
    return culture;
}

}
