// Writing a recovery generation: the snapshots into a new folder, then the index that names them
// over "current.json", then the old current index over "previous.json". Until "current.json" is
// replaced the last good generation is untouched, and after it the new one is complete on disk.
#include "documents/recovery/RecoveryFiles.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/host/DocumentsHost.h"
#include "documents/paths/Paths.h"
#include "documents/publication/PublicationException.h"
#include "documents/recovery/RecoveryChangedElsewhere.h"
#include "documents/recovery/RecoveryFolder.h"
#include "documents/recovery/RecoveryIndex.h"
#include "documents/recovery/RecoverySelection.h"
#include "documents/recovery/RecoveryTidy.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"

#include <set>
#include <stdexcept>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

constexpr const char* PreviousNotUpdated =
    "Документы сохранены для восстановления. Не удалось обновить предыдущую копию. Проверьте доступ к папке и свободное место.";

struct WrittenSnapshot {
    std::string path;
    std::string sha256;
};

// The tabs to write: those with a document, each checked so that the index reads back.
std::vector<const RecoveryWorkspace*> Writable(const std::vector<RecoveryWorkspace>& workspaces)
{
    std::vector<const RecoveryWorkspace*> writable;
    std::set<std::string> ids;
    for (const RecoveryWorkspace& workspace : workspaces) {
        if (!workspace.Document.HasDocument()) {
            continue;
        }
        RecoveryIndex::CheckWritable(workspace.Id, workspace.Document);
        if (!ids.insert(workspace.Id).second) {
            throw std::invalid_argument("Id");
        }
        writable.push_back(&workspace);
    }
    return writable;
}

// Removes what a write that did not publish made: its own snapshots (only while they still hold
// what it wrote) and its generation folder once empty.
void RemoveUnpublished(const std::string& generationFolder, const std::vector<WrittenSnapshot>& written) noexcept
{
    for (const WrittenSnapshot& snapshot : written) {
        try {
            if (ValueRules::Hash(RecoveryFolder::Read(snapshot.path, RecoveryFolder::SnapshotLimit)) == snapshot.sha256) {
                FileSystem::Remove(snapshot.path);
            }
        } catch (const std::exception&) {
        }
    }
    try {
        if (RecoveryFolder::List(generationFolder).empty()) {
            RecoveryFolder::RemoveEmptyFolder(generationFolder);
        }
    } catch (const std::exception&) {
    }
}

// Whether a failure while replacing "current.json" may have left the new index in place: an
// unconfirmed rename, or a failure reported after the rename was done. Its snapshots must stay then.
bool MayHavePublished(const std::exception_ptr& failure, const std::string& currentPath, const std::string& indexText) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const PublicationException& publication) {
        if (publication.State() != PublicationState::NotPublished) {
            return true;
        }
    } catch (...) {
    }
    try {
        const std::optional<RecoveryFolder::Bytes> now = RecoveryFolder::ReadIndex(currentPath);
        return !now || std::string(now->begin(), now->end()) == indexText;
    } catch (...) {
        return true;
    }
}

void Warn(const RecoveryFiles::Warning& warning, const std::string& root, const std::string& reason)
{
    DocumentsHost::Write({"recovery-previous-not-updated", root, reason});
    if (warning) {
        warning(PreviousNotUpdated);
    }
}

}

