// The credential store: one private file per target name.
#include "platform/protection/CredentialStore.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"
#include "platform/protection/MasterKey.h"
#include "platform/protection/PrivateFiles.h"

#include "core/digests/Sha256.h"

#include <functional>

namespace Orvane::Platform::CredentialStore {

namespace {

// Lies inside the master key folder, so CheckFolders has to vet that folder as well as this one.
std::string Folder()
{
    return PathText::Join(MasterKey::Folder(), "credentials");
}

// The credential folder checked (and made when `make` is set) with the key folder above it.
void CheckFolders(bool make)
{
    // The key folder comes first in the loop because EnsureFolder needs an existing parent. Only
    // the chain above it is made by CreateMissingChain; both folders themselves go through
    // EnsureFolder, which checks owner and mode.
    const std::string keys = MasterKey::Folder();
    const std::string credentials = Folder();
    if (make) {
        FolderCreation::CreateMissingChain(PathText::Parent(keys));
    }
    for (const std::string& folder : {keys, credentials}) {
        // Without `make`, a missing folder is skipped rather than created, so reading from a store
        // never used leaves the disk untouched and ends as "none".
        if (make || FileSystem::Inspect(folder) != FileSystem::EntryKind::Missing) {
            PrivateFiles::EnsureFolder(folder);
        }
    }
}

// Turns any standard exception into the one error type callers expect: the fixed user sentence as
// message, the original text as cause. The action's result passes through, void included.
template <typename Action> auto Guarded(const Action& action)
{
    try {
        return action();
    } catch (const std::exception& failure) {
        throw ProtectionError(std::string(AccessFailure), failure.what());
    }
}

}

std::string FileOf(std::string_view target)
{
    Orvane::Core::Sha256 digest;
    digest.Update(target);
    return PathText::Join(Folder(), digest.Final());
}

void Write(std::string_view target, std::span<const unsigned char> blob)
{
    Guarded([&] {
        CheckFolders(true);
        PrivateFiles::Replace(FileOf(target), blob);
    });
}

std::optional<std::vector<unsigned char>> Read(std::string_view target)
{
    return Guarded([&] {
        CheckFolders(false);
        return PrivateFiles::Read(FileOf(target), FileLimit);
    });
}

void Delete(std::string_view target)
{
    Guarded([&] {
        CheckFolders(false);
        FileSystem::Remove(FileOf(target));
    });
}

}
