// The main window's toolbar: its items in table order, then regrouped into the strip of five
// groups between the left cluster and the settings button.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/output/LabelOutput.h"
#include "mainwindow/placing/LabelGuides.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "updates/ShellUpdates.h"
#include "toolkit/layouts/DockLayout.h"

#include <QHBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

// The suffix of an item or tool whose work comes with a later part of the program.
const QString ShellUnbuiltSuffix = QStringLiteral(" — В разработке");

}

UButton* TamselShell::ToolbarAction(
    const std::string& id, const QString& title, const std::string& icon, std::function<void()> action, bool document)
{
    UButton* button = context_.Button("editor.toolbar." + id, title, std::move(action), icon, "icon", "", 32);
    button->setFixedSize(32, 32);
    toolbarButtons_[id] = button;
    if (document) {
        documentButtons_.push_back(button);
    }
    return button;
}

UButton* TamselShell::Unbuilt(const std::string& id, const QString& title, const std::string& icon)
{
    UButton* button = ToolbarAction(id, title + ShellUnbuiltSuffix, icon, [] {}, false);
    button->setEnabled(false);
    return button;
}

QWidget* TamselShell::BuildToolbar()
{
    const auto async = [this](QCoro::Task<> (TamselShell::*member)()) {
        return [this, member] { ExceptionFence::Guard(context_, this, Execute([this, member] { return (this->*member)(); })); };
    };
    std::vector<QWidget*> created;
    const auto add = [&created](QWidget* item) { created.push_back(item); };
    // Its command, the label wizard over the ready templates, comes later; "new" makes a blank label.
    add(Unbuilt("new", QStringLiteral("Шаблоны"), "file-new"));
    add(ToolbarAction("open", QStringLiteral("Открыть файл"), "folder-open", async(&TamselShell::OpenDocument), false));
    add(ToolbarAction("save", QStringLiteral("Сохранить"), "save", [this] {
        ExceptionFence::Guard(context_, this, Execute([this]() -> QCoro::Task<> { co_await SaveDocument(false); }));
    }, true));
    // Routed to the command "export" by its button key.
    add(ToolbarAction("export", QStringLiteral("Экспорт"), "export", [] {}, true));
    add(nullptr);
    add(Unbuilt("ready-templates", QStringLiteral("Готовые шаблоны"), "templates"));
    add(Unbuilt("prepare", QStringLiteral("Раскладка на листе"), "print-prepare"));
    add(Unbuilt("print-window", QStringLiteral("Печать по списку"), "print"));
    add(ToolbarAction("print-express", QStringLiteral("Печать"), "print-express", [this] {
        ExceptionFence::Guard(context_, this, Execute([this] { return output_->ExpressPrint(); }));
    }, true));
    add(nullptr);
    add(ToolbarAction("guides", QStringLiteral("Направляющие"), "guides", [this] {
        ExceptionFence::Guard(context_, this, Execute([this] { return guides_->Menu(); }));
    }, true));
    add(ToolbarAction("rulers", QStringLiteral("Линейки"), "rulers", [this] { Run([this] { ToggleRulers(); }); }, true));
    add(ToolbarAction("grid", QStringLiteral("Сетка"), "grid", [this] { Run([this] { ToggleGrid(); }); }, true));
    add(ToolbarAction("zoomOut", QStringLiteral("Уменьшить"), "zoom-out", [this] { ZoomNow(canvas_->Zoom() / 1.2); }, true));
    add(ToolbarAction("zoomIn", QStringLiteral("Увеличить"), "zoom-in", [this] { ZoomNow(canvas_->Zoom() * 1.2); }, true));
    add(ToolbarAction("fit", QStringLiteral("Вписать"), "zoom-fit", [this] { FitEditorDocument(); }, true));
    add(ToolbarAction("left", QStringLiteral("Показать / скрыть Слои"), "sidebar-left", [this] { TogglePanel(true); }, false));
    add(ToolbarAction("right", QStringLiteral("Показать / скрыть Свойства"), "sidebar-right", [this] { TogglePanel(false); }, false));
    toggleButtons_["panel.left"] = toolbarButtons_["left"];
    toggleButtons_["panel.right"] = toolbarButtons_["right"];
    // Kept out of the strip: the commands "theme" and "theme-previous" reach it.
    themeButton_ = ToolbarAction("theme", QStringLiteral("Сменить тему"), "theme-dark", [this] { ToggleTheme(); }, false);
    settingsButton_ = ToolbarAction("settings", QStringLiteral("Настройки"), "settings", [this] {
        ExceptionFence::Guard(context_, this, ShowSettings());
    }, false);
    toolbarStrip_ = created;
    RegroupToolbar();

    toolbarRow_ = new QWidget;
    auto* strip = new QHBoxLayout(toolbarRow_);
    strip->setContentsMargins(8, 6, 8, 6);
    strip->setSpacing(4);
    for (QWidget* item : toolbarStrip_) {
        strip->addWidget(item);
    }
    strip->addStretch(1);
    auto* scroll = new UScroll(context_, "editor.toolbar.scroll");
    scroll->SetVerticalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Hidden);
    scroll->SetTransparentBackground(true);
    scroll->SetContent(toolbarRow_);
    // The bar decides the row's height: the viewer's own minimum counts the scroll bars it never
    // shows, which pushed the buttons below the bar's middle and cut their lower edge.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    auto* bar = new QWidget;
    auto* dock = new DockLayout(bar);
    // The update indicator shows only while the update service has something to say.
    auto* leftCluster = new QWidget;
    auto* left = new QHBoxLayout(leftCluster);
    left->setContentsMargins(10, 0, 0, 0);
    left->addWidget(updates_->BuildUpdateIcon(), 0, Qt::AlignVCenter);
    dock->Add(leftCluster, DockSide::Left);
    auto* rightCluster = new QWidget;
    auto* right = new QHBoxLayout(rightCluster);
    right->setContentsMargins(4, 6, 8, 6);
    right->addWidget(settingsButton_);
    dock->Add(rightCluster, DockSide::Right);
    dock->Add(scroll, DockSide::Left);
    themeButton_->setParent(bar);
    themeButton_->hide();
    auto* root = context_.Panel("editor.toolbar.root", "Панель инструментов", bar, "");
    root->setFixedHeight(44);
    toolbarRoot_ = root;
    return root;
}