std::string RecoveryFiles::Write(const std::string& root, const std::vector<RecoveryWorkspace>& workspaces,
    const std::optional<std::string>& active, const std::optional<std::string>& expectedHash, bool checkExpected,
    const Warning& warning) const
{
    const std::vector<const RecoveryWorkspace*> writable = Writable(workspaces);
    const auto lock = Acquire(root);
    Step("recovery.write-leased", root);

    // A damaged or inconsistent current index stops the write before anything is written.
    Context captured = Capture(root);
    std::optional<RecoveryRecord> current;
    if (captured.Current) {
        current = RecoveryIndex::Decode(root, *captured.Current, false);
    } else if (captured.Previous) {
        throw InvalidDataError("Текущее поколение восстановления отсутствует; прежние записи сохранены");
    }
    std::optional<std::string> previousDamage;
    std::optional<RecoveryRecord> previous = ReadPrevious(root, captured, previousDamage);
    if (checkExpected && IndexHash(current) != expectedHash) {
        throw RecoveryChangedElsewhere::Create();
    }
    if (previousDamage) {
        SetPreviousAside(root, *previousDamage);
        captured = Capture(root);
    }
    const bool keepPrevious = KeepsPrevious(root, current, previous);

    const std::vector<RecoverySelection::Chosen> chosen = RecoverySelection::Within(writable, active);
    const std::string generation = RecoveryFolder::NewGenerationName();
    const std::string generationFolder = PathText::Join(root, generation);
    const std::string currentPath = PathText::Join(root, RecoveryFolder::CurrentName);
    std::vector<WrittenSnapshot> written;
    std::string indexText;
    bool publishing = false;
    try {
        CreateFolder(generationFolder);
        Json sessions = Json::array();
        bool activeWritten = false;
        for (const RecoverySelection::Chosen& tab : chosen) {
            const std::string path = PathText::Join(generationFolder, tab.workspace->Id + ".ov");
            const std::string sha256 = ValueRules::Hash(tab.bytes);
            Atomic(path, tab.bytes, RecoveryFolder::SnapshotLimit);
            written.push_back({path, sha256});
            sessions.push_back(RecoveryIndex::Session(tab.workspace->Id, tab.workspace->Document, sha256));
            activeWritten = activeWritten || (active && tab.workspace->Id == *active);
        }
        indexText = Orvane::Core::CompactText(
            RecoveryIndex::Build(generation, activeWritten ? active : std::nullopt, std::move(sessions)));
        if (indexText.size() > static_cast<std::size_t>(RecoveryFolder::IndexLimit)) {
            throw InvalidDataError("Слишком много данных");
        }
        Verify(captured);
        publishing = true;
        Atomic(currentPath, indexText, RecoveryFolder::IndexLimit);
    } catch (...) {
        if (!(publishing && MayHavePublished(std::current_exception(), currentPath, indexText))) {
            RemoveUnpublished(generationFolder, written);
        }
        throw;
    }
    Step("recovery.published", currentPath);

    if (current && !keepPrevious) {
        try {
            Atomic(PathText::Join(root, RecoveryFolder::PreviousName), Orvane::Core::CompactText(current->Index),
                RecoveryFolder::IndexLimit);
        } catch (const std::exception& failure) {
            Warn(warning, root, failure.what());
            return ValueRules::Hash(indexText);
        }
    }
    // A generation that has now left both index files goes.
    const std::optional<std::string> nowPrevious =
        keepPrevious ? std::optional(previous->Generation) : current ? std::optional(current->Generation) : std::nullopt;
    for (const std::optional<RecoveryRecord>* old : {&current, &previous}) {
        if (*old && (*old)->Generation != generation && (*old)->Generation != nowPrevious) {
            RemoveRetired(root, **old, warning);
        }
    }
    RecoveryTidy::Tidy(root, generation, nowPrevious, std::chrono::system_clock::now());
    return ValueRules::Hash(indexText);
}

std::optional<RecoveryRecord> RecoveryFiles::ReadPrevious(
    const std::string& root, const Context& captured, std::optional<std::string>& damage) const
{
    if (!captured.Previous) {
        return std::nullopt;
    }
    try {
        return RecoveryIndex::Decode(root, *captured.Previous, false);
    } catch (const InvalidDataError& failure) {
        damage = failure.what();
    } catch (const TamselError& failure) {
        damage = failure.what();
    } catch (const JsonParseError& failure) {
        damage = failure.what();
    }
    return std::nullopt;
}

// A new generation needs nothing of a damaged previous index: it is set aside beside itself, where
// it can still be looked at, and the write goes on without a generation to go back to.
void RecoveryFiles::SetPreviousAside(const std::string& root, const std::string& damage) const
{
    const std::string path = PathText::Join(root, RecoveryFolder::PreviousName);
    const std::string aside = path + ".unreadable-" + Orvane::Core::GuidText::NewCompact();
    Paths::NoLinks(aside);
    DocumentsHost::Write({"recovery-previous-unreadable", path, damage});
    FileSystem::Replace(path, aside);
    Step("recovery.previous-set-aside", aside);
}

// After a reset, the generation it told the user is available stays "previous.json" through the
// writes that follow, until the user has gone back to it (it is current then) or a later reset
// names another. Otherwise the note of the reset has served and goes before anything is published.
bool RecoveryFiles::KeepsPrevious(
    const std::string& root, const std::optional<RecoveryRecord>& current, const std::optional<RecoveryRecord>& previous) const
{
    const std::optional<std::string> kept = RecoveryFolder::ReadKept(root);
    if (!kept) {
        return false;
    }
    if (previous && current && *kept == previous->Generation && *kept != current->Generation) {
        return true;
    }
    const std::string path = PathText::Join(root, RecoveryFolder::KeptName);
    FileSystem::Remove(path);
    FileSystem::FlushEntry(path);
    Step("recovery.kept-removed", path);
    return false;
}

void RecoveryFiles::RemoveRetired(const std::string& root, const RecoveryRecord& retired, const Warning& warning) const
{
    try {
        const bool removed =
            RecoveryTidy::RemoveRetired(root, retired.Index, [this](const std::string& path) { Step("recovery.removing", path); });
        if (!removed) {
            Warn(warning, root, "the retired generation " + retired.Generation + " holds files it does not name");
        }
    } catch (const std::exception& failure) {
        Warn(warning, root, failure.what());
    }
}

}
