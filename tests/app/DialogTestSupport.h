// A context with a shown editor window to open dialogs over, and waiting for dialog tasks.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <string>

namespace DialogTestSupport {

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.setWindowTitle("Этикетка — Ziver Quorin");
        editor.resize(900, 700);
        context.Window(editor, "editor");
        editor.show();
    }

    // The visible dialog with the id, or none.
    Tamsel::DialogWindow* Open(const std::string& id) const
    {
        return dynamic_cast<Tamsel::DialogWindow*>(context.VisibleWindow(id));
    }

public:
    // The styled control of the window with the element id, or none.
    static QWidget* Element(QWidget& window, const std::string& id)
    {
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget);
            if (bound && bound->Binding().Descriptor().Id == id) {
                return widget;
            }
        }
        return nullptr;
    }
    static Tamsel::UButton* Button(QWidget& window, const std::string& id)
    {
        return dynamic_cast<Tamsel::UButton*>(Element(window, id));
    }
    // The styled text with the element id, else the text block or label of that object name.
    static QString Text(QWidget& window, const std::string& id)
    {
        if (auto* ziver = dynamic_cast<Tamsel::UZiver*>(Element(window, id))) {
            return ziver->Text();
        }
        const QString name = QString::fromStdString(id);
        if (auto* block = dynamic_cast<Tamsel::TruncatingText*>(window.findChild<QWidget*>(name))) {
            return block->Text();
        }
        auto* label = window.findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }
    // What the title bar's close button does: the platform asks the window to close.
    static void CloseButton(QWidget& window)
    {
        QCloseEvent request;
        QApplication::sendEvent(window.windowHandle(), &request);
    }

protected:

    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context {styles};
    QWidget editor;
};

// A few turns of the event loop: posted layouts, paints and queued calls run.
inline void Settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
    }
}

// A left click in the middle of the widget, and what it posted run.
inline void ClickCentre(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    Settle();
}

// Key by key; QTest::keyClicks knows only ASCII, so other letters go as key events that carry
// their text, as a keyboard layout sends them. What the keys posted runs.
inline void Type(QWidget* widget, const QString& text)
{
    for (const QChar letter : text) {
        if (letter.unicode() < 0x80) {
            QTest::keyClick(widget, static_cast<char>(letter.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        }
    }
    Settle();
}

// The menu a click on the anchor opened, or none after two seconds; a closed one may wait for its
// deletion meanwhile.
inline QMenu* OpenMenu(QWidget& anchor, const std::string& id)
{
    QTest::mouseClick(&anchor, Qt::LeftButton);
    const QString name = QString::fromStdString(id);
    QMenu* menu = nullptr;
    const auto shown = [&] {
        for (QMenu* candidate : anchor.findChildren<QMenu*>(name)) {
            if (candidate->isVisible()) {
                menu = candidate;
            }
        }
        return menu != nullptr;
    };
    return QTest::qWaitFor(shown, 2000) ? menu : nullptr;
}

// Clicks the dropdown's item with the caption in the menu the dropdown opens.
inline void PickFromDropdown(QWidget& window, const std::string& id, const QString& caption)
{
    Tamsel::UButton* dropdown = DialogFixture::Button(window, id);
    ASSERT_NE(dropdown, nullptr) << id;
    QMenu* menu = OpenMenu(*dropdown, id + ".menu");
    ASSERT_NE(menu, nullptr) << id;
    for (QAction* action : menu->actions()) {
        if (action->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            Settle();
            QTest::qWait(20);
            Settle();
            return;
        }
    }
    FAIL() << "no item " << caption.toStdString() << " in " << id;
}

// Qt's own file dialog once it is shown, or none after two seconds.
inline QFileDialog* OpenFileDialog()
{
    QFileDialog* found = nullptr;
    const bool shown = QTest::qWaitFor([&found] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (dialog != nullptr && dialog->isVisible()) {
                found = dialog;
                return true;
            }
        }
        return false;
    }, 2000);
    return shown ? found : nullptr;
}

// True once the task has completed, running the event loop meanwhile (a closed dialog resumes its
// task through posted events).
template <typename Task>
bool Completes(const Task& task)
{
    return QTest::qWaitFor([&task] { return task.isReady(); }, 2000);
}

// The task's result or failure; QCoro::waitFor itself would wait forever on a failed task.
template <typename T>
QCoro::Task<> Capture(QCoro::Task<T>& task, T& result, std::exception_ptr& failure)
{
    try {
        result = co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
}

inline QCoro::Task<> CaptureFailure(QCoro::Task<> task, std::exception_ptr& failure)
{
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
}

// Waits for a task that gives nothing back; its failure, none when it succeeded.
inline std::exception_ptr FailureOf(QCoro::Task<> task)
{
    std::exception_ptr failure;
    QCoro::waitFor(CaptureFailure(std::move(task), failure));
    return failure;
}

}
