// A print of many numbered or coded labels, kept so that it can be resumed exactly where it
// stopped: the document, the labels handed over so far, the batch in flight, the first value of
// each counter and the marking code of every label.
#pragma once

#include "appcore/runs/OffsetDateTime.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct PrintJob {
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;
    // Counter variable id → the value of label 1.
    using FirstNumberMap = std::map<std::string, std::int64_t, std::less<>>;
    // Marking-code variable id → the codes of all labels, in label order.
    using CodeMap = std::map<std::string, std::vector<std::string>, std::less<>>;

    // What the owner moves one counter of the counter store by.
    struct CounterMove {
        std::reference_wrapper<const Orvane::Core::Json> variable;
        std::int64_t from;
        std::int64_t to;
    };

    static constexpr std::int32_t MaxLabels = 10'000'000;
    static constexpr std::size_t MaxCodeLength = 512;

    // A new run: a new compact GUID, created now by the print clock, "running", nothing else.
    // Not valid until the owner gives it labels and a queue.
    PrintJob();

    std::string Id;
    std::string Title;
    OffsetDateTime Created;
    std::string Queue;
    std::int32_t Total = 0;
    std::int32_t Sent = 0;
    // The 1-based numbers of the batch being sent; both or neither.
    std::optional<std::int32_t> InFlightFirst;
    std::optional<std::int32_t> InFlightLast;
    // "running", "stopped", "done" or "closed".
    std::string State = "running";
    // Without per-label values; never null.
    DocumentPtr Document;
    FirstNumberMap FirstNumbers;
    // The run's counter range was taken from the counter store: never take it again.
    bool Reserved = false;
    // The codes were dropped from the finished run.
    bool CodesRemoved = false;
    CodeMap Codes;

    // Running or stopped with labels left.
    bool Unfinished() const;
    // The labels differ from each other.
    bool Varies() const;

    // The document of the label at `index` (from 0): the run's own document when nothing varies,
    // otherwise a copy with that label's counter values and marking codes fixed.
    DocumentPtr Ziver(std::int32_t index) const;
    // The codes of labels from `from` (inclusive) to `to` (exclusive), list after list;
    // std::out_of_range for a range outside the run.
    std::vector<std::string> CodesOf(std::int32_t from, std::int32_t to) const;
    // For each counter variable (the run document's own): its values after `from` and after `to` labels.
    std::vector<CounterMove> Move(std::int32_t from, std::int32_t to) const;
    // "«Name» text" of every counter for label `n` (1-based), joined by ", ".
    std::string Numbers(std::int32_t n) const;

    // InvalidDataError("неверные значения: " + label) at the first rule broken; the document's
    // own failures pass through.
    void Validate() const;

    // The object of the run file, every code in full.
    Orvane::Core::Json ToJson() const;
    // A validated run; InvalidDataError("неизвестный формат") for another version or shape.
    static PrintJob FromJson(const Orvane::Core::Json& object);

private:
    // The counter variable's value after `count` labels.
    std::int64_t After(const Orvane::Core::Json& variable, std::int64_t count) const;
};

}
