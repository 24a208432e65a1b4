// Print runs for the run and store tests: a label with a counter and a marking code, valid runs
// of it, marking codes that split into a store key, and a lock wait that only counts.
#pragma once

#include "BarcodePreflightTestSupport.h"

#include "appcore/codes/CrossProcessLock.h"
#include "appcore/runs/PrintJob.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace PrintRunTests {

using Orvane::Core::Json;
using Tamsel::PrintJob;

inline const char* const CounterId = "44444444-4444-4444-8444-444444444444";
inline const char* const CodeId = "66666666-6666-4666-8666-666666666666";
inline const char* const Gtin = "04607004650642";

inline Json CounterVariable(std::int64_t start = 100, std::int64_t step = 2)
{
    return {{"id", CounterId}, {"name", "Номер"}, {"kind", "counter"}, {"start", start}, {"step", step}, {"digits", 0}};
}

inline Json HonestVariable()
{
    return {{"id", CodeId}, {"name", "Код"}, {"kind", "honestSign"}, {"gtin", Gtin}};
}

// A label showing the counter and the marking code; either variable may be left out.
inline PreflightTests::DocumentPtr Document(bool counter = true, bool honest = true, std::int64_t start = 100)
{
    Json variables = Json::array();
    std::vector<Json> elements;
    if (counter) {
        variables.push_back(CounterVariable(start));
        elements.push_back(PreflightTests::Text(1, "Номер", "№ {Номер}", 10, 10, 40, 8));
    }
    if (honest) {
        variables.push_back(HonestVariable());
        elements.push_back(PreflightTests::Text(2, "Код", "{Код}", 10, 30, 80, 8));
    }
    return PreflightTests::Shared(PreflightTests::Label(elements, variables));
}

// A marking code of the label's GTIN: serial "S" + n, then the verification key and code.
inline std::string Code(int n)
{
    return std::string("01") + Gtin + "21S" + std::to_string(n) + "\x1d" + "91EE06\x1d" + "92" + std::string(44, 'k');
}

inline std::string KeyOf(int n)
{
    return std::string(Gtin) + "/S" + std::to_string(n);
}

// A stopped run of `total` labels with a counter from 100 step 2 and one marking code each.
inline PrintJob StoppedRun(std::int32_t total = 5, std::int32_t sent = 0)
{
    PrintJob run;
    run.Queue = "Zebra_ZD421";
    run.Total = total;
    run.Sent = sent;
    run.State = "stopped";
    run.Document = Document();
    run.FirstNumbers[CounterId] = 100;
    std::vector<std::string>& codes = run.Codes[CodeId];
    for (int n = 1; n <= total; ++n) {
        codes.push_back(Code(n));
    }
    return run;
}

// A plain run of one label that varies in nothing.
inline PrintJob PlainRun(std::string id)
{
    PrintJob run;
    run.Id = std::move(id);
    run.Queue = "Zebra_ZD421";
    run.Total = 1;
    run.Document = Document(false, false);
    return run;
}

// A lock wait on a clock that moves only when it sleeps; `onSleep` sees the number of the sleep.
struct CountedWaiting {
    std::chrono::steady_clock::time_point now {};
    int sleeps = 0;
    std::function<void(int)> onSleep;

    Tamsel::CrossProcessLock::Waiting Waiting()
    {
        return {
            [this] { return now; },
            [this](std::chrono::milliseconds pause) {
                now += pause;
                ++sleeps;
                if (onSleep) {
                    onSleep(sleeps);
                }
            },
        };
    }
};

}
