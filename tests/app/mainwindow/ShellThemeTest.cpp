// The window's theme after the desktop when "System" is asked for, the cycle between light and
// dark, and the on-label hints with their file. The desktop is a portal stand-in on a session
// bus of the suite's own; real keys offscreen.
#include "ShellFixture.h"

#include "../host/DesktopPortalStandIn.h"
#include "core/json/Json.h"
#include "mainwindow/settings/WindowSettings.h"
#include "support/SuiteSessionBus.h"

#include <QDBusConnection>

namespace {

using Orvane::Core::Json;
using Tamsel::DesktopPortalStandIn;
namespace SuiteSessionBus = TestSupport::SuiteSessionBus;

class ShellThemeTest : public ShellFixture {
protected:
    // The window's session bus is the suite's own.
    static void SetUpTestSuite() { SuiteSessionBus::Start(); }
    static void TearDownTestSuite()
    {
        QDBusConnection::disconnectFromBus(PortalConnection);
        SuiteSessionBus::Stop();
    }

    void SetUp() override
    {
        if (!Bus()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        ShellFixture::SetUp();
    }

    static std::unique_ptr<TestSupport::PrivateSessionBus>& Bus() { return SuiteSessionBus::Bus(); }

    std::unique_ptr<DesktopPortalStandIn> Portal(std::uint32_t scheme)
    {
        return std::make_unique<DesktopPortalStandIn>(
            QDBusConnection::connectToBus(QString::fromStdString(Bus()->Address()), PortalConnection), scheme);
    }

    // The settings as the program writes them, with the theme asked for.
    void Store(const std::string& theme) const
    {
        Json settings = Json::parse(R"({"version":1,"theme":"Dark","language":"ru","units":"mm","qualityDPI":0,)"
                                    R"("outputWarnings":true,"rulers":true,"grid":false,"smart":true,"sharedSheets":true})");
        settings["theme"] = theme;
        profile.Write("settings.json", settings.dump());
    }
    std::string StoredTheme() const { return Json::parse(TempFolder::Read(profile.Path("settings.json"))).at("theme"); }

    static bool ShowsWithin(TamselShell& shell, const std::string& theme)
    {
        return QTest::qWaitFor([&] { return shell.Context().Styles().Theme() == theme; }, 5000);
    }

    static constexpr auto PortalConnection = "zq-portal-stand-in";
};

TEST_F(ShellThemeTest, SystemFollowsTheDesktopAtOnceAndAnAskedThemeDoesNot)
{
    const auto portal = Portal(1);
    Store("System");
    {
        // The host resolves "System" the same way before the window is built.
        const auto shell = Shell("Dark");
        ASSERT_EQ(shell->Settings().theme, "System") << shell->ErrorText().toStdString();
        portal->Announce(2);
        EXPECT_TRUE(ShowsWithin(*shell, "Light"));
        EXPECT_FALSE(shell->Canvas().DarkBadges);
        portal->Announce(1);
        EXPECT_TRUE(ShowsWithin(*shell, "Dark"));
        EXPECT_TRUE(shell->Canvas().DarkBadges);
    }
    Store("Dark");
    const auto shell = Shell("Dark");
    portal->Announce(2);
    QTest::qWait(200);
    Settle();
    EXPECT_EQ(shell->Context().Styles().Theme(), "Dark");
}

TEST_F(ShellThemeTest, CyclingTurnsAwayFromWhatShowsAndSavesIt)
{
    const auto portal = Portal(1);
    Store("System");
    const auto shell = Shell("Dark");
    QTest::keyClick(shell.get(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    Settle();
    EXPECT_EQ(shell->Context().Styles().Theme(), "Light");
    EXPECT_EQ(StoredTheme(), "Light");
    // Asked for now, the desktop no longer decides.
    portal->Announce(1);
    QTest::qWait(200);
    Settle();
    EXPECT_EQ(shell->Context().Styles().Theme(), "Light");
    RunCommand(*shell, "theme");
    EXPECT_EQ(shell->Context().Styles().Theme(), "Dark");
    EXPECT_EQ(StoredTheme(), "Dark");
}

TEST_F(ShellThemeTest, HintsSwitchAndTheirFileKeepsTheSwitch)
{
    {
        const auto shell = Shell();
        shell->Documents().OpenPath(LabelCopy());
        Settle();
        EXPECT_TRUE(shell->Canvas().ShowHints);
        RunCommand(*shell, "badges");
        EXPECT_FALSE(shell->Canvas().ShowHints);
        EXPECT_EQ(TempFolder::Read(shell->UserSettings().BadgesPath()), R"({"badges":false})");
    }
    {
        const auto shell = Shell();
        EXPECT_FALSE(shell->Canvas().ShowHints) << "read back at the next start";
        shell->Documents().OpenPath(LabelCopy());
        Settle();
        RunCommand(*shell, "badges");
        EXPECT_TRUE(shell->Canvas().ShowHints);
    }
    // A file of another shape leaves the hints as they are, without a word.
    profile.Write("view-badges.json", "[]");
    const auto shell = Shell();
    EXPECT_TRUE(shell->Canvas().ShowHints);
    EXPECT_TRUE(shell->ErrorText().isEmpty());
}

TEST_F(ShellThemeTest, AHintsSwitchThatCannotBeKeptIsSaid)
{
    const auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    std::filesystem::create_directories(profile.Path("view-badges.json/in-the-way"));
    RunCommand(*shell, "badges");
    EXPECT_FALSE(shell->Canvas().ShowHints) << "the switch holds for the run";
    EXPECT_TRUE(shell->ErrorText().startsWith(QStringLiteral("Не удалось запомнить показ подсказок на макете"))) << shell->ErrorText().toStdString();
}

}
