// The desktop portal's file chooser on a test's own bus: it tells its version, takes SaveFile and
// OpenFile, keeps what each asked, and answers on the request's "Response" signal with the files
// set for it, a cancel, or a refusal of the call. It answers on a thread of its own.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Tamsel {

class FileChooserPortalStandIn final {
public:
    // What one call asked.
    struct Asked {
        QString Method;
        QString Title;
        QString CurrentName;
        QByteArray CurrentFolder;
        bool Multiple = false;
        bool Modal = false;
        QString FilterName;
        QStringList Patterns;
    };
    // How it answers: the portal's code (0 chosen, 1 cancelled) with the files, or a refused call.
    struct Answer {
        std::uint32_t Code = 0;
        QStringList Uris;
        bool Refuse = false;
    };

    // Takes the portal's name on the bus.
    FileChooserPortalStandIn(QDBusConnection bus, Answer answer);
    ~FileChooserPortalStandIn();

    FileChooserPortalStandIn(const FileChooserPortalStandIn&) = delete;
    FileChooserPortalStandIn& operator=(const FileChooserPortalStandIn&) = delete;

    std::vector<Asked> Calls() const;

private:
    class Object;

    QDBusConnection bus_;
    QThread thread_;
    std::unique_ptr<Object> object_;
};

}
