// The print runs of the private root, one file each: paths, the locks of runs in work, saving,
// loading and offering.
#include "appcore/runs/PrintJobStore.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <span>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// The runs this process holds, by lock path, from Hold to Drop or the end of the process.
struct HeldRuns {
    std::mutex monitor;
    std::map<std::string, CrossProcessLock::Release, std::less<>> byLock;
};

HeldRuns& Held()
{
    static HeldRuns* const held = new HeldRuns();
    return *held;
}

// A printed code is kept only by its store key; a text already in that form stays as it is, so
// a resumed run saved again keeps the keys of its first batches. A text that gives no key of
// that form is no marking code and is never written out.
Json PrintedCode(const std::string& code)
{
    if (HonestCodeStore::IsStoredKey(code)) {
        return code;
    }
    std::string key = HonestCodeStore::StoredKey(code);
    if (HonestCodeStore::IsStoredKey(key)) {
        return key;
    }
    return nullptr;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// "job-*.json" as a folder search on a file system that ignores letter case would find it.
bool RunFileName(std::string_view name)
{
    return name.size() >= 9 && EqualIgnoringCase(name.substr(0, 4), "job-")
        && EqualIgnoringCase(name.substr(name.size() - 5), ".json");
}

std::exception_ptr Problem(const char* text)
{
    return std::make_exception_ptr(InvalidDataError(text));
}

}

PrintJobStore::PrintJobStore(std::string folder, CrossProcessLock::Waiting waiting)
    : folder_(std::move(folder)), waiting_(std::move(waiting))
{
}

std::string PrintJobStore::FileOf(const std::string& id) const
{
    return folder_ + "/job-" + id + ".json";
}

std::string PrintJobStore::LockOf(const std::string& id) const
{
    return folder_ + "/job-" + id + ".lock";
}

void PrintJobStore::Hold(const std::string& id) const
{
    const std::string lock = LockOf(id);
    HeldRuns& held = Held();
    const std::lock_guard guard(held.monitor);
    if (!held.byLock.contains(lock)) {
        held.byLock.emplace(lock, CrossProcessLock::Take(lock, BusyMessage, waiting_));
    }
}

void PrintJobStore::Drop(const std::string& id) const
{
    HeldRuns& held = Held();
    const std::lock_guard guard(held.monitor);
    held.byLock.erase(LockOf(id));
}

Orvane::Platform::LockFile PrintJobStore::HoldPhysical(const std::string& id) const
{
    Orvane::Platform::FolderCreation::CreateMissingChain(folder_);
    const std::string lock = LockOf(id);
    Paths::NoLinks(lock);
    return Orvane::Platform::LockFile::Hold(lock, Orvane::Platform::LockFile::Removal::DeleteOnClose);
}

std::string PrintJobStore::FileText(const PrintJob& run)
{
    Json object = run.ToJson();
    for (auto& [id, list] : object["codes"].items()) {
        for (std::int32_t position = 0; position < run.Sent; ++position) {
            Json& code = list[static_cast<std::size_t>(position)];
            code = PrintedCode(code.get<std::string>());
        }
    }
    return Orvane::Core::CompactText(object);
}

void PrintJobStore::Save(PrintJob& run) const
{
    if (!run.Unfinished() && (run.State == "done" || run.State == "closed") && !run.Codes.empty()) {
        run.Codes.clear();
        run.CodesRemoved = true;
    }
    run.Validate();
    Orvane::Platform::FolderCreation::CreateMissingChain(folder_);
    const std::string text = FileText(run);
    if (run.Codes.empty()) {
        Paths::Atomic(FileOf(run.Id), text, FileLimit);
        return;
    }
    // Marking codes are kept only sealed; the limit is the plain text's, checked before sealing.
    if (text.size() > static_cast<std::size_t>(FileLimit)) {
        throw TamselError("OUTPUT_LIMIT", "");
    }
    const auto plain = std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    Paths::Atomic(FileOf(run.Id), HonestCodeVault::Seal(plain), SealedLimit);
}

PrintJob PrintJobStore::ReadFile(const std::string& path)
{
    const auto stored = Paths::ReadBounded(path, SealedLimit, [] { return Problem("слишком большой файл"); },
        [] { return Problem("слишком большой файл"); }, {}, false);
    // Runs with codes are sealed, older ones and runs without codes plain.
    const std::vector<unsigned char> bytes = HonestCodeVault::Open(*stored, path);
    const Orvane::Core::StrictJson::Failures failures {
        [] { return Problem("слишком большой файл"); },
        [](const std::string&) { return Problem("неизвестный формат"); },
        [] { return Problem("не объект"); },
    };
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return PrintJob::FromJson(Orvane::Core::StrictJson::ParseObject(text, FileLimit, failures));
}

PrintJobStore::Loaded PrintJobStore::Load() const
{
    Loaded loaded;
    if (!Orvane::Platform::FileSystem::FolderExists(folder_)) {
        return loaded;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        std::string name = entry.path().filename().string();
        if (RunFileName(name)) {
            names.push_back(std::move(name));
        }
    }
    // The folder's own order is arbitrary; by name, equal times load the same way every time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        try {
            PrintJob run = ReadFile(folder_ + "/" + name);
            if (name != "job-" + run.Id + ".json") {
                throw InvalidDataError("имя файла не совпадает с заданием " + run.Id);
            }
            loaded.runs.push_back(std::move(run));
        } catch (const std::exception& failure) {
            loaded.problems.push_back(name + ": " + failure.what());
        }
    }
    std::stable_sort(loaded.runs.begin(), loaded.runs.end(),
        [](const PrintJob& a, const PrintJob& b) { return a.Created.instant > b.Created.instant; });
    return loaded;
}

PrintJobStore::Loaded PrintJobStore::Offer() const
{
    Loaded loaded = Load();
    std::erase_if(loaded.runs,
        [this](const PrintJob& run) { return !run.Unfinished() || CrossProcessLock::HeldElsewhere(LockOf(run.Id)); });
    return loaded;
}

}
