// Work on a worker awaited from the UI thread: a result taken out of its future is never copied, a
// failure still reaches the awaiting code, and a value let go of is freed on a worker.
#include "toolkit/context/OnWorker.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Counts its copies, as a large table's copy is what the UI thread must not pay for.
struct Counted {
    Counted() = default;
    explicit Counted(std::shared_ptr<int> copies) : Copies(std::move(copies)) {}
    Counted(const Counted& other) : Copies(other.Copies) { ++*Copies; }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted& other)
    {
        Copies = other.Copies;
        ++*Copies;
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
    ~Counted() = default;

    std::shared_ptr<int> Copies;
};

TEST(OnWorkerTest, TakenWhenDoneMovesTheResultOutOfItsFutureAndPassesAFailureOn)
{
    const auto copies = std::make_shared<int>(0);
    const Counted taken = QCoro::waitFor(Tamsel::TakenWhenDone(Tamsel::OnWorker([copies] { return Counted(copies); })));
    EXPECT_EQ(taken.Copies, copies);
    EXPECT_EQ(*copies, 0);

    // Awaited inside a coroutine, as the windows do: QCoro's waitFor never returns when the future fails.
    std::string failure;
    bool done = false;
    auto reading = [&]() -> QCoro::Task<> {
        try {
            co_await Tamsel::TakenWhenDone(
                Tamsel::OnWorker([]() -> int { throw std::runtime_error("Таблица не прочитана"); }));
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
        done = true;
    };
    QCoro::Task<> awaited = reading();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(failure, "Таблица не прочитана");
}

// Records the thread its value ends on.
struct EndsOnThread {
    explicit EndsOnThread(std::shared_ptr<std::atomic<std::thread::id>> ended) : Ended(std::move(ended)) {}
    EndsOnThread(const EndsOnThread&) = delete;
    EndsOnThread& operator=(const EndsOnThread&) = delete;
    ~EndsOnThread() { Ended->store(std::this_thread::get_id()); }

    std::shared_ptr<std::atomic<std::thread::id>> Ended;
};

TEST(OnWorkerTest, AValueLetGoOfIsFreedOnAWorker)
{
    const auto ended = std::make_shared<std::atomic<std::thread::id>>();
    Tamsel::ReleaseOnWorker(std::make_shared<EndsOnThread>(ended));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (ended->load() == std::thread::id() && std::chrono::steady_clock::now() < deadline) {
        QTest::qWait(5);
    }
    ASSERT_NE(ended->load(), std::thread::id());
    EXPECT_NE(ended->load(), std::this_thread::get_id());
}

}
