// The counter settings' entries checked and previewed: name, start, step, digits and the next
// number, each refused with its own message, and the next three numbers the counter will print.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class CounterForm {
public:
    CounterForm() = delete;

    static constexpr std::int64_t LargestNumber = 999'999'999'999;
    static constexpr std::int64_t LargestStep = 1'000'000;
    static constexpr std::int64_t MostDigits = 12;

    // The texts as typed.
    struct Entries {
        std::string Name;
        std::string Start;
        std::string Step;
        std::string Digits;
        std::string Next;
    };
    // The entries read.
    struct Values {
        std::int64_t Start = 0;
        std::int64_t Step = 1;
        std::int64_t Digits = 0;
        std::int64_t Next = 0;
    };
    // The first refused entry: its key ("name", "start", "step", "digits", "next") and message.
    struct Problem {
        std::string Key;
        std::string Message;
        friend bool operator==(const Problem&, const Problem&) = default;
    };

    // The first problem in the order of the fields; the name must not equal one of `others`.
    static std::optional<Problem> Check(const Entries& entries, const std::vector<std::string>& others);
    // The entries read; only after Check found nothing.
    static Values Read(const Entries& entries);
    // The next three numbers written with the entered digits, joined by ", "; "—" while an entry
    // is refused.
    static std::string Preview(const Entries& entries, const std::vector<std::string>& others);
    // A copy of the counter with name, start, step and digits set from the values.
    static Orvane::Core::Json Candidate(const Orvane::Core::Json& counter, const std::string& name, const Values& values);
};

}
