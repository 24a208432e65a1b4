// The counter numbers and marking codes of an unattended print: each label's taken in label order
// before anything is sent, reserved in the profile's two stores, and settled or given back after.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Belongs to one print on one thread.
class AutoPrintNumbering {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    // Over runtime/profile/field-counters.json and honest-codes.json; `codeStore` gives the marking-code
    // store's sealing, rules and computer name (the program's own when none).
    explicit AutoPrintNumbering(const HonestCodeStore::Services* codeStore = nullptr);
    AutoPrintNumbering(const AutoPrintNumbering&) = delete;
    AutoPrintNumbering& operator=(const AutoPrintNumbering&) = delete;
    ~AutoPrintNumbering();

    // Whether the label takes counter numbers or marking codes.
    bool Needed(const Orvane::Core::Json& document) const;
    // Takes every label's numbers in order; the shortage ("Нужно …" and the product) when codes are
    // short, and then nothing is reserved.
    std::optional<std::string> Take(const std::vector<DocumentPtr>& labels, const std::string& title,
        const std::string& printer);
    // Label `index` with its numbers and codes filled in, made when asked; from any thread.
    DocumentPtr Label(std::size_t index) const;
    // Holds the run's job while it takes codes, then reserves; `attempt` hears every attempt first.
    // Failures pass, with nothing reserved.
    void Reserve(std::function<void(std::int32_t)> attempt);
    // Labels 1 to `count` are about to be sent.
    void Attempt(std::int32_t count);
    // After the print: `returned` when it ended with an answer, `sent` the labels that may have
    // reached the printer; a print that failed counts every label it attempted. The numbers and
    // codes of the others go back.
    void Settle(bool returned, std::int32_t sent);
    std::int32_t Attempted() const noexcept { return attempted_; }

private:
    struct Run;
    std::unique_ptr<Run> run_;
    // Each label's document as taken (copies of a row share one) and its values: a file of 100,000
    // labels keeps no filled document of each.
    std::vector<DocumentPtr> labels_;
    std::vector<Orvane::Core::DocumentFields::CounterValues> taken_;
    mutable std::mutex applying_;
    std::int32_t attempted_ = 0;
};

}
