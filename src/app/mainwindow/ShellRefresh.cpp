// Bringing the main window into line with the stage after every change: layers, title, status,
// tab caption, the current tool and which buttons may be used.
#include "mainwindow/TamselShell.h"

#include "appcore/shell/CanvasStatusText.h"
#include "canvas/PaperCanvas.h"
#include "core/json/ValueRules.h"
#include "localization/UiLanguage.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/layers/LayersPanel.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/DrawingTools.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/UZiver.h"

#include <cstdint>

namespace Tamsel {

void TamselShell::Refresh()
{
    const auto& document = author_.Document()->CurrentShared();
    const bool open = document != nullptr;
    layersPanel_->Refresh();

    const QString title = documents_->Title();
    setWindowTitle(open ? title : QStringLiteral("Ziver Quorin"));
    RefreshCanvasStatus();
    tabs_->Refresh();

    tools_->ShowCurrent(drawing_->Current());
    RefreshEnabled(open);
    inspector_->Refresh();
}

void TamselShell::RefreshCanvasStatus()
{
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        status_->SetText(QString::fromStdString(UiLanguage::Text("Нет открытого документа")));
        return;
    }
    const auto& label = document->at("ziver");
    using Orvane::Core::ValueRules;
    status_->SetText(QString::fromStdString(CanvasStatusText(ValueRules::N(label, "widthMM"), ValueRules::N(label, "heightMM"), Settings().units,
        canvas_->Zoom(), static_cast<std::int64_t>(author_.Elements().size()))));
}

void TamselShell::RefreshEnabled(bool documentOpen)
{
    toolbar_->EnableDocumentButtons(documentOpen);
    tools_->Enable(documentOpen);
}

void TamselShell::FollowLanguageInStatus()
{
    languageToken_ = UiLanguage::AddChanged([this](const std::string&) {
        UiDispatcher::Application().Post(UiPriority::Normal, context_, this, [this] { RefreshCanvasStatus(); });
    });
}

}
