// The presets editor: the shown list of presets, renamed or deleted in the file only while its
// entry still equals the shown copy.
#include "printwindow/PrintPresetsEditor.h"

#include "appcore/printwindow/PrintPresets.h"
#include "core/json/Json.h"
#include "printwindow/PrintDialogParts.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Prefix of the editor's element ids. EditorElement joins the parts without a separator, so
// ".scroll" gives "print-window.presets.scroll" and the caller has to bring the dot.
constexpr const char* EditorId = "print-window.presets";

// Appended rather than added: g++ 12 warns falsely about adding to a temporary string.
std::string EditorElement(std::string_view rest)
{
    std::string id = EditorId;
    id.append(rest);
    return id;
}

// Shared by Show and the rename and delete coroutines, while the row buttons hold it weakly.
// Window and List are QPointers, so a coroutine that resumes after its question can tell that the
// editor has gone.
struct PresetsEditorState {
    SharedFrame Frame;
    QPointer<DialogWindow> Window;
    QPointer<QWidget> List;
};

using SharedEditor = std::shared_ptr<PresetsEditorState>;

// Declared ahead because the calls form a ring: the list builds rows, a row's buttons start a
// rename or delete, and those fill the list again through AdoptEdited.
void FillPresets(const SharedEditor& editor);

// Points into the frame's own root, so the result must not be kept across a replacement of
// presetsRoot. Null when "presets" is missing or is not an object.
const Json* EditorPresets(const PrintWindowFrame& frame)
{
    const auto presets = frame.Rules.presetsRoot.find("presets");
    return presets != frame.Rules.presetsRoot.end() && presets->is_object() ? &*presets : nullptr;
}

// The window's root after a change; a preset key of a name that went follows it.
void AdoptEdited(const SharedEditor& editor, Json root, const std::string& oldName, const std::optional<std::string>& newName)
{
    PrintWindowState& rules = editor->Frame->Rules;
    rules.presetsRoot = std::move(root);
    const Json* presets = EditorPresets(*editor->Frame);
    // Judged from the new root, not from the request: if the old name is still there, the chosen
    // preset key stays as it is.
    const bool gone = presets == nullptr || !presets->contains(oldName);
    if (gone && rules.presetKey == PrintWindowRules::PresetPrefix + oldName) {
        // With preset "A" chosen and renamed to "B", the key becomes the prefix plus "B" if the
        // new root has "B". After a delete there is no new name, so it falls back to LastPreset.
        rules.presetKey = newName && presets != nullptr && presets->contains(*newName)
            ? PrintWindowRules::PresetPrefix + *newName
            : std::string(PrintWindowRules::LastPreset);
    }
    FillPresets(editor);
    // The list above is rebuilt at once; the print window's settings follow from the event loop.
    Refill(editor->Frame);
}

// Parameters are taken by value because the coroutine outlives the click that started it. The
// shown copy is the preset as its row displayed it, and it goes along to the file change for
// comparison.
QCoro::Task<> RenamePreset(SharedEditor editor, std::string name, Json shown)
{
    UiContext& context = editor->Frame->Context;
    const std::optional<std::string> typed
        = co_await Dialogs::Input(context, editor->Window, EditorElement(".rename"), "Новое имя набора", name);
    // Ends on a cancelled question, and also when the editor closed meanwhile, since FillPresets
    // would dereference its list.
    if (!typed || !editor->Window) {
        co_return;
    }
    // Spaces around the name are dropped, so " A4 " is compared and stored as "A4".
    const std::string renamed = QString::fromStdString(*typed).trimmed().toStdString();
    // Looked up after the wait, because the root may have been replaced while the question was
    // open. An empty, unchanged or already taken name ends the rename without touching the file.
    const Json* presets = EditorPresets(*editor->Frame);
    if (renamed.empty() || renamed == name || (presets != nullptr && presets->contains(renamed))) {
        co_return;
    }
    // The file comes first: if this throws, the window keeps its old root and list, and the guard
    // around the coroutine gets the exception.
    Json root = RenamePrintPreset(name, renamed, shown, editor->Frame->Services.PresetsPath);
    AdoptEdited(editor, std::move(root), name, renamed);
}

