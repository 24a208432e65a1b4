// The start of the program on the home window, and the switches between it and the editor: the
// editor dims its controls while the home window stands in for it.
#include "mainwindow/start/HomeStart.h"

#include "appcore/shell/MeasurementUnits.h"
#include "appcore/shell/ProgramSettings.h"
#include "core/services/TamselError.h"
#include "editor/StageEditor.h"
#include "home/HomeWindow.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/session/SessionRecovery.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/controls/Section.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QTimer>

namespace Tamsel {

HomeStart::HomeStart(ShellServices& services, LabelDocuments& documents, SessionRecovery& recovery,
    QuitSequence& quit, BarcodeKindPicker& kindPicker, EditorToolbar& toolbar, PropertyInspector& inspector,
    EditorArrangement& arrangement, QWidget& editorArea)
    : services_(services)
    , documents_(documents)
    , recovery_(recovery)
    , quit_(quit)
    , kindPicker_(kindPicker)
    , toolbar_(toolbar)
    , inspector_(inspector)
    , arrangement_(arrangement)
    , editorArea_(editorArea)
{
    changedToken_ = services_.Author().Changed.Subscribe([this] { FollowDocument(); });
}

HomeStart::~HomeStart()
{
    services_.Author().Changed.Unsubscribe(changedToken_);
}

void HomeStart::FollowDocument()
{
    const bool open = services_.Author().Document()->CurrentShared() != nullptr;
    const bool left = documentOpen_ && !open;
    documentOpen_ = open;
    if (!left) {
        return;
    }
    // Closing a tab leaves the editor without a label for a moment before the next tab arrives;
    // only a window still without one once that has run is as it was at the start.
    const std::weak_ptr<const bool> alive = alive_;
    QTimer::singleShot(0, &editorArea_, [this, alive] {
        if (alive.expired() || services_.Author().Document()->CurrentShared() != nullptr || quit_.Running()
            || quit_.Finished() || !services_.Window().isVisible() || (home_ && home_->window()->isVisible())) {
            return;
        }
        ExceptionFence::Guard(services_.Context(), &services_.Window(), ShowHome());
    });
}

HomeWindow* HomeStart::Home() const noexcept
{
    return home_.data();
}

QCoro::Task<> HomeStart::ShowStart()
{
    try {
        kindPicker_.MakeSamplesAhead();
        const std::weak_ptr<const bool> alive = alive_;
        co_await recovery_.BeginOffer();
        // The offer waits for the user, and the window may be gone by its end.
        if (alive.expired()) {
            co_return;
        }
        if (services_.Author().Document()->CurrentShared() == nullptr && !quit_.Finished()) {
            co_await ShowHome();
        }
    } catch (...) {
        // The home window is then reached by its command.
        services_.Error(std::current_exception());
    }
}

HomeWindow& HomeStart::CreateHome()
{
    if (home_) {
        return *home_;
    }
    HomeWindow* made = nullptr;
    pendingHome_ = HomeWindow::Create(*this, services_.Context(), made);
    home_ = made;
    made->Opened.Subscribe([this, made] {
        ExceptionFence::Guard(services_.Context(), &services_.Window(), recovery_.BeginOffer());
        // After the window has its final size.
        QTimer::singleShot(0, made, [made] { AdditionalWindows::CentreOnScreen(*made->window()); });
        ApplyStartState();
        if (HomeOpened) {
            HomeOpened();
        }
    });
    made->VisibilityChanged.Subscribe([this] { ApplyStartState(); });
    made->Closed.Subscribe([this] {
        home_ = nullptr;
        ApplyStartState();
        if (!quit_.Finished() && !quit_.Running() && !services_.Window().isVisible()) {
            services_.ShowEditor();
        }
    });
    return *made;
}

void HomeStart::ApplyStartState()
{
    const bool open = services_.Author().Document()->CurrentShared() != nullptr;
    const bool homeShowing = home_ && home_->window()->isVisible() && !open;
    editorArea_.setEnabled(!homeShowing);
    toolbar_.Root().setEnabled(!homeShowing);
    inspector_.HideFoldAllCaption();
    // The expanded flags, and so the saved arrangement, stay as they are.
    for (const auto& [key, section] : arrangement_.Sections()) {
        section->SetSuppressed(homeShowing);
    }
}

QCoro::Task<> HomeStart::ShowHome()
{
    HomeWindow& home = CreateHome();
    QWidget* window = home.window();
    if (pendingHome_) {
        // The registry keeps the window until it closes; the task of its closing is not awaited.
        ExceptionFence::Guard(services_.Context(), &services_.Window(), OpenHome(std::move(pendingHome_)));
    }
    // Some desktops refuse to bring a window forward, without a word.
    window->raise();
    window->activateWindow();
    co_await recovery_.BeginOffer();
}

QWidget* HomeStart::DialogOwner() const
{
    return home_ && home_->window()->isVisible() ? home_->window() : &services_.Window();
}

QCoro::Task<> HomeStart::OpenHome(std::unique_ptr<DialogWindow> window)
{
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), &services_.Window());
}

const std::string& HomeStart::ProfileFolder() const
{
    return services_.ProfileFolder();
}

QCoro::Task<> HomeStart::NewZiverManual()
{
    return documents_.New();
}

void HomeStart::OpenPath(const std::string& path)
{
    documents_.OpenPath(path);
}

QCoro::Task<> HomeStart::OpenDocument()
{
    return documents_.OpenPicked();
}

std::optional<std::string> HomeStart::ChooseFormatUnavailable() const
{
    return "Готовые шаблоны пока недоступны";
}

QCoro::Task<> HomeStart::ChooseFormat()
{
    throw InvalidOperationError("Готовые шаблоны пока недоступны");
    co_return;
}

RecentUnits HomeStart::Units() const
{
    return {std::string(LengthUnitCaption(services_.Settings().units)), MillimetresPerUnit(services_.Settings().units)};
}

}
