// Label objects copied, cut and pasted through the system clipboard, between tabs and between
// running copies of the program.
#include "mainwindow/commands/LabelClipboard.h"

#include "canvas/NativeObjectClipboard.h"
#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/services/TamselError.h"
#include "editor/ObjectClipboard.h"
#include "editor/StageEditor.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace Tamsel {

namespace {

// Each paste of the same data again lands this much further down and right.
constexpr double PasteStepMM = 2;

}

// Only the services reference is set here. The paste memory starts empty and its counter at zero,
// so the first paste is counted from one.
LabelClipboard::LabelClipboard(ShellServices& services)
    : services_(services)
{
}

// The id is taken by value, so it lives in the coroutine's own frame and is still valid after the
// awaits below, whatever the caller's string has become.
QCoro::Task<> LabelClipboard::Run(std::string id)
{
    const bool known = id == "copy" || id == "cut" || id == "paste";
    if (!known || services_.Author().Document()->CurrentShared() == nullptr) {
        co_return;
    }
    // A local weak copy, because after an await the part itself may be gone and its members must
    // not be read to find that out.
    const std::weak_ptr<const bool> alive = alive_;
    // The await is evaluated first and the life check after it. Swapping them would test the part
    // before the wait, when the answer says nothing yet.
    if (!co_await services_.ResolveInspectorDraft() || alive.expired()) {
        co_return;
    }
    if (QGuiApplication::clipboard() == nullptr) {
        throw InvalidDataError(UiLanguage::Text("Системный буфер обмена недоступен."));
    }
    if (id != "paste") {
        CopySelection(id == "cut");
        co_return;
    }
    // Taken only after the typed values have settled, so an edit made by settling them is not
    // mistaken for a change during the clipboard read.
    const std::string context = services_.Author().Context();
    // X11 may run events while the clipboard's owner answers.
    const std::optional<std::string> bytes = NativeObjectClipboard::Read();
    if (alive.expired()) {
        co_return;
    }
    if (services_.Author().Context() != context) {
        throw InvalidDataError(UiLanguage::Text("Этикетка изменилась во время чтения буфера."));
    }
    if (!bytes) {
        throw InvalidDataError(
            UiLanguage::Text("В буфере нет поддерживаемых объектов Ziver Quorin. Текст вставляйте в текстовое поле."));
    }
    Paste(*bytes);
}

void LabelClipboard::Paste(const std::string& bytes)
{
    // Three pastes of the same bytes land at 2, 4 and 6 mm; other bytes start again at 2. An empty
    // memory equals no string, so the first paste after a copy also counts as 1.
    pasteCount_ = lastPasted_ == bytes ? pasteCount_ + 1 : 1;
    lastPasted_ = bytes;
    ObjectClipboard::Paste(services_.Author(), bytes, PasteStepMM * pasteCount_);
    services_.Canvas().setFocus();
}

void LabelClipboard::CopySelection(bool cut)
{
    StageEditor& author = services_.Author();
    const Orvane::Editor::ElementList selection = author.Selection();
    if (selection.empty()) {
        return;
    }
    const auto locked = [](const Orvane::Core::Json& element) {
        return Orvane::Core::AuthoringValues::Flag(element, "locked", false);
    };
    // One locked object stops the whole cut. The test comes before the write, so a refused cut
    // leaves the clipboard as it was too.
    if (cut && std::any_of(selection.begin(), selection.end(), locked)) {
        return;
    }
    const std::vector<Orvane::Core::Json> elements(selection.begin(), selection.end());
    // Written before anything is deleted: if encoding or writing throws, the deletion below is
    // never reached and the objects stay on the label.
    NativeObjectClipboard::Write(ObjectClipboard::Encode(elements, selection.Document().get()));
    // A copy starts the offsets afresh.
    lastPasted_.reset();
    if (cut) {
        author.Delete();
        services_.Canvas().setFocus();
    }
}

}
