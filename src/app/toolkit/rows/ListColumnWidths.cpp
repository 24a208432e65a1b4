// Reading and writing the remembered column widths of the lists.
#include "toolkit/rows/ListColumnWidths.h"

#include "appcore/host/faults/AppFaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "documents/paths/Paths.h"
#include "documents/values/PrivateValueFile.h"
#include "documents/values/PrivateValueParser.h"
#include "documents/values/ValueFileAside.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string_view>

namespace Tamsel {

using Orvane::Core::Json;
namespace FileSystem = Orvane::Platform::FileSystem;

namespace {

// ReadBoundedBytes lets a file of exactly its limit through; the document must be shorter.
constexpr std::int32_t ReadLimit = ListColumnWidths::ByteLimit - 1;

// Any object is a document; what its members hold is judged per key when read.
void AnyObject(const Json&) {}

Json Number(double width)
{
    // Whole widths are written as integers, as the lists give them.
    if (std::isfinite(width) && width == std::trunc(width) && std::fabs(width) < 1e15) {
        return static_cast<std::int64_t>(width);
    }
    return width;
}

}

ListColumnWidths::ListColumnWidths(std::string path) : path_(std::move(path)) {}

ListColumnWidths& ListColumnWidths::Beside(const InterfaceStyles& styles)
{
    static std::mutex registryLock;
    static std::map<std::string, std::unique_ptr<ListColumnWidths>> registry;
    const std::string profile = styles.ProfilePath().value_or(InterfaceStyles::DefaultProfilePath());
    const std::string path = (std::filesystem::path(profile).parent_path() / "list-columns.json").string();
    const std::lock_guard guard(registryLock);
    auto& entry = registry[path];
    if (!entry) {
        entry = std::make_unique<ListColumnWidths>(path);
    }
    return *entry;
}

void ListColumnWidths::Load()
{
    if (document_) {
        return;
    }
    try {
        if (const auto bytes = PrivateValueFile::ReadBoundedBytes(path_, ReadLimit)) {
            document_ = PrivateValueParser::Parse(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // Oversized, unreadable or not one JSON object: the lists show their defined widths.
        damaged_ = true;
    }
    if (!document_ || !document_->is_object()) {
        damaged_ = damaged_ || document_.has_value();
        document_ = Json::object();
    }
}

std::optional<std::vector<double>> ListColumnWidths::Remembered(const std::string& key)
{
    const std::lock_guard guard(lock_);
    Load();
    const auto member = document_->find(key);
    if (member == document_->end() || !member->is_array()) {
        return std::nullopt;
    }
    std::vector<double> widths;
    widths.reserve(member->size());
    for (const Json& element : *member) {
        widths.push_back(element.is_number() ? element.get<double>() : 0.0);
    }
    return widths;
}

void ListColumnWidths::Remember(const std::string& key, const std::vector<double>& widths)
{
    const std::lock_guard guard(lock_);
    Load();
    Json array = Json::array();
    for (const double width : widths) {
        array.push_back(Number(width));
    }
    (*document_)[key] = std::move(array);
    if (damaged_ && !SetDamagedFileAside()) {
        return;
    }
    Write();
}

bool ListColumnWidths::SetDamagedFileAside()
{
    try {
        ValueFileAside::SetAside(path_, ReadLimit, AnyObject);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        AppFaults::Remember(std::current_exception());
    }
    // SetAside leaves alone what is not its to move (a file outside the private folder, a link):
    // what the user had is never written over.
    damaged_ = FileSystem::Inspect(path_) != FileSystem::EntryKind::Missing;
    return !damaged_;
}

void ListColumnWidths::Write()
{
    try {
        Orvane::Platform::FolderCreation::CreateMissingChain(Orvane::Platform::PathText::Parent(path_));
        const std::string text = Orvane::Core::CompactText(*document_);
        Paths::Atomic(path_, text, ByteLimit);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The widths stay in effect in memory for this run.
        AppFaults::Remember(std::current_exception());
    }
}

}
