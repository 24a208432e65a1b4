// The crash-recovery folder: capturing its state, checking it is unchanged, reading a generation
// back, and the small steps every changing operation shares.
#include "documents/recovery/RecoveryFiles.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/RunningCopyGuard.h"
#include "documents/recovery/RecoveryFingerprint.h"
#include "documents/recovery/RecoveryFolder.h"
#include "documents/recovery/RecoveryIndex.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <span>

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::ValueRules;

namespace {

// A missing file gives none rather than a hash, so a comparison of two results tells a missing
// index from an empty one.
std::optional<std::string> HashOf(const std::optional<RecoveryContext::Bytes>& bytes)
{
    return bytes ? std::optional(ValueRules::Hash(*bytes)) : std::nullopt;
}

}

RecoveryFiles::MaintenanceException::MaintenanceException(const std::string& message, std::exception_ptr inner)
    : IoError(std::make_error_code(std::errc::io_error), message)
    , inner_(std::move(inner))
{
}

RecoveryFiles::RecoveryFiles(StepHook hook) : hook_(std::move(hook)) { }

// The probe runs before the hook, and an exception from the hook passes on to the operation that
// reported the step. The hook is tested first because calling an empty std::function throws.
void RecoveryFiles::Step(std::string_view step, const std::string& target) const
{
    PersistenceProbe::At(step, target);
    if (hook_) {
        hook_(step, target);
    }
}

void RecoveryFiles::Atomic(const std::string& target, const std::string& bytes, std::int32_t limit) const
{
    Paths::AtomicCallbacks callbacks;
    // Both callbacks ignore the path they are handed and report the final target, so an observer
    // sees one name for all the steps of a file. "recovery.written" follows only when
    // Paths::Atomic returns without throwing.
    callbacks.staged = [&](const std::string&) { Step("recovery.staged", target); };
    callbacks.beforeReplace = [&](const std::string&) { Step("recovery.replacing", target); };
    Paths::Atomic(target, bytes, limit, callbacks);
    Step("recovery.written", target);
}

void RecoveryFiles::CreateFolder(const std::string& folder) const
{
    Orvane::Platform::FolderCreation::CreateMissing(folder);
    Step("recovery.folder-created", folder);
}

Orvane::Platform::LockFile RecoveryFiles::Acquire(const std::string& root) const
{
    // The root is checked before the lock is taken, because Lock creates missing folders and must
    // not do so outside the private storage.
    RecoveryFolder::ValidateRoot(root);
    return RunningCopyGuard::Lock(root, root, PathText::Join(root, RecoveryFolder::LockName));
}

// Takes no lock and keeps the index bytes unparsed, so a damaged index can still be captured. The
// fingerprint is computed from the bytes just read, so it covers the generations that these very
// indexes name, not those of a later read.
RecoveryFiles::Context RecoveryFiles::Capture(const std::string& root) const
{
    RecoveryFolder::ValidateRoot(root);
    Context context;
    context.Root = root;
    context.Stamp = RecoveryFolder::Stamp(root);
    context.Current = RecoveryFolder::ReadIndex(PathText::Join(root, RecoveryFolder::CurrentName));
    context.Previous = RecoveryFolder::ReadIndex(PathText::Join(root, RecoveryFolder::PreviousName));
    context.Fingerprint = RecoveryFingerprint::Of(root, context.Current, context.Previous);
    return context;
}

// Captures the folder a second time and compares all four parts. The stamp catches a root that was
// deleted and made again with equal content; the fingerprint catches changed snapshots under
// unchanged indexes. The result is never false: a difference throws.
bool RecoveryFiles::Verify(const Context& context) const
{
    const Context now = Capture(context.Root);
    if (now.Stamp != context.Stamp || HashOf(now.Current) != HashOf(context.Current)
        || HashOf(now.Previous) != HashOf(context.Previous) || now.Fingerprint != context.Fingerprint) {
        throw InvalidDataError("Список копий изменился. Откройте восстановление заново, чтобы увидеть текущий список.");
    }
    return true;
}

// Taking the lock makes a missing root, which changes its stamp: only what it holds is compared then.
void RecoveryFiles::VerifyForNewRoot(const Context& context) const
{
    // For example, a context captured with the stamp "missing" meets a real stamp once Acquire has
    // created the folder, so Verify would refuse every first write.
    if (context.Stamp != RecoveryFolder::MissingStamp) {
        Verify(context);
        return;
    }
    const Context now = Capture(context.Root);
    // An index found now can only have appeared after the capture, since the root did not exist
    // then.
    if (now.Current || now.Previous || now.Fingerprint != context.Fingerprint) {
        throw InvalidDataError("Записи восстановления изменились");
    }
}

// Decodes the index bytes held in the context, while the snapshots are read from disk at this
// moment.
std::optional<RecoveryRecord> RecoveryFiles::LoadCaptured(const Context& context) const
{
    if (context.Current) {
        return RecoveryIndex::Decode(context.Root, *context.Current, true);
    }
    // A previous index without a current one is not treated as an empty folder: returning none
    // here would hide the older records from the caller.
    if (context.Previous) {
        throw InvalidDataError("Текущее поколение восстановления отсутствует; прежние записи сохранены");
    }
    return std::nullopt;
}

// Turns every standard exception from decoding into none, read errors included, so callers cannot
// tell a damaged generation from a missing one.
std::optional<RecoveryRecord> RecoveryFiles::Valid(const std::string& root, const std::optional<RecoveryContext::Bytes>& bytes) const
{
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return RecoveryIndex::Decode(root, *bytes, true);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> RecoveryFiles::IndexHash(const std::optional<RecoveryRecord>& record)
{
    if (!record) {
        return std::nullopt;
    }
    // Decode sets RawHash from the bytes on disk; a record without it falls back to the digest of
    // its JSON.
    return record->RawHash ? *record->RawHash : ValueRules::Digest(record->Index);
}

}
