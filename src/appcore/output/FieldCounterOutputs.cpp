// Judging a recorded output after a crash or a cancellation: its published file or its stage
// tells whether its numbers reached anyone.
#include "appcore/output/FieldCounterOutputs.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/output/FieldCounterFile.h"
#include "appcore/output/FieldCounterRanges.h"
#include "core/digests/Sha256.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/IoError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <set>
#include <utility>
#include <vector>

namespace Tamsel::FieldCounterOutputs {
namespace {

using Orvane::Core::Json;
namespace FileSystem = Orvane::Platform::FileSystem;

std::set<std::string, std::less<>>& ActiveOutputs()
{
    static std::set<std::string, std::less<>> active;
    return active;
}

std::string StageDigest(std::span<const unsigned char> bytes)
{
    Orvane::Core::Sha256 hash;
    hash.Update(bytes);
    std::string digest = hash.Final();
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

// False when the output's numbers reached a published file; throws when the stage no longer
// holds what was written, so that neither answer can be given yet.
bool Unpublished(const Json& output, bool own)
{
    const bool returning = output.at("returning").get<bool>();
    const std::string& digest = output.at("digest").get_ref<const std::string&>();
    if (!returning && !own && HonestCodeStore::MatchesFile(output.at("file").get<std::string>(), digest)) {
        return false;
    }
    const std::string stage = output.at("stage").get<std::string>();
    Paths::NoLinks(stage);
    const std::string folder = Orvane::Platform::PathText::Parent(stage);
    if (!FileSystem::FolderExists(folder)) {
        // A missing folder says nothing about the file: it may come back (a removed drive).
        throw Orvane::Platform::IoError::FromErrno(ENOENT, "open", folder);
    }
    const auto changed = [&stage] { return std::make_exception_ptr(InvalidDataError("Временный файл экспорта изменился: " + stage)); };
    const auto staged = Paths::ReadBounded(stage, StageLimit, changed, changed, changed, true);
    if (!staged) {
        // Gone while not returning: the atomic writer renamed it into place.
        return returning || own;
    }
    // The digest is read in either case of its letters.
    std::string expected = digest;
    std::transform(expected.begin(), expected.end(), expected.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (StageDigest(*staged) != expected) {
        std::rethrow_exception(changed());
    }
    return true;
}

}

void Recover(const std::string& path, Json& root, std::optional<std::string_view> own)
{
    const auto outputs = root.find("outputs");
    if (outputs == root.end()) {
        return;
    }
    std::vector<std::pair<std::string, Json>> snapshot;
    for (const auto& [id, output] : outputs->items()) {
        snapshot.emplace_back(id, output);
    }
    for (const auto& [id, output] : snapshot) {
        const bool isOwn = own && *own == id;
        if (!isOwn && ActiveOutputs().contains(id)) {
            continue;
        }
        bool unpublished = false;
        try {
            unpublished = Unpublished(output, isOwn);
            if (unpublished) {
                if (!output.at("returning").get<bool>()) {
                    root["outputs"][id]["returning"] = true;
                    FieldCounterFile::Write(path, root);
                }
                FileSystem::Remove(output.at("stage").get<std::string>());
            }
        } catch (const InvalidDataError&) {
            continue;
        } catch (const Orvane::Platform::IoError&) {
            continue;
        } catch (const TamselError&) {
            continue;
        }
        FieldCounterRanges::Settle(root["counters"], id, !unpublished);
        root["outputs"].erase(id);
        FieldCounterFile::Write(path, root);
    }
}

bool Activate(std::string_view exportId)
{
    return ActiveOutputs().emplace(exportId).second;
}

void Deactivate(std::string_view exportId)
{
    if (const auto found = ActiveOutputs().find(exportId); found != ActiveOutputs().end()) {
        ActiveOutputs().erase(found);
    }
}

}
