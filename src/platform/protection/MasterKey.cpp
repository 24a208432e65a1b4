// The user's master key: found through the record of where it was made, made once under a lock.
#include "platform/protection/MasterKey.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/IoError.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/LockFile.h"
#include "platform/files/PathText.h"
#include "platform/protection/PrivateFiles.h"
#include "platform/protection/ProtectionSteps.h"
#include "platform/protection/SecretServiceKeys.h"

#include "core/digests/RandomBytes.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace Orvane::Platform::MasterKey {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t KeyFileLimit = 4096;
constexpr std::size_t RecordLimit = 256;
constexpr auto LockRetry = 20ms;
constexpr auto LockLimit = 15s;

constexpr std::string_view FilePlace = "file";
constexpr std::string_view KeyringPlace = "secret-service ";

struct Paths {
    std::string folder;
    std::string key;
    std::string record;
    std::string lock;
};

Paths PathsOf(const std::string& folder)
{
    return {folder, folder + "/master.key", folder + "/master.place", folder + "/master.lock"};
}

std::string HexOf(std::span<const unsigned char> bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

std::span<const unsigned char> BytesOf(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::optional<Key> KeyOf(const std::optional<std::vector<unsigned char>>& bytes)
{
    if (!bytes || bytes->size() != Key().size()) {
        return std::nullopt;
    }
    Key key;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

// The key where the record says it was made; a silent or emptied place is an error, never a miss.
Key FromRecord(const Paths& paths, std::string_view record)
{
    if (record == FilePlace) {
        if (std::optional<Key> key = KeyOf(PrivateFiles::Read(paths.key, KeyFileLimit))) {
            return *key;
        }
        throw Unavailable("the key file recorded for the key is missing or damaged: " + paths.key, false);
    }
    if (record.starts_with(KeyringPlace)) {
        const std::string id(record.substr(KeyringPlace.size()));
        try {
            if (std::optional<Key> key = KeyOf(SecretServiceKeys::Find(id))) {
                return *key;
            }
        } catch (const SecretServiceKeys::ServiceFailure& failure) {
            throw Unavailable(std::string("the key was made in the Secret Service, which does not give it: ") + failure.what(), true);
        }
        throw Unavailable("the Secret Service no longer holds the key " + id, true);
    }
    throw Unavailable("unknown record of the key's place: " + paths.record, false);
}

// The key already made, or none when nothing was: no record, and no key file that opens.
std::optional<Key> Existing(const Paths& paths)
{
    if (const auto record = PrivateFiles::Read(paths.record, RecordLimit)) {
        return FromRecord(paths, std::string_view(reinterpret_cast<const char*>(record->data()), record->size()));
    }
    // A key file without its record: the process that wrote it died before recording it.
    return KeyOf(PrivateFiles::Read(paths.key, KeyFileLimit));
}

LockFile Locked(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + LockLimit;
    for (;;) {
        try {
            return LockFile::Hold(path, LockFile::Removal::Keep);
        } catch (const IoError& failure) {
            if (failure.Code() != std::errc::operation_would_block || std::chrono::steady_clock::now() >= deadline) {
                throw;
            }
        }
        std::this_thread::sleep_for(LockRetry);
    }
}

void WriteRecord(const Paths& paths, std::string_view record)
{
    PrivateFiles::Replace(paths.record, BytesOf(record));
    ProtectionSteps::At("master.recorded", paths.record);
}

// Makes the key in the Secret Service when it is ready, else in the key file, then records where.
Key Make(const Paths& paths)
{
    Key key;
    Orvane::Core::RandomBytes(key);
    ProtectionSteps::At("master.drawn", paths.key);
    if (SecretServiceKeys::Ready()) {
        std::array<unsigned char, 16> id {};
        Orvane::Core::RandomBytes(id);
        const std::string idText = HexOf(id);
        SecretServiceKeys::Store(idText, key);
        ProtectionSteps::At("master.stored", paths.key);
        // A service that takes a key and cannot give it back is no place for it.
        if (KeyOf(SecretServiceKeys::Find(idText)) != key) {
            throw Unavailable("the Secret Service did not keep the key", false);
        }
        WriteRecord(paths, std::string(KeyringPlace) + idText);
        return key;
    }
    PrivateFiles::Replace(paths.key, key);
    ProtectionSteps::At("master.stored", paths.key);
    WriteRecord(paths, FilePlace);
    return key;
}

Key Resolve(const std::string& folder, bool create)
{
    const Paths paths = PathsOf(folder);
    // A folder that is a link, foreign or open to others is refused before anything in it is read.
    if (FileSystem::Inspect(folder) != FileSystem::EntryKind::Missing) {
        PrivateFiles::EnsureFolder(folder);
    }
    if (std::optional<Key> key = Existing(paths)) {
        return *key;
    }
    if (!create) {
        throw Unavailable("no key has been made for this user", false);
    }
    FolderCreation::CreateMissingChain(PathText::Parent(folder));
    PrivateFiles::EnsureFolder(folder);
    const LockFile lock = Locked(paths.lock);
    ProtectionSteps::At("master.locked", paths.lock);
    // Another process may have made it while this one waited for the lock.
    if (std::optional<Key> key = Existing(paths)) {
        return *key;
    }
    return Make(paths);
}

}

std::string Folder()
{
    return PathText::Join(PathText::Join(KnownFolders::Configuration(), "ziver-quorin"), "keys");
}

Key Get(bool create)
{
    try {
        return Resolve(Folder(), create);
    } catch (const Unavailable&) {
        throw;
    } catch (const std::exception& failure) {
        throw Unavailable(failure.what(), false);
    }
}

}
