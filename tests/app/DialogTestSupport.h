// A context with a shown editor window to open dialogs over, and waiting for dialog tasks.
#pragma once

#include "appearance/InterfaceStyles.h"
#include "toolkit/DialogWindow.h"
#include "toolkit/TruncatingText.h"
#include "toolkit/UiContext.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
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

    static QPushButton* Button(QWidget& window, const QString& id) { return window.findChild<QPushButton*>(id); }
    // The text of the label or text block named by the id.
    static QString Text(QWidget& window, const QString& id)
    {
        if (auto* block = dynamic_cast<Tamsel::TruncatingText*>(window.findChild<QWidget*>(id))) {
            return block->Text();
        }
        return window.findChild<QLabel*>(id)->text();
    }

    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context {styles};
    QWidget editor;
};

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

}
