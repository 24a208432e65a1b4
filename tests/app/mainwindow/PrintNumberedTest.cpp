// A numbered print over the real counter and marking-code stores: whatever the print function does
// (returns or fails, reports some labels sent or none, with or without the counts of what was used,
// with attempts settled by the print path or not) no code stays reserved, the unsent numbers and
// codes return where the print says they were not used, and a failure keeps them all as printed.
#include "../DialogTestSupport.h"
#include "support/TempFolder.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/OutputNumbering.h"
#include "mainwindow/output/PrintNumbered.h"

#include <QTimer>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::FieldNumbering;
using Tamsel::PrintNumbered;

constexpr const char* PrintedGtin = "04607004650642";
constexpr const char* PrintedCounterId = "3c1e2d4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";

// A unit code of the product; the serial's last two characters tell the codes apart.
std::string PrintedCode(char batch, int n)
{
    std::string code = "01";
    code.append(PrintedGtin).append("215GjdOJ+X1aD");
    code.push_back(batch);
    code.push_back(static_cast<char>('a' + n));
    code.append("\x1d" "93Ab1c");
    return code;
}

Json PrintedLabel()
{
    return {{"id", "label"},
        {"variables", Json::array({{{"id", PrintedCounterId}, {"kind", "counter"}, {"name", "Номер"}, {"start", 1},
                                       {"step", 1}, {"digits", 0}},
                          {{"id", "4d2f3e5a-6b7c-4d8e-9f0a-1b2c3d4e5f60"}, {"kind", "honestSign"}, {"name", "Код"},
                              {"gtin", PrintedGtin}}})},
        {"elements", Json::array({{{"id", "t"}, {"kind", "text"}, {"text", "{Номер}"}},
                         {{"id", "m"}, {"kind", "gs1DataMatrix"}, {"barcodeValue", "{Код}"}}})}};
}

class PrintNumberedTest : public testing::Test {
protected:
    PrintNumberedTest()
        : profile(Tamsel::Paths::At("runtime") + "/print-numbered-" + Orvane::Core::GuidText::NewCompact(), {})
    {
        EXPECT_EQ(store.Import("codes.txt", Codes(), {}).AcceptedTotal(), 5);
    }

    static std::vector<std::string> Codes()
    {
        std::vector<std::string> codes;
        for (int n = 0; n < 5; ++n) {
            codes.push_back(PrintedCode('A', n));
        }
        return codes;
    }

    // Five labels numbered in a new run.
    std::unique_ptr<Tamsel::OutputNumbering> FiveLabels() const
    {
        auto numbering = std::make_unique<Tamsel::OutputNumbering>(profile.Path());
        const auto label = std::make_shared<const Json>(PrintedLabel());
        for (int copy = 0; copy < 5; ++copy) {
            numbering->Run().Apply(label, numbering->Run().Take(label));
        }
        return numbering;
    }

    std::size_t Free() const { return store.FreeCodes(PrintedGtin, false)->size(); }
    std::int64_t Next() const { return Tamsel::FieldCounterStore(profile.Path("field-counters.json")).Shown(PrintedLabel()["variables"][0]); }

    const TempFolder profile;
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store {profile.Path("honest-codes.json"), services};
};

// Reports `sent`, then returns or fails; with the attempts settled, it reports them itself first.
PrintNumbered::PrintFunction Printing(FieldNumbering& numbering, std::int32_t sent, bool fails)
{
    return [&numbering, sent, fails](PrintNumbered::Progress progress) -> QCoro::Task<bool> {
        // As a printer answers: later.
        QTimer answer;
        answer.start(1);
        co_await answer;
        if (numbering.Options().AttemptSettled && sent > 0) {
            numbering.Attempt(sent);
        }
        progress(sent);
        if (fails) {
            throw std::runtime_error("принтер отключён");
        }
        co_return true;
    };
}

PrintNumbered::Counts UsedBySent()
{
    return [](std::int32_t sent) { return [sent](const std::string&) { return std::int64_t(sent); }; };
}

// The label's chosen code files limit the codes it takes, to none here; a store that shares a
// workspace's pool gets the codes it lacks from the pool, so the files limit nothing.
TEST_F(PrintNumberedTest, TheLabelsChosenFilesLimitItsCodesUnlessTheStoreSharesAPool)
{
    const auto noFiles = [](const Json&) { return std::optional<std::vector<std::string>>(std::vector<std::string> {}); };
    const auto label = std::make_shared<const Json>(PrintedLabel());
    {
        Tamsel::OutputNumbering limited(profile.Path(), noFiles);
        limited.Run().Take(label);
        EXPECT_TRUE(limited.Run().Short()) << "no chosen file holds a code";
    }
    store.BindPool(store.PoolStation("machine", false), Json {{"id", "ws-1"}, {"salt", "c2FsdC1mb3ItcG9vbA"}, {"epoch", 1}});
    ASSERT_TRUE(store.Pooled());
    Tamsel::OutputNumbering pooled(profile.Path(), noFiles);
    EXPECT_FALSE(pooled.Run().Options().AllowedKeys);
}

