// Label objects copied, cut and pasted through the system clipboard, between tabs and between
// running copies of the program.
#include "mainwindow/TamselShell.h"

#include "canvas/NativeObjectClipboard.h"
#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/services/TamselError.h"
#include "editor/ObjectClipboard.h"
#include "localization/UiLanguage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace Tamsel {

namespace {

// Each paste of the same data again lands this much further down and right.
constexpr double PasteStepMM = 2;

}

QCoro::Task<> TamselShell::ClipboardObjects(bool paste, bool cut)
{
    if (author_.Document()->CurrentShared() == nullptr) {
        co_return;
    }
    const QPointer<TamselShell> alive(this);
    if (!co_await ResolveInspectorDraft() || !alive) {
        co_return;
    }
    const std::string context = author_.Context();
    if (QGuiApplication::clipboard() == nullptr) {
        throw InvalidDataError(UiLanguage::Text("Системный буфер обмена недоступен."));
    }
    if (paste) {
        // X11 may run events while the clipboard's owner answers.
        const std::optional<std::string> bytes = NativeObjectClipboard::Read();
        if (!alive) {
            co_return;
        }
        if (author_.Context() != context) {
            throw InvalidDataError(UiLanguage::Text("Этикетка изменилась во время чтения буфера."));
        }
        if (!bytes) {
            throw InvalidDataError(
                UiLanguage::Text("В буфере нет поддерживаемых объектов Ziver Quorin. Текст вставляйте в текстовое поле."));
        }
        pasteCount_ = lastPasted_ == *bytes ? pasteCount_ + 1 : 1;
        lastPasted_ = *bytes;
        ObjectClipboard::Paste(author_, *bytes, PasteStepMM * pasteCount_);
        canvas_->setFocus();
        co_return;
    }
    const Orvane::Editor::ElementList selection = author_.Selection();
    if (selection.empty()) {
        co_return;
    }
    const auto locked = [](const Orvane::Core::Json& element) {
        return Orvane::Core::AuthoringValues::Flag(element, "locked", false);
    };
    if (cut && std::any_of(selection.begin(), selection.end(), locked)) {
        co_return;
    }
    const std::vector<Orvane::Core::Json> elements(selection.begin(), selection.end());
    NativeObjectClipboard::Write(ObjectClipboard::Encode(elements, selection.Document().get()));
    // A copy starts the offsets afresh.
    lastPasted_.reset();
    if (cut) {
        author_.Delete();
        canvas_->setFocus();
    }
}

}
