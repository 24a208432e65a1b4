// Writing a stored file by replacing it whole: a temporary file beside the target, flushed to the
// disk, then renamed over the target, so that readers see the old file or the new one, never a part.
#include "documents/paths/Paths.h"

#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/host/DocumentsHost.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/paths/ReplaceRetries.h"
#include "documents/publication/PublicationException.h"
#include "platform/files/FileSystem.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Platform::IoError;
using Orvane::Platform::OutputFile;

namespace {

// A write goes into a new staging file in the target's folder, which is flushed, closed and then
// renamed over the target. The overloads for bytes and text end in the one taking a writer, which
// decides what a failure means: before a rename attempt is entered the staging file is discarded
// unless the caller retains it, and from then on the outcome is uncertain and the file is kept.
// The name is built from the three parts below, and StagingName recognizes it by the same parts.
constexpr std::string_view StagingPrefix = ".tamsel-";
constexpr std::string_view StagingSuffix = ".tmp";
constexpr std::size_t StagingDigits = 32;

// Removes a temporary file that was never renamed; a failure to do so is reported, not thrown,
// so that the write's own failure still reaches the caller.
void Discard(const std::string& temporaryPath)
{
    try {
        FileSystem::Remove(temporaryPath);
    } catch (const std::exception& failure) {
        DocumentsHost::Write({"private-temp-retained", temporaryPath, failure.what()});
    }
}

}

void Paths::Atomic(const std::string& target, std::span<const unsigned char> bytes, std::int32_t limit,
    const AtomicCallbacks& callbacks)
{
    // The sign is tested first because a negative limit cast to size_t would become huge and let
    // any size pass.
    if (limit < 0 || bytes.size() > static_cast<std::size_t>(limit)) {
        throw TamselError("OUTPUT_LIMIT", "");
    }
    // The span is captured, not the bytes; that is enough because the writer runs before this call
    // returns.
    Atomic(target, [bytes](OutputFile& file) { file.Write(bytes); }, callbacks);
}

void Paths::Atomic(const std::string& target, std::string_view text, std::int32_t limit, const AtomicCallbacks& callbacks)
{
    Atomic(target, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()), limit, callbacks);
}

void Paths::Atomic(const std::string& target, const Writer& writer, const AtomicCallbacks& callbacks)
{
    if (!writer) {
        throw std::invalid_argument("writer");
    }
    NoLinks(target);
    // Staying in the target's folder keeps the rename within one directory.
    const std::string temporaryPath = Paths::StagingPathBeside(target);
    std::optional<OutputFile> file = OutputFile::CreateNew(temporaryPath);
    // Tells the handler below whether a failure came before or after a rename attempt was entered.
    bool replaceEntered = false;
    try {
        if (callbacks.staged) {
            callbacks.staged(temporaryPath);
        }
        PersistenceProbe::At("private.stage-created", target);
        writer(*file);
        // The content must be flushed and the file closed before the rename gives it the target's
        // name.
        file->Flush();
        file->Close();
        file.reset();
        // Checked again, since a link may have appeared while the writer ran.
        NoLinks(target);
        PersistenceProbe::At("private.pre-replace", target);
        Replace(temporaryPath, target, [&] {
            // Cleared for each attempt: if the first rename fails and is retried, and
            // beforeReplace then throws, no rename of this attempt has begun, so the failure is
            // handled as an ordinary one.
            replaceEntered = false;
            if (callbacks.beforeReplace) {
                callbacks.beforeReplace(temporaryPath);
            }
            // Set before the probe, so a throw from the probe already counts as uncertain.
            replaceEntered = true;
            PersistenceProbe::At("private.replace-enter", target);
        });
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (replaceEntered) {
            // The rename may or may not have happened; the temporary file holds the whole new content.
            throw PublicationException(
                "Результат замены служебного файла не подтверждён. Сохранены данные для восстановления: " + temporaryPath,
                failure, PublicationState::Uncertain);
        }
        // Closes the file if the writer or an earlier step failed while it was open, before its
        // removal.
        file.reset();
        if (!(callbacks.retain && callbacks.retain())) {
            Discard(temporaryPath);
        }
        throw;
    }
    PersistenceProbe::At("private.replace-returned", target);
    // The rename has returned, so a standard exception here becomes a diagnostic record instead of
    // making the completed write look failed.
    try {
        PersistenceProbe::At("private.published", target);
    } catch (const std::exception& failure) {
        DocumentsHost::Write({"private-publication-warning", target, failure.what()});
    }
}

void Paths::Replace(const std::string& source, const std::string& target, const std::function<void()>& beforeReplace)
{
    // The rename and the wait are passed in as functions, so the retry logic itself neither names
    // the file call nor sleeps directly.
    ReplaceRetries::Run(source, target, beforeReplace, FileSystem::Replace,
        [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); });
}

bool Paths::StagingName(std::string_view fileName)
{
    // The length must be exactly 8 + 32 + 4 = 44, which also ensures that the digits taken below
    // are the whole middle part and overlap neither end.
    if (fileName.size() != StagingPrefix.size() + StagingDigits + StagingSuffix.size() || !fileName.starts_with(StagingPrefix)
        || !fileName.ends_with(StagingSuffix)) {
        return false;
    }
    const std::string_view digits = fileName.substr(StagingPrefix.size(), StagingDigits);
    for (const char c : digits) {
        // Accepts capital and small hexadecimal letters alike.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::string Paths::StagingPathBeside(const std::string& target)
{
    const std::string full = PathText::Absolute(target);
    const std::string folder = PathText::Parent(full);
    // A path without a parent folder, such as "/", cannot be replaced by a file and has no place
    // for one beside it.
    if (folder.empty()) {
        throw IoError::FromErrno(EISDIR, "replace", full);
    }
    return PathText::Join(folder, std::string(StagingPrefix) + Orvane::Core::GuidText::NewCompact() + std::string(StagingSuffix));
}

}
