// The drop target of a window: an event filter on the control, so that any widget can take drops
// without a subclass of its own.
#include "host/FileDropTarget.h"

#include "core/TamselError.h"
#include "localization/R.h"
#include "platform/IoError.h"
#include "toolkit/Dialogs.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <exception>
#include <filesystem>

namespace Tamsel::FileDrops {

namespace {

// The failures a drop shows to the user; anything else is a fault of the program.
bool ShownToUser(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TamselError&) {
        return true;
    } catch (const InvalidDataError&) {
        return true;
    } catch (const Orvane::Platform::IoError&) {
        return true;
    } catch (const std::filesystem::filesystem_error&) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<> RunDrop(
    QPointer<QWidget> control, UiContext& context, DropHandler handler, std::string path, const QDropEvent& event)
{
    std::exception_ptr failure;
    try {
        co_await handler(std::move(path), event);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    if (!ShownToUser(failure)) {
        // Until the program's fault capture takes such failures, they are at least told.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& fault) {
            qCritical("A file drop failed: %s", fault.what());
        } catch (...) {
            qCritical("A file drop failed with an unknown failure");
        }
        co_return;
    }
    try {
        co_await Dialogs::Failure(
            context, control ? control->window() : nullptr, R::Error(failure), Dialogs::ErrorDetails(failure));
    } catch (const std::exception& error) {
        qWarning("The error box of a file drop failed: %s", error.what());
    }
}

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
            auto& drag = static_cast<QDropEvent&>(*event);
            const bool offered = Usable(drag).has_value();
            drag.setDropAction(offered ? Qt::CopyAction : Qt::IgnoreAction);
            drag.setAccepted(offered);
            return true;
        }
        case QEvent::Drop: {
            auto& drop = static_cast<QDropEvent&>(*event);
            const std::optional<std::string> path = Usable(drop);
            if (!path) {
                drop.ignore();
                return true;
            }
            drop.setDropAction(Qt::CopyAction);
            drop.accept();
            // Runs on after the event has been delivered; the task ends by itself.
            RunDrop(control_, context_, handler_, *path, drop);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::optional<std::string> Usable(const QDropEvent& event) const
    {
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
    control.setAcceptDrops(true);
    control.installEventFilter(
        new DropFilter(control, context, std::move(inputBlocked), std::move(usable), std::move(handler)));
}

}
