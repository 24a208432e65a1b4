// Remembering the documents whose newer-label notice was shown.
#include "appcore/notices/NewerZiverNoticeFile.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/values/PrivateValueFile.h"
#include "documents/values/ValueFileAside.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

Json DefaultNewerZiverNotices()
{
    return Json {{"version", 1}, {"shown", Json::array()}};
}

// Keeps the newest ids that fit both the count and the byte limit; a single id too long for the
// file is left for the save to refuse.
void TrimNewerZiverNotices(Json& content)
{
    Json& shown = content["shown"];
    if (shown.size() > NewerZiverNoticeFile::KeptIds) {
        shown.erase(shown.begin(), std::next(shown.begin(), static_cast<std::ptrdiff_t>(shown.size() - NewerZiverNoticeFile::KeptIds)));
    }
    // Each id dropped takes its text and one comma with it.
    std::size_t size = Orvane::Core::CompactText(content).size();
    while (shown.size() > 1 && size > static_cast<std::size_t>(NewerZiverNoticeFile::ByteLimit)) {
        size -= Orvane::Core::CompactText(shown.front()).size() + 1;
        shown.erase(shown.begin());
    }
}

// The file open for reading and saving, a damaged one set aside first; none when it cannot be used.
std::optional<PrivateValueFile> OpenNewerZiverNotices(const std::string& path)
{
    std::optional<PrivateValueFile> file;
    file.emplace(path, NewerZiverNoticeFile::ByteLimit, NewerZiverNoticeFile::Validate);
    if (!file->LoadError()) {
        return file;
    }
    ValueFileAside::SetAside(path, NewerZiverNoticeFile::ByteLimit, NewerZiverNoticeFile::Validate);
    file.emplace(path, NewerZiverNoticeFile::ByteLimit, NewerZiverNoticeFile::Validate);
    if (file->LoadError()) {
        // Something that is no plain file stands in its place: leave it be.
        return std::nullopt;
    }
    return file;
}

}

std::string NewerZiverNoticeFile::DefaultPath()
{
    return Paths::At("runtime/profile/newer-label-notices.json");
}

void NewerZiverNoticeFile::Validate(const Json& content)
{
    const auto shown = content.find("shown");
    const auto items = content.items();
    const bool known = std::all_of(
        items.begin(), items.end(), [](const auto& item) { return item.key() == "version" || item.key() == "shown"; });
    if (!known || shown == content.end() || !shown->is_array()
        || !std::all_of(shown->begin(), shown->end(), [](const Json& id) { return id.is_string(); })) {
        throw InvalidDataError(std::string(UnknownFileText));
    }
}

NewerZiverNoticeFile::NewerZiverNoticeFile(std::string path) : path_(std::move(path)) {}

bool NewerZiverNoticeFile::ShowFor(const std::string& documentId)
{
    if (documentId.empty()) {
        return true;
    }
    try {
        std::optional<PrivateValueFile> file = OpenNewerZiverNotices(path_);
        if (!file) {
            return true;
        }
        Json content = file->Current().value_or(DefaultNewerZiverNotices());
        const Json& shown = content["shown"];
        if (std::find(shown.begin(), shown.end(), Json(documentId)) != shown.end()) {
            return false;
        }
        content["version"] = 1;
        content["shown"].push_back(documentId);
        TrimNewerZiverNotices(content);
        Orvane::Platform::FolderCreation::CreateMissingChain(Orvane::Platform::PathText::Parent(path_));
        file->Save(content);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        // Not remembered: the notice comes again for this document next time.
        AppFaults::Remember(std::current_exception());
    }
    return true;
}

std::string NewerZiverNoticeText(const std::vector<std::string>& features)
{
    std::string text = "Этикетка создана в более новой версии Ziver Quorin. Не поддерживается: ";
    for (std::size_t i = 0; i < features.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += features[i];
    }
    return text + ".";
}

}
