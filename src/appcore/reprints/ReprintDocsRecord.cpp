// The documents of a print's reprint record, written together: every file staged, one flush of the
// disk, then each renamed into place and the folder flushed once.
#include "appcore/reprints/ReprintDocs.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/host/faults/FailureKinds.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/OutputFile.h"

#include <exception>
#include <map>
#include <set>
#include <utility>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Core::Json;

namespace {

struct Staged {
    std::string Temporary;
    std::string Target;
};

// Staged files never renamed are removed: a name that is the content's hash must hold it whole.
void DiscardStaged(const std::vector<Staged>& staged, std::size_t from)
{
    for (std::size_t index = from; index < staged.size(); ++index) {
        try {
            FileSystem::Remove(staged[index].Temporary);
        } catch (const std::exception&) {
            // Left behind under a temporary name, which no load ever reads.
        }
    }
}

}

std::vector<std::string> ReprintDocs::SaveAll(std::span<const ToSave> documents, const std::string& store) const
{
    std::vector<std::string> keys;
    keys.reserve(documents.size());
    std::vector<Staged> staged;
    std::set<std::string, std::less<>> planned;
    // A document named again (the label of many copies) keeps the key it got.
    std::map<std::pair<const Json*, bool>, std::string> named;
    std::size_t renamed = 0;
    try {
        Orvane::Platform::FolderCreation::CreateMissingChain(store);
        // Checked once for all: a rename replaces a link at a document's own name, never follows it.
        Paths::NoLinks(store);
        for (const ToSave& item : documents) {
            if (const auto known = named.find({item.Document, item.Sealed}); known != named.end()) {
                keys.push_back(known->second);
                continue;
            }
            const std::string text = Orvane::Core::CompactText(*item.Document);
            std::string key = Orvane::Core::ValueRules::Hash(text).substr(0, KeyLength);
            const std::string target = store + "/" + key + (item.Sealed ? ".vault" : ".json");
            named.emplace(std::pair {item.Document, item.Sealed}, key);
            keys.push_back(std::move(key));
            // The name is the content's hash: a file already there holds these very bytes.
            if (planned.contains(target) || FileSystem::FileExists(target)) {
                continue;
            }
            const std::vector<unsigned char> bytes = item.Sealed
                ? vault_.Seal({reinterpret_cast<const unsigned char*>(text.data()), text.size()})
                : std::vector<unsigned char>(text.begin(), text.end());
            if (bytes.size() > static_cast<std::size_t>(FileLimit)) {
                throw TamselError("OUTPUT_LIMIT", "");
            }
            staged.push_back({Paths::StagingPathBeside(target), target});
            auto file = Orvane::Platform::OutputFile::CreateNew(staged.back().Temporary);
            file.Write(bytes);
            file.Close();
            planned.insert(target);
        }
        if (staged.empty()) {
            return keys;
        }
        FileSystem::FlushFileSystem(store);
        Paths::NoLinks(store);
        for (; renamed < staged.size(); ++renamed) {
            FileSystem::ReplaceUnflushed(staged[renamed].Temporary, staged[renamed].Target);
        }
        FileSystem::FlushEntry(staged.back().Target);
    } catch (...) {
        DiscardStaged(staged, renamed);
        throw;
    }
    return keys;
}

std::vector<std::string> ReprintDocs::SaveForRecord(std::span<const ToSave> documents, const Folder& folder) const
{
    try {
        return SaveAll(documents, folder ? *folder : DefaultFolder());
    } catch (const std::exception& failure) {
        if (!FailureKinds::IsFile(failure) && !FailureKinds::IsCoded(failure)) {
            throw;
        }
        AppFaults::Remember(std::current_exception());
        return std::vector<std::string>(documents.size());
    }
}

}
