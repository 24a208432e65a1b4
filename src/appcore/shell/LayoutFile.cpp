// Reading and writing editor-layout.json.
#include "appcore/shell/LayoutFile.h"

#include "appcore/shell/LayoutContent.h"
#include "appcore/shell/ProfileFileAside.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <new>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;

std::string LayoutFile::DefaultPath()
{
    return Paths::At("runtime/profile/editor-layout.json");
}

LayoutFile::LayoutFile(std::string path) : path_(std::move(path)) {}

LoadedLayout LayoutFile::Load()
{
    LoadedLayout loaded;
    writable_ = true;
    file_.emplace(path_, ByteLimit, ValidateLayout);
    const std::optional<std::string> loadError = file_->LoadError();
    if (loadError) {
        writable_ = ProfileFileAside::SetAsideAndReopen(file_, path_, ByteLimit, ValidateLayout, ValidateLayout);
    }
    // After a set-aside the file is gone, unless only its previous generation was unreadable: then
    // it is still the user's own arrangement, and saving the defaults over it would lose it.
    const auto current = writable_ ? file_->Current() : std::nullopt;
    if (current) {
        // Validated content always reads.
        ReadLayout(*current, loaded.values);
    } else if (loadError) {
        loaded.failure = LayoutLoadFailure {std::string(LoadFailedText), *loadError};
    }
    return loaded;
}

std::optional<std::string> LayoutFile::Save(const EditorLayout& layout)
{
    if (!writable_) {
        throw InvalidDataError(std::string(LoadFailedText));
    }
    if (!file_) {
        throw InvalidOperationError(std::string(NotLoadedText));
    }
    Orvane::Platform::FolderCreation::CreateMissingChain(Orvane::Platform::PathText::Parent(path_));
    file_->Save(LayoutDocument(file_->Current().value_or(Json::object()), layout));
    return file_->MaintenanceWarning();
}

}
