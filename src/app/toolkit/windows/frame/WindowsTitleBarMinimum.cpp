// The minimum height of a window that must keep a client height, from the frame the platform reports.
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Tamsel {
namespace {

// Owned by the window; a later call for the same window replaces the client height.
class ClientHeightWatch final : public QObject {
    Q_OBJECT

public:
    ClientHeightWatch(QWidget& window, int clientHeight)
        : QObject(&window)
        , window_(window)
        , clientHeight_(clientHeight)
    {
        setObjectName(QStringLiteral("tamselClientHeightWatch"));
        window.installEventFilter(this);
        Follow();
    }

    void SetClientHeight(int clientHeight) { clientHeight_ = clientHeight; }

    // The minimum outer height less the frame a framed window of its kind has, as Qt reports it
    // for the window (none for a frameless one).
    void Recompute()
    {
        QWindow* handle = window_.windowHandle();
        if (!handle || !window_.isVisible()) {
            return;
        }
        const int outer = window_.frameGeometry().height();
        if (outer <= 0) {
            return;
        }
        const int client = window_.height();
        const QMargins frame = handle->frameMargins();
        window_.setMinimumHeight(
            std::max(0, std::min(clientHeight_, client) + (outer - client) - (frame.top() + frame.bottom())));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show) {
            Follow();
            Recompute();
        }
        return false;
    }

private:
    // The screen, and with it the scaling, changes inside the platform's notice: the work is posted.
    void Follow()
    {
        QWindow* handle = window_.windowHandle();
        if (!handle || handle == followed_) {
            return;
        }
        followed_ = handle;
        connect(handle, &QWindow::screenChanged, this, [alive = QPointer<ClientHeightWatch>(this)] {
            UiDispatcher::Application().Post(UiPriority::Normal, [alive] {
                if (alive) {
                    alive->Recompute();
                }
            });
        });
    }

    QWidget& window_;
    int clientHeight_;
    QPointer<QWindow> followed_;
};

}

void WindowsTitleBar::SetMinimumClientHeight(QWidget& window, int clientHeight)
{
    window.setMinimumHeight(std::max(0, clientHeight - Extra));
    if (auto* watch = window.findChild<ClientHeightWatch*>(QStringLiteral("tamselClientHeightWatch"), Qt::FindDirectChildrenOnly)) {
        watch->SetClientHeight(clientHeight);
        return;
    }
    new ClientHeightWatch(window, clientHeight);
}

}

#include "WindowsTitleBarMinimum.moc"
