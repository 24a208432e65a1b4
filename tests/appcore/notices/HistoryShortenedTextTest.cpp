// The history-shortened notice counts its steps in agreeing Russian.
#include "appcore/notices/HistoryShortenedText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

// Runs a table of step counts through HistoryShortenedText and compares the whole text, so the
// wording and the plural form are checked together. 21 takes "шаг" and 22 takes "шага" by their
// last digit, but 11, 12 and 111 take "шагов", because an ending of 11 to 14 overrides that digit.
// Zero and negative counts give the sentence without a number.
TEST(HistoryShortenedText, TheStepsWordAgreesWithTheCount)
{
    struct Case {
        std::int64_t steps;
        const char* sentence;
    };
    const std::vector<Case> cases = {
        {0, "Отмена недоступна"},
        {-3, "Отмена недоступна"},
        {1, "Отмена доступна только на 1 шаг"},
        {3, "Отмена доступна только на 3 шага"},
        {5, "Отмена доступна только на 5 шагов"},
        {11, "Отмена доступна только на 11 шагов"},
        {12, "Отмена доступна только на 12 шагов"},
        {21, "Отмена доступна только на 21 шаг"},
        {22, "Отмена доступна только на 22 шага"},
        {25, "Отмена доступна только на 25 шагов"},
        {111, "Отмена доступна только на 111 шагов"},
        {122, "Отмена доступна только на 122 шага"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.steps);
        EXPECT_EQ(HistoryShortenedText(row.steps),
            std::string("В этикетке очень большие картинки.\n") + row.sentence + ". Уменьшите картинки.");
    }
}

}
}
