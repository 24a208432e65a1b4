// The style service's appearance profile on disk: loading it with the catalogue, the draft's
// lifecycle, and saving that refuses outside changes, keeps another copy out and rolls back.
#include "appearance/styles/InterfaceStyles.h"

#include "appearance/styles/AppearanceFiles.h"
#include "appearance/styles/AppearanceJson.h"
#include "appearance/styles/DiscardChanges.h"
#include "appearance/styles/ProfileValidation.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/publication/PublicationException.h"
#include "documents/publication/RunningCopyGuard.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"

#include <array>
#include <exception>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Core::ValueRules;
using Orvane::Platform::IoError;
using Bytes = AppearanceFiles::Bytes;

// The profile and its companions, named by a suffix on the profile's path.
struct InterfaceStyles::ProfileFiles {
    explicit ProfileFiles(const std::string& path)
        : profile(path)
        , catalogue(path + ".catalogue")
        , lastValid(path + ".last-valid")
        , lock(path + ".lock")
        , rejected(path + ".rejected")
    {
    }

    std::string profile;
    std::string catalogue;
    // The profile as it stood before the latest save, written only once the new one is in place.
    std::string lastValid;
    std::string lock;
    // The damaged profile, set aside when a confirmed save replaces it.
    std::string rejected;
};

namespace {

// Copies the damaged profile aside, whatever its size; never over an existing file, and a copy
// that failed midway is removed again so that it cannot block the next attempt.
void CopyAside(const std::string& source, const std::string& target)
{
    Paths::NoLinks(target);
    if (FileSystem::Inspect(target) != FileSystem::EntryKind::Missing) {
        throw InvalidDataError("Отложенный повреждённый профиль уже есть: " + target
            + ". Перенесите его, чтобы заменить профиль.");
    }
    auto output = Orvane::Platform::OutputFile::CreateNew(target);
    try {
        auto input = Orvane::Platform::InputFile::Open(source);
        // Read in blocks of 64 KiB, so a damaged file far above the profile's size limit can still
        // be copied.
        std::array<unsigned char, 65536> buffer {};
        for (std::size_t count = input.Read(buffer); count > 0; count = input.Read(buffer)) {
            output.Write(std::span(buffer.data(), count));
        }
        // Flushed and closed inside the try, so an error that shows up only here also removes the
        // copy.
        output.Flush();
        output.Close();
    } catch (...) {
        FileSystem::Remove(target);
        throw;
    }
}

}

std::string InterfaceStyles::DefaultProfilePath() { return Paths::At("runtime/profile/interface-style.json"); }

void InterfaceStyles::LoadProfile()
{
    // Needs profilePath_ to be set; unlike Save, this method does not test it.
    const ProfileFiles files(*profilePath_);
    try {
        // Hashes are taken before reading and checked again after it, so a file replaced in
        // between fails the load. Save later compares the files with these same hashes.
        profileHash_ = AppearanceFiles::FileHash(files.profile);
        catalogueHash_ = AppearanceFiles::FileHash(files.catalogue);
        lastValidHash_ = AppearanceFiles::FileHash(files.lastValid);
        // The catalogue comes first because the profile is validated against it.
        LoadCatalogue(files.catalogue);
        // Without a profile file there is nothing to read, and saved_ and draft_ stay as they
        // were.
        if (profileHash_) {
            saved_ = AppearanceFiles::ReadProfile(files.profile);
            ProfileValidation::Validate(saved_, &catalogue_);
            draft_ = AppearanceFiles::Clone(saved_);
        }
        // Nothing may have changed while loading.
        AppearanceFiles::VerifyFile(files.profile, profileHash_);
        AppearanceFiles::VerifyFile(files.catalogue, catalogueHash_);
        AppearanceFiles::VerifyFile(files.lastValid, lastValidHash_);
    } catch (const std::exception& failure) {
        // The failure is kept, not thrown: the service goes on with empty profiles, and loadError_
        // makes Save refuse until a replacement is confirmed. The hashes already taken remain, so
        // Save can still recognise the damaged file and set it aside.
        loadError_ = failure.what();
        saved_ = InterfaceProfile();
        draft_ = InterfaceProfile();
    }
}

