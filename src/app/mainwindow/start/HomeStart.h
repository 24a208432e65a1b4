// The start of the program on the home window, and the switches between it and the editor: the
// editor dims its controls while the home window stands in for it, and the part answers what the
// home window asks. A part of the main window: it reaches the label and the window through the
// services and the parts it is given.
#pragma once

#include "home/HomeOwner.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class BarcodeKindPicker;
class DialogWindow;
class EditorArrangement;
class EditorToolbar;
class HomeWindow;
class LabelDocuments;
class PropertyInspector;
class QuitSequence;
class SessionRecovery;
class ShellServices;

// UI thread only; the services, the parts and the editor area outlive the part.
class HomeStart final : public HomeOwner {
public:
    // `editorArea`: the editor grid below the tab row, disabled while the home window stands in.
    HomeStart(ShellServices& services, LabelDocuments& documents, SessionRecovery& recovery, QuitSequence& quit,
        BarcodeKindPicker& kindPicker, EditorToolbar& toolbar, PropertyInspector& inspector,
        EditorArrangement& arrangement, QWidget& editorArea);
    ~HomeStart() override;
    HomeStart(const HomeStart&) = delete;
    HomeStart& operator=(const HomeStart&) = delete;

    // Once the window has opened: the recovery offer, then the home window unless a document is
    // open; a failure shows in the status line.
    QCoro::Task<> ShowStart();
    // The home window, made on first use; none once it closed.
    HomeWindow* Home() const noexcept;
    HomeWindow& CreateHome();
    // The editor dimmed while the home window stands in for it with no document open: the toolbar
    // and the editor area disabled, sections shown folded (their flags kept), no active tab.
    void ApplyStartState();
    // Shows the home window over the editor, or brings it forward; ends with the recovery offer.
    QCoro::Task<> ShowHome();
    // The window the questions of the start open over: the home window while it shows, else the editor.
    QWidget* DialogOwner() const;
    // Run each time the home window has opened (the unfinished print jobs are offered then).
    std::function<void()> HomeOpened;

    // --- HomeOwner ---
    const std::string& ProfileFolder() const override;
    QCoro::Task<> NewZiverManual() override;
    void OpenPath(const std::string& path) override;
    QCoro::Task<> OpenDocument() override;
    std::optional<std::string> ChooseFormatUnavailable() const override;
    QCoro::Task<> ChooseFormat() override;
    RecentUnits Units() const override;

private:
    // The last label closed leaves the window as it was at the start: the home window over the
    // dimmed editor, unless the program quits.
    void FollowDocument();
    // Opens the home window made by CreateHome through the registry, which keeps it until it closes.
    QCoro::Task<> OpenHome(std::unique_ptr<DialogWindow> window);

    ShellServices& services_;
    LabelDocuments& documents_;
    SessionRecovery& recovery_;
    QuitSequence& quit_;
    BarcodeKindPicker& kindPicker_;
    EditorToolbar& toolbar_;
    PropertyInspector& inspector_;
    EditorArrangement& arrangement_;
    QWidget& editorArea_;
    // Made by CreateHome and held until ShowHome opens it.
    std::unique_ptr<DialogWindow> pendingHome_;
    QPointer<HomeWindow> home_;
    // A label was open at the stage's last change.
    bool documentOpen_ = false;
    std::uint64_t changedToken_ = 0;
    // Expires with the part: the start that awaits the recovery offer stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
