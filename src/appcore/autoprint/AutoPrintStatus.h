// The one status line of unattended printing: the latest event of the watched folder, of a tick
// that failed, or of the settings block, shown in that block.
#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace Tamsel {

struct AutoPrintStatus {
    std::string Text;
    bool Error = false;
    friend bool operator==(const AutoPrintStatus&, const AutoPrintStatus&) = default;
};

// Shared by the loop's worker and the UI thread.
class AutoStatusLine {
public:
    // Told after every change, on the thread that made it, outside the line's lock.
    using Changed = std::function<void()>;

    AutoStatusLine() = default;
    explicit AutoStatusLine(Changed changed) : changed_(std::move(changed)) {}

    // Keeps the status and tells of it, unless it is the one shown already.
    void Show(AutoPrintStatus status);
    AutoPrintStatus Current() const;

private:
    mutable std::mutex lock_;
    AutoPrintStatus status_;
    Changed changed_;
};

}
