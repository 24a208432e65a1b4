// What the user reads of a direct print: outcome details, flow endings, the confirmation with its
// counted word and millimetres, and the estimated print time per kind of media.
#include "ZiverPrinterRouteTestSupport.h"
#include "appcore/route/ZiverPrinterRoute.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZiverPrinterRouteTestSupport;
using Tamsel::ZiverPrinterRoute;

TEST(ZiverPrinterRouteWording, OutcomeDetailsInPlainRussian)
{
    struct Row {
        int line;
        std::string detail;
        std::string wording;
    };
    const Row rows[] = {
        {__LINE__, "TimeoutException: the submission did not finish within 30 s", "принтер не ответил за 30 секунд"},
        {__LINE__, "TimeoutException: принтер молчит", "принтер не ответил за 30 секунд"},
        {__LINE__, "approval already used", "это задание уже было отправлено"},
        {__LINE__, "no approval", "задание не прошло проверку перед отправкой"},
        {__LINE__, "approval does not match the bytes", "задание не прошло проверку перед отправкой"},
        {__LINE__, "IOException: принтер не открылся", "принтер не открылся"},
        {__LINE__, "System.IO.IOException: Ёлка не печатает", "Ёлка не печатает"},
        {__LINE__, "Принтер занят", "Принтер занят"},
        // A final line break is allowed; a line break inside is not.
        {__LINE__, "IOException: нет бумаги\n", "нет бумаги"},
        {__LINE__, "IOException: нет\nбумаги", "ошибка системы печати"},
        // Only a kind name ending in "Exception" is dropped.
        {__LINE__, "runtime_error: сбой очереди", "runtime_error: сбой очереди"},
        {__LINE__, "Exception: сбой", "Exception: сбой"},
        {__LINE__, "IOException: Access denied", "ошибка системы печати"},
        {__LINE__, "IOException: Ωmega ǅ", "ошибка системы печати"},
        {__LINE__, "", "ошибка системы печати"},
        // The tests are case-sensitive.
        {__LINE__, "timeoutException", "ошибка системы печати"},
        {__LINE__, "No approval", "ошибка системы печати"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(ZiverPrinterRoute::Plain(row.detail), row.wording);
    }
}

TEST(ZiverPrinterRouteWording, FlowEndingsForTheUser)
{
    EXPECT_EQ(ZiverPrinterRoute::Explain("печать остановлена"), "Печать остановлена. ");
    EXPECT_EQ(ZiverPrinterRoute::Explain("нет связи с принтером"),
        "Печать прервана: нет связи с принтером. Проверьте вышедшие этикетки. ");
}

TEST(ZiverPrinterRouteWording, SummaryCountsLabelsInRussianAndWritesMillimetresShort)
{
    const ZiverPrinterRoute route {"XP-365B", "Xprinter XP-365B", Profile(58, 40.5), false};
    struct Row {
        int line;
        std::int32_t labels;
        std::string counted;
    };
    const Row rows[] = {
        {__LINE__, 1, "1 этикетка"},
        {__LINE__, 2, "2 этикетки"},
        {__LINE__, 4, "4 этикетки"},
        {__LINE__, 5, "5 этикеток"},
        {__LINE__, 11, "11 этикеток"},
        {__LINE__, 12, "12 этикеток"},
        {__LINE__, 21, "21 этикетка"},
        {__LINE__, 104, "104 этикетки"},
        {__LINE__, 1234, "1234 этикетки"},
        {__LINE__, 20000, "20000 этикеток"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(route.Summary(row.labels), "Печать на «Xprinter XP-365B»: " + row.counted
                + " 58 × 40,5 мм.\nНастройки из окна «Принтеры»: скорость 4, плотность 10.");
    }

    struct Number {
        double value;
        std::string text;
    };
    const Number numbers[] = {{58, "58"}, {40.5, "40,5"}, {25.4, "25,4"}, {0.125, "0,13"}, {101.996, "102"},
        {2.004, "2"}, {-3.25, "-3,25"}, {1234.5, "1234,5"}};
    for (const Number& number : numbers) {
        SCOPED_TRACE(number.value);
        EXPECT_EQ(ZiverPrinterRoute::Millimetres(number.value), number.text);
    }
}

TEST(ZiverPrinterRouteWording, PrintTimeCountsTheFeedGapOfTheMedia)
{
    struct Row {
        int line;
        MediaSensing media;
        double gapMm;
        double seconds;
    };
    // 40 mm labels at 4 inches (101.6 mm) a second.
    const Row rows[] = {
        {__LINE__, MediaSensing::Continuous, 0, 4000 / 101.6},
        {__LINE__, MediaSensing::Gap, 2, 4200 / 101.6},
        {__LINE__, MediaSensing::BlackMark, 3.5, 4350 / 101.6},
        // The printer's own setting: a gap of 3 mm is assumed.
        {__LINE__, MediaSensing::PrinterSetting, 0, 4300 / 101.6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ZiverPrinterProfile::Fields fields = Profile(58, 40).Values();
        fields.Media = row.media;
        fields.GapMm = row.gapMm;
        const ZiverPrinterRoute route {"XP-365B", "Xprinter", ZiverPrinterProfile(fields), false};
        EXPECT_NEAR(route.PrintTime(100).count(), row.seconds, 1e-9);
    }
}

}
