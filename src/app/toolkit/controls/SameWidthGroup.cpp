// One width for a set of controls: the passes and what starts them.
#include "toolkit/controls/SameWidthGroup.h"

#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"

#include <QEvent>
#include <QLayout>

#include <algorithm>

namespace Tamsel {
namespace {

bool Attached(const QWidget& control) { return control.window()->isVisible(); }

}

// The list must not be empty: its first control becomes the parent, so the group dies with that
// one while the others may live on.
SameWidthGroup::SameWidthGroup(const std::vector<QWidget*>& controls)
    : QObject(controls.front())
{
    for (QWidget* control : controls) {
        controls_.emplace_back(control);
        control->installEventFilter(this);
    }
    if (std::all_of(controls.begin(), controls.end(), [](const QWidget* c) { return Attached(*c); })) {
        Apply();
    } else {
        waiting_ = true;
    }
}

bool SameWidthGroup::eventFilter(QObject* /*watched*/, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        Schedule();
        break;
    case QEvent::Show:
        // A hidden control is never shown, so the first of the set to come into a window ends the wait.
        if (waiting_) {
            waiting_ = false;
            Schedule();
        }
        break;
    default:
        break;
    }
    return false;
}

void SameWidthGroup::Schedule()
{
    // Several shows and hides before the posted pass runs share that one pass.
    if (pending_) {
        return;
    }
    pending_ = true;
    // The guarded pointer turns the posted call into nothing when the group is deleted before it
    // runs.
    UiDispatcher::Application().Post(UiPriority::Loaded, [self = QPointer<SameWidthGroup>(this)] {
        if (self) {
            self->Apply();
        }
    });
}

void SameWidthGroup::Apply()
{
    pending_ = false;
    // Deleted controls go first, because the loops below use each entry unchecked.
    std::erase_if(controls_, [](const QPointer<QWidget>& control) { return control.isNull(); });
    if (std::none_of(controls_.begin(), controls_.end(), [](const QPointer<QWidget>& c) { return Attached(*c); })) {
        return;
    }
    int widest = 0;
    for (QWidget* control : controls_) {
        // The width fixed by an earlier pass is lifted from hidden controls too; they stay free
        // until a pass finds them visible.
        control->setMinimumWidth(0);
        control->setMaximumWidth(QWIDGETSIZE_MAX);
        if (!control->isHidden()) {
            widest = std::max({widest, control->sizeHint().width(), control->minimumSizeHint().width()});
        }
    }
    // Hints of 80 and 120 beside a hidden control's 200 give 120.
    width_ = widest;
    for (QWidget* control : controls_) {
        if (control->isHidden()) {
            continue;
        }
        control->setFixedWidth(widest);
        if (auto* button = dynamic_cast<UButton*>(control)) {
            button->CenterCaption = true;
            button->CenterContent = true;
        } else if (QLayout* layout = control->layout()) {
            layout->setAlignment(Qt::AlignHCenter);
        }
        control->update();
    }
}

}
