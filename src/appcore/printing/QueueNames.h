// Printer queue names as keys: the same queue whatever the letter case of its name.
#pragma once

#include <string>

namespace Tamsel {

// Ordinal ignoring case: each character simply case folded, so "ß" and "ss" stay different queues.
std::u32string QueueNameKey(const std::string& queue);

// Orders maps keyed by queue name so that names differing only in letter case meet.
struct QueueNameLess {
    bool operator()(const std::string& a, const std::string& b) const { return QueueNameKey(a) < QueueNameKey(b); }
};

}
