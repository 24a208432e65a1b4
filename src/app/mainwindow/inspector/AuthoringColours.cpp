// The inspector's colour buttons: the colour popup painting the selected objects as one edit,
// previewed live, or setting the working colour new shapes are drawn with.
#include "mainwindow/inspector/AuthoringControls.h"

#include "authoring/ColorPopup.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/StageEditor.h"
#include "mainwindow/inspector/InspectorColours.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/colours/MyColorStore.h"

#include <QPointer>

#include <filesystem>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// What a new element is drawn with until the user chooses a working colour: the element's defaults.
Json DefaultWorkingColor(std::string_view key)
{
    // Any key but "fill" gets the stroke's default.
    return ValueRules::Policy("element").at(key == "fill" ? "fill" : "stroke");
}

}

MyColorStore& AuthoringControls::MyColors()
{
    // The store is made at the first ask and then kept, so later popups share the same one.
    if (!myColors_) {
        const std::filesystem::path file = std::filesystem::path(services_.ProfileFolder()) / "my-colors.json";
        myColors_ = std::make_unique<MyColorStore>(file.string());
    }
    return *myColors_;
}

// The working colour is meant when nothing is selected, or when a rectangle, an oval or a line is
// about to be drawn, even if something is selected. Other keys, or no open document, rule it out.
bool AuthoringControls::UsesWorkingColor(const std::string& key) const
{
    if ((key != "fill" && key != "stroke") || !author_.Document()->CurrentShared()) {
        return false;
    }
    const auto& creation = services_.Canvas().CreationKind();
    return author_.Selection().empty()
        || (creation && (*creation == "rectangle" || *creation == "oval" || *creation == "line"));
}

Json AuthoringControls::WorkingColor(const std::string& key) const
{
    const std::optional<Json>& chosen = key == "fill" ? workingFill_ : workingStroke_;
    return chosen ? *chosen : DefaultWorkingColor(key);
}

void AuthoringControls::ChooseWorkingColor(const std::string& key, const Json& colour)
{
    (key == "fill" ? workingFill_ : workingStroke_) = colour;
    // An open popup compares this count with the one it started from. If it was 3 at the opening
    // and is 4 at the close, the popup's colour is dropped.
    ++workingRevision_;
    // The colour buttons show the new working colour.
    author_.Notify();
}

void AuthoringControls::ApplyWorkingColors(Json& element) const
{
    // Until a working colour is chosen, new shapes keep their own defaults.
    if (workingFill_ || workingStroke_) {
        // One chosen colour is enough for both to be applied: with just a fill chosen,
        // WorkingColor gives the default for the stroke.
        ApplyWorkingGraphicsColors(element, WorkingColor("fill"), WorkingColor("stroke"));
    }
}

// The arguments are taken by value because the coroutine goes on after its caller has returned;
// the anchor is a guarded pointer, as its widget may be gone by then.
QCoro::Task<> AuthoringControls::EditColor(std::string key, std::string title, QPointer<QWidget> anchor)
{
    // Typed values go in first, so the selection and the context read below already include them.
    inspector_.ApplyFields();
    const bool uses = UsesWorkingColor(key);
    const auto selection = author_.Selection();
    const std::vector<const Json*> targets = DocumentColorTargets(selection.Pointers(), key);
    if (!uses && targets.empty()) {
        co_return;
    }
    // The context, the creation kind and the revision are noted before the popup opens and
    // compared after it closes, since the user may act meanwhile.
    const std::string context = author_.Context();
    const std::optional<std::string> creation = services_.Canvas().CreationKind();
    const std::uint64_t revision = workingRevision_;
    Json start = uses ? WorkingColor(key) : Json();
    // Each target is kept as its id and the field that holds the colour, because the same control
    // may paint different fields on different elements.
    std::vector<std::pair<std::string, std::string>> painted;
    if (!uses) {
        const Json* first = StartingColor(*targets.front(), key);
        start = first ? *first : DefaultWorkingColor("stroke");
        for (const Json* target : targets) {
            painted.emplace_back(ValueRules::S(*target, "id"), InspectorColorField(*target, key));
        }
        // This is closed by EndPaintPreview on both ways out of the popup, the normal one and the
        // exception, as long as the controls still exist.
        author_.BeginPaintPreview();
    }
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    ColorPopup::ChangeCallback preview;
    if (!uses) {
        // The list is captured by copy, so the callback does not lean on the coroutine's own
        // variable.
        preview = [this, painted](const Json& colour) {
            author_.PreviewPaint([&](Json& document) {
                for (Json& element : document["elements"]) {
                    for (const auto& [id, field] : painted) {
                        if (ValueRules::S(element, "id") == id) {
                            element[field] = colour;
                        }
                    }
                }
            });
        };
    }
    // The window can close while the popup is open and take this object with it. The weak pointer
    // lives in the coroutine, so it can be asked without touching a member.
    const std::weak_ptr<const bool> alive = alive_;
    std::optional<Json> chosen;
    try {
        chosen = co_await ColorPopup::Edit(context_, &services_.Window(), title, start, anchor.data(), preview, MyColors());
    } catch (...) {
        // After a failure the preview is ended before the exception goes on, but just when this
        // object is still there to do it.
        if (!alive.expired() && !uses) {
            author_.EndPaintPreview(true);
        }
        throw;
    }
    // Past this point members are used, so a destroyed object has to be ruled out first.
    if (alive.expired()) {
        co_return;
    }
    if (!uses) {
        // The preview ends before the result is looked at, so a cancelled or dropped colour closes
        // it as well, and the edit below does not run inside it.
        author_.EndPaintPreview(true);
    }
    // Whatever changed while the popup stood drops the colour.
    if (!chosen || author_.Context() != context || services_.Canvas().CreationKind() != creation
        || workingRevision_ != revision || UsesWorkingColor(key) != uses) {
        co_return;
    }
    if (uses) {
        ChooseWorkingColor(key, *chosen);
        co_return;
    }
    // The final colour goes in as one edit, however many previews came before. Elements are found
    // again by id, so an id that is no longer there is passed over.
    author_.Edit([&](Json& document) {
        for (Json& element : document["elements"]) {
            for (const auto& [id, field] : painted) {
                if (ValueRules::S(element, "id") == id) {
                    element[field] = *chosen;
                }
            }
        }
    });
}

}
