// Tidying the stored print runs: finished runs lose their codes and only the 50 newest stay;
// codes the marking-code store forgets are replaced in every run that holds them.
#include "appcore/runs/PrintJobStore.h"

#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/IoError.h"

#include <filesystem>

namespace Tamsel {

namespace {

bool Finished(const PrintJob& run)
{
    return !run.Unfinished() && (run.State == "done" || run.State == "closed");
}

bool ReplaceCodes(PrintJob& run, const PrintJobStore::Replacements& replacements)
{
    bool replaced = false;
    for (auto& [id, list] : run.Codes) {
        for (std::string& code : list) {
            const auto found = replacements.find(code);
            if (found != replacements.end()) {
                code = found->second;
                replaced = true;
            }
        }
    }
    return replaced;
}

}

void PrintJobStore::Prune() const
{
    for (PrintJob& run : Load().runs) {
        if (!Finished(run) || run.Codes.empty() || CrossProcessLock::HeldElsewhere(LockOf(run.Id))) {
            continue;
        }
        // A run that cannot be saved now keeps its codes until a later prune.
        try {
            Save(run);
        } catch (const Orvane::Platform::IoError&) {
        } catch (const std::filesystem::filesystem_error&) {
        } catch (const InvalidDataError&) {
        } catch (const TamselError&) {
        }
    }
    std::size_t finished = 0;
    for (const PrintJob& run : Load().runs) {
        if (run.Unfinished() || ++finished <= KeptFinished) {
            continue;
        }
        Orvane::Platform::FileSystem::Remove(FileOf(run.Id));
        if (!CrossProcessLock::HeldElsewhere(LockOf(run.Id))) {
            Orvane::Platform::FileSystem::Remove(LockOf(run.Id));
        }
    }
}

void PrintJobStore::ForgetPrinted(const Replacements& replacements) const
{
    if (replacements.empty()) {
        return;
    }
    for (PrintJob& loaded : Load().runs) {
        if (!ReplaceCodes(loaded, replacements)) {
            continue;
        }
        const std::string lock = LockOf(loaded.Id);
        Paths::NoLinks(lock);
        const auto held = Orvane::Platform::LockFile::Hold(lock, Orvane::Platform::LockFile::Removal::Keep);
        // Read again under the lock: the run may have moved on since it was loaded.
        PrintJob run = ReadFile(FileOf(loaded.Id));
        ReplaceCodes(run, replacements);
        Save(run);
    }
}

}
