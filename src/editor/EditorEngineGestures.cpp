// Drag gestures previewed from one snapshot and ended in one step, and the paint preview of a
// colour choice.
#include "editor/EditorEngine.h"

#include "core/document/AuthoringValues.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "editor/EditorRounding.h"

#include <cmath>

namespace Orvane::Editor {

using Core::Json;
using Core::ValueRules;

namespace {

// Drags smaller than this keep the last good preview on screen.
constexpr double SmallestScaledSideMM = 0.5;
// PreviewRotation snaps the resulting angle to multiples of this, not the amount turned.
constexpr double RotationSnapDegrees = 15;

}

// A token is good only while its own gesture runs and the context is the one the gesture began in.
// Calls that arrive late with an old token are thereby ignored.
bool EditorEngine::GestureIsCurrent(std::uint64_t token) const
{
    return gesture_ && token == gestureToken_ && gesture_->context == Context();
}

// Ends any earlier gesture, then returns the token that later calls must present. An empty
// selection throws, and by then the earlier gesture is already gone.
std::uint64_t EditorEngine::BeginGesture()
{
    CancelGesture(false);
    if (Eligible().empty()) {
        throw Tamsel::TamselError("NO_SELECTION", "");
    }
    // The snapshot is the session's shared document: it never changes, so it needs no copy.
    gesture_ = Gesture{document_->CurrentShared(), Context(), nullptr, nullptr};
    return ++gestureToken_;
}

// Previews a free change of the whole document, applied to a new copy of the snapshot each time.
bool EditorEngine::PreviewEdit(std::uint64_t token, const Mutation& mutation)
{
    if (!GestureIsCurrent(token)) {
        return false;
    }
    try {
        // This mutation does not report which elements it touches, so a reusable copy could not be
        // restored afterwards.
        gesture_->reusable.reset();
        auto copy = std::make_shared<Json>(*gesture_->snapshot);
        mutation(*copy);
        ShowPreview(std::move(copy), nullptr);
    } catch (...) {
        return PreviewFailed();
    }
    Changed.Raise();
    return true;
}

// Applies the mutation to the elements that pass the test and previews the result. The mutation
// may alter only the element it is given, because just the recorded positions are restored for the
// next preview.
bool EditorEngine::PreviewElements(std::uint64_t token, const ElementTest& changes, const ElementMutation& mutation)
{
    if (!GestureIsCurrent(token)) {
        return false;
    }
    try {
        std::shared_ptr<Json> copy = FreshPreview();
        // The label's scene, when it is the snapshot's, lends the elements the preview leaves alone.
        Rendering::DocumentChange change{gesture_->snapshot, {}, true, document_->LabelScene()};
        if (const auto elements = copy->find("elements"); elements != copy->end() && elements->is_array()) {
            for (std::size_t i = 0; i < elements->size(); ++i) {
                Json& element = (*elements)[i];
                if (element.is_object() && changes(element)) {
                    mutation(element);
                    // The positions serve twice: the scene build learns what differs from the
                    // snapshot, and FreshPreview learns what to put back.
                    change.Changed.push_back(i);
                }
            }
        }
        ShowPreview(copy, &change);
        // Kept only after the scene was built; a copy on which something threw is dropped and
        // never reused.
        gesture_->reusable = std::move(copy);
        gesture_->reusableChanged = std::move(change.Changed);
    } catch (...) {
        return PreviewFailed();
    }
    Changed.Raise();
    return true;
}

// Returns a document equal to the snapshot, which is why deltas do not add up: a move by 3
// followed by one by 5 shows 5. It restores the last copy where it can, which saves copying the
// whole document at each drag step.
std::shared_ptr<Json> EditorEngine::FreshPreview()
{
    std::shared_ptr<Json> reusable = std::move(gesture_->reusable);
    // Readers that still hold the preview keep it as it is.
    previewIndex_.reset();
    gesture_->preview.reset();
    // The gesture's own reference was released above, so a count other than one means that
    // somebody still reads the copy. Changing it would alter what they see.
    if (!reusable || reusable.use_count() != 1) {
        return std::make_shared<Json>(*gesture_->snapshot);
    }
    Json& elements = reusable->at("elements");
    const Json& original = gesture_->snapshot->at("elements");
    for (const std::size_t position : gesture_->reusableChanged) {
        elements[position] = original[position];
    }
    return reusable;
}

void EditorEngine::ShowPreview(DocumentPtr preview, const Rendering::DocumentChange* change)
{
    // The scene is built into a local first, so a build that throws does not leave the gesture
    // with half of a new preview.
    std::unique_ptr<Tamsel::Scene> scene = document_->BuildLabelScene(preview, change);
    // The replaced scene is disposed as it goes.
    gesture_->scene = std::move(scene);
    gesture_->preview = std::move(preview);
}

// Must be called from inside a catch block, where current_exception still has the error. The
// gesture itself stays, so a later preview with the same token can succeed.
bool EditorEngine::PreviewFailed()
{
    gesture_->preview.reset();
    gesture_->scene.reset();
    previewIndex_.reset();
    Changed.Raise();
    Failed.Raise(std::current_exception());
    return false;
}

// Reads the selection when the test runs, not when it is made, so it must not outlive the engine.
EditorEngine::ElementTest EditorEngine::EditableSelected() const
{
    return [this](const Json& element) {
        return selection_.contains(ValueRules::S(element, "id")) && Core::AuthoringValues::Editable(element);
    };
}

// Both distances count from the start of the gesture. An axis with no distance keeps its stored
// value without rounding.
bool EditorEngine::PreviewMove(std::uint64_t token, double dx, double dy)
{
    return PreviewElements(token, EditableSelected(), [&](Json& element) {
        if (dx != 0) {
            element["xMM"] = EditorRounding::Hundredths(ValueRules::N(element, "xMM") + dx);
        }
        if (dy != 0) {
            element["yMM"] = EditorRounding::Hundredths(ValueRules::N(element, "yMM") + dy);
        }
    });
}

bool EditorEngine::PreviewRotation(std::uint64_t token, double delta, bool snap)
{
    return PreviewElements(token, EditableSelected(), [&](Json& element) {
        const auto rotation = element.find("rotation");
        double angle = (rotation == element.end() || rotation->is_null() ? 0.0 : ValueRules::N(element, "rotation"))
            + delta;
        if (snap) {
            // A rotation of 10 turned by 12 gives 22, and 22 / 15 rounds to 1, so the element
            // snaps to 15.
            angle = RotationSnapDegrees * std::round(angle / RotationSnapDegrees);
        }
        element["rotation"] = angle;
    });
}

// The origin is the selection's rectangle at the start of the gesture, and the other values
// describe the rectangle it should fill now.
bool EditorEngine::PreviewGroupScale(
    std::uint64_t token, const Core::MmRect& origin, double x, double y, double width, double height)
{
    if ((width < SmallestScaledSideMM && origin.width > 0) || (height < SmallestScaledSideMM && origin.height > 0)) {
        // Reported as success, since the preview on screen is still good.
        return true;
    }
    // An origin without width, such as that of an upright line, cannot be divided by and keeps the
    // factor 1.
    const double sx = origin.width > 0 ? width / origin.width : 1.0;
    const double sy = origin.height > 0 ? height / origin.height : 1.0;
    return PreviewElements(
        token, EditableSelected(), [&](Json& element) { Scale(element, origin, sx, sy, x, y, false); });
}

// Commits the last preview, or nothing if none succeeded, and makes the token invalid.
void EditorEngine::EndGesture(std::uint64_t token)
{
    if (!GestureIsCurrent(token)) {
        return;
    }
    // The pointers are taken out before CancelGesture, which destroys the gesture that holds them.
    const DocumentPtr preview = gesture_->preview;
    std::shared_ptr<Json> reusable = std::move(gesture_->reusable);
    CancelGesture(false);
    if (preview) {
        // Only the elements come from the preview; label, variables and the rest stay current. A
        // preview that nobody else holds gives them up instead of a copy.
        const bool alone = reusable == preview && reusable.use_count() == 2;
        // Two owners are exactly the two locals here, so nobody else can notice the elements being
        // moved out.
        CommitElements(alone ? std::move(reusable->at("elements")) : Json(preview->at("elements")));
    }
    Changed.Raise();
}

// The token advances even when no gesture runs, so each token handed out before is stale from now
// on.
void EditorEngine::CancelGesture(bool notify)
{
    ++gestureToken_;
    gesture_.reset();
    previewIndex_.reset();
    if (notify) {
        Changed.Raise();
    }
}

void EditorEngine::BeginPaintPreview()
{
    EndPaintPreview(false);
    RequireCurrentDocument();
    // The paint preview has its own base and scene, apart from any drag gesture.
    paint_ = Paint{document_->CurrentShared(), document_, Contexts().PaintText, nullptr};
}

// The session is held weakly, so a preview does not keep a closed one alive, and it lapses when
// the session or the paint context changes.
bool EditorEngine::PaintIsCurrent() const
{
    return paint_ && paint_->session.lock() == document_ && paint_->context == Contexts().PaintText;
}

void EditorEngine::PreviewPaint(const Mutation& mutation)
{
    if (!PaintIsCurrent()) {
        return;
    }
    // Each call starts from the base again, so trying one colour after another leaves no trace of
    // the earlier ones.
    auto copy = std::make_shared<Json>(*paint_->base);
    mutation(*copy);
    const DocumentPtr painted = std::move(copy);
    paint_->scene = document_->BuildLabelScene(painted);
    Changed.Raise();
}

void EditorEngine::EndPaintPreview(bool notify)
{
    paint_.reset();
    if (notify) {
        Changed.Raise();
    }
}

}