void InterfaceStyles::LoadCatalogue(const std::string& path)
{
    AppearanceFiles::ReadCatalogue(path, [this](UiDescriptor descriptor) {
        // Copied first, since the descriptor is moved in the same call that needs its id as the
        // key. A repeated id throws, which LoadProfile turns into a failed load.
        const std::string id = descriptor.Id;
        if (!catalogue_.emplace(id, std::move(descriptor)).second) {
            throw InvalidDataError("Повторная цель в каталоге.");
        }
    });
}

bool InterfaceStyles::Dirty() const
{
    using Orvane::Core::JsonWriter;
    // Compares the written JSON, so a change that was taken back does not count. A confirmed
    // replacement counts even when both profiles are equal, as they are after a failed load, where
    // both are empty.
    return replaceConfirmed_ || JsonWriter::Write(AppearanceJson::Write(draft_)) != JsonWriter::Write(AppearanceJson::Write(saved_));
}

void InterfaceStyles::Save()
{
    // Validation, size and confirmation are settled before the lock is taken or a file is touched.
    ProfileValidation::Validate(draft_, &catalogue_);
    const std::string profileText = AppearanceFiles::ProfileText(draft_);
    if (profileText.size() > static_cast<std::size_t>(AppearanceFiles::ByteLimit)) {
        throw InvalidDataError("Профиль превышает 4 МиБ.");
    }
    if (loadError_ && !replaceConfirmed_) {
        throw InvalidDataError(
            "Повреждённый профиль сохранён. Для замены подтвердите сброс всего оформления или восстановление.");
    }
    if (!profilePath_) {
        throw InvalidOperationError("The style service was made without a profile file");
    }

    const ProfileFiles files(*profilePath_);
    // Held until the end, also when the save fails: another copy cannot save meanwhile.
    const auto lock = RunningCopyGuard::Lock(files.profile, Orvane::Platform::PathText::Parent(files.profile), files.lock);
    // Checked under the lock against the hashes of the last load or save, before anything is
    // written over.
    AppearanceFiles::VerifyFile(files.profile, profileHash_);
    AppearanceFiles::VerifyFile(files.catalogue, catalogueHash_);
    AppearanceFiles::VerifyFile(files.lastValid, lastValidHash_);

    const std::string catalogueText = AppearanceFiles::CatalogueText(catalogue_);
    // Held in memory so that WriteFiles can put the old catalogue back if the profile cannot be
    // written.
    const std::optional<Bytes> oldCatalogue =
        catalogueHash_ ? std::optional(AppearanceFiles::ReadProfileBytes(files.catalogue)) : std::nullopt;
    // A profile that failed to load is left out here and so never becomes the last valid copy; a
    // first save has none to keep.
    const std::optional<Bytes> previousProfile =
        !loadError_ && profileHash_ ? std::optional(AppearanceFiles::ReadProfileBytes(files.profile)) : std::nullopt;

    // When this throws, the hashes, saved_ and draft_ are untouched and the save can be tried
    // again.
    WriteFiles(files, catalogueText, profileText, oldCatalogue);

    catalogueHash_ = ValueRules::Hash(catalogueText);
    profileHash_ = ValueRules::Hash(profileText);
    // Makes Report refuse a pick that was being finished under the earlier profile.
    ++epoch_;
    saved_ = AppearanceFiles::Clone(draft_);
    ForgetResolved();
    // The damaged file has been replaced, so later saves need no confirmation.
    loadError_.reset();
    replaceConfirmed_ = false;
    recoveryWarning_.reset();

    // Warnings from here on never undo the save.
    if (previousProfile) {
        try {
            Paths::Atomic(files.lastValid, *previousProfile, AppearanceFiles::ByteLimit);
            lastValidHash_ = ValueRules::Hash(*previousProfile);
        } catch (const std::exception& failure) {
            recoveryWarning_ = std::string("Текущий профиль сохранён, предыдущую версию сохранить не удалось: ") + failure.what();
            // The replacement may have happened all the same; under the lock whatever is there now is
            // our own doing, and an old hash would refuse every later save as an outside change.
            try {
                lastValidHash_ = AppearanceFiles::FileHash(files.lastValid);
            } catch (const std::exception&) {
                // The next save reports the file's state itself.
            }
        }
    }
    try {
        // Runs handlers, which may throw; by now the files are written, so a failure is only added
        // to the warning, below one about the last valid copy if there is one.
        EndPicker("saved");
        ContextChanged.Raise();
    } catch (const std::exception& failure) {
        recoveryWarning_ = (recoveryWarning_ ? *recoveryWarning_ + "\n" : std::string())
            + "Профиль сохранён; обновление окна не завершено: " + failure.what();
    }
}

