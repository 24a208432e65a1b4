// The crash-recovery folder: two generations of the list of open documents ("current.json" and
// "previous.json"), each naming a folder of document snapshots. A write never damages the last
// good generation, a second running copy writing the same folder is detected, a generation is
// read back with every snapshot checked, and the user may start afresh or go back one generation
// while copies of the old lists are kept.
#pragma once

#include "documents/recovery/RecoveryRecords.h"
#include "platform/IoError.h"
#include "platform/files/LockFile.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class RecoveryFiles {
public:
    using Context = RecoveryContext;
    using ResetResult = RecoveryResetResult;
    using Warning = std::function<void(const std::string& text)>;
    // Called at every step of changing the folder (named steps, each file staged, about to be
    // renamed, written, each folder made) with the file or folder concerned.
    using StepHook = std::function<void(std::string_view step, const std::string& target)>;

    // A reset that could not finish; the message lists the preserved copies.
    class MaintenanceException : public Orvane::Platform::IoError {
    public:
        MaintenanceException(const std::string& message, std::exception_ptr inner);
        const std::exception_ptr& Inner() const noexcept { return inner_; }

    private:
        std::exception_ptr inner_;
    };

    // The hook is for fault-injection tests; the program passes none.
    explicit RecoveryFiles(StepHook hook = {});

    // Writes a new generation of the tabs that have a document and returns the hash of the index
    // written. With `checkExpected`, refuses with RecoveryChangedElsewhere when the current index
    // is not the one `expectedHash` names (none: no index). Nothing is published on a failure.
    // A damaged "previous.json" is set aside; after a reset "previous.json" is kept as it is.
    std::string Write(const std::string& root, const std::vector<RecoveryWorkspace>& workspaces,
        const std::optional<std::string>& active, const std::optional<std::string>& expectedHash, bool checkExpected,
        const Warning& warning) const;

    Context Capture(const std::string& root) const;
    // True, or fails when the folder is no longer as captured.
    bool Verify(const Context& context) const;
    // The current generation with its tabs; none when there is no index at all.
    std::optional<RecoveryRecord> LoadCaptured(const Context& context) const;

    // Makes an empty generation current, keeping the last readable one as previous until the
    // user goes back to it or resets again.
    ResetResult StartFreshPreserving(const std::string& root, const std::optional<Context>& context) const;
    // Makes the previous generation current again; "previous.json" stays as it is.
    void RestorePreviousPreserving(const std::string& root, const std::optional<Context>& context) const;

    // The record's RawHash, else the digest of its index; none for none.
    static std::optional<std::string> IndexHash(const std::optional<RecoveryRecord>& record);

private:
    void Step(std::string_view step, const std::string& target) const;
    void Atomic(const std::string& target, const std::string& bytes, std::int32_t limit) const;
    void CreateFolder(const std::string& folder) const;
    Orvane::Platform::LockFile Acquire(const std::string& root) const;
    void VerifyForNewRoot(const Context& context) const;
    std::optional<RecoveryRecord> Valid(const std::string& root, const std::optional<RecoveryContext::Bytes>& bytes) const;
    std::vector<std::string> Preserve(const Context& context) const;
    std::optional<RecoveryRecord> ReadPrevious(const std::string& root, const Context& captured, std::optional<std::string>& damage) const;
    void SetPreviousAside(const std::string& root, const std::string& damage) const;
    bool KeepsPrevious(const std::string& root, const std::optional<RecoveryRecord>& current,
        const std::optional<RecoveryRecord>& previous) const;
    void RemoveRetired(const std::string& root, const RecoveryRecord& retired, const Warning& warning) const;

    StepHook hook_;
};

}
