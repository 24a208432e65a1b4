// The commands only the menus offer, with what the menus ask of them: whether an item shows, is
// a check item and checked, may run now; and the File menu's recent documents opened.
#include "mainwindow/commands/WindowCommands.h"

#include "canvas/PaperCanvas.h"
#include "core/document/DocumentValues.h"
#include "editor/DocumentGuides.h"
#include "editor/StageEditor.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/placing/LabelGuides.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/placing/QrTemplates.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/tools/DrawingTools.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/input/TextInputs.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QApplication>

namespace Tamsel {

// The error line is emptied first, so an older message does not outlast a new attempt. Failures of
// reading the file arrive here, because OpenPath reads before it returns. The switch to the tab
// runs on by itself under its own guard, so this can finish before the tab shows, and a failure of
// the switch is not caught here.
QCoro::Task<> WindowCommands::ExecuteRecentMenu(const std::string& entryId)
{
    services_.ShowErrorLine({});
    try {
        co_await parts_.Documents.OpenRecent(entryId);
    } catch (...) {
        services_.Error(std::current_exception());
    }
}

bool WindowCommands::MenuHidden136(const std::string& id)
{
    return id == "printAll" || id == "preview" || id == "test-print";
}

// The first value says that the item is a check item, the second whether it is checked. An id
// without a branch gets the default: no check item at all.
WindowCommands::MenuCheck WindowCommands::MenuChecked136(const std::string& id) const
{
    const auto& document = services_.Author().Document()->CurrentShared();
    if (id == "rulers") {
        return {true, services_.Canvas().Rulers()};
    }
    if (id == "grid") {
        return {true, services_.Canvas().Grid()};
    }
    if (id == "guide.smart") {
        return {true, services_.Canvas().SmartSnapping()};
    }
    if (id == "badges") {
        return {true, services_.Canvas().ShowHints};
    }
    if (id == "theme.dark" || id == "theme.light") {
        // Comparing two truths serves both items. With "Dark", theme.dark gives true == true and
        // is checked, while theme.light gives true == false and is not. With any other theme it is
        // the other way round, so exactly one is checked.
        return {true, (services_.Context().Styles().Theme() == "Dark") == (id == "theme.dark")};
    }
    if (id == "guide.locked") {
        // Without a label the item stays a check item, only unchecked; the null test must come
        // before the document is read.
        return {true, document != nullptr && Orvane::Editor::DocumentGuides::Locked(*document)};
    }
    if (id == "guide.visible") {
        return {true, document != nullptr && Orvane::Editor::DocumentGuides::Visible(*document)};
    }
    return {};
}

// Adding objects and working on guides need the editor window itself and an open label. The theme
// and window commands need neither, so they also run from other windows.
bool WindowCommands::MenuCan136(const std::string& id, QWidget* window) const
{
    const bool editor = IsEditor(window);
    const bool open = services_.Author().Document()->CurrentShared() != nullptr;
    if (id.starts_with("object.")) {
        // While a text input in the editor has the focus, nothing can be added from the menus.
        return MenuObjectBuilt(id.substr(7)) && editor && open && !TextInputs::FocusedIn(services_.Window());
    }
    if (id == "image-import") {
        return editor && open && !TextInputs::FocusedIn(services_.Window());
    }
    if (id.starts_with("guide.")) {
        if (!editor || !open) {
            return false;
        }
        // Reading through the pointer is allowed only because the test above has already returned
        // when no label is open.
        const auto& document = *services_.Author().Document()->CurrentShared();
        const bool locked = Orvane::Editor::DocumentGuides::Locked(document);
        if (id == "guide.delete") {
            return !locked && services_.Canvas().SelectedGuide().has_value();
        }
        if (id == "guide.clear") {
            return !locked && Orvane::Editor::DocumentGuides::Any(document);
        }
        // The remaining guide commands stay available while the guides are locked. "guide.locked"
        // must be among them, or the lock could not be taken off from the menu.
        return true;
    }
    // These ids match the branches at the end of ExecuteMenu136; a new command of this sort needs
    // an entry in both.
    return id == "theme.light" || id == "theme.dark" || id == "window.zoom" || id == "window.front";
}

// CommandUnavailableReason asks this too, so a kind missing here is dimmed as still being made. A
// new kind also needs a branch in ExecuteMenu136 that can add it.
bool WindowCommands::MenuObjectBuilt(const std::string& kind)
{
    return kind == "text" || kind == "qrTemplate" || kind == "image" || kind == "line" || kind == "rectangle" || kind == "oval"
        || Orvane::Core::DocumentValues::Barcode(kind);
}

// True means that the id was recognised, not that something was added. The id is a reference, so
// each branch reads it only before its first co_await; after a suspension the caller's string may
// be gone, and a later use would need a copy.
QCoro::Task<bool> WindowCommands::ExecuteMenu136(const std::string& id, QWidget* window)
{
    if (id == "image-import") {
        co_await parts_.Pictures.InsertFromPicker();
        co_return true;
    }
    if (id.starts_with("object.")) {
        const std::string kind = id.substr(7);
        if (kind == "qrTemplate") {
            // This kind and "opc" are picked out before the general barcode test, so they never
            // reach AddCentred.
            co_await parts_.QrByTemplate.Add();
        } else if (kind == "opc") {
            // Refused as the barcode tool refuses it: it cannot be encoded. Named first: g++ 12
            // destroys a temporary of an awaited call's arguments twice.
            std::string text = UiLanguage::Text("Этот вид штрихкода пока не поддерживается.\nВыберите другой вид.");
            std::optional<std::string> title = UiLanguage::Text("Тип штрихкода");
            std::string close = UiLanguage::Text("Понятно");
            co_await Dialogs::Message(services_.Context(), &services_.Window(), text, title, close);
        } else if (Orvane::Core::DocumentValues::Barcode(kind)) {
            services_.Author().AddCentred(kind);
        } else if (kind == "image") {
            co_await parts_.Pictures.InsertFromPicker();
        } else {
            // Text, line, rectangle and oval come here, as would any unknown kind: MenuObjectBuilt
            // is not asked again.
            parts_.Drawing.Run(kind);
        }
        co_return true;
    }
    if (id.starts_with("guide.")) {
        // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
        std::string action = id.substr(6);
        co_await parts_.Guides.ExecuteAction136(action);
        co_return true;
    }
    if (id == "theme.light" || id == "theme.dark") {
        parts_.Settings.ChangeTheme(id == "theme.light" ? "Light" : "Dark");
        co_return true;
    }
    if (id == "window.zoom") {
        // Without a window the editor is meant; otherwise the top-level window around the given
        // widget, since only that can be maximized.
        QWidget* target = window != nullptr ? window->window() : &services_.Window();
        if (target->isMaximized()) {
            target->showNormal();
        } else {
            target->showMaximized();
        }
        co_return true;
    }
    if (id == "window.front") {
        // The editor first, so that the windows over it end in front.
        services_.Window().raise();
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            const AdditionalWindows::Registration* registration = AdditionalWindows::Find(shown);
            // Only visible windows registered with this context are raised; others keep their
            // place.
            if (shown != &services_.Window() && shown->isVisible() && registration != nullptr && registration->Context == &services_.Context()) {
                shown->raise();
            }
        }
        co_return true;
    }
    // Tells the caller that the id is not a menu command and is still to be handled.
    co_return false;
}

}
