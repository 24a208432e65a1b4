// The label section's own controls: the orientation choice, which swaps the label's sides, and the
// shape chooser "Форма этикетки"; each change one edit after the typed values are applied.
#include "mainwindow/TamselShell.h"

#include "core/json/Json.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/ZiverForm.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DataWindowChrome.h"
#include "toolkit/dialogs/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/rows/PropertyRow.h"

#include <QVBoxLayout>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Builds the label's orientation and shape controls above the other inspector rows and keeps them
// in step with the document. The orientation control also follows sizes still being typed, and is
// rebuilt only when the result differs from shownOrientation_, the state shared by drawing,
// refreshing and picking. Both controls apply the typed values first, so that their own edit
// starts from what the user sees. BuildZiverControls has to run before the others, since it
// creates the host that ShowOrientation fills.
const Json* ZiverControlsLabel(const std::shared_ptr<const Json>& document)
{
    if (!document) {
        return nullptr;
    }
    const auto ziver = document->find("ziver");
    return ziver != document->end() && ziver->is_object() ? &*ziver : nullptr;
}

}

void TamselShell::BuildZiverControls(QWidget* container)
{
    auto& rows = static_cast<QVBoxLayout&>(*container->layout());
    orientationHost_ = new QWidget;
    auto* host = new QVBoxLayout(orientationHost_);
    host->setContentsMargins(0, 2, 0, 6);
    rows.insertWidget(0, orientationHost_);

    // The click handler needs the button, which does not exist until Async returns. The shared box
    // is filled just after, and its QPointer turns null if the button is destroyed.
    auto anchor = std::make_shared<QPointer<UButton>>();
    UButton* shape = context_.Async("editor.ziver.shape.choose", QString::fromUtf8(ZiverShapes.front().caption),
        [this, anchor] { return Execute([this, anchor] { return ChooseZiverShape(*anchor); }); }, std::nullopt, "", "button");
    *anchor = shape;
    shape->Dropdown = true;
    rows.insertWidget(1, new PropertyRow(context_,
        context_.Ziver("editor.ziver.shape.caption", QStringLiteral("Форма этикетки"), "", std::nullopt, "caption"), shape, false));

    // Either side can change the orientation, so both fields trigger the same update on each text
    // change.
    for (const char* rowKey : {"ziver.widthMM", "ziver.heightMM"}) {
        UField* field = inspector_->Field(rowKey);
        QObject::connect(field, &QLineEdit::textChanged, this,
            [this] { ExceptionFence::Run(context_, this, [this] { UpdateOrientation(); }); });
    }
    authoringRefreshes_.push_back([this] { UpdateOrientation(); });
    authoringRefreshes_.push_back([this, shape] {
        const auto document = author_.Document()->CurrentShared();
        shape->setEnabled(document != nullptr);
        shape->SetZiver(QString::fromUtf8(ZiverShapeCaption(ZiverControlsLabel(document))));
    });
    // Disabled until a label opens.
    ShowOrientation({});
}

// Starts from the label's stored sides and lets the typed ones override them. For a label 40 wide
// and 60 high, typing 70 as the width shows landscape before anything is applied.
void TamselShell::UpdateOrientation()
{
    const Json* ziver = ZiverControlsLabel(author_.Document()->CurrentShared());
    std::string orientation = ZiverOrientation(ziver);
    // What the user is typing shows at once; a refresh shows the label as it stands.
    if (ziver != nullptr && !filling_ && inspector_->Pending()) {
        // Empty unless both texts read as finite numbers above zero; the label's own orientation
        // is then kept while a number is incomplete.
        if (const auto typed = TypedZiverOrientation(inspector_->Field("ziver.widthMM")->text().toStdString(),
                inspector_->Field("ziver.heightMM")->text().toStdString())) {
            orientation = *typed;
        }
    }
    // Spares the control a rebuild on each keystroke: going from 70 to 700 over a height of 60
    // stays landscape and changes nothing.
    if (orientation != shownOrientation_) {
        ShowOrientation(orientation);
    }
}

// An empty orientation means there is no label: portrait is drawn as a placeholder choice and the
// host is disabled.
void TamselShell::ShowOrientation(const std::string& orientation)
{
    shownOrientation_ = orientation;
    WindowKit::Swap(*orientationHost_, [this, &orientation] {
        QWidget* choice = WindowKit::OrientationChoice(context_, "editor.ziver.orientation",
            orientation.empty() ? "portrait" : orientation, [this](const std::string& picked) {
                // After the click: the edit's refresh replaces the segment that was clicked.
                UiDispatcher::Application().Post(
                    UiPriority::Normal, context_, this, [this, picked] { Run([&] { PickOrientation(picked); }); });
            });
        choice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return choice;
    });
    orientationHost_->setEnabled(!orientation.empty());
}

void TamselShell::PickOrientation(const std::string& orientation)
{
    // Applied before the comparison and the swap, so typed sides take part. With 70 typed over a
    // 40 by 60 label, picking portrait first stores 70 by 60, then swaps to 60 by 70. Picking the
    // orientation already shown swaps nothing.
    ApplyFields();
    if (!author_.Document()->CurrentShared() || orientation == shownOrientation_) {
        return;
    }
    author_.Edit(SwapZiverSides);
}

QCoro::Task<> TamselShell::ChooseZiverShape(QPointer<UButton> button)
{
    ApplyFields();
    if (!button || !author_.Document()->CurrentShared()) {
        co_return;
    }
    // Session and load generation together identify the label the menu was opened for; another may
    // be loaded into the same session while the coroutine waits.
    const std::shared_ptr<DocumentSession> session = author_.Document();
    const std::uint64_t generation = session->LoadGeneration();
    std::vector<DataWindowChrome::PickEntry> entries;
    for (const ZiverShapeChoice& choice : ZiverShapes) {
        entries.emplace_back(choice.value, choice.caption);
    }
    const QPointer<TamselShell> alive(this);
    // The window can be gone when this resumes, so the check below tests alive first and
    // short-circuits before it reads author_. No choice also ends here without an edit.
    const std::optional<std::string> chosen
        = co_await DataWindowChrome::Pick(*this, *button, context_, "editor.ziver.shape.menu", std::move(entries));
    // A shape chosen for a label the editor no longer holds is dropped.
    if (!alive || !chosen || author_.Document() != session || session->LoadGeneration() != generation
        || !session->CurrentShared()) {
        co_return;
    }
    const std::string& shape = *chosen;
    author_.Edit([&shape](Json& document) { SetZiverShape(document, shape); });
}

}
