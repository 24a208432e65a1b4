// The drop target of a window: an event filter on the control, so that any widget can take drops
// without a subclass of its own.
#include "host/FileDropTarget.h"

#include "toolkit/context/ExceptionFence.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>


namespace Tamsel::FileDrops {

namespace {

// Accept hangs this filter on a widget, where it answers drag and drop events in the widget's
// place. Each event goes through Usable, which checks the input block, then the payload by way of
// Single, then the caller's test. A drag only shows whether a copy is offered, while a drop starts
// the handler's task under the exception fence.
class DropFilter : public QObject {
public:
    DropFilter(QWidget& control, UiContext& context, InputBlocked inputBlocked, DropTest usable, DropHandler handler)
        : QObject(&control), control_(&control), context_(context), inputBlocked_(std::move(inputBlocked)),
          usable_(std::move(usable)), handler_(std::move(handler))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != control_) {
            return false;
        }
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt's drag-enter and drag-move events derive from QDropEvent, so one cast serves
            // both.
            auto& drag = static_cast<QDropEvent&>(*event);
            const bool offered = Usable(drag).has_value();
            drag.setDropAction(offered ? Qt::CopyAction : Qt::IgnoreAction);
            drag.setAccepted(offered);
            // True after a refusal too, so the control's own drag handlers do not see the event.
            return true;
        }
        case QEvent::Drop: {
            auto& drop = static_cast<QDropEvent&>(*event);
            // Tested again at the drop, since the input may have been blocked after the last move.
            const std::optional<std::string> path = Usable(drop);
            if (!path) {
                drop.ignore();
                return true;
            }
            drop.setDropAction(Qt::CopyAction);
            drop.accept();
            // Runs on after the event has been delivered; the task ends by itself.
            ExceptionFence::Guard(context_, control_, handler_(*path, drop));
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::optional<std::string> Usable(const QDropEvent& event) const
    {
        // inputBlocked_ may be empty and then blocks nothing; usable_ is called without such a
        // check, so it must be set.
        if (event.mimeData() == nullptr || (inputBlocked_ && inputBlocked_())) {
            return std::nullopt;
        }
        std::optional<std::string> path = Single(*event.mimeData());
        if (!path || !usable_(*path, event)) {
            return std::nullopt;
        }
        return path;
    }

    QWidget* control_;
    UiContext& context_;
    InputBlocked inputBlocked_;
    DropTest usable_;
    DropHandler handler_;
};

}

std::optional<std::string> Single(const QMimeData& payload)
{
    const QList<QUrl> urls = payload.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

void Accept(QWidget& control, UiContext& context, InputBlocked inputBlocked, DropTest usable, DropHandler handler)
{
    // Without this Qt sends the widget no drag events for the filter to see.
    control.setAcceptDrops(true);
    // The control is the filter's parent and deletes it; the context is kept by reference and must
    // outlive the control.
    control.installEventFilter(
        new DropFilter(control, context, std::move(inputBlocked), std::move(usable), std::move(handler)));
}

}
