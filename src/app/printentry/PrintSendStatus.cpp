// The process-wide status of sends: the text under a lock, the count atomic, since the main window
// reads both while a send runs.
#include "printentry/PrintSendStatus.h"

#include "appcore/printing/PrintClock.h"
#include "localization/CountWords.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

namespace Tamsel {
namespace {

// Keeps one status text and one send counter for the whole process, each in a function-local
// static made on first use. NotSent and Interrupted build their sentence first and store it
// through Set, while Sent only returns its text and leaves storing to the caller. The text and the
// counter are guarded separately, so reading both does not give one consistent snapshot.
std::mutex& TextLock()
{
    static std::mutex lock;
    return lock;
}

std::string& StoredText()
{
    static std::string text;
    return text;
}

std::atomic<std::int32_t>& Sends()
{
    static std::atomic<std::int32_t> sends = 0;
    return sends;
}

}

std::string PrintSendStatus::Text()
{
    const std::lock_guard guard(TextLock());
    // The returned copy is made before the guard lets go, so the caller owns a string that a later
    // Set cannot change.
    return StoredText();
}

void PrintSendStatus::Set(std::string text)
{
    // The mutex is not recursive: code that already holds it must not call Set or Text.
    const std::lock_guard guard(TextLock());
    StoredText() = std::move(text);
}

void PrintSendStatus::Clear() { Set({}); }

std::string PrintSendStatus::Time()
{
    const auto now = PrintClock::Now();
    // Taking away the start of the day leaves the time since midnight: 14:05:30 gives hours 14 and
    // minutes 5, printed as 14:05.
    const std::chrono::hh_mm_ss clock(now - std::chrono::floor<std::chrono::days>(now));
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", int(clock.hours().count()), int(clock.minutes().count()));
    return text;
}

std::string PrintSendStatus::Sent(const std::string& printer, std::int32_t count)
{
    return "Передано принтеру «" + printer + "»: " + std::to_string(count) + " "
        + CountWords::Word(count, "этикетка", "этикетки", "этикеток") + " · " + Time();
}

void PrintSendStatus::NotSent(const std::string& printer)
{
    Set("Не отправлено на «" + printer + "» · " + Time());
}

void PrintSendStatus::Interrupted(const std::string& printer, std::int32_t counted, std::int32_t total)
{
    Set("Передача прервана: «" + printer + "» получил " + std::to_string(counted) + " из "
        + std::to_string(total) + ". Проверьте вышедшие этикетки · " + Time());
}

void PrintSendStatus::AfterDirectRun(const std::string& printer, bool problem, std::int32_t counted, std::int32_t total)
{
    // With a total of 10, a problem after 4 labels reports 4 of 10, and a problem at 0 reports
    // that nothing was sent. Without a problem the total is not used.
    if (!problem) {
        Set(Sent(printer, counted));
    } else if (counted >= 1) {
        Interrupted(printer, counted, total);
    } else {
        NotSent(printer);
    }
}

std::int32_t PrintSendStatus::InProgress() { return Sends().load(); }

// Paired with the destructor, so the count also drops when a scope is left by an exception.
// Copying is deleted because a copy would subtract a second time for one addition.
PrintSendStatus::Counting::Counting() { Sends().fetch_add(1); }

PrintSendStatus::Counting::~Counting() { Sends().fetch_sub(1); }

}