QCoro::Task<> DeletePreset(SharedEditor editor, std::string name, Json shown)
{
    UiContext& context = editor->Frame->Context;
    const bool sure = co_await Dialogs::Confirm(
        context, editor->Window, EditorElement(".delete"), "Удалить набор «" + name + "»?", "Удалить", true);
    if (!sure || !editor->Window) {
        co_return;
    }
    Json root = DeletePrintPreset(name, shown, editor->Frame->Services.PresetsPath);
    // No new name is passed, so a chosen preset that was deleted gives way to LastPreset.
    AdoptEdited(editor, std::move(root), name, std::nullopt);
}

QWidget* EditorRow(const SharedEditor& editor, const std::string& name, const Json& preset)
{
    UiContext& context = editor->Frame->Context;
    std::string id = EditorElement(".row.");
    id.append(WindowKit::Short(name));
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(WindowKit::Cell(context, id + ".name", QString::fromStdString(name), "form"), 1);
    // The click handlers hold the editor weakly and do nothing once it has gone. They capture name
    // and preset as copies, because the JSON they came from is replaced by the next rename or
    // delete.
    const std::weak_ptr<PresetsEditorState> weak = editor;
    UButton* rename = context.Button(id + ".rename", QStringLiteral("Переименовать"), [&context, weak, name, preset] {
        if (const SharedEditor shown = weak.lock()) {
            ExceptionFence::Guard(context, QPointer<QWidget>(shown->Window.data()), RenamePreset(shown, name, preset));
        }
    }, std::nullopt, "button", "", 26);
    UButton* remove = context.Button(id + ".delete", QStringLiteral("Удалить"), [&context, weak, name, preset] {
        if (const SharedEditor shown = weak.lock()) {
            ExceptionFence::Guard(context, QPointer<QWidget>(shown->Window.data()), DeletePreset(shown, name, preset));
        }
    }, std::nullopt, "button", "", 26);
    line->addWidget(rename);
    line->addWidget(remove);
    return row;
}

// Rebuilds the whole list from the frame's current root. The list widget must be alive here, which
// is why the coroutines test the window after each wait.
void FillPresets(const SharedEditor& editor)
{
    UiContext& context = editor->Frame->Context;
    WindowKit::Swap(*editor->List, [&editor, &context] {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(16, 16, 16, 16);
        rows->setSpacing(6);
        const Json* presets = EditorPresets(*editor->Frame);
        if (presets == nullptr || presets->empty()) {
            rows->addWidget(new DesignKit::TokenText(context, "TextMuted", QStringLiteral("Сохранённых наборов нет."), 13));
        } else {
            for (const auto& [name, preset] : presets->items()) {
                rows->addWidget(EditorRow(editor, name, preset));
            }
        }
        rows->addStretch(1);
        return list;
    });
}

}

// The local editor pointer keeps the state alive until the dialog has closed, as the row buttons
// hold only weak ones.
QCoro::Task<> PrintPresetsEditor::Show(SharedFrame frame)
{
    UiContext& context = frame->Context;
    auto editor = std::make_shared<PresetsEditorState>();
    editor->Frame = std::move(frame);
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, EditorId, "Наборы настроек", 420, 300);
    editor->Window = window.get();
    UScroll* scroll = PrintDialogParts::ScrolledColumn(context, EditorElement(".scroll"), editor->List);
    // A separate guarded pointer for the button, since the unique_ptr is moved away when the
    // dialog opens.
    const QPointer<DialogWindow> open = window.get();
    UButton* done = context.Button(EditorElement(".close"), QStringLiteral("Готово"), [open] {
        if (open) {
            open->close();
        }
    }, std::nullopt, "button", "primary");
    done->Primary = true;
    done->setFixedHeight(28);
    done->setMinimumWidth(88);
    auto* footer = new QWidget;
    auto* footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(16, 10, 16, 12);
    footerLine->addStretch(1);
    footerLine->addWidget(done);
    PrintDialogParts::Root(context, *window, EditorElement(".root"), "Наборы настроек", scroll, footer);
    window->resize(420, 300);
    // Has to follow ScrolledColumn, which sets the list widget that is filled here.
    FillPresets(editor);
    QWidget* owner = editor->Frame->Window;
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
