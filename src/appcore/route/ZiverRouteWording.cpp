// What the user reads of a direct print: the confirmation, the endings of the flow and the
// printer system's outcome details in Russian.
#include "appcore/route/ZiverPrinterRoute.h"

#include "core/text/IcuNumberText.h"
#include "core/text/Utf16.h"
#include "localization/CountWords.h"

#include <unicode/numberformatter.h>

#include <stdexcept>

namespace Tamsel {
namespace {

const std::string& LabelWord(std::int64_t count)
{
    static const std::string one = "этикетка";
    static const std::string few = "этикетки";
    static const std::string many = "этикеток";
    return CountWords::Word(count, one, few, many);
}

// А..я of the basic Cyrillic block, with Ё and ё.
bool HasRussianLetter(std::string_view text)
{
    for (const char32_t c : Orvane::Core::Utf16::CodePoints(text)) {
        if ((c >= U'\u0410' && c <= U'\u044F') || c == U'\u0401' || c == U'\u0451') {
            return true;
        }
    }
    return false;
}

// The detail without a leading failure kind such as "IOException: " or "System.IO.IOException: ".
std::string_view WithoutKind(std::string_view text)
{
    constexpr std::string_view Suffix = "Exception";
    std::size_t letters = 0;
    while (letters < text.size()
        && ((text[letters] >= 'A' && text[letters] <= 'Z') || (text[letters] >= 'a' && text[letters] <= 'z')
            || text[letters] == '.')) {
        ++letters;
    }
    // At least one letter before "Exception", and ": " right after the run of letters.
    const std::string_view kind = text.substr(0, letters);
    if (kind.size() > Suffix.size() && kind.ends_with(Suffix) && text.substr(letters, 2) == ": ") {
        return text.substr(letters + 2);
    }
    return text;
}

// The Russian text of a detail made of one line (a final line break aside), or none.
std::optional<std::string> RussianText(std::string_view detail)
{
    if (detail.ends_with('\n')) {
        detail.remove_suffix(1);
    }
    if (detail.find('\n') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view text = WithoutKind(detail);
    if (!HasRussianLetter(text)) {
        return std::nullopt;
    }
    return std::string(text);
}

}

std::string ZiverPrinterRoute::Summary(std::int32_t labels) const
{
    return "Печать на «" + DisplayName + "»: " + std::to_string(labels) + " " + LabelWord(labels) + " "
        + Millimetres(Profile.ZiverWidthMm()) + " × " + Millimetres(Profile.ZiverHeightMm()) + " мм"
        + ".\nНастройки из окна «Принтеры»: скорость " + std::to_string(Profile.SpeedIps()) + ", плотность "
        + std::to_string(Profile.Density()) + ".";
}

std::string ZiverPrinterRoute::Millimetres(double value)
{
    // Formatters are immutable and safe to share between threads.
    static const icu::number::LocalizedNumberFormatter formatter
        = icu::number::NumberFormatter::withLocale(icu::Locale("ru", "RU"))
              .grouping(UNUM_GROUPING_OFF)
              .precision(icu::number::Precision::maxFraction(2))
              .roundingMode(UNUM_ROUND_HALFUP);
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = formatter.formatDouble(value, status);
    return Orvane::Core::IcuNumberText(formatted, status);
}

std::string ZiverPrinterRoute::Explain(const ZiverPrintProblem& problem)
{
    if (problem.Kind == ZiverPrintProblemKind::Stopped) {
        return "Печать остановлена. ";
    }
    return "Печать прервана: " + problem.Text + ". Проверьте вышедшие этикетки. ";
}

std::string ZiverPrinterRoute::Plain(const ZiverPrintOutcome& outcome)
{
    switch (outcome.Failure) {
    case ZiverPrintFailure::SubmissionTimeout:
        return "принтер не ответил за 30 секунд";
    case ZiverPrintFailure::ApprovalUsed:
        return "это задание уже было отправлено";
    case ZiverPrintFailure::NoApproval:
    case ZiverPrintFailure::ApprovalMismatch:
        return "задание не прошло проверку перед отправкой";
    case ZiverPrintFailure::None:
    case ZiverPrintFailure::SpoolerCall:
    case ZiverPrintFailure::OtherFailure:
        break;
    }
    if (std::optional<std::string> russian = RussianText(outcome.Detail.value_or(""))) {
        return std::move(*russian);
    }
    return "ошибка системы печати";
}

}
