// A printer submission that may still be running after its caller stopped waiting for it.
#pragma once

#include <future>
#include <vector>

namespace Tamsel {

// A value over shared completions: copies watch the same work. Combined submissions finish when
// all their parts have, so a queue stays held back by every spooler call that outlived its wait.
class PendingSubmission {
public:
    // The work must be valid (a future with a shared state), else std::invalid_argument "work".
    explicit PendingSubmission(std::shared_future<void> work);

    // Finishes when both have finished.
    static PendingSubmission Both(const PendingSubmission& first, const PendingSubmission& second);

    bool Finished() const;

    // Blocks until every part has finished. The work's own failure is not raised here: whoever
    // waited for the submission first has already reported it.
    void Wait() const;

private:
    PendingSubmission() = default;

    std::vector<std::shared_future<void>> parts_;
};

}
