// The label section's own controls: the orientation choice, which swaps the label's sides, and the
// shape chooser "Форма этикетки"; each change one edit after the typed values are applied.
#include "mainwindow/inspector/LabelSection.h"

#include "core/json/Json.h"
#include "editor/StageEditor.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/inspector/ZiverForm.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/rows/PropertyRow.h"

#include <QVBoxLayout>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Puts two controls above the label section's rows and turns each pick into a document edit. Build
// creates them once and hands the inspector refreshers; from then on both typing and refreshes
// lead to UpdateOrientation, which redraws the choice only when the orientation differs from
// shownOrientation_. Picks go the other way: they apply the typed values first, then edit the
// document. An empty orientation stands for no label throughout, and a null label pointer covers a
// missing document as well as one whose "ziver" is absent or not an object.
const Json* ZiverControlsLabel(const std::shared_ptr<const Json>& document)
{
    if (!document) {
        return nullptr;
    }
    const auto ziver = document->find("ziver");
    return ziver != document->end() && ziver->is_object() ? &*ziver : nullptr;
}

}

LabelSection::LabelSection(ShellServices& services, PropertyInspector& inspector, AuthoringControls& controls)
    : services_(services)
    , inspector_(inspector)
    , controls_(controls)
{
}

void LabelSection::Build()
{
    UiContext& context = services_.Context();
    InspectorDraft& draft = inspector_.Draft();
    // The rows' own layout is reached through a tracked row, so the inspector must have built its
    // rows before this runs.
    auto& rows = static_cast<QVBoxLayout&>(*draft.Row("ziver.widthMM")->parentWidget()->layout());
    orientationHost_ = new QWidget;
    auto* host = new QVBoxLayout(orientationHost_);
    host->setContentsMargins(0, 2, 0, 6);
    rows.insertWidget(0, orientationHost_);

    // The click handler needs the button, which does not exist until Async returns. The shared
    // holder is filled just after, and its QPointer turns null if the button is deleted.
    auto anchor = std::make_shared<QPointer<UButton>>();
    UButton* shape = context.Async("editor.ziver.shape.choose", QString::fromUtf8(ZiverShapes.front().caption),
        [this, anchor] { return services_.Execute([this, anchor] { return ChooseShape(*anchor); }); }, std::nullopt, "",
        "button");
    *anchor = shape;
    shape->Dropdown = true;
    rows.insertWidget(1, new PropertyRow(context,
        context.Ziver("editor.ziver.shape.caption", QStringLiteral("Форма этикетки"), "", std::nullopt, "caption"), shape, false));

    // textChanged also fires when the window sets the text, unlike textEdited; UpdateOrientation
    // tells the two apart by Filling().
    for (const char* rowKey : {"ziver.widthMM", "ziver.heightMM"}) {
        UField* field = draft.Field(rowKey);
        QObject::connect(field, &QLineEdit::textChanged, &services_.Window(),
            [this] { ExceptionFence::Run(services_.Context(), &services_.Window(), [this] { UpdateOrientation(); }); });
    }
    inspector_.AddControlRefresh([this] { UpdateOrientation(); });
    inspector_.AddControlRefresh([this, shape] {
        // The local shared pointer keeps the document alive while the caption is read from a
        // pointer into it.
        const auto document = services_.Author().Document()->CurrentShared();
        shape->setEnabled(document != nullptr);
        shape->SetZiver(QString::fromUtf8(ZiverShapeCaption(ZiverControlsLabel(document))));
    });
    // Disabled until a label opens.
    ShowOrientation({});
}

void LabelSection::UpdateOrientation()
{
    const Json* ziver = ZiverControlsLabel(services_.Author().Document()->CurrentShared());
    std::string orientation = ZiverOrientation(ziver);
    const InspectorDraft& draft = inspector_.Draft();
    // What the user is typing shows at once; a refresh shows the label as it stands.
    if (ziver != nullptr && !inspector_.Filling() && draft.Pending()) {
        // Texts that give no orientation, such as a half-typed number, leave the label's own in
        // place.
        if (const auto typed = TypedZiverOrientation(draft.Field("ziver.widthMM")->text().toStdString(),
                draft.Field("ziver.heightMM")->text().toStdString())) {
            orientation = *typed;
        }
    }
    if (orientation != shownOrientation_) {
        ShowOrientation(orientation);
    }
}

void LabelSection::ShowOrientation(const std::string& orientation)
{
    // Keeps the real value, empty included, and not the "portrait" drawn in its place: later
    // comparisons rely on it.
    shownOrientation_ = orientation;
    WindowKit::Swap(*orientationHost_, [this, &orientation] {
        QWidget* choice = WindowKit::OrientationChoice(services_.Context(), "editor.ziver.orientation",
            orientation.empty() ? "portrait" : orientation, [this](const std::string& picked) {
                // After the click: the edit's refresh replaces the segment that was clicked.
                UiDispatcher::Application().Post(UiPriority::Normal, services_.Context(), &services_.Window(),
                    [this, picked] { services_.Run([&] { PickOrientation(picked); }); });
            });
        choice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return choice;
    });
    orientationHost_->setEnabled(!orientation.empty());
}

void LabelSection::PickOrientation(const std::string& orientation)
{
    // Applied before the comparison below, because filling the fields again can change the shown
    // orientation. If this throws, the sides are not swapped. With "portrait" shown, picking
    // "landscape" swaps once and picking "portrait" does nothing.
    inspector_.ApplyFields();
    StageEditor& author = services_.Author();
    if (!author.Document()->CurrentShared() || orientation == shownOrientation_) {
        return;
    }
    author.Edit(SwapZiverSides);
}

QCoro::Task<> LabelSection::ChooseShape(QPointer<UButton> button)
{
    inspector_.ApplyFields();
    StageEditor& author = services_.Author();
    if (!button || !author.Document()->CurrentShared()) {
        co_return;
    }
    // Session and load generation together identify the label the menu was opened for: the first
    // changes with another session, the second tells a new load within the same one.
    const std::shared_ptr<DocumentSession> session = author.Document();
    const std::uint64_t generation = session->LoadGeneration();
    std::vector<DataWindowChrome::PickEntry> entries;
    for (const ZiverShapeChoice& choice : ZiverShapes) {
        entries.emplace_back(choice.value, choice.caption);
    }
    // The part may be gone when the menu closes. This copy lives in the coroutine, so it can be
    // tested first after the wait, before anything else is touched.
    const std::weak_ptr<const bool> alive = alive_;
    const std::optional<std::string> chosen = co_await DataWindowChrome::Pick(
        services_.Window(), *button, services_.Context(), "editor.ziver.shape.menu", std::move(entries));
    // A shape chosen for a label the editor no longer holds is dropped.
    if (alive.expired() || !chosen || author.Document() != session || session->LoadGeneration() != generation
        || !session->CurrentShared()) {
        co_return;
    }
    const std::string& shape = *chosen;
    author.Edit([&shape](Json& document) { SetZiverShape(document, shape); });
}

}
