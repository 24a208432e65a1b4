// The data panel's frame, made once: the band "Данные", the three blocks in the panel scroll, and
// the band's fold of them all.
#include "datapanel/DataPanel.h"

#include "mainwindow/ShellServices.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/SidebarLane.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/scrolling/UScroll.h"

#include <QEvent>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

// The list has no parent yet; the layout it is added to gives it one. Rows touch each other
// because margins and spacing are zero.
QWidget* VerticalList()
{
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return list;
}

// The fields section takes the height the other blocks leave while it is open; folded, the free
// room goes below the blocks so that its header stays under the one above.
class FieldsSectionStretch final : public QObject {
public:
    // The body is the QObject parent, so the filter goes away with the body it watches. Place runs
    // once here because no event reports the state the body is already in.
    FieldsSectionStretch(QWidget& body, QBoxLayout& stack, QWidget& section)
        : QObject(&body)
        , stack_(stack)
        , section_(section)
    {
        body.installEventFilter(this);
        Place(!body.isHidden());
    }

protected:
    // These two events follow the body's own show and hide, not those of its ancestors, so hiding
    // the whole panel leaves the stretch alone. The event is passed on, not consumed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            Place(event->type() == QEvent::ShowToParent);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Place(bool open) { stack_.setStretchFactor(&section_, open ? 1 : 0); }

    QBoxLayout& stack_;
    QWidget& section_;
};

}

// Makes the widgets the rebuild later fills, so it has to run before any rebuild. The placeholder
// starts as a hidden child of the first list, outside its layout.
UScroll* DataPanel::BuildDataPanel(DockLayout& host, Section& fieldsSection)
{
    UiContext& context = services_.Context();
    fieldsSection_ = &fieldsSection;
    host.Add(Section::TitleBand(context, "editor.left.data.title", QStringLiteral("Данные"), [this] { ToggleAllBlocks(); }),
        DockSide::Top);

    blockList_ = VerticalList();
    variablesList_ = VerticalList();
    placeholderHost_ = new QWidget(blockList_);
    placeholderHost_->hide();

    auto* stack = new QWidget;
    auto* blocks = new QVBoxLayout(stack);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(0);
    blocks->addWidget(blockList_);
    blocks->addWidget(variablesList_);
    blocks->addWidget(fieldsSection.Root());
    // This spacer takes the free height when the fields section has factor 0; with factor 1 the
    // section takes it.
    blocks->addStretch(0);
    // Comes after the section is added: setStretchFactor finds a widget only if the layout already
    // holds it.
    new FieldsSectionStretch(*fieldsSection.Body(), *blocks, *fieldsSection.Root());
    blocks_.Attach(*stack, *blockList_, *variablesList_);
    blocks_.DragBy(*fieldsSection.Header(), *fieldsSection.Root());

    scroll_ = new UScroll(context, "editor.left.scroll");
    scroll_->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll_->SetContent(stack);
    return scroll_;
}

// Does nothing while there is no lane or the scroll has not been built.
void DataPanel::ApplyDataPanelMode()
{
    SidebarLane* lane = shell_.Lane ? shell_.Lane() : nullptr;
    if (lane != nullptr && scroll_) {
        lane->Follow(scroll_);
    }
}

void DataPanel::ToggleAllBlocks()
{
    if (fieldsSection_ == nullptr) {
        return;
    }
    // One open block is enough for the press to fold them all; only when all are folded does it
    // open them. With just the variables open, the first press folds everything and the second
    // opens everything.
    const bool allFolded = !blocks_.IntegrationsExpanded() && !blocks_.VariablesExpanded() && !fieldsSection_->Expanded();
    blocks_.SetIntegrationsExpanded(allFolded);
    blocks_.SetVariablesExpanded(allFolded);
    fieldsSection_->SetExpanded(allFolded);
    blocks_.ApplyDataBlocks();
    fieldsSection_->Sync();
    // The hook is optional and gets the new state, true for open.
    if (shell_.KeepFieldsOpen) {
        shell_.KeepFieldsOpen(allFolded);
    }
}

}
