// Publishing new bytes over a label document: under its lease, through a temporary file beside
// it, with a last check of the file's hash just before the replacing rename.
#include "documents/publication/DocumentPublication.h"

#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/FileChangedElsewhere.h"
#include "platform/files/FileSystem.h"
#include "platform/IoError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"

#include <exception>
#include <stdexcept>
#include <string_view>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Platform::IoError;
using Orvane::Platform::OutputFile;

namespace {

constexpr const char* ReadOnlyMessage = "Файл защищён от записи. Сохраните этикетку под другим именем: «Сохранить как».";
constexpr const char* ChangedElsewhereMessage
    = "Файл изменён или удалён другой программой. Сохраните этикетку командой «Сохранить как»";
constexpr const char* UncertainMessage = "Не удалось сохранить этикетку. Повторите сохранение";
constexpr const char* UncheckedMessage = "Не удалось проверить результат сохранения";
constexpr const char* WarningPrefix = "Этикетка сохранена; дополнительная операция не завершена: ";

// The changed-elsewhere failure; it carries FileChangedElsewhere when a file that existed at
// capture is still there, so the caller knows its content is someone else's.
[[noreturn]] void ThrowChangedElsewhere(const std::string& document, bool existedAtCapture, bool existsNow)
{
    if (existedAtCapture && existsNow) {
        try {
            throw FileChangedElsewhere(document, FileSystem::LastWriteTime(document));
        } catch (const FileChangedElsewhere&) {
            std::throw_with_nested(InvalidDataError(ChangedElsewhereMessage));
        } catch (const IoError&) {
            // Removed since the hash was taken: deleted, not changed.
        }
    }
    throw InvalidDataError(ChangedElsewhereMessage);
}

// The "id" of the document now at the path, none when no file is there; the failures a damaged
// or foreign file gives are reported as "not checked".
std::optional<std::string> IdentifierOnDisk(const std::string& document, const std::exception_ptr& renameFailure)
{
    try {
        const auto bytes = DocumentTarget::ReadIfPresent(document);
        if (!bytes) {
            return std::nullopt;
        }
        const auto root = Orvane::Core::StrictJson::ParseDocument(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        return Orvane::Core::ValueRules::S(root, "id");
    } catch (const IoError&) {
    } catch (const JsonParseError&) {
    } catch (const InvalidOperationError&) {
    } catch (const TamselError&) {
    }
    throw PublicationException(UncheckedMessage, renameFailure, PublicationState::Uncertain);
}

// The temporary file from its creation until it is renamed; removed on every other way out.
class PendingTemporary {
public:
    explicit PendingTemporary(std::string path) : path_(std::move(path)) {}
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;
    ~PendingTemporary()
    {
        if (!pending_ || kept_) {
            return;
        }
        try {
            FileSystem::Remove(path_);
        } catch (...) {
            // The save's own outcome matters more than a leftover the next start can recognise.
        }
    }

    const std::string& Path() const noexcept { return path_; }
    void Created() noexcept { pending_ = true; }
    // A rename was attempted: the file may be the only whole copy of the new content.
    void Keep() noexcept { kept_ = true; }
    void Renamed() noexcept { pending_ = false; }

private:
    std::string path_;
    bool pending_ = false;
    bool kept_ = false;
};

void WriteTemporary(PendingTemporary& temporary, std::span<const unsigned char> bytes)
{
    OutputFile file = OutputFile::CreateNew(temporary.Path());
    temporary.Created();
    PersistenceProbe::At("document.temp-write", temporary.Path());
    file.Write(bytes);
    PersistenceProbe::At("document.temp-flush", temporary.Path());
    file.Flush();
    file.Close();
}

}

PublicationResult DocumentPublication::Publish(const Paths::Selection& selection, const DocumentTarget& target,
    std::span<const unsigned char> bytes, const Callback& beforeFinalCheck, const Callback& beforeReplace,
    const UncertainOutcome& uncertainOutcome)
{
    if (!beforeFinalCheck) {
        throw std::invalid_argument("beforeFinalCheck");
    }
    if (bytes.size() > static_cast<std::size_t>(DocumentTarget::ByteLimit)) {
        throw TamselError("OUTPUT_LIMIT", "");
    }
    if (!Paths::SameDocumentPath(target.Path(), selection.Path())) {
        throw TamselError("FILE_CAPABILITY", "");
    }
    const std::string& document = selection.Path();
    if (FileSystem::FileExists(document) && FileSystem::IsReadOnly(document)) {
        throw InvalidDataError(ReadOnlyMessage);
    }

    // Released on every way out, after the temporary file is dealt with.
    const Orvane::Platform::LockFile lease = Acquire(selection);
    PersistenceProbe::At("document.leased", document);

    PendingTemporary temporary(Paths::StagingPathBeside(document));
    PersistenceProbe::At("document.temp-create", temporary.Path());
    WriteTemporary(temporary, bytes);

    PersistenceProbe::At("document.final-read", document);
    selection.Revalidate(true);
    beforeFinalCheck();
    const std::optional<std::string> hashNow = DocumentTarget::OptionalHash(document);
    if (hashNow != target.Hash()) {
        ThrowChangedElsewhere(document, target.Hash().has_value(), hashNow.has_value());
    }

    PersistenceProbe::At("document.pre-replace", document);
    if (beforeReplace) {
        beforeReplace();
    }
    temporary.Keep();
    try {
        Paths::Replace(temporary.Path(), document, {});
    } catch (...) {
        const std::exception_ptr renameFailure = std::current_exception();
        if (uncertainOutcome) {
            uncertainOutcome(IdentifierOnDisk(document, renameFailure));
        }
        throw PublicationException(UncertainMessage, renameFailure, PublicationState::Uncertain);
    }
    temporary.Renamed();

    PublicationResult result;
    try {
        PersistenceProbe::At("document.published", document);
    } catch (const std::exception& failure) {
        result.Warning = WarningPrefix + std::string(failure.what());
    }
    return result;
}

}