void TamselShell::RegroupToolbar()
{
    // Every item from zoomOut on comes out of the strip and returns in its own groups.
    const auto from = std::ranges::find(toolbarStrip_, toolbarButtons_.at("zoomOut"));
    toolbarStrip_.erase(from, toolbarStrip_.end());
    toolbarStrip_.push_back(nullptr);
    for (const char* id : {"zoomOut", "zoomIn", "fit"}) {
        toolbarStrip_.push_back(toolbarButtons_.at(id));
    }
    toolbarStrip_.push_back(nullptr);
    for (const char* id : {"left", "right"}) {
        toolbarStrip_.push_back(toolbarButtons_.at(id));
    }
    int items = 0;
    for (QWidget*& item : toolbarStrip_) {
        if (item == nullptr) {
            item = context_.Line("editor.toolbar.separator" + std::to_string(items), true);
            item->setFixedHeight(24);
            continue;
        }
        ++items;
    }
}

std::vector<QWidget*> TamselShell::ToolbarStrip() const
{
    std::vector<QWidget*> strip;
    for (QWidget* item : toolbarStrip_) {
        strip.push_back(dynamic_cast<UButton*>(item) != nullptr ? item : nullptr);
    }
    return strip;
}

UButton* TamselShell::ToolbarButton(const std::string& id) const
{
    const auto found = toolbarButtons_.find(id);
    return found == toolbarButtons_.end() ? nullptr : found->second;
}

void TamselShell::SyncDisplayButtons()
{
    toolbarButtons_.at("rulers")->SetSelected(canvas_->Rulers());
    toolbarButtons_.at("grid")->SetSelected(canvas_->Grid());
}

}
