// What became of a dispatched job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Tamsel {

// Written into the journal by name; the numbers are fixed.
enum class ZiverPrintState : std::int32_t {
    Prepared = 0,
    // The queue accepted the whole stream; whether labels came out is not known.
    Submitted = 1,
    // The submission failed or did not finish in time: the labels may or may not be queued.
    DeliveryUnknown = 2,
    // Nothing was sent.
    Refused = 3,
};

// "Prepared", "Submitted", "DeliveryUnknown" or "Refused".
std::string_view StateName(ZiverPrintState state);

// Why a job was refused or its delivery is unknown; what the user is told follows from it, never
// from the detail's words.
enum class ZiverPrintFailure : std::int32_t {
    None = 0,
    NoApproval = 1,
    ApprovalMismatch = 2,
    ApprovalUsed = 3,
    // The queue did not take the bytes within the submission's wait.
    SubmissionTimeout = 4,
    // A spooler call failed (a file error).
    SpoolerCall = 5,
    // Any other failure of the submission.
    OtherFailure = 6,
};

struct ZiverPrintOutcome {
    ZiverPrintState State = ZiverPrintState::Prepared;
    // The journal's text of the outcome.
    std::optional<std::string> Detail;
    ZiverPrintFailure Failure = ZiverPrintFailure::None;

    // A copy with another detail; this outcome stays as it is.
    ZiverPrintOutcome WithDetail(std::string detail) const
    {
        return ZiverPrintOutcome {State, std::move(detail), Failure};
    }

    friend bool operator==(const ZiverPrintOutcome&, const ZiverPrintOutcome&) = default;
};

}
