// The support report's text: a whole report of two printers, a journal and a fault; the redaction
// patterns; times, states, details and the driver's fall-backs; the report's file.
#include "appcore/printersettings/PrinterSettings.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/support/SupportReport.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "platform/system/SystemDescription.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using Orvane::Core::Json;
using Orvane::Print::PrinterDescription;
using Orvane::Print::ZiverPrinterProfile;
using Tamsel::SupportReport;

// 2026-12-14 17:10:54 UTC, three hours ahead locally.
class MoscowTime final : public Tamsel::TimeProvider {
public:
    system_clock::time_point UtcNow() const override { return sys_days(2026y / December / 14) + 17h + 10min + 54s; }
    seconds LocalOffset(system_clock::time_point) const override { return hours(3); }
};

class SupportReportTest : public testing::Test {
protected:
    void SetUp() override { Tamsel::PrintClock::Replace(std::make_shared<MoscowTime>()); }
    void TearDown() override { Tamsel::PrintClock::Replace(nullptr); }
};

PrinterDescription LabelPrinter()
{
    return PrinterDescription({.Queue = "XP-420B",
        .DisplayName = "Xprinter XP-420B",
        .MakeModel = "Xprinter XP-420B",
        .DeviceUri = "usb://Xprinter/XP-420B?serial=A1",
        .IsDefault = true,
        .DriverFilter = "rastertotspl",
        .Dpi = 203,
        .DefaultPageSize = "w58h40"});
}

// No driver filter, no make and model, no known resolution, on the network.
PrinterDescription OfficePrinter()
{
    return PrinterDescription({.Queue = "office",
        .DisplayName = "Офис 192.168.1.20",
        .DeviceUri = "socket://192.168.1.20:9100",
        .DefaultPageSize = "A4"});
}

Tamsel::PrinterProfiles LabelProfile()
{
    ZiverPrinterProfile::Fields fields;
    fields.Id = "XP-420B";
    fields.Revision = 3;
    fields.ZiverWidthMm = 57.5;
    fields.ZiverHeightMm = 40;
    fields.Media = Orvane::Print::MediaSensing::Gap;
    fields.GapMm = 2;
    fields.Direction = 1;
    Tamsel::PrinterProfiles profiles;
    profiles.insert_or_assign("XP-420B", ZiverPrinterProfile(fields));
    return profiles;
}

