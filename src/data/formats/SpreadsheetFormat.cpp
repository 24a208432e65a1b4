// The text a spreadsheet shows for a numeric cell: its raw value under its number format.
#include "data/formats/SpreadsheetFormat.h"

#include "data/formats/BuiltinFormats.h"
#include "data/formats/DecimalNumber.h"
#include "data/formats/FormatCulture.h"
#include "data/formats/FormatPlan.h"

namespace Tamsel {

std::optional<std::string> SpreadsheetFormat::Show(std::optional<std::string_view> raw, int id,
    std::optional<std::string_view> code, bool date1904, SpreadsheetFormatCodes& translated)
{
    if (!raw) {
        return std::nullopt;
    }
    const std::optional<double> value = ParseInvariant(*raw);
    if (!value) {
        return std::string(*raw);
    }
    const FormatPlan& plan = translated.Translated(code ? *code : BuiltinFormatCode(id));
    if (plan.Text) {
        return std::string(*raw);
    }
    static_cast<void>(date1904);
    return GeneralText(*raw, *value, FormatCulture::Current());
}

std::optional<std::string> SpreadsheetFormat::Show(std::optional<std::string_view> raw, int id,
    std::optional<std::string_view> code, bool date1904)
{
    SpreadsheetFormatCodes translated;
    return Show(raw, id, code, date1904, translated);
}

}
