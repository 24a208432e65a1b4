// A styled control's binding: registration, its place in the widget tree, and re-application.
#include "appearance/elements/UiBinding.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/services/TamselError.h"

#include <QEvent>

#include <utility>

namespace Tamsel {

UiBinding::UiBinding(InterfaceStyles& styles, QWidget* control, UiDescriptor descriptor, ApplyCallback apply)
    : styles_(styles)
    , descriptor_(std::move(descriptor))
    , control_(control)
    , apply_(std::move(apply))
{
    // Registration comes first, so a failure leaves before the event filter is installed.
    styles_.Register(*this);
    if (control) {
        control->installEventFilter(this);
        // A control that is already visible has had its show event, so it is attached at once; a
        // hidden one waits for eventFilter.
        if (control->isVisible()) {
            AttachToTree();
        }
    }
}

// The wrapper drops the metrics flag. It is itself never empty, so Apply's test for a callback
// always passes and the check for an empty function has to be made inside.
UiBinding::UiBinding(InterfaceStyles& styles, QWidget* control, UiDescriptor descriptor, std::function<void()> apply)
    : UiBinding(styles, control, std::move(descriptor), ApplyCallback([apply = std::move(apply)](bool) {
        if (apply) {
            apply();
        }
    }))
{
}

// Both tests are needed: the weak pointer becomes null when the control is destroyed, while the
// flag stays set.
bool UiBinding::Attached() const { return control_ && attached_; }

bool UiBinding::Live() const { return Attached() && control_->isVisible(); }

void UiBinding::ContentField(InterfaceStyles& styles)
{
    UiDescriptor changed = descriptor_;
    std::erase_if(changed.Parts, [](const PartContract& part) { return part.Id == "text" || part.Id == "font"; });
    descriptor_ = std::move(changed);
    // Registers again under the unchanged id, now with the reduced parts.
    styles.Register(*this);
}

void UiBinding::SetStyleOwner(InterfaceStyles& styles, const std::string& ownerId)
{
    const UiDescriptor* owner = styles.CatalogueEntry(ownerId);
    // Refusing an owner that has its own owner keeps sharing one step deep when it is set. The
    // null test must precede the dereference, and all tests come before the descriptor is touched,
    // so a refusal changes nothing.
    if (ownerId == descriptor_.Id || !owner || owner->StyleOwner) {
        throw InvalidDataError("Некорректный общий владелец оформления.");
    }
    UiDescriptor changed = descriptor_;
    changed.StyleOwner = ownerId;
    descriptor_ = std::move(changed);
    styles.Register(*this);
}

void UiBinding::SetRole(InterfaceStyles& styles, const std::string& role)
{
    // An unchanged role costs no new registration.
    if (descriptor_.Role == role) {
        return;
    }
    UiDescriptor changed = descriptor_;
    changed.Role = role;
    descriptor_ = std::move(changed);
    styles.Register(*this);
}

void UiBinding::Rename(const UiDescriptor& named)
{
    if (descriptor_.Id == named.Id && descriptor_.Name == named.Name) {
        return;
    }
    UiDescriptor changed = descriptor_;
    changed.Id = named.Id;
    changed.Window = named.Window;
    changed.Name = named.Name;
    // The old descriptor is kept both for restoring it on failure and for the id to release
    // afterwards.
    UiDescriptor old = std::exchange(descriptor_, std::move(changed));
    try {
        styles_.Register(*this);
    } catch (...) {
        // Restored before rethrowing, so the binding again carries the id it had before the call.
        descriptor_ = std::move(old);
        throw;
    }
    // Released only after the new registration has succeeded. When just the name changed, the id
    // is still in use and must not be released.
    if (old.Id != descriptor_.Id) {
        styles_.Release(old.Id, *this);
    }
    // A control not yet shown is left out here; its first show learns the place.
    if (attached_ && control_) {
        AttachToTree();
    }
}

void UiBinding::Apply(bool metrics)
{
    // Also guards the dereference below against a control that is gone.
    if (!Attached()) {
        return;
    }
    if (metrics) {
        control_->updateGeometry();
    }
    if (apply_) {
        apply_(metrics);
    }
}

bool UiBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_) {
        // Every show may be in a new place: the control, or an ancestor, may have moved meanwhile.
        if (event->type() == QEvent::Show || (event->type() == QEvent::ParentChange && control_->isVisible())) {
            AttachToTree();
        }
    }
    // False lets the event go on to the control; the filter only watches.
    return false;
}

// Walks up from the control's parent, passing over widgets without a binding. The nearest bound
// ancestor becomes the parent, and the nearest with a "backing" part the background owner; one
// ancestor may be both. For a button in a card without backing inside a window with one, the
// parent is the card and the background owner the window.
void UiBinding::AttachToTree()
{
    // Set before the engine is called, so that an Apply made during Attach or ElementAttached is
    // not turned away.
    attached_ = true;
    std::optional<std::string> parent;
    std::optional<std::string> backgroundOwner;
    for (QWidget* ancestor = control_->parentWidget(); ancestor && !backgroundOwner; ancestor = ancestor->parentWidget()) {
        auto* bound = dynamic_cast<IUiBound*>(ancestor);
        if (!bound) {
            continue;
        }
        const UiDescriptor& enclosing = bound->Binding().Descriptor();
        if (!parent) {
            parent = enclosing.Id;
        }
        if (enclosing.Part("backing")) {
            backgroundOwner = enclosing.Id;
        }
    }
    UiDescriptor changed = descriptor_;
    // Both are written even when nothing was found, which clears a place learned earlier.
    changed.Parent = parent;
    changed.BackgroundOwner = backgroundOwner;
    descriptor_ = std::move(changed);
    // The descriptor is complete by now, so the engine and the optional callback after it see the
    // new place.
    styles_.Attach(*this);
    if (styles_.ElementAttached) {
        styles_.ElementAttached(*control_);
    }
}

}
