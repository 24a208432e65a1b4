// The desktop's light or dark preference as the XDG desktop portal gives it.
#include "host/theme/DesktopColorScheme.h"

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
std::optional<std::uint32_t> SchemeOf(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    bool number = false;
    const uint scheme = value.toUInt(&number);
    return number ? std::optional<std::uint32_t>(scheme) : std::nullopt;
}

std::optional<std::uint32_t> ReadScheme(const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage read = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
    read << AppearanceGroup << SchemeKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, ReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return SchemeOf(reply.arguments().constFirst());
}

}

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus)
    : bus_(std::move(bus))
    , scheme_(ReadScheme(bus_))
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

void DesktopColorScheme::SettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != AppearanceGroup || key != SchemeKey) {
        return;
    }
    scheme_ = SchemeOf(value.variant());
    if (changed_) {
        changed_();
    }
}

}