std::string Lines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (const auto line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

TEST_F(SupportReportTest, ReportsPrintersJournalAndFaultWithAddressesAndCodesReplaced)
{
    const std::vector<Json> journal = {
        Json::parse(R"({"time":"2026-12-14T09:00:00Z","printer":"XP-420B","copies":2,"state":"Submitted",)"
                    R"("detail":"handed to the queue; physical result not verified"})"),
        Json::parse(R"({"printer":"office","copies":"1","state":"Refused","detail":"no approval"})"),
        Json::parse(R"({"time":"2026-12-14 10:30:00","printer":"\\\\print-srv\\XP","state":"DeliveryUnknown",)"
                    R"("detail":"approval does not match the bytes"})"),
        // A marking code written into a detail does not leave the computer either.
        Json::parse(R"({"time":"вчера","state":"Queued","detail":"code 0104600000000003215abc!x printed"})"),
    };
    const std::string report = SupportReport::Build({LabelPrinter(), OfficePrinter()}, LabelProfile(), journal,
        "IOException reading printer-settings.json from 10.0.0.5");

    EXPECT_EQ(report,
        Lines({
            "Ziver Quorin — отчёт для поддержки",
            "Создан: 2026-12-14 20:10:54 +03:00",
            "Программа: Ziver Quorin 1.0.10",
            "Система: " + Orvane::Platform::SystemDescription::Text() + "; печать: Linux (CUPS)",
            "В отчёте нет содержимого этикеток, таблиц, кодов маркировки, ключей и паролей.",
            "",
            "Принтеры (2):",
            "- Xprinter XP-420B [XP-420B] — по умолчанию",
            "  модель: Xprinter XP-420B; подключение: Usb (usb)",
            "  драйвер: rastertotspl; язык: Tspl; разрешение: 203 dpi; размер по умолчанию: w58h40",
            "  известная модель: Xprinter XP-420B; тип: Ziver",
            "  настройки: Tspl, 203 dpi, этикетка 57,5×40 мм, Gap, скорость 4, плотность 8, поворот 180°, версия настроек 3",
            "- Офис … [office]",
            "  модель: ; подключение: Network (socket)",
            "  драйвер: нет данных; язык: не определён; разрешение: ? dpi; размер по умолчанию: A4",
            "  известная модель: нет; тип: Office",
            "  настройки: не сохранены",
            "",
            "Последние задания печати (4):",
            "- 2026-12-14 12:00:00 XP-420B копий 2 → передано принтеру: передано в очередь печати",
            "- ? office копий 1 → не отправлено: нет подтверждения задания",
            "- 2026-12-14 13:30:00 \\\\…\\XP копий  → неизвестно, дошло ли: подтверждение не совпадает с заданием",
            "- вчера ? копий  → Queued: code … printed",
            "",
            "Последняя ошибка программы:",
            "IOException reading printer-settings.json from …",
        }));
}

TEST_F(SupportReportTest, ShowsTheLast50JournalEntriesAndTheFaultsLast4000Units)
{
    std::vector<Json> journal;
    for (int i = 1; i <= 60; ++i) {
        journal.push_back(Json{{"state", "Prepared"}, {"copies", i}});
    }
    // Two UTF-16 units per character: the tail is 2,000 of them, whole.
    const std::string fault = std::string(6000, 'a') + [] {
        std::string emoji;
        for (int i = 0; i < 2000; ++i) {
            emoji += "😀";
        }
        return emoji;
    }();
    const std::string report = SupportReport::Build({}, {}, journal, fault);

    EXPECT_NE(report.find("Принтеры (0):\r\n\r\nПоследние задания печати (50):\r\n- ? ? копий 11 → подготовлено: \r\n"),
        std::string::npos);
    EXPECT_NE(report.find("- ? ? копий 60 → подготовлено: \r\n\r\n"), std::string::npos);
    EXPECT_EQ(report.find("копий 10 "), std::string::npos);
    const std::string heading = "Последняя ошибка программы:\r\n";
    const std::string tail = report.substr(report.find(heading) + heading.size());
    EXPECT_EQ(Orvane::Core::Utf16::Length(tail), 4000u + 2u);
    EXPECT_EQ(tail.find('a'), std::string::npos);
}

TEST_F(SupportReportTest, ABlankOrMissingFaultIsNone)
{
    for (const std::optional<std::string>& fault : {std::optional<std::string>(), std::optional<std::string>(" \t\r\n\u00a0")}) {
        EXPECT_TRUE(SupportReport::Build({}, {}, {}, fault).ends_with("Последняя ошибка программы:\r\nнет\r\n"));
    }
}

TEST(SupportReportRedaction, ReplacesAddressesNamesAndCodes)
{
    struct Case {
        std::string input;
        std::string noAddress;
        std::string redacted;
        std::string noNetworkAddress;
    };
    const std::vector<Case> cases = {
        // A network path keeps its backslashes and share; only the server goes.
        {R"(\\print-srv\labels)", R"(\\…\labels)", R"(\\…\labels)", R"(\\…\labels)"},
        // A queue named by an address: one ellipsis. The scheme pattern ignores letter case.
        {"ipp://print.example.com:631/printers/x", "…", "…", "…"},
        {"HTTPS://Example.com/a b", "… b", "… b", "… b"},
        {"file:///home/user/x.txt", "…", "…", "…"},
        // IPv4, also with underscores or hyphens, wherever it stands in a run of digits.
        {"10.0.0.5", "…", "…", "…"},
        {"printer_192_168_1_20", "printer_…", "printer_…", "printer_…"},
        {"1234.5.6.7", "1…", "1…", "1…"},
        // IPv6 with its zone, and hardware addresses.
        {"fe80::1%eth0 up", "… up", "… up", "… up"},
        {"mac 00:1A:2B:3C:4D:5E", "mac …", "mac …", "mac …"},
        {"mac 00-1a-2b-3c-4d-5e", "mac …", "mac …", "mac …"},
        // Host names, not in fault texts: type and file names there survive.
        {"printer.local", "…", "…", "printer.local"},
        {"at label.example.ru. now", "at … now", "at … now", "at label.example.ru. now"},
        {"Tamsel.PrinterSettingsStore failed", "… failed", "… failed", "Tamsel.PrinterSettingsStore failed"},
        // Marking codes only in full redaction: 01, 14 digits, 21 and the serial; or a group separator.
        {"Код 0104600000000003215abc!def", "Код 0104600000000003215abc!def", "Код …", "Код 0104600000000003215abc!def"},
        {"(01)04600000000003(21)abc end", "(01)04600000000003(21)abc end", "… end", "(01)04600000000003(21)abc end"},
        {"abc\x1d" "def ghi", "abc\x1d" "def ghi", "… ghi", "abc\x1d" "def ghi"},
        // A code glued to a word is a code all the same.
        {"x0104600000000003215abc", "x0104600000000003215abc", "x…", "x0104600000000003215abc"},
        // Cyrillic words and plain numbers stay.
        {"Склад №3, 203 dpi", "Склад №3, 203 dpi", "Склад №3, 203 dpi", "Склад №3, 203 dpi"},
        {"", "", "", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& row = cases[i];
        SCOPED_TRACE("i:" + std::to_string(i) + " " + row.input);
        EXPECT_EQ(SupportReport::NoAddress(row.input), row.noAddress);
        EXPECT_EQ(SupportReport::Redacted(row.input), row.redacted);
        EXPECT_EQ(SupportReport::NoNetworkAddress(row.input), row.noNetworkAddress);
    }
    EXPECT_EQ(SupportReport::NoAddress(std::nullopt), "?");
    EXPECT_EQ(SupportReport::Redacted(std::nullopt), "?");
}

// Wi-Fi passwords live in label documents only: in a report the P entry of a QR text goes, up to
// its first unescaped ";", and the rest of the text stays readable.
TEST(SupportReportRedaction, WifiPasswordsGo)
{
    const std::pair<std::string, std::string> cases[] = {
        {"WIFI:T:WPA;S:Склад;P:secret;;", "WIFI:T:WPA;S:Склад;P:…;;"},
        // An escaped ";" neither ends the password nor starts an entry inside the name.
        {R"(значение WIFI:S:a\;P:b;P:se\;cr\\et;H:true;; сохранено)", R"(значение WIFI:S:a\;P:b;P:…;H:true;; сохранено)"},
        {"barcodeValue=wifi:s:Сеть;p:пароль с пробелами", "barcodeValue=wifi:s:Сеть;p:…"},
        {"WIFI:P:one;;\nWIFI:T:WEP;P:two\nдальше", "WIFI:P:…;;\nWIFI:T:WEP;P:…\nдальше"},
        // The address patterns come after: a password shaped like a host or a code is gone whole.
        {"WIFI:S:n;P:printer.example.ru;;", "WIFI:S:n;P:…;;"},
        {"WIFI:S:n;P:0104600000000003215abc;;", "WIFI:S:n;P:…;;"},
        // Nothing to hide: no password, an empty one, a P entry outside a Wi-Fi text.
        {"WIFI:T:nopass;S:Net;;", "WIFI:T:nopass;S:Net;;"},
        {"WIFI:S:x;P:;;", "WIFI:S:x;P:;;"},
        {"P:secret; S:x", "P:secret; S:x"},
    };
    for (const auto& [input, redacted] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(SupportReport::Redacted(input), redacted);
    }
    const std::string report = SupportReport::Build({}, {}, {}, std::string("Ошибка печати WIFI:S:n;P:secret;;"));
    EXPECT_EQ(report.find("secret"), std::string::npos);
    EXPECT_NE(report.find("WIFI:S:n;P:…;;"), std::string::npos);
}

// What the report promises to remove must not survive in any disguise, and the words around it stay.
TEST(SupportReportRedaction, CodesAndNamesInDisguiseDoNotSurvive)
{
    struct Case {
        std::string input;
        std::vector<std::string> removed;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        // Codes glued to the word before them, behind a scanner's symbology prefix, in brackets.
        {"Склад_0104600000000003215abc!def готово", {"04600000000003", "abc!def"}, {"Склад_", " готово"}},
        {"ЧЗ0104600000000003215XyZ", {"04600000000003", "XyZ"}, {"ЧЗ"}},
        {"скан ]d20104600000000003215XyZ", {"04600000000003", "XyZ"}, {"скан ]d2"}},
        {"]C1(01)04600000000003(21)XyZ", {"04600000000003", "XyZ"}, {"]C1"}},
        // Host names of any script, and punycode ones.
        {"Печать на принтер.склад.рф не удалась", {"принтер", "склад"}, {"Печать на ", " не удалась"}},
        {"drucker.straße.de", {"drucker", "straße"}, {}},
        {"printer.xn--80ak6aa92e.xn--p1ai", {"printer", "xn--"}, {}},
        // Ordinary text.
        {"Заказ 01-04, 21 шт., склад №3", {}, {"Заказ 01-04, 21 шт., склад №3"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.input);
        const std::string redacted = SupportReport::Redacted(row.input);
        for (const std::string& removed : row.removed) {
            EXPECT_EQ(redacted.find(removed), std::string::npos) << redacted;
        }
        for (const std::string& kept : row.kept) {
            EXPECT_NE(redacted.find(kept), std::string::npos) << redacted;
        }
    }
}

// The fault is redacted before its last 4,000 units are taken: a cut inside a code leaves none of it.
TEST_F(SupportReportTest, AFaultCutInsideACodeLeavesNoneOfIt)
{
    const std::string code = "0104600000000003215SERIAL";
    const std::string after = " " + std::string(3980, 'b');
    ASSERT_LT(after.size(), SupportReport::FaultTail);
    ASSERT_GT(after.size() + code.size(), SupportReport::FaultTail);
    const std::string report = SupportReport::Build({}, {}, {}, std::string(5000, 'a') + " " + code + after);

    const std::string heading = "Последняя ошибка программы:\r\n";
    const std::string tail = report.substr(report.find(heading) + heading.size());
    EXPECT_EQ(tail.find("SERIAL"), std::string::npos);
    EXPECT_EQ(tail.find("000000003"), std::string::npos);
    EXPECT_TRUE(tail.ends_with(" …" + after + "\r\n")) << tail.substr(0, 40);
}

TEST_F(SupportReportTest, ConvertsJournalTimesStatesAndDetails)
{
    const std::vector<std::pair<std::optional<std::string>, std::string>> times = {
        {"2026-12-14T09:00:00Z", "2026-12-14 12:00:00"},
        {"2026-12-14T09:00:00.5+05:00", "2026-12-14 07:00:00"},
        // Without an offset the time counts as UTC.
        {"2026-12-14 22:30", "2026-12-15 01:30:00"},
        {"2026-12-14", "2026-12-14 03:00:00"},
        {"12/14/2026 12:15 AM", "2026-12-14 03:15:00"},
        {"2026-02-30T09:00:00Z", "2026-02-30T09:00:00Z"},
        // The first and last years a date holds, beyond the system clock's own range.
        {"0001-01-01T00:00:00Z", "0001-01-01 03:00:00"},
        {"9999-12-31 20:59:59", "9999-12-31 23:59:59"},
        {"не дата", "не дата"},
        {std::nullopt, "?"},
    };
    for (const auto& [text, local] : times) {
        EXPECT_EQ(SupportReport::LocalTime(text), local) << text.value_or("(none)");
    }

    EXPECT_EQ(SupportReport::StateText("Submitted"), "передано принтеру");
    EXPECT_EQ(SupportReport::StateText("Refused"), "не отправлено");
    EXPECT_EQ(SupportReport::StateText("DeliveryUnknown"), "неизвестно, дошло ли");
    EXPECT_EQ(SupportReport::StateText("Prepared"), "подготовлено");
    EXPECT_EQ(SupportReport::StateText("submitted"), "submitted");
    EXPECT_EQ(SupportReport::StateText(std::nullopt), "?");

    EXPECT_EQ(SupportReport::DetailText("handed to the queue; physical result not verified"), "передано в очередь печати");
    EXPECT_EQ(SupportReport::DetailText("no approval"), "нет подтверждения задания");
    EXPECT_EQ(SupportReport::DetailText("approval already used"), "подтверждение уже использовано");
    EXPECT_EQ(SupportReport::DetailText("approval does not match the queue"), "подтверждение не совпадает с заданием");
    EXPECT_EQ(SupportReport::DetailText("no approval."), "no approval.");
    EXPECT_EQ(SupportReport::DetailText(std::nullopt), "");

    EXPECT_EQ(SupportReport::Scheme("socket://10.0.0.5:9100"), "socket");
    EXPECT_EQ(SupportReport::Scheme("usb:"), "usb");
    EXPECT_EQ(SupportReport::Scheme("/dev/usb/lp0"), "?");
}

TEST_F(SupportReportTest, TheDriverFallsBackToMakeAndModel)
{
    const PrinterDescription withModel({.Queue = "q", .DisplayName = "q", .MakeModel = "Godex G500"});
    EXPECT_NE(SupportReport::Build({withModel}, {}, {}, std::nullopt).find("  драйвер: Godex G500; язык: не определён;"),
        std::string::npos);
}

TEST(SupportReportSave, WritesUtf8WithoutAByteOrderMarkWithinTheLimit)
{
    TempFolder folder;
    const std::string path = folder.Path("отчёт.txt");
    SupportReport::Save(path, "Отчёт\r\n");
    EXPECT_EQ(TempFolder::Read(path), "Отчёт\r\n");

    const std::string full(SupportReport::ByteLimit, 'x');
    SupportReport::Save(path, full);
    EXPECT_EQ(TempFolder::Read(path).size(), full.size());

    try {
        SupportReport::Save(path, full + "x");
        FAIL() << "over the limit";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "OUTPUT_LIMIT");
    }
    EXPECT_EQ(TempFolder::Read(path).size(), full.size());
}

}
