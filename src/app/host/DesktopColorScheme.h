// The desktop's light or dark preference as the XDG desktop portal gives it ("color-scheme" of
// "org.freedesktop.appearance": 1 prefers dark), read once and followed as it changes. This Qt
// reports no colour scheme of its own.
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <functional>

namespace Tamsel {

class DesktopColorScheme final : public QObject {
    Q_OBJECT

public:
    // Reads the preference now. Without a bus or a portal, or with an answer that is no number,
    // the desktop counts as light; nothing here fails.
    explicit DesktopColorScheme(QDBusConnection bus = QDBusConnection::sessionBus());
    ~DesktopColorScheme() override;

    DesktopColorScheme(const DesktopColorScheme&) = delete;
    DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;

    // The last preference read or announced.
    bool PrefersDark() const noexcept { return prefersDark_; }
    // Called on this object's thread after an announced change of the preference; the call may
    // come while another event is handled, so the handler posts its work.
    void OnChanged(std::function<void()> handler) { changed_ = std::move(handler); }

    // The preference read once, for a run's first window.
    static bool ReadPrefersDark(const QDBusConnection& bus = QDBusConnection::sessionBus());

private slots:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection bus_;
    bool prefersDark_ = false;
    std::function<void()> changed_;
};

}
