// The desktop's colour scheme over a bus of the test's own: read at once, followed as the portal
// announces it, and light whenever nothing answers.
#include "DesktopPortalStandIn.h"

#include "host/DesktopColorScheme.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Tamsel {
namespace {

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
    const struct {
        std::uint32_t Scheme;
        bool Dark;
    } rows[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Scheme);
        const DesktopPortalStandIn portal(Connect(), row.Scheme);
        EXPECT_EQ(DesktopColorScheme::ReadPrefersDark(Connect()), row.Dark);
    }
}

TEST_F(DesktopColorSchemeTest, WithoutAPortalOrABusTheDesktopIsLight)
{
    EXPECT_FALSE(DesktopColorScheme::ReadPrefersDark(Connect()));
    EXPECT_FALSE(DesktopColorScheme::ReadPrefersDark(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                                                   QStringLiteral("zq-test-nobus"))));
    QDBusConnection::disconnectFromBus(QStringLiteral("zq-test-nobus"));
}

TEST_F(DesktopColorSchemeTest, FollowsTheAnnouncedSchemeAndNoOtherSetting)
{
    DesktopPortalStandIn portal(Connect(), 1);
    DesktopColorScheme scheme(Connect());
    EXPECT_TRUE(scheme.PrefersDark());
    int changes = 0;
    scheme.OnChanged([&changes] { ++changes; });

    portal.AnnounceOther();
    portal.Announce(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
    EXPECT_EQ(changes, 1) << "only the colour scheme is heard";
    EXPECT_FALSE(scheme.PrefersDark());

    portal.Announce(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 2; }, 5000));
    EXPECT_TRUE(scheme.PrefersDark());
}

}
}
