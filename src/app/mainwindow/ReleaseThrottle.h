// How often unused memory is given back: at most once in ten seconds of a monotonic clock.
#pragma once

#include <cstdint>
#include <optional>

namespace Tamsel {

class ReleaseThrottle {
public:
    static constexpr std::int64_t IntervalMs = 10000;

    // Whether a release may run at the moment, recorded as the last release when it may.
    bool Take(std::int64_t nowMs) noexcept;

private:
    std::optional<std::int64_t> last_;
};

}
