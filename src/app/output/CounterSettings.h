// The counter settings "field-counter": a counter field's name, start, step, digits and its next
// number in the counter store, with the next three numbers previewed, over the field form.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class CounterSettings {
public:
    CounterSettings() = delete;

    struct Request {
        // A copy of the counter variable: the new one or the one edited.
        Orvane::Core::Json Counter;
        bool IsNew = false;
        // The names of the label's other fields.
        std::vector<std::string> OtherNames;
        // The counter store's file ("field-counters.json" of the profile).
        std::string CounterFile;
        // Whether the next number may go from `current` down to `next`: the question "counter-back".
        std::function<QCoro::Task<bool>(Orvane::Core::Json counter, std::int64_t next, std::int64_t current)> BackAllowed;
    };

    // The edited variable; {"reprint": true} or {"delete": true} for an existing field; none when
    // cancelled or closed. A changed next number is set in the store before the window closes.
    static QCoro::Task<std::optional<Orvane::Core::Json>> Open(UiContext& context, QWidget* owner, Request request);
};

}
