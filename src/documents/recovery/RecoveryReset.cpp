// The user's way out of a recovery folder: starting afresh with an empty generation, or making
// the previous generation current again. Both first keep verified copies of the index files.
#include "documents/recovery/RecoveryFiles.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/recovery/RecoveryFolder.h"
#include "documents/recovery/RecoveryIndex.h"
#include "platform/files/FileSystem.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::Json;
using Bytes = RecoveryContext::Bytes;

namespace {

// Separates the paths with ", " and puts nothing before the first: {"a", "b"} gives "a, b". An
// empty list gives empty text, so a message built on it ends right after its colon.
std::string Joined(const std::vector<std::string>& paths)
{
    std::string text;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        text += (i == 0 ? "" : ", ") + paths[i];
    }
    return text;
}

// Takes the bytes one for one with no change of encoding, so an index that goes through here
// reaches the disk exactly as it was captured.
std::string BytesText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Captures the folder now when no context is given. A given one must name the same root, compared
// as plain text, so another spelling of the same folder is refused. Both callers run this before
// they take the lock, which is why they verify the context again once they hold it.
RecoveryFiles::Context CheckedContext(const RecoveryFiles& files, const std::string& root, const std::optional<RecoveryFiles::Context>& given)
{
    RecoveryFiles::Context context = given ? *given : files.Capture(root);
    if (context.Root != root) {
        throw InvalidDataError("Изменился путь восстановления");
    }
    return context;
}

}

// Copies each captured index into the root under a fresh name and returns the paths, current
// before previous; an absent index is skipped. The bytes come from the context, not from the files
// as they are now. A failure on the second index leaves the first copy in the folder.
std::vector<std::string> RecoveryFiles::Preserve(const Context& context) const
{
    std::vector<std::string> preserved;
    for (const auto& [name, bytes] : {std::pair(RecoveryFolder::CurrentName, &context.Current),
             std::pair(RecoveryFolder::PreviousName, &context.Previous)}) {
        if (!*bytes) {
            continue;
        }
        const std::string copy =
            PathText::Join(context.Root, "preserved-" + Orvane::Core::GuidText::NewCompact() + "-" + std::string(name));
        Step("recovery.copy." + std::string(name), copy);
        {
            // The inner scope ends the file's life before the copy is flushed by path and read
            // back.
            Orvane::Platform::OutputFile file = Orvane::Platform::OutputFile::CreateNew(copy);
            file.Write(**bytes);
            file.Flush();
            file.Close();
        }
        Orvane::Platform::FileSystem::FlushEntry(copy);
        Step("recovery.verify-copy." + std::string(name), copy);
        // Reads the copy back from its path and compares length and content, so a short or altered
        // copy stops the caller before it replaces an index file.
        if (RecoveryFolder::Read(copy, RecoveryFolder::IndexLimit) != **bytes) {
            throw Orvane::Platform::IoError(
                std::make_error_code(std::errc::io_error), "Не удалось проверить сохранённую копию индекса", copy);
        }
        preserved.push_back(copy);
    }
    return preserved;
}

// The order carries the guarantee: lock, verify, copy both indexes, verify again, then
// "previous.json", the kept note and last "current.json". A failure before that last write leaves
// the old current index in place.
RecoveryFiles::ResetResult RecoveryFiles::StartFreshPreserving(const std::string& root, const std::optional<Context>& given) const
{
    const Context context = CheckedContext(*this, root, given);
    const auto lock = Acquire(root);
    VerifyForNewRoot(context);
    Step("recovery.leased", root);

    // An index that yields no record does not stop the reset. It only cannot become the prior
    // generation below, and its bytes are still preserved.
    const std::optional<RecoveryRecord> validCurrent = Valid(root, context.Current);
    const std::optional<RecoveryRecord> validPrevious = Valid(root, context.Previous);
    const std::vector<std::string> preserved = Preserve(context);
    // Checked a second time because reading the generations and copying the indexes takes time,
    // and from here on files are replaced on the strength of the captured state.
    VerifyForNewRoot(context);

    const std::string generation = RecoveryFolder::NewGenerationName();
    CreateFolder(PathText::Join(root, generation));
    const std::string emptyIndex = Orvane::Core::CompactText(RecoveryIndex::Build(generation, std::nullopt, Json::array()));
    // The current generation wins over the previous one, and with neither readable there is none.
    // The nullopt branch makes the whole expression a temporary copy, which the const reference
    // keeps alive to the end of the function.
    const std::optional<Bytes>& prior = validCurrent ? context.Current : validPrevious ? context.Previous : std::nullopt;
    bool priorWritten = false;
    try {
        if (prior) {
            Step("recovery.prior", root);
            Atomic(PathText::Join(root, RecoveryFolder::PreviousName), BytesText(*prior), RecoveryFolder::IndexLimit);
            // Set between the two writes so that a later failure, be it of the kept note or of
            // "current.json", is reported with the message that the reserve generation is
            // available.
            priorWritten = true;
            // The message tells the user this generation is available: the writes that follow keep it.
            Atomic(PathText::Join(root, RecoveryFolder::KeptName), (validCurrent ? validCurrent : validPrevious)->Generation,
                RecoveryFolder::IndexLimit);
        }
        Step("recovery.current", root);
        Atomic(PathText::Join(root, RecoveryFolder::CurrentName), emptyIndex, RecoveryFolder::IndexLimit);
    } catch (...) {
        throw MaintenanceException(
            (priorWritten ? "Новый сеанс не подтверждён; резервное поколение доступно. Сохранённые копии: "
                          : "Сброс не завершён; исходный текущий индекс сохранён. Копии: ")
                + Joined(preserved),
            std::current_exception());
    }

    ResetResult result;
    result.Published = true;
    // Hash of the very text written to "current.json", made by the same function as
    // RecoveryRecord::RawHash.
    result.IndexHash = Orvane::Core::ValueRules::Hash(emptyIndex);
    result.Message = std::string(prior ? "Прежнее поколение доступно. " : "Читаемого резервного поколения нет. ")
        + "Исходные записи сохранены: " + Joined(preserved);
    result.Preserved = preserved;
    return result;
}

// Only "current.json" is replaced. "previous.json" keeps its content, so both then name the same
// generation, and the next write sees that and drops the kept note. The index that was current
// survives as a preserved copy, if there was one.
void RecoveryFiles::RestorePreviousPreserving(const std::string& root, const std::optional<Context>& given) const
{
    const Context context = CheckedContext(*this, root, given);
    const auto lock = Acquire(root);
    Verify(context);
    if (!context.Previous) {
        throw InvalidDataError("Предыдущее поколение недоступно");
    }
    // Called for its exceptions alone; the record is dropped. Reading every snapshot here means a
    // generation with a missing or altered one is refused before anything is copied or replaced.
    RecoveryIndex::Decode(root, *context.Previous, true);
    Preserve(context);
    Verify(context);
    Step("recovery.restore-current", root);
    Atomic(PathText::Join(root, RecoveryFolder::CurrentName), BytesText(*context.Previous), RecoveryFolder::IndexLimit);
}

}
