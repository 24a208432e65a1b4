// A delivery's checks before printing: entries of the requests, the large-run question and the
// warnings asked about once per queue run.
#include "appcore/printwindow/DeliveryChecks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace Checks = Tamsel::DeliveryChecks;

// Checks the plain functions that prepare a delivery's questions. EntryRequests turns copies per
// request into one entry per label, holding the index of its request; the number of entries then
// feeds LargeRunQuestion. The warning texts take a separate path: Unaccepted filters out those
// already agreed to, and WarningQuestion lists what it is given.
TEST(DeliveryChecks, RequestsOf600And500AskOnceWithGroupedDigits)
{
    const auto entries = Checks::EntryRequests({600, 0, -3, 500});
    ASSERT_EQ(entries.size(), 1'100U);
    EXPECT_EQ(entries[599], 0);
    // Requests 1 and 2 ask for 0 and -3 copies and yield no entries, but they keep their index, so
    // entry 600 belongs to request 3.
    EXPECT_EQ(entries[600], 3);
    EXPECT_EQ(Checks::LargeRunQuestion(static_cast<std::int64_t>(entries.size()), false),
        "Будет напечатано 1\u00a0100 этикеток.\nЭто больше 1000. Проверьте количество. Продолжить?");
    EXPECT_EQ(Checks::LargeRunQuestion(1'001, true),
        "В PDF будет 1\u00a0001 этикетка.\nЭто больше 1000. Проверьте количество. Продолжить?");
    // Exactly 1000 asks nothing; the question starts at 1001.
    EXPECT_EQ(Checks::LargeRunQuestion(1'000, false), std::nullopt);
    EXPECT_EQ(Checks::LargeRunButton(false), "Напечатать");
    EXPECT_EQ(Checks::LargeRunButton(true), "Сохранить");
}

TEST(DeliveryChecks, TwelveProblemsListEightAndTheRestCounted)
{
    std::vector<std::string> texts;
    for (int problem = 1; problem <= 12; ++problem) {
        texts.push_back("Текст " + std::to_string(problem));
    }
    const std::string question = Checks::WarningQuestion("Часть текста не напечатается. Продолжить печать?", texts);
    EXPECT_EQ(question,
        "Часть текста не напечатается. Продолжить печать?\n\nТекст 1\nТекст 2\nТекст 3\nТекст 4\nТекст 5\n"
        "Текст 6\nТекст 7\nТекст 8\nи ещё 4");
    // At exactly eight texts the tail must vanish; with twelve it counted 12 - 8 = 4.
    texts.resize(8);
    EXPECT_EQ(Checks::WarningQuestion("М", texts).find("и ещё"), std::string::npos);
}

TEST(DeliveryChecks, AWarningAcceptedInAQueueRunIsNotAskedAgain)
{
    const std::vector<std::string> texts {"a", "b", "c"};
    // A null set means nothing was accepted yet, so the texts come back whole.
    EXPECT_EQ(Checks::Unaccepted(texts, nullptr), texts);
    // "z" matches no text and changes nothing; the remaining texts keep their order.
    const std::set<std::string> accepted {"b", "z"};
    EXPECT_EQ(Checks::Unaccepted(texts, &accepted), (std::vector<std::string> {"a", "c"}));
    const std::set<std::string> all {"a", "b", "c"};
    EXPECT_TRUE(Checks::Unaccepted(texts, &all).empty());
}

}
