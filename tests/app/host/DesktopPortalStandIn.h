// The desktop portal's settings on a test's own bus, as much of it as the colour scheme needs: it
// answers "Read" of "org.freedesktop.appearance" "color-scheme" and announces changes. It answers
// on a thread of its own, so that a caller waiting for the answer on the test's thread gets it.
#pragma once

#include <QDBusConnection>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

namespace Tamsel {

class DesktopPortalStandIn final {
public:
    // Takes the portal's name on the bus and answers with the scheme (0 no preference, 1 dark,
    // 2 light).
    DesktopPortalStandIn(QDBusConnection bus, std::uint32_t scheme);
    ~DesktopPortalStandIn();

    DesktopPortalStandIn(const DesktopPortalStandIn&) = delete;
    DesktopPortalStandIn& operator=(const DesktopPortalStandIn&) = delete;

    // Changes the scheme and says so, as the portal does when the desktop switches.
    void Announce(std::uint32_t scheme);
    // Announces a change of another setting.
    void AnnounceOther();

private:
    class Object;

    QDBusConnection bus_;
    std::atomic<std::uint32_t> scheme_;
    QThread thread_;
    std::unique_ptr<Object> object_;
};

}