void InterfaceStyles::WriteFiles(const ProfileFiles& files, const std::string& catalogueText,
    const std::string& profileText, const std::optional<Bytes>& oldCatalogue)
{
    // Each flag is set once its step is done, so rollBack undoes just the steps that took place.
    bool rejectedMade = false;
    bool catalogueWritten = false;
    const auto rollBack = [&] {
        if (catalogueWritten) {
            // The file is put back only while it still holds what this save wrote; a change made
            // by someone else is not overwritten.
            AppearanceFiles::VerifyFile(files.catalogue, ValueRules::Hash(catalogueText));
            if (oldCatalogue) {
                Paths::Atomic(files.catalogue, *oldCatalogue, AppearanceFiles::ByteLimit);
            } else {
                // There was no catalogue before this save, so undoing it means removing the file.
                FileSystem::Remove(files.catalogue);
            }
        }
        if (rejectedMade) {
            AppearanceFiles::VerifyFile(files.rejected, profileHash_);
            // The damaged profile is still in its place, and a copy left here would make CopyAside
            // refuse the next attempt.
            FileSystem::Remove(files.rejected);
        }
    };
    // Never returns: it throws the original error after a clean rollback, or an IoError with the
    // original nested inside when the rollback failed too.
    const auto failed = [&](const std::exception_ptr& original) {
        try {
            rollBack();
        } catch (const std::exception& rollbackFailure) {
            const std::string message =
                std::string("Сохранение отклонено; служебные файлы оставлены для восстановления: ") + rollbackFailure.what();
            try {
                // Rethrown only to make it the current exception, which is the one
                // throw_with_nested attaches.
                std::rethrow_exception(original);
            } catch (...) {
                std::throw_with_nested(IoError(std::make_error_code(std::errc::io_error), message, files.profile));
            }
        }
        std::rethrow_exception(original);
    };

    try {
        // A load can also fail with no profile on disk, for instance over the catalogue; then
        // there is nothing to set aside.
        if (loadError_ && profileHash_) {
            CopyAside(files.profile, files.rejected);
            // Set only after CopyAside succeeds. It refuses when a rejected file is already there,
            // and rollBack must not delete that older file.
            rejectedMade = true;
            AppearanceFiles::VerifyFile(files.rejected, profileHash_);
        }
        // The profile is written last, so a failure up to that point leaves the old profile in
        // force and only the catalogue and the rejected copy to undo.
        Paths::Atomic(files.catalogue, catalogueText, AppearanceFiles::ByteLimit);
        catalogueWritten = true;
        Paths::Atomic(files.profile, profileText, AppearanceFiles::ByteLimit);
    } catch (const PublicationException& failure) {
        // The replacement may have happened: nothing can be rolled back with certainty.
        if (failure.State() == PublicationState::Uncertain) {
            throw;
        }
        failed(std::current_exception());
    } catch (...) {
        failed(std::current_exception());
    }
}

void InterfaceStyles::Discard()
{
    // Worked out before draft_ is overwritten; afterwards both sides would be equal and nothing
    // would be re-applied.
    const DiscardChanges changes = DiscardChanges::Between(
        theme_, draft_, saved_, [this](const std::vector<std::string>& ids) { return Inheritors(ids); });
    EndPicker("discard");
    // loadError_ stays, so after a failed load the next save asks for confirmation again.
    replaceConfirmed_ = false;
    draft_ = AppearanceFiles::Clone(saved_);
    ++epoch_;
    if (!changes.Paint.empty()) {
        // Queue only records the ids; an id in both sets is applied once, with metrics.
        Queue(std::vector<std::string>(changes.Paint.begin(), changes.Paint.end()), false);
    }
    if (!changes.Metrics.empty()) {
        Queue(std::vector<std::string>(changes.Metrics.begin(), changes.Metrics.end()), true);
    }
    ContextChanged.Raise();
}

}
