// The label fill "Фон макета": the colour popup previews the label's background live, and the
// chosen colour paints it as one edit and becomes the working fill of new shapes.
#include "mainwindow/TamselShell.h"

#include "authoring/ColorPopup.h"
#include "core/json/Json.h"
#include "mainwindow/inspector/ZiverFill.h"
#include "toolkit/colours/MyColorStore.h"

#include <QPointer>

namespace Tamsel {

QCoro::Task<> TamselShell::EditZiverFill()
{
    using Orvane::Core::Json;
    ApplyFields();
    const auto document = author_.Document()->CurrentShared();
    if (!document) {
        co_return;
    }
    const std::shared_ptr<DocumentSession> session = author_.Document();
    const std::uint64_t generation = session->LoadGeneration();
    const std::string documentId = document->value("id", std::string());
    const Json start = ZiverFillStart(*document);
    // One element for the previews and the edit, so that they all add the same one.
    const Json made = author_.NewElement("ziverFill");
    author_.BeginPaintPreview();
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::string title = "Фон макета";
    ColorPopup::ChangeCallback preview = [this, made](const Json& colour) {
        author_.PreviewPaint([&](Json& previewed) { PaintZiverFill(previewed, colour, made); });
    };
    const QPointer<TamselShell> alive(this);
    std::optional<Json> chosen;
    try {
        chosen = co_await ColorPopup::Edit(context_, this, title, start, nullptr, preview, MyColors());
    } catch (...) {
        if (alive) {
            author_.EndPaintPreview(true);
        }
        throw;
    }
    if (!alive) {
        co_return;
    }
    author_.EndPaintPreview(true);
    const auto current = author_.Document()->CurrentShared();
    if (!chosen || author_.Document() != session || session->LoadGeneration() != generation || !current
        || current->value("id", std::string()) != documentId) {
        co_return;
    }
    const Json& colour = *chosen;
    author_.Edit([&colour, &made](Json& edited) { PaintZiverFill(edited, colour, made); });
    workingFill_ = colour;
    ++authoringRevision_;
    // The colour buttons show the new working fill.
    author_.Notify();
}

}
