// What the main window's status line says after a print, and how many sends are under way: one of
// each for the whole process, readable from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

class PrintSendStatus {
public:
    PrintSendStatus() = delete;

    // The last send's text; empty at start and after Clear.
    static std::string Text();
    static void Set(std::string text);
    static void Clear();

    // "Передано принтеру «…»: 3 этикетки · 14:05", the printer by its display name and the time by
    // the print clock.
    static std::string Sent(const std::string& printer, std::int32_t count);
    // Sets "Не отправлено на «…» · 14:05".
    static void NotSent(const std::string& printer);
    // Sets the text of a direct send that stopped after `counted` of `total` labels.
    static void Interrupted(const std::string& printer, std::int32_t counted, std::int32_t total);
    // Sets the text after a direct run of `total` labels that handed `counted`: sent, or with a
    // problem interrupted or not sent.
    static void AfterDirectRun(const std::string& printer, bool problem, std::int32_t counted, std::int32_t total);
    // The print clock's "HH:mm".
    static std::string Time();

    // Sends under way: counted from its making to its end, whatever the outcome.
    static std::int32_t InProgress();
    class Counting {
    public:
        Counting();
        Counting(const Counting&) = delete;
        Counting& operator=(const Counting&) = delete;
        ~Counting();
    };
};

}
