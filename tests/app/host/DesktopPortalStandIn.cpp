// The desktop portal's settings on a test's own bus.
#include "DesktopPortalStandIn.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <stdexcept>

namespace Tamsel {
namespace {

// Takes the portal's bus name and registers a virtual object whose handleMessage answers Read with
// the current scheme on thread_. Announce and AnnounceOther send SettingChanged signals, built by
// Change, from the caller's thread. Both sides share scheme_, which is atomic for that reason;
// Object holds only a reference to it, so scheme_ has to outlive object_.
const QString PortalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString Appearance = QStringLiteral("org.freedesktop.appearance");

// The value is wrapped in a QDBusVariant so that it travels as the D-Bus type v, matching the
// signal's signature of two strings and a variant.
QDBusMessage Change(const QString& key, const QVariant& value)
{
    QDBusMessage signal = QDBusMessage::createSignal(PortalObject, PortalSettings, QStringLiteral("SettingChanged"));
    signal << Appearance << key << QVariant::fromValue(QDBusVariant(value));
    return signal;
}

}

class DesktopPortalStandIn::Object final : public QDBusVirtualObject {
public:
    explicit Object(const std::atomic<std::uint32_t>& scheme)
        : scheme_(scheme)
    {
    }

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.portal.Settings\"><method name=\"Read\">"
                              "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"v\" direction=\"out\"/></method><signal name=\"SettingChanged\">"
                              "<arg type=\"s\"/><arg type=\"s\"/><arg type=\"v\"/></signal></interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false tells Qt DBus that the call was not handled here; returning true means a
        // reply has already been sent, be it a value or an error.
        if (message.interface() != PortalSettings || message.member() != QStringLiteral("Read")) {
            return false;
        }
        const QList<QVariant> arguments = message.arguments();
        // The size is tested first, so the two indexed reads never run on a shorter list.
        if (arguments.size() != 2 || arguments[0].toString() != Appearance
            || arguments[1].toString() != QStringLiteral("color-scheme")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("Requested setting not found")));
            return true;
        }
        // The portal's Read wraps the value in a second variant.
        const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme_.load())));
        // A scheme of 2 leaves as a variant holding a variant holding the unsigned 2, whereas
        // Change wraps its value only once.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }

private:
    const std::atomic<std::uint32_t>& scheme_;
};

DesktopPortalStandIn::DesktopPortalStandIn(QDBusConnection bus, std::uint32_t scheme)
    : bus_(std::move(bus))
    , scheme_(scheme)
    , object_(std::make_unique<Object>(scheme_))
{
    thread_.start();
    // The object moves before it is registered, so even the first call is handled on thread_. It
    // has no parent, which moveToThread requires.
    object_->moveToThread(&thread_);
    if (!bus_.registerService(PortalName) || !bus_.registerVirtualObject(PortalObject, object_.get())) {
        // The destructor does not run when a constructor throws, and destroying a QThread that is
        // still running ends the process, so the thread is stopped here first.
        thread_.quit();
        thread_.wait();
        throw std::runtime_error("the portal stand-in could not take its name");
    }
}

DesktopPortalStandIn::~DesktopPortalStandIn()
{
    // Unregistering comes first so that no new call is routed to the object; after wait the thread
    // has finished, and the members can be destroyed from this one.
    bus_.unregisterObject(PortalObject);
    bus_.unregisterService(PortalName);
    thread_.quit();
    thread_.wait();
}

void DesktopPortalStandIn::Announce(std::uint32_t scheme)
{
    // Stored before the signal goes out, so a peer that reacts to it with a Read already gets the
    // new scheme.
    scheme_ = scheme;
    bus_.send(Change(QStringLiteral("color-scheme"), scheme));
}

void DesktopPortalStandIn::AnnounceOther()
{
    // The namespace and the value's type are those of a scheme change, so only the key tells the
    // two apart; scheme_ stays as it was.
    bus_.send(Change(QStringLiteral("accent-color"), 1U));
}

}
