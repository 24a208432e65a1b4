// Bringing staged sealed documents into the reprint store, and deleting those no longer referenced.
#include "appcore/reprints/ReprintDocs.h"

#include "appcore/host/faults/FailureKinds.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/FreshNameMove.h"

#include <filesystem>
#include <vector>

namespace Tamsel {

namespace fs = std::filesystem;
namespace FileSystem = Orvane::Platform::FileSystem;

namespace {

// The files directly in the folder (links to files included), listed before any is touched.
std::vector<fs::path> FilesIn(const std::string& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!FileSystem::FolderExists(entry.path().string())) {
            files.push_back(entry.path());
        }
    }
    return files;
}

bool StoredDocument(const fs::path& file)
{
    const fs::path extension = file.extension();
    return extension == ".json" || extension == ".vault";
}

}

void ReprintDocs::PublishStaged(const std::string& stagingFolder, const Folder& folder)
{
    const std::string store = folder ? *folder : DefaultFolder();
    Orvane::Platform::FolderCreation::CreateMissingChain(store);
    for (const fs::path& staged : FilesIn(stagingFolder)) {
        if (staged.extension() == ".vault") {
            // A taken name holds the same content already (the name is its hash), so the staged copy stays.
            Orvane::Platform::FreshNameMove::Move(staged.string(), store + "/" + staged.filename().string());
        }
    }
}

void ReprintDocs::Prune(const std::set<std::string, std::less<>>& keep, const Folder& folder, bool strict)
{
    const std::string store = folder ? *folder : DefaultFolder();
    if (!FileSystem::FolderExists(store)) {
        return;
    }
    for (const fs::path& file : FilesIn(store)) {
        if (!StoredDocument(file) || keep.contains(file.stem().string())) {
            continue;
        }
        try {
            FileSystem::Remove(file.string());
        } catch (const std::exception& failure) {
            if (strict || !FailureKinds::IsFile(failure)) {
                throw;
            }
        }
    }
}

}
