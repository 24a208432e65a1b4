// The label fill "Фон макета": the colour popup previews the label's background live, and the
// chosen colour paints it as one edit and becomes the working fill of new shapes.
#include "mainwindow/inspector/LabelSection.h"

#include "authoring/ColorPopup.h"
#include "core/json/Json.h"
#include "editor/StageEditor.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/inspector/ZiverFill.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/colours/MyColorStore.h"

#include <QPointer>

namespace Tamsel {

QCoro::Task<> LabelSection::EditFill()
{
    using Orvane::Core::Json;
    inspector_.ApplyFields();
    StageEditor& author = services_.Author();
    const auto document = author.Document()->CurrentShared();
    if (!document) {
        co_return;
    }
    const std::shared_ptr<DocumentSession> session = author.Document();
    const std::uint64_t generation = session->LoadGeneration();
    const std::string documentId = document->value("id", std::string());
    const Json start = ZiverFillStart(*document);
    // One element for the previews and the edit, so that they all add the same one.
    const Json made = author.NewElement("ziverFill");
    author.BeginPaintPreview();
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::string title = "Фон макета";
    ColorPopup::ChangeCallback preview = [this, made](const Json& colour) {
        services_.Author().PreviewPaint([&](Json& previewed) { PaintZiverFill(previewed, colour, made); });
    };
    const std::weak_ptr<const bool> alive = alive_;
    std::optional<Json> chosen;
    try {
        chosen = co_await ColorPopup::Edit(services_.Context(), &services_.Window(), title, start, nullptr, preview,
            controls_.MyColors());
    } catch (...) {
        if (!alive.expired()) {
            author.EndPaintPreview(true);
        }
        throw;
    }
    if (alive.expired()) {
        co_return;
    }
    author.EndPaintPreview(true);
    const auto current = author.Document()->CurrentShared();
    if (!chosen || author.Document() != session || session->LoadGeneration() != generation || !current
        || current->value("id", std::string()) != documentId) {
        co_return;
    }
    const Json& colour = *chosen;
    author.Edit([&colour, &made](Json& edited) { PaintZiverFill(edited, colour, made); });
    controls_.ChooseWorkingColor("fill", colour);
}

}
