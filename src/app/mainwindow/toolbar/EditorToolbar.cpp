// The toolbar's buttons made in table order, then the bar built around them: the row regrouped
// into the strip of five groups between the update indicator and the settings button.
#include "mainwindow/toolbar/EditorToolbar.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/scrolling/UScroll.h"

#include <QHBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

// The suffix of an item or tool whose work comes with a later part of the program.
const QString ShellUnbuiltSuffix = QStringLiteral(" — В разработке");

}

EditorToolbar::EditorToolbar(ShellServices& services, DensityManager& density) : services_(services), density_(density)
{
}

UButton* EditorToolbar::Add(
    const std::string& id, const QString& title, const std::string& icon, std::function<void()> action, bool document)
{
    UButton* button = services_.Context().Button("editor.toolbar." + id, title, std::move(action), icon, "icon", "", 32);
    button->setFixedSize(32, 32);
    buttons_[id] = button;
    if (document) {
        documentButtons_.push_back(button);
    }
    return button;
}

UButton* EditorToolbar::AddUnbuilt(const std::string& id, const QString& title, const std::string& icon)
{
    UButton* button = Add(id, title + ShellUnbuiltSuffix, icon, [] {}, false);
    button->setEnabled(false);
    return button;
}

QWidget* EditorToolbar::Build(const std::vector<UButton*>& row, QWidget* indicator)
{
    UiContext& context = services_.Context();
    strip_.assign(row.begin(), row.end());
    // Every item from zoomOut on comes out of the strip and returns in its own groups.
    strip_.erase(std::ranges::find(strip_, buttons_.at("zoomOut")), strip_.end());
    strip_.push_back(nullptr);
    for (const char* id : {"zoomOut", "zoomIn", "fit"}) {
        strip_.push_back(buttons_.at(id));
    }
    strip_.push_back(nullptr);
    for (const char* id : {"left", "right"}) {
        strip_.push_back(buttons_.at(id));
    }
    int items = 0;
    for (QWidget*& item : strip_) {
        if (item == nullptr) {
            item = context.Line("editor.toolbar.separator" + std::to_string(items), true);
            item->setFixedHeight(24);
            continue;
        }
        ++items;
    }

    row_ = new QWidget;
    auto* strip = new QHBoxLayout(row_);
    strip->setContentsMargins(8, 6, 8, 6);
    strip->setSpacing(4);
    for (QWidget* item : strip_) {
        strip->addWidget(item);
    }
    strip->addStretch(1);
    auto* scroll = new UScroll(context, "editor.toolbar.scroll");
    scroll->SetVerticalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Hidden);
    scroll->SetTransparentBackground(true);
    scroll->SetContent(row_);
    // The bar decides the row's height: the viewer's own minimum counts the scroll bars it never
    // shows, which pushed the buttons below the bar's middle and cut their lower edge.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    auto* bar = new QWidget;
    auto* dock = new DockLayout(bar);
    // The update indicator shows only while the update service has something to say.
    auto* leftCluster = new QWidget;
    auto* left = new QHBoxLayout(leftCluster);
    left->setContentsMargins(10, 0, 0, 0);
    left->addWidget(indicator, 0, Qt::AlignVCenter);
    dock->Add(leftCluster, DockSide::Left);
    settings_ = buttons_.at("settings");
    auto* rightCluster = new QWidget;
    auto* right = new QHBoxLayout(rightCluster);
    right->setContentsMargins(4, 6, 8, 6);
    right->addWidget(settings_);
    dock->Add(rightCluster, DockSide::Right);
    dock->Add(scroll, DockSide::Left);
    // Kept out of the strip: the commands "theme" and "theme-previous" reach it.
    UButton* theme = buttons_.at("theme");
    theme->setParent(bar);
    theme->hide();
    root_ = context.Panel("editor.toolbar.root", "Панель инструментов", bar, "");
    root_->setFixedHeight(44);
    return root_;
}

UButton* EditorToolbar::Button(const std::string& id) const
{
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
}

std::vector<QWidget*> EditorToolbar::Strip() const
{
    std::vector<QWidget*> strip;
    for (QWidget* item : strip_) {
        strip.push_back(dynamic_cast<UButton*>(item) != nullptr ? item : nullptr);
    }
    return strip;
}

void EditorToolbar::EnableDocumentButtons(bool documentOpen)
{
    for (UButton* button : documentButtons_) {
        button->setEnabled(documentOpen);
    }
}

void EditorToolbar::ShowDisplayOptions()
{
    buttons_.at("rulers")->SetSelected(services_.Canvas().Rulers());
    buttons_.at("grid")->SetSelected(services_.Canvas().Grid());
}

}
