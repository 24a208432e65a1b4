// The shortcuts window browsing, searching, recording with a note and over a blocked profile, in
// the three themes, saved under ZQ_LOOK_FOLDER for looking at.
#include "ShortcutWindowFixture.h"

#include "../LookSupport.h"

namespace Tamsel {
namespace {

using namespace ShortcutWindowTesting;

// Walks the shortcuts window through its states in Light, Dark and Gray and hands each state to
// LookSupport::Look under a name such as "shortcuts-browsing-Light". The command service and the
// owner window are built once per test and shared by the three passes, so a change left in the
// profile by one theme would show up in the next.
class ShortcutWindowLook : public ShortcutWindowFixture {
protected:
    void Look(const std::string& name, const std::string& theme)
    {
        QTest::qWait(50);
        Settle();
        LookSupport::Look(shortcuts->Window(), QString::fromStdString("shortcuts-" + name + "-" + theme));
    }
};

TEST_F(ShortcutWindowLook, BrowsingSearchingAndRecordingInEveryTheme)
{
    Service();
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        // The theme is set before the window is created, so the window is built in it.
        owner->styles.SetTheme(theme);
        Open();
        Click(Button("shortcuts.remove.print"));
        Look("browsing", theme);

        Type(QStringLiteral("сохран"));
        EXPECT_EQ(Entries().front(), "heading:Файл");
        Look("searching", theme);

        shortcuts->SearchField().clear();
        Settle();
        Click(Button("shortcuts.edit.open"));
        Look("recording", theme);
        Press(CyrillicYeru, Qt::ControlModifier);
        EXPECT_EQ(Note("open"), "Занято командой «Сохранить». ✓ — заменить");
        Look("recording-note", theme);

        Press(EscapeKey);
        Type(QStringLiteral("нет такой команды"));
        Look("empty", theme);
        // Cancelling takes back the removal of the "print" chord made above, so the next theme
        // starts from the same profile.
        Click(Button("shortcuts.footer.cancel"));
        Closed();
    }
}

TEST_F(ShortcutWindowLook, ABlockedProfileInEveryTheme)
{
    // The text is valid JSON, but an array at the top level still leaves the profile blocked.
    Service(std::string("[]"));
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        owner->styles.SetTheme(theme);
        Open();
        EXPECT_NE(Banner(), nullptr);
        Look("blocked", theme);
        Click(Button("shortcuts.footer.done"));
        Closed();
    }
}

}
}
