// How a PDF made in the background shares its caller's thread.
#pragma once

#include <functional>

namespace Orvane::Rendering {

// The pipeline draws every page on its caller's thread, where the scenes live; a caller with a user
// interface lets its own work run between pages and takes the correction pass off its thread. The
// application implements this over its event loop.
class IPdfScheduler {
public:
    virtual ~IPdfScheduler() = default;
    // Called after every page, the last one included; returns when the document may go on.
    virtual void Yield() = 0;
    // Runs the work away from the caller's thread and returns when it has finished; a failure of
    // the work passes on to the caller.
    virtual void RunInBackground(const std::function<void()>& work) = 0;
};

}
