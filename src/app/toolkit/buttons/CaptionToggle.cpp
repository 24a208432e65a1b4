/*
 * Makes a left release over a caption widget click a toggle, through an event filter on the
 * caption. The filter is the caption's child, so it is deleted with the caption, while it holds
 * the toggle only weakly.
 */
#include "toolkit/buttons/CaptionToggle.h"

#include "toolkit/buttons/UButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

namespace Tamsel {
namespace {

class CaptionToggleWatch final : public QObject {
public:
    CaptionToggleWatch(QWidget& caption, UButton& toggle) : QObject(&caption), toggle_(&toggle)
    {
        caption.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !toggle_ || !toggle_->isEnabled()) {
            return false;
        }
        const auto* release = static_cast<QMouseEvent*>(event);
        const auto* caption = static_cast<QWidget*>(watched);
        // A drag that ends outside the caption can still deliver its release here, so the position
        // decides.
        if (release->button() != Qt::LeftButton || !caption->rect().contains(release->position().toPoint())) {
            return false;
        }
        toggle_->click();
        return true;
    }

private:
    QPointer<UButton> toggle_;
};

}

void CaptionToggle::Attach(QWidget& caption, UButton& toggle)
{
    new CaptionToggleWatch(caption, toggle);
}

}
