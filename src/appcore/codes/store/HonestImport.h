// The result of one import of marking codes into the store: the counts and the lines skipped.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Tamsel {

struct HonestImport {
    struct LineError {
        std::string Message;
        // Counts from 1.
        int Line = 0;

        bool operator==(const LineError&) const = default;
    };

    // The name shown to the user ("Этикетка" for codes typed on a label).
    std::string File;
    int Lines = 0;
    // GTIN → codes newly added.
    std::map<std::string, int, std::less<>> Accepted;
    // In line order.
    std::vector<LineError> Errors;
    // Codes the store already held, each once, at its first line of the list.
    int Repeated = 0;
    // Of the repeated codes, those already printed.
    int Printed = 0;

    int AcceptedTotal() const;
    // "Пропущены 2 строки (5–6): повтор: тот же код, что и в 2-й строке.": the errors grouped by
    // message, their lines as runs; empty when there are none.
    std::string SkippedLines() const;

    bool operator==(const HonestImport&) const = default;
};

}
