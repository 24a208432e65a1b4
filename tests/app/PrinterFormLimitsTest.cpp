// The printer settings form's reading of numbers, its limits with their messages, the words of its
// choices, and the printers window's texts for links and journal entries.
#include "appcore/printers/PrinterLinkResult.h"
#include "core/json/Json.h"
#include "printers/PrinterForm.h"
#include "printers/PrinterJournalPage.h"
#include "printers/PrinterStatusText.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace PrinterFormLimitsTest {

using Cell = std::pair<std::string, std::string>;

using Tamsel::PrinterForm;

// Calls the static functions behind the printer form, the status line and the journal page
// directly, with no window or printer. Most cases stand in tables that put an input beside its
// expected answer. An empty optional is an answer of its own: not a number for Parse, no complaint
// for a limit check, no banner for a link. The tests share no state, so their order does not
// matter.
TEST(PrinterFormParse, ReadsCommaOrPointAndRefusesGroupingAndNonFiniteText)
{
    struct Row {
        std::optional<std::string> Text;
        std::optional<double> Value;
    };
    // Outer blanks are dropped and a comma or a point is the decimal sign, so " 58,5 " gives 58.5,
    // while "1 000" and "1,000.5" are refused. "1e400" exceeds the largest double, about 1.8e308,
    // and gives nothing rather than infinity.
    const std::vector<Row> rows {{" 58,5 ", 58.5}, {"58.5\t", 58.5}, {"1e2", 100.0}, {"-3", -3.0}, {"+2,5", 2.5},
        {"1 000", std::nullopt}, {"", std::nullopt}, {std::nullopt, std::nullopt}, {"abc", std::nullopt},
        {"1,000.5", std::nullopt}, {"1e400", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Text.value_or("<none>"));
        EXPECT_EQ(PrinterForm::Parse(row.Text), row.Value);
    }
    EXPECT_TRUE(PrinterForm::Whole(4.0));
    EXPECT_FALSE(PrinterForm::Whole(4.5));
    EXPECT_FALSE(PrinterForm::Whole(std::nullopt));
}

