// The support report's text: the fixed head, the printers with their settings, the journal's last
// entries and the last fault.
#include "appcore/support/SupportReport.h"

#include "appcore/host/start/Program.h"
#include "appcore/printers/PrinterCatalog.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/support/SupportReportClock.h"
#include "core/json/Json.h"
#include "core/text/CultureNumbers.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"
#include "platform/system/SystemDescription.h"
#include "print/profiles/KnownPrinterModels.h"

#include <algorithm>
#include <array>

namespace Tamsel {

namespace {

using Orvane::Core::Json;
using Orvane::Print::PrinterConnection;
using Orvane::Print::PrinterDescription;
using Orvane::Print::PrinterKind;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterProfile;

// Builds the report as one string, section by section: head, printers, journal, last fault. Build
// drives the helpers, which turn enumerations, settings and journal members into words and pass
// free text such as names, models and details through the redactions. The translations run on the
// raw values and the redactions on their results. Absent values become a placeholder such as "?"
// or an empty text, so a sparse printer or journal entry still gets its lines.
constexpr std::string_view Eol = "\r\n";

// Enumerations are written by their member names.
std::string ConnectionName(PrinterConnection connection)
{
    // There is no default label, so a compiler can warn when a new enumerator is not handled; a
    // value outside the list falls through to "Other".
    switch (connection) {
    case PrinterConnection::Usb:
        return "Usb";
    case PrinterConnection::Network:
        return "Network";
    case PrinterConnection::Other:
        break;
    }
    return "Other";
}

std::string KindName(PrinterKind kind)
{
    switch (kind) {
    case PrinterKind::Ziver:
        return "Ziver";
    case PrinterKind::Office:
        return "Office";
    case PrinterKind::Unknown:
        break;
    }
    return "Unknown";
}

std::string LanguageName(const std::optional<PrinterLanguage>& language)
{
    // No language is a normal state here and gets its own words. Any language other than Zpl is
    // written as "Tspl", so a third one would need its own branch.
    if (!language) {
        return "не определён";
    }
    return *language == PrinterLanguage::Zpl ? "Zpl" : "Tspl";
}

std::string Driver(const PrinterDescription& printer)
{
    // The filter is preferred, then the make and model, then the words for no data. The result is
    // raw, and AppendPrinter redacts it.
    if (printer.DriverFilter()) {
        return *printer.DriverFilter();
    }
    return printer.MakeModel().empty() ? "нет данных" : printer.MakeModel();
}

std::string SettingsLine(const ZiverPrinterProfile& profile)
{
    using Orvane::Core::CultureNumbers::Shortest;
    // The enumerations as the settings file names them.
    const Json stored = PrinterSettingsStore::Write(profile);
    // Language and media come from the stored form, so the report shows the same words as the
    // settings file; at throws if Write stops providing either. Sizes use the current culture,
    // while the whole numbers are written plainly. Only direction 1 reads as 180°, any other value
    // as 0°.
    return "  настройки: " + stored.at("language").get<std::string>() + ", " + std::to_string(profile.Dpi())
        + " dpi, этикетка " + Shortest(profile.ZiverWidthMm()) + "×" + Shortest(profile.ZiverHeightMm()) + " мм, "
        + stored.at("media").get<std::string>() + ", скорость " + std::to_string(profile.SpeedIps()) + ", плотность "
        + std::to_string(profile.Density()) + ", поворот " + (profile.Direction() == 1 ? "180°" : "0°")
        + ", версия настроек " + std::to_string(profile.Revision());
}

// Appends five lines for one printer. Texts that come with the printer go through Redacted, while
// enumerations and numbers are written as they are.
void AppendPrinter(std::string& report, const PrinterDescription& printer, const PrinterProfiles& profiles)
{
    using Orvane::Print::KnownPrinterModels::Kind;
    using Orvane::Print::KnownPrinterModels::Match;
    report += "- " + SupportReport::Redacted(printer.DisplayName()) + " [" + SupportReport::Redacted(printer.Queue())
        + "]" + (printer.IsDefault() ? " — по умолчанию" : "");
    report += Eol;
    // Only the part of the device address before the colon is used, so host, path and serial
    // number do not enter the report.
    report += "  модель: " + SupportReport::Redacted(printer.MakeModel()) + "; подключение: "
        + ConnectionName(printer.Connection()) + " (" + SupportReport::Redacted(SupportReport::Scheme(printer.DeviceUri()))
        + ")";
    report += Eol;
    report += "  драйвер: " + SupportReport::Redacted(Driver(printer)) + "; язык: " + LanguageName(printer.DriverLanguage())
        + "; разрешение: " + (printer.Dpi() ? std::to_string(*printer.Dpi()) : "?")
        + " dpi; размер по умолчанию: " + SupportReport::Redacted(printer.DefaultPageSize());
    report += Eol;
    // The match may be null, which is written as "нет". The type is asked for separately and is
    // written in either case.
    const auto* known = Match(printer);
    report += "  известная модель: " + (known ? std::string(known->Name) : "нет") + "; тип: " + KindName(Kind(printer));
    report += Eol;
    // The lookup needs the raw queue name: the redacted one printed above may hold "…" and would
    // miss the stored profile.
    const auto profile = profiles.find(printer.Queue());
    report += profile != profiles.end() ? SettingsLine(profile->second) : "  настройки: не сохранены";
    report += Eol;
}

// A member as text: a string's content, any other value in its JSON form; none when missing.
std::optional<std::string> MemberText(const Json& entry, const char* key)
{
    // An entry that is not an object counts as having no members, so a damaged journal entry gives
    // a line of placeholders instead of an exception.
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto found = entry.find(key);
    if (found == entry.end()) {
        return std::nullopt;
    }
    // Dumping a string would add quotes and escapes, so its content is taken directly. The number
    // 3 gives "3", and a member that is present but null gives "null", not none.
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// The journal's printer and detail get the marking-code step as well as the address one: a code
// must not leave the computer whatever field it was written into.
std::string JournalLine(const Json& entry)
{
    // DetailText runs before Redacted, so it compares the stored phrase itself. It also turns a
    // missing detail into an empty text, which Redacted leaves empty, whereas a missing printer
    // becomes "?".
    return "- " + SupportReport::LocalTime(MemberText(entry, "time")) + " "
        + SupportReport::Redacted(MemberText(entry, "printer")) + " копий " + MemberText(entry, "copies").value_or("")
        + " → " + SupportReport::StateText(MemberText(entry, "state")) + ": "
        + SupportReport::Redacted(SupportReport::DetailText(MemberText(entry, "detail")));
}

std::string FaultText(const std::optional<std::string>& lastFault)
{
    // Trimming only decides whether there is anything to show; a fault that has text keeps its
    // outer white space.
    if (!lastFault || WhiteSpaceText::Trim(*lastFault).empty()) {
        return "нет";
    }
    // Redacted whole before the cut: a cut inside an address or a code would leave its tail unmatched.
    return Orvane::Core::Utf16::Suffix(
        SupportReport::NoMarkingCode(SupportReport::NoNetworkAddress(SupportReport::NoWifiPassword(*lastFault))),
        SupportReport::FaultTail);
}

}

std::string SupportReport::Scheme(std::string_view deviceUri)
{
    const auto colon = deviceUri.find(':');
    return colon == std::string_view::npos ? "?" : std::string(deviceUri.substr(0, colon));
}

std::string SupportReport::StateText(const std::optional<std::string>& state)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> Words = {{
        {"Submitted", "передано принтеру"},
        {"Refused", "не отправлено"},
        {"DeliveryUnknown", "неизвестно, дошло ли"},
        {"Prepared", "подготовлено"},
    }};
    if (!state) {
        return "?";
    }
    // The comparison is exact, including letter case. A state missing from the table is shown as
    // stored, so a new journal state stays readable before it has a translation.
    const auto found = std::ranges::find(Words, std::string_view(*state), &std::pair<std::string_view, std::string_view>::first);
    return found != Words.end() ? std::string(found->second) : *state;
}

std::string SupportReport::DetailText(const std::optional<std::string>& detail)
{
    if (!detail) {
        return "";
    }
    if (*detail == "handed to the queue; physical result not verified") {
        return "передано в очередь печати";
    }
    if (*detail == "no approval") {
        return "нет подтверждения задания";
    }
    if (*detail == "approval already used") {
        return "подтверждение уже использовано";
    }
    // Only the beginning is compared, so one translation serves whatever the approval failed to
    // match. The phrases above must match in full, and a changed wording in the journal would
    // appear untranslated.
    if (detail->starts_with("approval does not match the ")) {
        return "подтверждение не совпадает с заданием";
    }
    return *detail;
}

std::string SupportReport::Build(const std::vector<PrinterDescription>& printers, const PrinterProfiles& profiles,
    const std::vector<Json>& journal, const std::optional<std::string>& lastFault)
{
    std::string report;
    // Ends each head and journal line with Eol; AppendPrinter writes its own line ends and so is
    // called without it.
    const auto line = [&report](std::string_view text) {
        report += text;
        report += Eol;
    };
    line("Ziver Quorin — отчёт для поддержки");
    line("Создан: " + SupportReportClock::Created());
    line("Программа: Ziver Quorin " + Program::DisplayVersion());
    line("Система: " + Orvane::Platform::SystemDescription::Text() + "; печать: " + PrinterCatalog::Platform());
    line("В отчёте нет содержимого этикеток, таблиц, кодов маркировки, ключей и паролей.");
    line("");
    line("Принтеры (" + std::to_string(printers.size()) + "):");
    for (const auto& printer : printers) {
        AppendPrinter(report, printer, profiles);
    }
    line("");
    // Limits the count before the iterator arithmetic below, which would otherwise step before the
    // start of a short journal. With 60 entries, 50 are shown, starting at index 10; with 3, all
    // three are. The heading states the number shown, not the journal's size.
    const auto shown = std::min<std::size_t>(journal.size(), JournalEntries);
    line("Последние задания печати (" + std::to_string(shown) + "):");
    for (auto entry = journal.end() - static_cast<std::ptrdiff_t>(shown); entry != journal.end(); ++entry) {
        line(JournalLine(*entry));
    }
    line("");
    line("Последняя ошибка программы:");
    // This section is written even without a fault, with "нет" as its text.
    line(FaultText(lastFault));
    return report;
}

}
