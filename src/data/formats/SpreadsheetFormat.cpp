// The text a spreadsheet shows for a numeric cell: its raw value under its number format.
#include "data/formats/SpreadsheetFormat.h"

#include "data/formats/BuiltinFormats.h"
#include "data/formats/DecimalNumber.h"
#include "data/formats/FormatCulture.h"
#include "data/formats/FormatPlan.h"

namespace Tamsel {

// Turns a cell's raw text into display text by a fixed order of attempts. A missing value, text
// that is no number and a plan marked Text end the call early; then elapsed time, the literal
// clock, the date and the number pattern get their turn. The order matters, since the first one
// that answers wins. General text closes the chain, so a value that the time paths decline still
// shows when the plan has no number pattern.
std::optional<std::string> SpreadsheetFormat::Show(std::optional<std::string_view> raw, int id,
    std::optional<std::string_view> code, bool date1904, SpreadsheetFormatCodes& translated)
{
    if (!raw) {
        return std::nullopt;
    }
    const std::optional<RawNumber> number = RawNumber::Parse(*raw);
    if (!number) {
        return std::string(*raw);
    }
    const FormatPlan& plan = translated.Translated(code ? *code : BuiltinFormatCode(id));
    if (plan.Text) {
        return std::string(*raw);
    }
    const FormatCulture& culture = FormatCulture::Current();
    // Each time path declines values outside its range, and the next one is tried.
    if (plan.Elapsed) {
        if (auto shown = plan.Elapsed->Show(number->Value, culture)) {
            return shown;
        }
    }
    if (plan.LiteralClock) {
        if (auto shown = plan.LiteralClock->Show(number->Value, date1904, culture)) {
            return shown;
        }
    }
    if (plan.Date) {
        if (auto shown = plan.Date->Show(number->Value, date1904, culture)) {
            return shown;
        }
    }
    if (plan.Number) {
        return plan.Number->Show(*number, culture);
    }
    return GeneralText(*raw, *number, culture);
}

std::optional<std::string> SpreadsheetFormat::Show(std::optional<std::string_view> raw, int id,
    std::optional<std::string_view> code, bool date1904)
{
    // Has to live until the text is returned: the plan used by the longer overload is a reference
    // into it.
    SpreadsheetFormatCodes translated;
    return Show(raw, id, code, date1904, translated);
}

}
