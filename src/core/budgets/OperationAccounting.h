// The byte budget of one operation: reserve before a large allocation, release after it.
#pragma once

#include <cstdint>

namespace Orvane::Core {

class OperationAccounting {
public:
    static constexpr std::int64_t Cap = 134'217'728; // 128 MiB

    // Fails with OPERATION_STAGING_CAP (total unchanged) for a negative amount or a total over the cap.
    std::int64_t Reserve(std::int64_t bytes);
    // Fails with an invalid-operation error for a negative amount or more than is reserved.
    std::int64_t Release(std::int64_t bytes);
    std::int64_t Reserved() const noexcept { return reserved_; }

private:
    std::int64_t reserved_ = 0;
};

}
