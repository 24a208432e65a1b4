// The shortcuts window over a real command service with a recording owner: a fresh profile file of
// its own, the owner window it opens over, and the real clicks and key presses the tests share.
#pragma once

#include "../commands/CommandTestSupport.h"

#include "commands/AppCommands.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "shortcuts/ShortcutWindow.h"
#include "support/TempFolder.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace ShortcutWindowTesting {

using CommandTestSupport::TypedKey;

// Keys with the XKB keycodes of their places on a US keyboard.
inline const TypedKey ShiftKey {Qt::Key_Shift, QString(), 50};
inline const TypedKey KeyK {Qt::Key_K, QStringLiteral("K"), 45};
inline const TypedKey KeyZ {Qt::Key_Z, QStringLiteral("z"), 52};
inline const TypedKey KeyF4 {Qt::Key_F4, QString(), 70};
inline const TypedKey EscapeKey {Qt::Key_Escape, QString(), 9};
inline const TypedKey ReturnKey {Qt::Key_Return, QStringLiteral("\r"), 36};
inline const TypedKey DownKey {Qt::Key_Down, QString(), 116};
inline const TypedKey UpKey {Qt::Key_Up, QString(), 111};
inline const TypedKey HomeKey {Qt::Key_Home, QString(), 110};
inline const TypedKey EndKey {Qt::Key_End, QString(), 115};
inline const TypedKey LeftKey {Qt::Key_Left, QString(), 113};
// The key at the place of S on a Russian layout.
inline const TypedKey CyrillicYeru {0x42B, QStringLiteral("ы"), 39};

class ShortcutWindowFixture : public ::testing::Test {
protected:
    ~ShortcutWindowFixture() override
    {
        if (shortcuts) {
            shortcuts->Window().close();
            Settle();
        }
    }

    // The command service over the profile file, as the main window makes it; a text is written
    // into the file first.
    void Service(const std::optional<std::string>& profileText = std::nullopt)
    {
        if (profileText) {
            folder.Write("shortcuts.json", *profileText);
        }
        owner = std::make_unique<CommandTestSupport::CommandWindow>(ProfilePath());
        ASSERT_TRUE(owner->active);
        // The window's keys run no command here; the tests look at what the keys record.
        for (const Tamsel::AppCommand& command : owner->commands.Commands()) {
            owner->owner.Unavailable.insert(command.Id);
        }
        owner->commands.ShortcutsChanged.push_back([this] { ++announced; });
    }

    // A shortcuts window shown over the owner window and active.
    void Open(const std::optional<Tamsel::ShortcutSessionState>& session = std::nullopt)
    {
        if (!owner) {
            Service();
        }
        shortcuts = new Tamsel::ShortcutWindow(owner->commands, owner->context, session);
        opened.emplace(Tamsel::ShortcutWindow::Open(shortcuts, &owner->window));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shortcuts->Window()));
        Settle();
    }

    // The session the window handed back once it closed.
    Tamsel::ShortcutSessionState Closed()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return opened->isReady(); }, 3000));
        shortcuts = nullptr;
        Settle();
        return QCoro::waitFor(*std::exchange(opened, std::nullopt));
    }

    bool WindowOpen() const { return shortcuts && shortcuts->Window().isVisible(); }

    std::string ProfilePath() const { return folder.Path("shortcuts.json"); }

    // Runs the posted update passes of the list, the focus steps and the deletions of old rows.
    static void Settle()
    {
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The widgets' own classes carry no meta-object: found by name, then cast.
    QWidget* Find(const std::string& name) const
    {
        return shortcuts->Window().findChild<QWidget*>(QString::fromStdString(name));
    }
    Tamsel::UButton* Button(const std::string& name) const { return dynamic_cast<Tamsel::UButton*>(Find(name)); }
    Tamsel::DesignKit::Banner* Banner() const { return dynamic_cast<Tamsel::DesignKit::Banner*>(Find("shortcuts.banner")); }
    QString Caps(const std::string& commandId) const
    {
        auto* label = dynamic_cast<Tamsel::TruncatingText*>(Find("shortcuts.command." + commandId + ".cells.1"));
        return label ? label->Text() : QStringLiteral("(нет строки)");
    }
    QString Note(const std::string& commandId) const
    {
        auto* note = dynamic_cast<Tamsel::DesignKit::FieldNote*>(Find("shortcuts.command." + commandId + ".cells.note"));
        return note && note->isVisible() ? note->TextPart().Text() : QString();
    }

    void Click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        Settle();
    }

    // A press and its release delivered to the focused control of the shortcuts window.
    void Press(const TypedKey& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = shortcuts->Window().focusWidget() ? shortcuts->Window().focusWidget() : &shortcuts->Window();
        QPointer<QWidget> alive(target);
        QKeyEvent down(QEvent::KeyPress, key.QtKey, modifiers, key.Keycode, 0, 0, key.Text);
        QApplication::sendEvent(target, &down);
        if (alive) {
            QKeyEvent up(QEvent::KeyRelease, key.QtKey, modifiers, key.Keycode, 0, 0, key.Text);
            QApplication::sendEvent(target, &up);
        }
        Settle();
    }

    // Each character typed into the search field as the keyboard delivers it (Cyrillic too).
    void Type(const QString& text)
    {
        for (const QChar character : text) {
            const int key = character.toUpper().unicode();
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
            QApplication::sendEvent(&shortcuts->SearchField(), &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
            QApplication::sendEvent(&shortcuts->SearchField(), &up);
        }
        Settle();
    }

    // The keys of the list's entries: headings, command rows, the empty state.
    const std::vector<std::string>& Entries() const { return shortcuts->List().Keys(); }

    const Tamsel::AppCommand& Command(const std::string& id) const { return *owner->commands.Find(id); }

    const TempFolder folder {
        Tamsel::Paths::At("runtime/profile/shortcut-window/" + Orvane::Core::GuidText::NewCompact()),
        {Tamsel::Paths::At("runtime/profile/shortcut-window")}};
    std::unique_ptr<CommandTestSupport::CommandWindow> owner;
    Tamsel::ShortcutWindow* shortcuts = nullptr;
    std::optional<QCoro::Task<Tamsel::ShortcutSessionState>> opened;
    int announced = 0;
};

}
