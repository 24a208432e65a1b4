// The start of the program on the home window, and the switches between it and the editor: the
// editor dims its controls while the home window stands in for it.
#include "mainwindow/TamselShell.h"

#include "appcore/shell/MeasurementUnits.h"
#include "core/services/TamselError.h"
#include "home/HomeWindow.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/session/SessionRecovery.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QTimer>

namespace Tamsel {

HomeWindow* TamselShell::Home() const noexcept
{
    return home_.data();
}

QCoro::Task<> TamselShell::ShowStart()
{
    try {
        kindPicker_->MakeSamplesAhead();
        const std::weak_ptr<const bool> alive = alive_;
        co_await recovery_->BeginOffer();
        // The offer waits for the user, and the window may be gone by its end.
        if (alive.expired()) {
            co_return;
        }
        if (author_.Document()->CurrentShared() == nullptr && !quit_->Finished()) {
            co_await ShowHome();
        }
    } catch (...) {
        // The home window is then reached by its command.
        Error(std::current_exception());
    }
}

HomeWindow& TamselShell::CreateHome()
{
    if (home_) {
        return *home_;
    }
    HomeWindow* made = nullptr;
    pendingHome_ = HomeWindow::Create(*this, context_, made);
    home_ = made;
    made->Opened.Subscribe([this, made] {
        ExceptionFence::Guard(context_, this, recovery_->BeginOffer());
        // After the window has its final size.
        QTimer::singleShot(0, made, [made] { AdditionalWindows::CentreOnScreen(*made->window()); });
        ApplyStartState();
    });
    made->VisibilityChanged.Subscribe([this] { ApplyStartState(); });
    made->Closed.Subscribe([this] {
        home_ = nullptr;
        ApplyStartState();
        if (!quit_->Finished() && !quit_->Running() && !isVisible()) {
            ShowEditor();
        }
    });
    return *made;
}

void TamselShell::ApplyStartState()
{
    const bool open = author_.Document()->CurrentShared() != nullptr;
    const bool homeShowing = home_ && home_->window()->isVisible() && !open;
    editorArea_->setEnabled(!homeShowing);
    toolbar_->Root().setEnabled(!homeShowing);
    inspector_->HideFoldAllCaption();
    // The expanded flags, and so the saved arrangement, stay as they are.
    for (const auto& [key, section] : arrangement_->Sections()) {
        section->SetSuppressed(homeShowing);
    }
}

QCoro::Task<> TamselShell::ShowHome()
{
    HomeWindow& home = CreateHome();
    QWidget* window = home.window();
    if (pendingHome_) {
        // The registry keeps the window until it closes; the task of its closing is not awaited.
        ExceptionFence::Guard(context_, this, OpenHome(std::move(pendingHome_)));
    }
    // Some desktops refuse to bring a window forward, without a word.
    window->raise();
    window->activateWindow();
    co_await recovery_->BeginOffer();
}

QCoro::Task<> TamselShell::OpenHome(std::unique_ptr<DialogWindow> window)
{
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), this);
}

void TamselShell::ShowEditor()
{
    if (!isVisible()) {
        AdditionalWindows::ShowEditorRoot(*this);
    }
    AdditionalWindows::ReturnToEditor(*this);
}

QCoro::Task<> TamselShell::NewZiverManual()
{
    return documents_->New();
}

void TamselShell::OpenPath(const std::string& path)
{
    documents_->OpenPath(path);
}

QCoro::Task<> TamselShell::OpenDocument()
{
    return documents_->OpenPicked();
}

std::optional<std::string> TamselShell::ChooseFormatUnavailable() const
{
    return "Готовые шаблоны пока недоступны";
}

QCoro::Task<> TamselShell::ChooseFormat()
{
    throw InvalidOperationError("Готовые шаблоны пока недоступны");
    co_return;
}

RecentUnits TamselShell::Units() const
{
    return {std::string(LengthUnitCaption(Settings().units)), MillimetresPerUnit(Settings().units)};
}

}
