// What the store driver tells the kill tests about itself: one line per event appended to a trace
// file with a single write each, so a line is whole or absent wherever the driver is killed.
#pragma once

#include <string>
#include <string_view>

namespace StoreDriver {

class Trace {
public:
    // No file: the events go nowhere.
    explicit Trace(const std::string& path);
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace();

    void Line(std::string_view text) const;

    // Kills the process at the hit-th time a store or file write reaches the step (counted from
    // 1); each step reached is traced as "step NAME FILE" before.
    void KillAt(std::string step, int hit) const;
    // Only traces the steps.
    void FollowSteps() const;

private:
    int descriptor_ = -1;
};

}
