// What a starting copy learns when it offers its arguments to a running copy.
#pragma once

namespace Tamsel {

enum class HandOverOutcome {
    // This is the first copy: it holds the lock.
    FirstCopy = 0,
    // A running copy took the request.
    HandedOver = 1,
    // A running copy holds the lock but did not acknowledge in time (a hung copy).
    NoAnswer = 2,
};

}
