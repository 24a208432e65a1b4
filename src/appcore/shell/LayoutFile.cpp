// Reading and writing editor-layout.json.
#include "appcore/shell/LayoutFile.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/shell/LayoutContent.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/values/ValueFileAside.h"
#include "platform/FolderCreation.h"
#include "platform/PathText.h"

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
        SetAside();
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

void LayoutFile::SetAside()
{
    try {
        ValueFileAside::SetAside(path_, ByteLimit, ValidateLayout);
        // Missing now, unless something that is no plain file stands in its place, or the file
        // was sound and its previous generation alone was unreadable.
        file_.emplace(path_, ByteLimit, ValidateLayout);
        writable_ = !file_->LoadError();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // Another copy holds the lock, or the folder cannot be changed: the file stays as it is
        // and nothing is written over it this run.
        writable_ = false;
        AppFaults::Remember(std::current_exception());
    }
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
