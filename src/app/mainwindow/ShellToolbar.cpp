// The toolbar's buttons and what each runs in the window, in table order; the toolbar part
// (toolbar/EditorToolbar) lays them out and keeps their arrangement.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "mainwindow/output/LabelOutput.h"
#include "mainwindow/placing/LabelGuides.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/context/ExceptionFence.h"
#include "updates/ShellUpdates.h"

namespace Tamsel {

// The click handlers look up the window's parts when they run, so documents_, settings_ and
// arrangement_ may still be empty while the toolbar is built. What is read at once must exist
// already: density_ and updates_.
QWidget* TamselShell::BuildToolbar()
{
    // Kept in a member because the arrangement, the settings and the command parts are later built
    // on this same object.
    toolbar_ = std::make_unique<EditorToolbar>(*this, density_);
    EditorToolbar& toolbar = *toolbar_;
    std::vector<UButton*> row;
    const auto add = [&row](UButton* item) { row.push_back(item); };
    // Its command, the label wizard over the ready templates, comes later; "new" makes a blank label.
    add(toolbar.AddUnbuilt("new", QStringLiteral("Шаблоны"), "file-new"));
    add(toolbar.Add("open", QStringLiteral("Открыть файл"), "folder-open", [this] {
        ExceptionFence::Guard(context_, this, Execute([this] { return documents_->OpenPicked(); }));
    }, false));
    add(toolbar.Add("save", QStringLiteral("Сохранить"), "save", [this] {
        // The extra coroutine turns the save into a step without a result: whatever Save yields is
        // dropped here.
        ExceptionFence::Guard(context_, this, Execute([this]() -> QCoro::Task<> { co_await documents_->Save(false); }));
    }, true));
    // Routed to the command "export" by its button key.
    add(toolbar.Add("export", QStringLiteral("Экспорт"), "export", [] {}, true));
    // A null entry is no button; it stands between two groups of the row.
    add(nullptr);
    add(toolbar.AddUnbuilt("ready-templates", QStringLiteral("Готовые шаблоны"), "templates"));
    add(toolbar.AddUnbuilt("prepare", QStringLiteral("Раскладка на листе"), "print-prepare"));
    add(toolbar.Add("print-window", QStringLiteral("Печать по списку"), "print", [this] {
        ExceptionFence::Guard(context_, this, Execute([this] { return output_->PrintList(); }));
    }, true));
    add(toolbar.Add("print-express", QStringLiteral("Печать"), "print-express", [this] {
        ExceptionFence::Guard(context_, this, Execute([this] { return output_->ExpressPrint(); }));
    }, true));
    add(nullptr);
    add(toolbar.Add("guides", QStringLiteral("Направляющие"), "guides", [this] {
        ExceptionFence::Guard(context_, this, Execute([this] { return guides_->Menu(); }));
    }, true));
    add(toolbar.Add("rulers", QStringLiteral("Линейки"), "rulers", [this] { Run([this] { settings_->ToggleRulers(); }); }, true));
    add(toolbar.Add("grid", QStringLiteral("Сетка"), "grid", [this] { Run([this] { settings_->ToggleGrid(); }); }, true));
    // The zoom steps multiply, so one step out and one step in cancel out: 1.0 / 1.2 is about
    // 0.83, and 0.83 * 1.2 is 1.0 again, as long as neither step meets a zoom limit.
    add(toolbar.Add("zoomOut", QStringLiteral("Уменьшить"), "zoom-out", [this] { navigation_->ZoomNow(canvas_->Zoom() / 1.2); }, true));
    add(toolbar.Add("zoomIn", QStringLiteral("Увеличить"), "zoom-in", [this] { navigation_->ZoomNow(canvas_->Zoom() * 1.2); }, true));
    add(toolbar.Add("fit", QStringLiteral("Вписать"), "zoom-fit", [this] { navigation_->FitEditorDocument(); }, true));
    add(toolbar.Add("left", QStringLiteral("Показать / скрыть Слои"), "sidebar-left", [this] { arrangement_->TogglePanel(true); }, false));
    add(toolbar.Add("right", QStringLiteral("Показать / скрыть Свойства"), "sidebar-right", [this] { arrangement_->TogglePanel(false); }, false));
    // The theme and settings buttons are created on the toolbar but not put into row, so the order
    // handed to Build does not contain them.
    toolbar.Add("theme", QStringLiteral("Сменить тему"), "theme-dark", [this] {
        Run([this] { settings_->CycleApplicationTheme(); });
    }, false);
    toolbar.Add("settings", QStringLiteral("Настройки"), "settings", [this] {
        // Guarded like the other tasks, but not passed through Execute as the file and print steps
        // are.
        ExceptionFence::Guard(context_, this, settings_->Show());
    }, false);
    // The update icon comes from the updates part, which the constructor therefore creates before
    // it calls this method.
    return toolbar.Build(row, updates_->BuildUpdateIcon());
}

}
