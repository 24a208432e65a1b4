// One code printed in the workspace for a store's organisation, as the pool lists it.
#pragma once

#include "appcore/runs/OffsetDateTime.h"

#include <string>

namespace Tamsel {

struct PoolPrintedCode {
    // The code's key digest.
    std::string Key;
    std::string Gtin;
    // The pool job that took it; empty when the service names none.
    std::string Job;
    OffsetDateTime At;
    // The name of the computer that printed it.
    std::string Computer;
    // The store's organisation, in clear.
    std::string Owner;
    // Printed by this computer's station.
    bool OwnStation = false;
    // Empty when the service gives none.
    std::string Serial;

    friend bool operator==(const PoolPrintedCode&, const PoolPrintedCode&) = default;
};

}
