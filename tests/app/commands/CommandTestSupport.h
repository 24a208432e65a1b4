// A command owner that records what it is asked, a shown window with the command service attached,
// and real key events for it.
#pragma once

#include "appearance/styles/InterfaceStyles.h"
#include "commands/AppCommands.h"
#include "commands/CommandFailures.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/DialogWindow.h"

#include <QApplication>
#include <QTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace CommandTestSupport {

class RecordingOwner final : public Tamsel::IApplicationCommandOwner {
public:
    bool CanCommand(const Tamsel::AppCommand& command, QWidget*, bool fromKey) override
    {
        if (ThrowingTest == command.Id) {
            throw std::runtime_error("availability failed");
        }
        if (fromKey) {
            ++KeyTests;
        }
        return Unavailable.count(command.Id) == 0;
    }
    QCoro::Task<> ExecuteCommand(const Tamsel::AppCommand& command, QWidget*) override
    {
        Ran.push_back(command.Id);
        if (Action) {
            co_await Action(command);
        }
    }
    QCoro::Task<> ExecuteRecentMenu(const std::string& entryId) override
    {
        Ran.push_back("recent-open " + entryId);
        co_return;
    }
    bool CancelCommand(QWidget*) override
    {
        ++CancelAsked;
        return Cancels;
    }
    bool ConsumeUnavailableRecordShortcut(const Tamsel::AppCommand&, QWidget*) override { return false; }
    void EndPanning() override { ++PanningEnded; }
    void CancelGestures() override { ++GesturesCancelled; }

    std::vector<std::string> Ran;
    std::set<std::string> Unavailable;
    std::string ThrowingTest;
    std::function<QCoro::Task<>(const Tamsel::AppCommand&)> Action;
    bool Cancels = false;
    int CancelAsked = 0;
    int KeyTests = 0;
    int PanningEnded = 0;
    int GesturesCancelled = 0;
};

// Watches for shown dialog windows while it lives, hands each to the callback once and closes it,
// so that a dialog shown inside a call (with its own event loop) lets the call end.
class DialogCloser {
public:
    explicit DialogCloser(std::function<void(QWidget&)> seen = {}) : seen_(std::move(seen))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The callback may run the event loop: no second look meanwhile.
            timer_.stop();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (dynamic_cast<Tamsel::DialogWindow*>(widget) != nullptr && widget->isVisible()) {
                    ++Closed;
                    if (seen_) {
                        seen_(*widget);
                    }
                    widget->close();
                }
            }
            timer_.start(30);
        });
        timer_.start(30);
    }

    int Closed = 0;

private:
    std::function<void(QWidget&)> seen_;
    QTimer timer_;
};

// A key as a keyboard layout reports it: Qt's key, the text it types and the XKB keycode of its place.
struct TypedKey {
    int QtKey;
    QString Text;
    quint32 Keycode;
};

// A shown, active window with the command service attached through the context.
class CommandWindow {
public:
    explicit CommandWindow(const std::string& profilePath)
        : commands(owner, context, profilePath)
    {
        window.resize(400, 300);
        context.Window(window, "editor");
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }

    // A press and its release, delivered to the focus widget as Qt delivers them.
    void Press(const TypedKey& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Down(key, modifiers);
        Up(key, modifiers);
    }
    bool Down(const TypedKey& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key.QtKey, modifiers, key.Keycode, 0, 0, key.Text, autoRepeat);
        QApplication::sendEvent(Target(), &event);
        return event.isAccepted();
    }
    void Up(const TypedKey& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyRelease, key.QtKey, modifiers, key.Keycode, 0, 0, key.Text, autoRepeat);
        QApplication::sendEvent(Target(), &event);
    }
    QWidget* Target() { return window.focusWidget() ? window.focusWidget() : &window; }

    // Lets the dispatches started by keys finish.
    static void Settle() { QCoreApplication::processEvents(); }

    RecordingOwner owner;
    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context {styles};
    Tamsel::AppCommands commands;
    QWidget window;
    bool active = false;
};

}
