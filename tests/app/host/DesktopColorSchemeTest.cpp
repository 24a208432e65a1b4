// The desktop's colour scheme over a bus of the test's own: read at once, followed as the portal
// announces it, and none whenever nothing answers.
#include "DesktopPortalStandIn.h"

#include "host/theme/DesktopColorScheme.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Tamsel {
namespace {

// Starts a private session bus for each test and puts a DesktopPortalStandIn and a
// DesktopColorScheme on it as separate peers. Connect opens a connection under a new name and
// records that name in names_, so TearDown can drop the connections while bus_ is still running. A
// machine without dbus-daemon skips the tests, which leaves bus_ null and names_ empty.
class DesktopColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestSupport::PrivateSessionBus::Available()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        bus_ = std::make_unique<TestSupport::PrivateSessionBus>();
    }
    void TearDown() override
    {
        for (const QString& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
    }

    // A connection of its own: the portal and the reader are two peers, as on a desktop.
    QDBusConnection Connect()
    {
        // Qt hands back the existing connection when a name is already in use, so a repeated name
        // would make the portal and the reader one peer. Within a test both terms grow by one, so
        // its numbers step by two: 0, 2, 4.
        names_.push_back(QStringLiteral("zq-test-%1").arg(names_.size() + Counter()++));
        return QDBusConnection::connectToBus(QString::fromStdString(bus_->Address()), names_.back());
    }

    static int& Counter()
    {
        static int made = 0;
        return made;
    }

    std::unique_ptr<TestSupport::PrivateSessionBus> bus_;
    std::vector<QString> names_;
};

TEST_F(DesktopColorSchemeTest, ReadsTheSchemeTheDesktopPrefers)
{
    // Zero must come back as a value, not as nullopt: a portal without a preference has still
    // answered. Each round's portal gives up its name on destruction, which lets the next round
    // register it.
    for (const std::uint32_t scheme : {0U, 1U, 2U}) {
        SCOPED_TRACE(scheme);
        const DesktopPortalStandIn portal(Connect(), scheme);
        EXPECT_EQ(DesktopColorScheme(Connect()).ColorScheme(), scheme);
    }
}

TEST_F(DesktopColorSchemeTest, WithoutAPortalOrABusThereIsNoScheme)
{
    EXPECT_EQ(DesktopColorScheme(Connect()).ColorScheme(), std::nullopt);
    EXPECT_EQ(DesktopColorScheme(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                     QStringLiteral("zq-test-nobus")))
                  .ColorScheme(),
        std::nullopt);
    // This connection was not made through Connect, so TearDown does not know its name.
    QDBusConnection::disconnectFromBus(QStringLiteral("zq-test-nobus"));
}

TEST_F(DesktopColorSchemeTest, FollowsTheAnnouncedSchemeAndNoOtherSetting)
{
    DesktopPortalStandIn portal(Connect(), 1);
    DesktopColorScheme scheme(Connect());
    EXPECT_EQ(scheme.ColorScheme(), DesktopScheme::PrefersDark);
    int changes = 0;
    scheme.OnChanged([&changes] { ++changes; });

    // The other setting goes first and carries the number 1, so a reader that ignored the key
    // would take it for a scheme. D-Bus keeps the order of one sender's messages, so it arrives
    // before the 2.
    portal.AnnounceOther();
    portal.Announce(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
    EXPECT_EQ(changes, 1) << "only the colour scheme is heard";
    EXPECT_EQ(scheme.ColorScheme(), DesktopScheme::PrefersLight);

    portal.Announce(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 2; }, 5000));
    EXPECT_EQ(scheme.ColorScheme(), DesktopScheme::PrefersDark);
}

}
}
