// The window's arrangement kept in editor-layout.json: read once while the window is built and
// saved after every change the user makes to it (appcore/shell/EditorLayoutModel).
#include "mainwindow/TamselShell.h"

#include "core/services/TamselError.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/UButton.h"

#include <filesystem>

namespace Tamsel {

void TamselShell::LoadLayout()
{
    layout_ = std::make_unique<EditorLayoutModel>((std::filesystem::path(profileFolder_) / "editor-layout.json").string());
    const std::optional<LayoutLoadFailure> failure = layout_->Load();
    for (const SectionFold& fold : layout_->Values().sections) {
        if (const auto section = sections_.find(fold.key); section != sections_.end()) {
            section->second->SetExpanded(fold.open);
        }
    }
    leftRoot_->setVisible(layout_->Values().leftVisible);
    rightRoot_->setVisible(layout_->Values().rightVisible);
    toggleButtons_.at("panel.left")->SetSelected(layout_->Values().leftVisible);
    toggleButtons_.at("panel.right")->SetSelected(layout_->Values().rightVisible);
    RestoreToolbar(layout_->Values().toolbar);
    if (failure) {
        // Shown once; the defaults are in force and the damaged file is set aside.
        Error(std::make_exception_ptr(InvalidDataError(failure->message)));
    }
}

void TamselShell::KeepLayout(const std::function<std::optional<std::string>(EditorLayoutModel&)>& change)
{
    Run([this, &change] {
        if (!layout_) {
            throw InvalidOperationError(std::string(LayoutFile::NotLoadedText));
        }
        if (const std::optional<std::string> warning = change(*layout_)) {
            ShowStatusError(QString::fromStdString(*warning));
        }
    });
}

void TamselShell::KeepSectionOpen(const std::string& key, bool open)
{
    KeepLayout([&key, open](EditorLayoutModel& layout) { return layout.SetSectionOpen(key, open); });
}

}
