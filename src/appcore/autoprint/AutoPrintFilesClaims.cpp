// Claims on watched-folder files: the file renamed to a hidden claim name, and a record in the
// private root that brings it back to the loop after a crash.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/FreshNameMove.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <cerrno>
#include <exception>
#include <span>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Platform::IoError;

namespace {

constexpr std::size_t GuidDigits = 8;

std::string RecordOf(const std::string& claimPath)
{
    return PathText::Join(AutomationFolder::Claims(), AutoPrintFiles::Key(claimPath));
}

bool AccessRefused(const IoError& failure)
{
    return failure.Code().value() == EACCES || failure.Code().value() == EPERM;
}

// A record's text, or none when it was forgotten while the folder was read.
std::optional<std::string> ReadRecord(const std::string& record)
{
    try {
        auto file = Orvane::Platform::InputFile::Open(record);
        std::string text = file.ReadAtMost(static_cast<std::size_t>(AutomationFolder::FileLimit));
        file.Close();
        return text;
    } catch (const IoError& failure) {
        if (failure.Code().value() == ENOENT) {
            return std::nullopt;
        }
        throw;
    }
}

}

std::optional<std::string> AutoPrintFiles::ClaimForRecovery(const std::string& path)
{
    Orvane::Platform::FolderCreation::CreateMissingChain(AutomationFolder::Claims());
    const std::string claimName
        = ClaimPrefix() + Orvane::Core::GuidText::New().substr(0, GuidDigits) + " " + PathText::FileName(path);
    const std::string claimPath = PathText::Join(PathText::Parent(path), claimName);
    // The record comes first: a crash before the rename leaves a record of no file, which nobody
    // reads as a claim; a crash after it leaves a claim that is found again.
    const std::string record = RecordOf(claimPath);
    Paths::Atomic(record, claimPath, AutomationFolder::FileLimit);
    bool moved = false;
    std::exception_ptr refusal;
    try {
        moved = Orvane::Platform::FreshNameMove::Move(path, claimPath);
    } catch (const IoError& failure) {
        // A flush after the rename may have failed: the claim name is ours alone (its GUID), so
        // finding it means the file was claimed and must keep its record.
        moved = FileSystem::Inspect(claimPath) != FileSystem::EntryKind::Missing;
        // Otherwise the file is gone or held elsewhere and nothing is lost; a refusal is the caller's to see.
        if (!moved && AccessRefused(failure)) {
            refusal = std::current_exception();
        }
    }
    if (moved) {
        return claimPath;
    }
    FileSystem::Remove(record);
    if (refusal) {
        std::rethrow_exception(refusal);
    }
    return std::nullopt;
}

std::set<std::string> AutoPrintFiles::OwnedClaims(const std::string& folder)
{
    std::set<std::string> claims;
    const std::string records = AutomationFolder::Claims();
    if (!FileSystem::FolderExists(records)) {
        return claims;
    }
    for (const std::string& name : Orvane::Platform::FolderEntries::Names(records)) {
        // A temporary file of a record being written is no record yet.
        if (Paths::StagingName(name)) {
            continue;
        }
        const std::optional<std::string> claimPath = ReadRecord(PathText::Join(records, name));
        if (claimPath && PathText::Parent(*claimPath) == folder && FileSystem::FileExists(*claimPath)) {
            claims.insert(*claimPath);
        }
    }
    return claims;
}

void AutoPrintFiles::ForgetClaim(const std::string& claimPath)
{
    FileSystem::Remove(RecordOf(claimPath));
}

}