TEST_F(PrintNumberedTest, NoCodeStaysReservedAndOnlyWhatWasSentIsKept)
{
    struct Row {
        const char* what;
        bool attemptSettled;
        std::int32_t sent;
        bool fails;
        bool counts;
        std::size_t free;
        std::int64_t next;
    };
    const Row rows[] = {
        {"3 of 5 sent, returned, with counts: the rest returns", false, 3, false, true, 2, 4},
        {"3 of 5 sent, returned, no counts: all printed", false, 3, false, false, 0, 6},
        {"3 of 5 sent, then a failure: all printed", false, 3, true, true, 0, 6},
        {"nothing sent, returned: everything returns", false, 0, false, false, 5, 1},
        {"nothing sent, then a failure: all printed", false, 0, true, false, 0, 6},
        {"attempt of 3 settled, returned, with counts", true, 3, false, true, 2, 4},
        {"attempt of 3 settled, then a failure, with counts", true, 3, true, true, 2, 4},
        {"attempt settled, nothing sent, no counts", true, 0, false, false, 5, 1},
    };
    std::size_t freeBefore = Free();
    std::int64_t nextBefore = Next();
    char batch = 'a';
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::unique_ptr<Tamsel::OutputNumbering> numbering = FiveLabels();
        FieldNumbering& run = numbering->Run();
        run.Options().AttemptSettled = row.attemptSettled;
        bool refreshed = false;
        // Named first: g++ 12 destroys temporaries of a coroutine call's arguments twice.
        std::string folder = profile.Path("print-jobs");
        PrintNumbered::PrintFunction print = Printing(run, row.sent, row.fails);
        PrintNumbered::Counts counts = row.counts ? UsedBySent() : PrintNumbered::Counts();
        std::function<void()> refresh = [&refreshed] { refreshed = true; };
        QCoro::Task<bool> printing = PrintNumbered::Run(run, std::move(folder), std::move(print), std::move(counts), {}, std::move(refresh));
        bool delivered = false;
        std::exception_ptr failure;
        auto waiting = DialogTestSupport::Capture(printing, delivered, failure);
        ASSERT_TRUE(DialogTestSupport::Completes(waiting));
        const bool failed = failure != nullptr;
        EXPECT_EQ(delivered, !row.fails);
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "принтер отключён") << "the print's failure is passed on";
            }
        }
        EXPECT_EQ(failed, row.fails);
        EXPECT_TRUE(refreshed);
        EXPECT_EQ(freeBefore - Free(), 5 - row.free) << "codes kept";
        EXPECT_EQ(Next() - nextBefore, row.next - 1) << "numbers kept";
        freeBefore = Free();
        nextBefore = Next();
        if (freeBefore < 5) {
            // A fresh batch of codes for the next row.
            std::vector<std::string> more;
            for (int n = 0; n < 5; ++n) {
                more.push_back(PrintedCode(batch, n));
            }
            ++batch;
            store.Import("more.txt", more, {});
            freeBefore = Free();
        }
    }
}

TEST_F(PrintNumberedTest, AFailedReservationPrintsNothing)
{
    const std::unique_ptr<Tamsel::OutputNumbering> numbering = FiveLabels();
    // Another run takes the codes first.
    const std::unique_ptr<Tamsel::OutputNumbering> other = FiveLabels();
    other->Run().Reserve();
    bool printed = false;
    const PrintNumbered::PrintFunction print = [&printed](PrintNumbered::Progress) -> QCoro::Task<bool> {
        printed = true;
        co_return true;
    };
    std::string folder = profile.Path("print-jobs");
    QCoro::Task<bool> running = PrintNumbered::Run(numbering->Run(), std::move(folder), print);
    bool delivered = false;
    std::exception_ptr failure;
    auto waiting = DialogTestSupport::Capture(running, delivered, failure);
    ASSERT_TRUE(DialogTestSupport::Completes(waiting));
    EXPECT_TRUE(failure) << "the reservation's failure ends the print";
    EXPECT_FALSE(printed);
    other->Run().Release();
    EXPECT_EQ(Free(), 5u) << "the failed run left nothing reserved";
}

}