// A check returns the allowed range as its message, so the same text serves for too small, too
// large and missing values.
TEST(PrinterFormLimits, EachCheckPassesInsideItsRangeAndNamesItOutside)
{
    struct Row {
        std::string What;
        std::optional<std::string> Message;
        std::optional<std::string> Expected;
    };
    const std::string width108 = "От 10 до 108 мм";
    const std::string speed6 = "Целое число от 1 до 6";
    // The upper width is the smaller of the printer's own and 220, so 230 of 250 is refused with a
    // limit of 220. It has a little slack: 108.005 passes for 108, 108.02 does not. A gap must be
    // above 0, and speed and density must be whole, so speed 4.5 is refused although it lies
    // between 1 and 6.
    const std::vector<Row> rows {
        {"width 108.005 of 108", PrinterForm::Width(108.005, 108), std::nullopt},
        {"width 108.02 of 108", PrinterForm::Width(108.02, 108), width108},
        {"width 9.99", PrinterForm::Width(9.99, 108), width108},
        {"width none", PrinterForm::Width(std::nullopt, 108), width108},
        {"width 230 of 250", PrinterForm::Width(230, 250), "От 10 до 220 мм"},
        {"width 220 of 250", PrinterForm::Width(220, 250), std::nullopt},
        {"width 100 of 72.5", PrinterForm::Width(100, 72.5), "От 10 до 72,5 мм"},
        {"height 5", PrinterForm::Height(5), std::nullopt},
        {"height 1000", PrinterForm::Height(1000), std::nullopt},
        {"height 4.9", PrinterForm::Height(4.9), "От 5 до 1000 мм"},
        {"height 1000.1", PrinterForm::Height(1000.1), "От 5 до 1000 мм"},
        {"gap 0", PrinterForm::Gap(0), "Больше 0 и до 25,4 мм"},
        {"gap 25.4", PrinterForm::Gap(25.4), std::nullopt},
        {"gap 25.5", PrinterForm::Gap(25.5), "Больше 0 и до 25,4 мм"},
        {"gap 0.1", PrinterForm::Gap(0.1), std::nullopt},
        {"speed 4.5", PrinterForm::Speed(4.5, 6), speed6},
        {"speed 6", PrinterForm::Speed(6, 6), std::nullopt},
        {"speed 7", PrinterForm::Speed(7, 6), speed6},
        {"speed 0", PrinterForm::Speed(0, 12), "Целое число от 1 до 12"},
        {"density 0", PrinterForm::Density(0), std::nullopt},
        {"density 15", PrinterForm::Density(15), std::nullopt},
        {"density 16", PrinterForm::Density(16), "Целое число от 0 до 15"},
        {"density -1", PrinterForm::Density(-1), "Целое число от 0 до 15"},
        {"density 7.5", PrinterForm::Density(7.5), "Целое число от 0 до 15"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(row.Message, row.Expected);
    }
}

// The choices are compared as a list, so their order and the name beside each title count too.
TEST(PrinterFormChoices, MediaFromPrinterSettingDownAndConnectionsByAddress)
{
    using Orvane::Print::MediaSensing;
    const std::vector<std::pair<std::string, std::string>> expected {{"PrinterSetting", "Как настроено в принтере"},
        {"Continuous", "Сплошная лента без зазоров"}, {"BlackMark", "По чёрной метке"},
        {"Gap", "По зазору между этикетками"}};
    EXPECT_EQ(PrinterForm::MediaChoices(), expected);
    // A value outside the four listed choices falls back to the title of the printer's own
    // setting.
    EXPECT_EQ(PrinterForm::MediaTitle(static_cast<MediaSensing>(7)), "Как настроено в принтере");
    for (const auto& [uri, text] : std::vector<std::pair<std::string, std::string>> {
             {"usb://Xprinter/XP-420B", "USB"}, {"socket://10.0.0.5:9100", "Сеть"}, {"file:///dev/null", "Другое подключение"}}) {
        EXPECT_EQ(PrinterForm::Connection(Orvane::Print::PrinterDescription({.Queue = "q", .DeviceUri = uri})), text) << uri;
    }
}

// The banner is built from the link's long text, with its first letter lowered where that suits
// and the button hint added.
TEST(PrinterStatusText, LinkStatesGiveTheirDotsAndOnlyFailuresABanner)
{
    using Tamsel::PrinterLinkResult;
    using Tamsel::PrinterLinkState;
    using Tamsel::PrinterStatusText;
    struct Row {
        std::optional<PrinterLinkResult> Link;
        std::string Dot;
        std::optional<std::string> Banner;
    };
    // NotConnected stands apart from the other failures: its dot is grey instead of ErrorIcon, yet
    // it has a banner. No link result at all reads like Unknown.
    const std::vector<Row> rows {
        {std::nullopt, "WarnIcon", std::nullopt},
        {PrinterLinkResult {PrinterLinkState::Ready, "готов", "Готов."}, "OkIcon", std::nullopt},
        {PrinterLinkResult {PrinterLinkState::NotConnected, "не подключён", "Принтер не подключён."}, "Grey",
            "Связь не прошла: принтер не подключён. Затем нажмите «Проверить связь»."},
        {PrinterLinkResult {PrinterLinkState::NoAnswer, "не отвечает", "USB-кабель не отвечает."}, "ErrorIcon",
            "Связь не прошла: USB-кабель не отвечает. Затем нажмите «Проверить связь»."},
        {PrinterLinkResult {PrinterLinkState::Stopped, "остановлен", "Windows остановил очередь."}, "ErrorIcon",
            "Связь не прошла: Windows остановил очередь. Затем нажмите «Проверить связь»."},
        {PrinterLinkResult {PrinterLinkState::Unknown, "не проверено", "Связь не проверялась."}, "WarnIcon",
            std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Dot + (row.Link ? row.Link->Short : ""));
        EXPECT_EQ(PrinterStatusText::DotToken(row.Link), row.Dot);
        EXPECT_EQ(PrinterStatusText::Banner(row.Link), row.Banner);
    }
    EXPECT_EQ(PrinterStatusText::LowerFirst(""), "");
    // This name keeps its spelling, as USB and Windows do in the banners above, while a
    // capitalised Russian word is lowered.
    EXPECT_EQ(PrinterStatusText::LowerFirst("macOS не видит"), "macOS не видит");
    EXPECT_EQ(PrinterStatusText::LowerFirst("Очередь"), "очередь");

    const Orvane::Print::PrinterDescription printer({.Queue = "xp420b", .DisplayName = "XP", .MakeModel = "Xprinter XP-420B",
        .DeviceUri = "usb://x", .IsDefault = true, .DriverFilter = "rastertotspl", .Dpi = 203});
    EXPECT_EQ(PrinterStatusText::Line(printer, std::nullopt), "USB, этикетки, проверка состояния");
    EXPECT_EQ(PrinterStatusText::Tooltip(printer), "Xprinter XP-420B · язык TSPL · 203 dpi · принтер Windows: xp420b"
                                                   " · принтер по умолчанию в системе");
    // With just a queue known, the model gets a replacement text, and the language, dpi and
    // default mark are left out.
    EXPECT_EQ(PrinterStatusText::Tooltip(Orvane::Print::PrinterDescription({.Queue = "a"})),
        "Модель не указана · принтер Windows: a");
}

// Each cell is worked out on its own, so an entry without time, copies or state can still be
// shown. The job decides What: test-0123456789ab reads as a test label, 3f2a as plain labels.
TEST(PrinterJournalPage, EntriesReadAsTheirCellsWithQuestionMarksForWhatIsMissing)
{
    using Orvane::Core::Json;
    using Tamsel::PrinterJournalPage;
    const Json test = Json::parse(
        R"({"time":"2026-12-17T06:30:00Z","job":"test-0123456789ab","printer":"q","copies":1,"state":"Submitted"})");
    // The expected text goes through the machine's own time zone, so the test holds wherever it
    // runs: 06:30 UTC is 09:30 at UTC+3.
    const QString local = QDateTime(QDate(2026, 12, 17), QTime(6, 30), QTimeZone::utc()).toLocalTime().toString("dd.MM.yyyy HH:mm");
    EXPECT_EQ(PrinterJournalPage::Time(test), local.toStdString());
    // A time without a zone is taken as UTC, hence the same local text.
    EXPECT_EQ(PrinterJournalPage::Time(Json::parse(R"({"time":"2026-12-17T06:30:00"})")), local.toStdString());
    EXPECT_EQ(PrinterJournalPage::What(test), "Пробная этикетка");
    EXPECT_EQ(PrinterJournalPage::Copies(test), "1");
    EXPECT_EQ(PrinterJournalPage::Result(test), (Cell {"Передано принтеру", "OkIcon"}));

    const Json bare = Json::parse(R"({"job":"3f2a"})");
    EXPECT_EQ(PrinterJournalPage::Time(bare), "?");
    EXPECT_EQ(PrinterJournalPage::Time(Json::parse(R"({"time":"вчера"})")), "?");
    EXPECT_EQ(PrinterJournalPage::What(bare), "Этикетки");
    EXPECT_EQ(PrinterJournalPage::Copies(bare), "?");
    EXPECT_EQ(PrinterJournalPage::Result(bare), (Cell {"?", "Grey"}));
    EXPECT_EQ(PrinterJournalPage::Result(Json::parse(R"({"state":"DeliveryUnknown"})")).second, "WarnIcon");
    EXPECT_EQ(PrinterJournalPage::Result(Json::parse(R"({"state":"Refused"})")),
        (Cell {"Не отправлено", "ErrorIcon"}));
    // A state without a title of its own is shown as written, while a missing one gives "?"; both
    // get the grey dot.
    EXPECT_EQ(PrinterJournalPage::Result(Json::parse(R"({"state":"Prepared"})")),
        (Cell {"Prepared", "Grey"}));
}

}
