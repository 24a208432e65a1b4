// The print runs of the private root, one file each, so that an unfinished run can be offered
// again after a restart: saving, loading, offering, tidying, and the locks of runs in work.
#pragma once

#include "appcore/codes/CrossProcessLock.h"
#include "appcore/codes/HonestCodeVault.h"
#include "appcore/runs/PrintJob.h"
#include "platform/files/LockFile.h"

#include <map>
#include <string>
#include <vector>

namespace Tamsel {

// Every operation runs on the caller's thread; files are replaced atomically, so a reader never
// sees half a run.
class PrintJobStore {
public:
    static constexpr std::int32_t FileLimit = 83'886'080; // 80 MiB of plain text
    // A sealed file: the plain limit and the seal's header.
    static constexpr std::int32_t SealedLimit = FileLimit + static_cast<std::int32_t>(HonestCodeVault::HeaderSize);
    static constexpr std::size_t KeptFinished = 50;
    static constexpr const char* BusyMessage = "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы.";

    struct Loaded {
        // Newest first by creation.
        std::vector<PrintJob> runs;
        // "file name: reason", one per file that could not be read.
        std::vector<std::string> problems;
    };
    // Code → the text to keep in its place.
    using Replacements = std::map<std::string, std::string, std::less<>>;

    // `folder`: the full path of runtime/profile/print-jobs. `waiting`: how Hold waits for a run
    // another process holds.
    explicit PrintJobStore(std::string folder, CrossProcessLock::Waiting waiting = CrossProcessLock::Waiting::System());

    std::string FileOf(const std::string& id) const;
    std::string LockOf(const std::string& id) const;

    // Takes the run's cross-process lock for this process until Drop (once per run); another
    // process holding it fails with BusyMessage followed by the lock's own request.
    void Hold(const std::string& id) const;
    void Drop(const std::string& id) const;
    // The run's lock file made new and held for the handle's lifetime, removed when it closes;
    // IoError while anyone holds it.
    Orvane::Platform::LockFile HoldPhysical(const std::string& id) const;

    // Validates and writes the run, sealed when it holds codes; a finished run loses its codes first
    // (also in `run`).
    void Save(PrintJob& run) const;
    // Sealed and plain run files alike.
    Loaded Load() const;
    // The unfinished runs no other process holds, newest first, with the problems of loading.
    Loaded Offer() const;
    // Drops the codes of finished runs and deletes the finished runs beyond the 50 newest.
    void Prune() const;
    // Puts each replacement in place of its code in every stored run that holds it.
    void ForgetPrinted(const Replacements& replacements) const;

private:
    static PrintJob ReadFile(const std::string& path);
    static std::string FileText(const PrintJob& run);

    std::string folder_;
    CrossProcessLock::Waiting waiting_;
};

}
