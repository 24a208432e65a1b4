// The desktop's own file chooser over D-Bus: org.freedesktop.portal.FileChooser of the XDG desktop
// portal, asked whether it runs, then to open or to save, its answer awaited without a nested loop.
#pragma once

#include <QDBusConnection>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QWidget;

namespace Tamsel {

struct FileQuestion;

class PortalFileChooser {
public:
    explicit PortalFileChooser(QDBusConnection bus = QDBusConnection::sessionBus());

    // Whether a portal on the bus tells the version of its chooser within 3 s; without a bus, no.
    QCoro::Task<bool> Available();
    // The portal's chooser, modal over the owner's window: the chosen files, empty when cancelled;
    // none when the portal refused the question or ended without an answer.
    QCoro::Task<std::optional<std::vector<QUrl>>> Ask(QWidget* owner, FileQuestion question, bool save, bool several);

private:
    QDBusConnection bus_;
};

}
