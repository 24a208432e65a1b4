// The texts of a stopped direct run and of a lost printer.
#include "appcore/direct/DirectPrintWording.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::DirectPrintWording;
using Tamsel::ZiverPrintProblem;

// Both tests compare whole strings, so a changed word, space or line break fails them; a message
// is a headline, a line break, then the detail.
TEST(DirectPrintWording, StoppedNamesTheHandedLabelsOnlyWhenAnyWere)
{
    EXPECT_EQ(DirectPrintWording::Stopped(0, 12, ZiverPrintProblem::Stopped()), "Печать остановилась.\nПечать остановлена.");
    // 500 handed puts the count sentence before the problem text; 0 handed leaves it out above.
    EXPECT_EQ(DirectPrintWording::Stopped(500, 1200, ZiverPrintProblem::PrinterLost()),
        "Печать остановилась.\nПередано принтеру: 500 из 1200. Печать прервана: нет связи с принтером. "
        "Проверьте вышедшие этикетки.");
}

TEST(DirectPrintWording, LostTellsWhetherJobsAreStillQueued)
{
    // True gives the power and cable advice; false gives the queue text instead.
    EXPECT_EQ(DirectPrintWording::Lost(true), "Нет связи с принтером.\nПроверьте питание и кабель.");
    EXPECT_EQ(DirectPrintWording::Lost(false),
        "Нет связи с принтером.\nЗадания остались в очереди принтера и напечатаются после подключения. "
        "Удалите их в очереди принтера.");
}

}
