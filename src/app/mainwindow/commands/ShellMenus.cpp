// The commands only the menus offer, with what the menus ask of them: whether an item shows, is
// a check item and checked, may run now; and the File menu's recent documents opened.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "core/document/DocumentValues.h"
#include "editor/DocumentGuides.h"
#include "localization/UiLanguage.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/placing/LabelGuides.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/placing/QrTemplates.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/tools/DrawingTools.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/input/TextInputs.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QApplication>

namespace Tamsel {

// Runs one entry of the File menu's recent documents. An exception thrown while opening is caught
// here and handed to Error, so the code awaiting this task does not receive it.
QCoro::Task<> TamselShell::ExecuteRecentMenu(const std::string& entryId)
{
    ShowErrorLine({});
    try {
        co_await documents_->OpenRecent(entryId);
    } catch (...) {
        Error(std::current_exception());
    }
}

bool TamselShell::MenuHidden136(const std::string& id)
{
    return id == "printAll" || id == "preview" || id == "test-print";
}

// Reads the state afresh on each call from the canvas, the styles and the current document;
// nothing is cached here. An id that matches no branch gets the default result at the end.
TamselShell::MenuCheck TamselShell::MenuChecked136(const std::string& id) const
{
    // Null when no document is open. Of the branches below, the two guide ones use it, and each
    // tests for null first, so without a document both show unchecked.
    const auto& document = author_.Document()->CurrentShared();
    if (id == "rulers") {
        return {true, canvas_->Rulers()};
    }
    if (id == "grid") {
        return {true, canvas_->Grid()};
    }
    if (id == "guide.smart") {
        return {true, canvas_->SmartSnapping()};
    }
    if (id == "badges") {
        return {true, canvas_->ShowHints};
    }
    if (id == "theme.dark" || id == "theme.light") {
        // With the theme "Dark", "theme.dark" compares true with true and is checked, while
        // "theme.light" compares true with false and is not. Any other theme name checks the light
        // item, so exactly one of the two is checked.
        return {true, (styles_.Theme() == "Dark") == (id == "theme.dark")};
    }
    if (id == "guide.locked") {
        return {true, document != nullptr && Orvane::Editor::DocumentGuides::Locked(*document)};
    }
    if (id == "guide.visible") {
        return {true, document != nullptr && Orvane::Editor::DocumentGuides::Visible(*document)};
    }
    return {};
}

// Object, picture and guide items need the editor itself as the asking window and an open
// document. Theme and window items may run from any window, with or without a document. An id
// matched nowhere is refused.
bool TamselShell::MenuCan136(const std::string& id, QWidget* window) const
{
    const bool editor = window == this;
    const bool open = author_.Document()->CurrentShared() != nullptr;
    if (id.starts_with("object.")) {
        // The prefix "object." is seven characters long, so "object.line" asks about "line". A
        // text input with the focus in the editor also turns the item off.
        return MenuObjectBuilt(id.substr(7)) && editor && open && !TextInputs::FocusedIn(*this);
    }
    if (id == "image-import") {
        return editor && open && !TextInputs::FocusedIn(*this);
    }
    if (id.starts_with("guide.")) {
        if (!editor || !open) {
            return false;
        }
        // The reference is valid because the test above returned when there was no current
        // document.
        const auto& document = *author_.Document()->CurrentShared();
        const bool locked = Orvane::Editor::DocumentGuides::Locked(document);
        // Deleting needs a selected guide and clearing needs at least one guide, both with the
        // guides unlocked. Every other "guide." id stays available while they are locked,
        // "guide.locked" among them, so that item can still be reached.
        if (id == "guide.delete") {
            return !locked && canvas_->SelectedGuide().has_value();
        }
        if (id == "guide.clear") {
            return !locked && Orvane::Editor::DocumentGuides::Any(document);
        }
        return true;
    }
    return id == "theme.light" || id == "theme.dark" || id == "window.zoom" || id == "window.front";
}

// Lists the kinds an "object." item may offer. MenuCan136 relies on it; ExecuteMenu136 does not
// ask again and sends a kind it has no branch for to the drawing tools.
bool TamselShell::MenuObjectBuilt(const std::string& kind)
{
    return kind == "text" || kind == "qrTemplate" || kind == "image" || kind == "line" || kind == "rectangle" || kind == "oval"
        || Orvane::Core::DocumentValues::Barcode(kind);
}

// True means the id was taken here, false that the caller has to look elsewhere. Whether the item
// may run is not tested here: that is the work of MenuCan136.
QCoro::Task<bool> TamselShell::ExecuteMenu136(const std::string& id, QWidget* window)
{
    if (id == "image-import") {
        co_await pictures_->InsertFromPicker();
        co_return true;
    }
    if (id.starts_with("object.")) {
        const std::string kind = id.substr(7);
        // The order matters: "opc" is tested before the general barcode test, so it ends in the
        // message and is never added as an object.
        if (kind == "qrTemplate") {
            co_await qrTemplates_->Add();
        } else if (kind == "opc") {
            // Refused as the barcode tool refuses it: it cannot be encoded. Named first: g++ 12
            // destroys a temporary of an awaited call's arguments twice.
            std::string text = UiLanguage::Text("Этот вид штрихкода пока не поддерживается.\nВыберите другой вид.");
            std::optional<std::string> title = UiLanguage::Text("Тип штрихкода");
            std::string close = UiLanguage::Text("Понятно");
            co_await Dialogs::Message(context_, this, text, title, close);
        } else if (Orvane::Core::DocumentValues::Barcode(kind)) {
            author_.AddCentred(kind);
        } else if (kind == "image") {
            co_await pictures_->InsertFromPicker();
        } else {
            drawing_->Run(kind);
        }
        // Also reached after the refusal of "opc": the id counts as handled once its message has
        // closed.
        co_return true;
    }
    if (id.starts_with("guide.")) {
        // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
        std::string action = id.substr(6);
        // The six characters of "guide." are cut off, so "guide.clear" is passed on as "clear".
        co_await guides_->ExecuteAction136(action);
        co_return true;
    }
    if (id == "theme.light" || id == "theme.dark") {
        settings_->ChangeTheme(id == "theme.light" ? "Light" : "Dark");
        co_return true;
    }
    if (id == "window.zoom") {
        // The widget given may lie inside a window, so its top-level window is the one resized;
        // without a widget it is the editor.
        QWidget* target = window != nullptr ? window->window() : this;
        if (target->isMaximized()) {
            target->showNormal();
        } else {
            target->showMaximized();
        }
        co_return true;
    }
    if (id == "window.front") {
        // The editor first, so that the windows over it end in front.
        raise();
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            const AdditionalWindows::Registration* registration = AdditionalWindows::Find(shown);
            // Raises visible windows registered with this same context. Top-level widgets without
            // a registration, or registered with another context, keep their place.
            if (shown != this && shown->isVisible() && registration != nullptr && registration->Context == &context_) {
                shown->raise();
            }
        }
        co_return true;
    }
    co_return false;
}

}
