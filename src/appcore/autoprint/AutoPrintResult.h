// The outcome of one unattended print (a command-line request or a watched-folder file): its code,
// its text, the labels handed over and how far the job is known to have got.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

// The result codes shared by the print verb, the request files and the watched folder.
enum AutoPrintCode : std::int32_t {
    AutoPrinted = 0,
    AutoBadRequest = 1,
    AutoMissingFile = 2,
    AutoBadData = 3,
    AutoPrinterProblem = 4,
    // Too few marking codes ("Нужно …"); retried like a printer problem.
    AutoCodeShortage = 6,
};

struct AutoPrintResult {
    std::int32_t Code = 0;
    std::optional<std::string> Message;
    std::int32_t Labels = 0;
    // Printing stopped part-way, so some labels of the job may have been printed.
    bool Interrupted = false;
    // The key of the print input that was used, and of the one requested when it differs.
    std::optional<std::string> Input;
    std::optional<std::string> RequestedInput;
    // Labels of the job known to have reached the printer, counted from the job's first label.
    std::int32_t Through = 0;
    // The labels after Through may or may not have been printed.
    bool Uncertain = false;

    static AutoPrintResult Of(std::int32_t code, std::optional<std::string> message, std::int32_t labels = 0,
        bool interrupted = false);

    friend bool operator==(const AutoPrintResult&, const AutoPrintResult&) = default;

    // The job record's form through the host JSON contract: every field by its own name, in
    // field order, absent texts as null.
    Orvane::Core::Json ToRecord() const;
    // Reads the record's form back, stricter than the contract: the exactly-once record needs
    // every field, so a missing or mistyped field fails with InvalidDataError.
    static AutoPrintResult FromRecord(const Orvane::Core::Json& record);
};

}
