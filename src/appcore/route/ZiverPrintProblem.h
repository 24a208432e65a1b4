// Why the command flow of a direct print ended before every label was handed over, with the text
// the user reads. Callers decide by the kind, never by the words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel {

enum class ZiverPrintProblemKind : std::int32_t {
    // A stop was requested.
    Stopped = 0,
    // The printer cannot be reached: gone from the spooler, off line, or its print port does not answer.
    PrinterLost = 1,
    // A label's commands could not be built.
    LabelNotPrepared = 2,
    // A batch may or may not have reached the queue.
    Undelivered = 3,
    // A batch was refused before anything was sent.
    NotSent = 4,
};

struct ZiverPrintProblem {
    ZiverPrintProblemKind Kind = ZiverPrintProblemKind::Stopped;
    // "печать остановлена", "нет связи с принтером", …: made only by the functions below.
    std::string Text;

    static ZiverPrintProblem Stopped();
    static ZiverPrintProblem PrinterLost();
    // The label's number is 1-based within the flow.
    static ZiverPrintProblem LabelNotPrepared(std::int32_t label, std::string_view message);
    // The wordings are those of ZiverPrinterRoute::Plain.
    static ZiverPrintProblem Undelivered(std::string_view wording);
    static ZiverPrintProblem NotSent(std::string_view wording);

    friend bool operator==(const ZiverPrintProblem&, const ZiverPrintProblem&) = default;
};

}
