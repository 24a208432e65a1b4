// The desktop's light or dark preference as the XDG desktop portal gives it ("color-scheme" of
// "org.freedesktop.appearance"), read once and followed as it changes. This Qt reports no colour
// scheme of its own.
#pragma once

#include "host/theme/DesktopScheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <functional>

namespace Tamsel {

class DesktopColorScheme final : public QObject, public DesktopScheme {
    Q_OBJECT

public:
    // Reads the preference now. Without a bus or a portal, or with an answer that is no number,
    // there is none; nothing here fails.
    explicit DesktopColorScheme(QDBusConnection bus = QDBusConnection::sessionBus());
    ~DesktopColorScheme() override;

    DesktopColorScheme(const DesktopColorScheme&) = delete;
    DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;

    std::optional<std::uint32_t> ColorScheme() const override { return scheme_; }
    // Called on this object's thread after an announced change of the preference; the call may
    // come while another event is handled, so the handler posts its work.
    void OnChanged(std::function<void()> handler) { changed_ = std::move(handler); }

private slots:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection bus_;
    std::optional<std::uint32_t> scheme_;
    std::function<void()> changed_;
};

}
