// What keeps the order list's changes apart: one monitor per process and the list's lock file
// between program copies.
#pragma once

#include "appcore/codes/CrossProcessLock.h"

#include <mutex>
#include <string>

namespace Tamsel::CodeOrders {

// Recursive: a save made while an order is being placed takes it again.
std::recursive_mutex& OrdersMonitor();

// The list's lock, ".lock" beside it; held by another copy beyond the lock's patience it fails
// with the unknown-result text, as nothing was sent.
CrossProcessLock::Release TakeListLock(const std::string& listPath);

}
