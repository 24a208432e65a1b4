// What the user reads of a direct print: outcome details, flow endings, the confirmation with its
// counted word and millimetres, and the estimated print time per kind of media.
#include "ZiverPrinterRouteTestSupport.h"
#include "appcore/route/ZiverPrinterRoute.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZiverPrinterRouteTestSupport;
using Tamsel::ZiverPrinterRoute;

// Plain is given a failure kind together with a detail text, and the rows pair the same kinds with
// different details, and similar details with different kinds, to show which of the two wins.
// Timeouts and approval failures have a fixed wording and ignore the detail; the two remaining
// kinds pass the detail on when it suits the user and otherwise fall back to one general phrase.
TEST(ZiverPrinterRouteWording, OutcomesInPlainRussian)
{
    using Tamsel::ZiverPrintFailure;
    using Tamsel::ZiverPrintOutcome;
    using Tamsel::ZiverPrintState;
    // The line is the row's own __LINE__, so a failure inside the loop points at the table row and
    // not at the shared assertion.
    struct Row {
        int line;
        ZiverPrintFailure failure;
        std::string detail;
        std::string wording;
    };
    // A detail passes when it has Cyrillic text: "System.IO.IOException: Ёлка не печатает" loses
    // its prefix and leaves "Ёлка не печатает", while "Access denied" becomes the general phrase.
    // Letters outside ASCII are not enough, as the Greek row shows.
    const Row rows[] = {
        {__LINE__, ZiverPrintFailure::SubmissionTimeout, "TimeoutException: the submission did not finish within 30 s",
            "принтер не ответил за 30 секунд"},
        {__LINE__, ZiverPrintFailure::SubmissionTimeout, "TimeoutException: принтер молчит",
            "принтер не ответил за 30 секунд"},
        {__LINE__, ZiverPrintFailure::ApprovalUsed, "approval already used", "это задание уже было отправлено"},
        {__LINE__, ZiverPrintFailure::NoApproval, "no approval", "задание не прошло проверку перед отправкой"},
        {__LINE__, ZiverPrintFailure::ApprovalMismatch, "approval does not match the bytes",
            "задание не прошло проверку перед отправкой"},
        {__LINE__, ZiverPrintFailure::SpoolerCall, "IOException: принтер не открылся", "принтер не открылся"},
        {__LINE__, ZiverPrintFailure::SpoolerCall, "System.IO.IOException: Ёлка не печатает", "Ёлка не печатает"},
        {__LINE__, ZiverPrintFailure::OtherFailure, "Принтер занят", "Принтер занят"},
        // A final line break is allowed; a line break inside is not.
        {__LINE__, ZiverPrintFailure::SpoolerCall, "IOException: нет бумаги\n", "нет бумаги"},
        {__LINE__, ZiverPrintFailure::SpoolerCall, "IOException: нет\nбумаги", "ошибка системы печати"},
        // Only a kind name ending in "Exception" is dropped.
        {__LINE__, ZiverPrintFailure::OtherFailure, "runtime_error: сбой очереди", "runtime_error: сбой очереди"},
        {__LINE__, ZiverPrintFailure::OtherFailure, "Exception: сбой", "Exception: сбой"},
        {__LINE__, ZiverPrintFailure::SpoolerCall, "IOException: Access denied", "ошибка системы печати"},
        {__LINE__, ZiverPrintFailure::SpoolerCall, "IOException: Ωmega ǅ", "ошибка системы печати"},
        {__LINE__, ZiverPrintFailure::OtherFailure, "", "ошибка системы печати"},
        // The outcome's failure decides, never the words of its detail.
        {__LINE__, ZiverPrintFailure::SpoolerCall, "TimeoutException: spooler", "ошибка системы печати"},
        {__LINE__, ZiverPrintFailure::OtherFailure, "approval already used", "ошибка системы печати"},
        {__LINE__, ZiverPrintFailure::SubmissionTimeout, "", "принтер не ответил за 30 секунд"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The state is the same in every row, so a difference in wording can come only from the
        // failure or the detail.
        const ZiverPrintOutcome outcome {ZiverPrintState::DeliveryUnknown, row.detail, row.failure};
        EXPECT_EQ(ZiverPrinterRoute::Plain(outcome), row.wording);
    }
}

// The expected texts keep the closing full stop and one trailing space, so trimming either in
// Explain breaks these comparisons.
TEST(ZiverPrinterRouteWording, FlowEndingsForTheUser)
{
    using Tamsel::ZiverPrintProblem;
    EXPECT_EQ(ZiverPrinterRoute::Explain(ZiverPrintProblem::Stopped()), "Печать остановлена. ");
    EXPECT_EQ(ZiverPrinterRoute::Explain(ZiverPrintProblem::PrinterLost()),
        "Печать прервана: нет связи с принтером. Проверьте вышедшие этикетки. ");
    // The reason goes in without a full stop and Explain adds it. It is the same phrase that Plain
    // gives for NoApproval, so the two texts have to fit together.
    EXPECT_EQ(ZiverPrinterRoute::Explain(ZiverPrintProblem::NotSent("задание не прошло проверку перед отправкой")),
        "Печать прервана: не отправлено: задание не прошло проверку перед отправкой. Проверьте вышедшие этикетки. ");
}

TEST(ZiverPrinterRouteWording, SummaryCountsLabelsInRussianAndWritesMillimetresShort)
{
    // A height of 40.5 makes the decimal comma visible, while 58 must come out without decimals.
    // The two names differ so that the quoted one is seen to be the display name and not the
    // queue.
    const ZiverPrinterRoute route {"XP-365B", "Xprinter XP-365B", Profile(58, 40.5), false};
    struct Row {
        int line;
        std::int32_t labels;
        std::string counted;
    };
    // The noun follows the last digit, so 21 counts like 1 and 104 like 4, but 11 and 12 take the
    // plural form of 5 despite ending in 1 and 2. The number itself has no thousands separator, as
    // 1234 and 20000 show.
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
        // Speed 4 and density 10 come from the profile that the Profile helper builds, so changing
        // the helper's values changes this text too.
        EXPECT_EQ(route.Summary(row.labels), "Печать на «Xprinter XP-365B»: " + row.counted
                + " 58 × 40,5 мм.\nНастройки из окна «Принтеры»: скорость 4, плотность 10.");
    }

    struct Number {
        double value;
        std::string text;
    };
    // Values are rounded to two decimals and then lose trailing zeros: 101.996 becomes 102.00 and
    // is written "102". A half goes away from zero, since 0.125 is exact in binary and gives
    // "0,13".
    const Number numbers[] = {{58, "58"}, {40.5, "40,5"}, {25.4, "25,4"}, {0.125, "0,13"}, {101.996, "102"},
        {2.004, "2"}, {-3.25, "-3,25"}, {1234.5, "1234,5"}};
    for (const Number& number : numbers) {
        SCOPED_TRACE(number.value);
        EXPECT_EQ(ZiverPrinterRoute::Millimetres(number.value), number.text);
    }
}

// The time is labels × (height + gap) / speed in millimetres a second. For the gap media that is
// 100 × (40 + 2) / 101.6, about 41.3 seconds, so the gap is counted once for each label.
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
        // The fields start from a complete profile and only media and gap change, so height and
        // speed stay at the 40 mm and 4 inches that the expected seconds rely on.
        ZiverPrinterProfile::Fields fields = Profile(58, 40).Values();
        fields.Media = row.media;
        fields.GapMm = row.gapMm;
        const ZiverPrinterRoute route {"XP-365B", "Xprinter", ZiverPrinterProfile(fields), false};
        // The tolerance only absorbs floating-point rounding, as 101.6 has no exact binary form; a
        // gap wrongly counted would be off by whole seconds.
        EXPECT_NEAR(route.PrintTime(100).count(), row.seconds, 1e-9);
    }
}

}
