// Bringing the main window into line with the stage after every change: layers, title, status,
// tab caption, the current tool and which buttons may be used.
#include "mainwindow/TamselShell.h"

#include "appcore/shell/MeasurementUnits.h"
#include "canvas/PaperCanvas.h"
#include "commands/CommandTable.h"
#include "mainwindow/InspectorDraft.h"
#include "mainwindow/LayersList.h"
#include "toolkit/controls/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <cmath>

namespace Tamsel {
namespace {

// "58,5" for 58.5: at most two decimals, with the Russian decimal comma.
QString ShellNumber(double value)
{
    return QString::number(std::round(value * 100) / 100, 'g', 8).replace('.', ',');
}

// Cleared again however the refresh ends.
class FillingScope {
public:
    explicit FillingScope(bool& filling) : filling_(filling) { filling_ = true; }
    FillingScope(const FillingScope&) = delete;
    FillingScope& operator=(const FillingScope&) = delete;
    ~FillingScope() { filling_ = false; }

private:
    bool& filling_;
};

}

void TamselShell::Refresh()
{
    const FillingScope filling(filling_);
    const auto& document = author_.Document()->CurrentShared();
    const bool open = document != nullptr;
    layers_->Refresh(WorkspaceId());

    const QString title = DocumentTitle();
    setWindowTitle(open ? title : QStringLiteral("Ziver Quorin"));
    if (open) {
        const auto& label = document->at("ziver");
        const std::string& units = settings_.units;
        status_->SetText(QStringLiteral("%1 × %2 %3 · %4% · %5 объектов")
                .arg(ShellNumber(FromMM(units, label.value("widthMM", 0.0))),
                    ShellNumber(FromMM(units, label.value("heightMM", 0.0))),
                    QString::fromUtf8(LengthUnitCaption(units)), QString::number(std::lround(canvas_->Zoom() * 100)),
                    QString::number(author_.Elements().size())));
        tabCaption_->SetText(title + (author_.Document()->Dirty() ? QStringLiteral(" •") : QString()));
    } else {
        status_->SetText(QStringLiteral("Нет открытого документа"));
        tabCaption_->SetText(QStringLiteral("Нет документа"));
    }

    const std::string tool = CurrentTool();
    for (const ToolDefinition& definition : CommandTable::Tools()) {
        toggleButtons_.at(definition.Id)->SetSelected(definition.Id == tool);
    }
    RefreshEnabled(open);
    // Typed values wait to be applied; only the next fill after them replaces them.
    if (!inspector_->Pending()) {
        FillProperties();
    }
}

void TamselShell::RefreshEnabled(bool documentOpen)
{
    for (UButton* button : documentButtons_) {
        button->setEnabled(documentOpen);
    }
    // Asked only when a button needs them: both walk the selection.
    std::optional<bool> framed;
    std::optional<std::size_t> participants;
    for (const auto& [key, button] : toggleButtons_) {
        if (key.starts_with("panel.")) {
            continue;
        }
        bool enabled = documentOpen && !button->property("inDevelopment").toBool();
        if (enabled && key.starts_with("alignDistribute")) {
            if (!participants) {
                participants = author_.AlignmentParticipants().size();
            }
            enabled = *participants > 2;
        } else if (enabled && key.starts_with("align")) {
            if (!framed) {
                framed = author_.Union(false).has_value();
            }
            enabled = *framed;
        }
        button->setEnabled(enabled);
    }
}

std::string TamselShell::WorkspaceId() const
{
    // One tab: each opening of a document is a workspace of its own.
    return "tab" + std::to_string(author_.Document()->LoadGeneration());
}

std::string TamselShell::CurrentTool() const
{
    if (const auto& kind = canvas_->CreationKind()) {
        return *kind;
    }
    return author_.RotateTool() ? "rotate" : "select";
}

QString TamselShell::DocumentTitle() const
{
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        return {};
    }
    return QString::fromStdString(document->value("title", std::string()));
}

const std::string& TamselShell::LayersKey() const noexcept
{
    return layers_->Key();
}

}
