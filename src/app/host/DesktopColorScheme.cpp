// The desktop's light or dark preference as the XDG desktop portal gives it.
#include "host/DesktopColorScheme.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace Tamsel {
namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString SchemeKey = QStringLiteral("color-scheme");
// A portal answers at once; a bus that would start one first is not waited for long.
constexpr int ReadTimeoutMs = 500;

// "Read" wraps the value in one variant more than the signal does; either is unwrapped here.
bool MeansDark(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    bool number = false;
    const uint scheme = value.toUInt(&number);
    return number && scheme == 1;
}

}

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus)
    : bus_(std::move(bus))
    , prefersDark_(ReadPrefersDark(bus_))
{
    if (bus_.isConnected()) {
        bus_.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(SettingChanged(QString, QString, QDBusVariant)));
    }
}

DesktopColorScheme::~DesktopColorScheme()
{
    if (bus_.isConnected()) {
        bus_.disconnect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                        SLOT(SettingChanged(QString, QString, QDBusVariant)));
    }
}

bool DesktopColorScheme::ReadPrefersDark(const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage read = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
    read << AppearanceGroup << SchemeKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, ReadTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && MeansDark(reply.arguments().constFirst());
}

void DesktopColorScheme::SettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != AppearanceGroup || key != SchemeKey) {
        return;
    }
    prefersDark_ = MeansDark(value.variant());
    if (changed_) {
        changed_();
    }
}

}
