// The time the field samples show: taken anew only when the label or its change count moved, so that
// samples drawn again and again agree with each other.
#pragma once

#include "core/document/DocumentFields.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

class FieldSampleTime {
public:
    using Clock = std::function<Orvane::Core::DocumentFields::Time()>;

    // The print clock unless told otherwise.
    explicit FieldSampleTime(Clock clock = nullptr);

    Orvane::Core::DocumentFields::Time Now(const std::optional<std::string>& documentId, std::uint64_t changes);

private:
    Clock clock_;
    std::optional<std::string> documentId_;
    std::uint64_t changes_ = 0;
    std::optional<Orvane::Core::DocumentFields::Time> taken_;
};

}
