// The main window made for a test: a fresh profile inside the private runtime folder, the
// shipped policy and the program services, and the waits and real input the tests share.
#pragma once

#include "mainwindow/inspector/PendingInspectorInput.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/commands/WindowCommands.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"

#include "../DialogTestSupport.h"
#include "appcore/services/ProgramServices.h"
#include "appcore/shell/ProgramSettings.h"
#include "canvas/PaperCanvas.h"
#include "commands/CommandTable.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"
#include "toolkit/fields/UField.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using Tamsel::TamselShell;

// Unique across the suites, which run side by side in processes of their own.
std::string FreshProfile()
{
    return Tamsel::Paths::At("runtime") + "/shell-test-profile-" + Orvane::Core::GuidText::NewCompact();
}

// Typed inspector values a test holds pending, and what became of them.
class FakeInspectorInput final : public Tamsel::PendingInspectorInput {
public:
    bool Pending() const override { return *pending; }
    bool Valid() const override { return true; }
    void Apply() override
    {
        ++*applied;
        *pending = false;
    }
    void Discard() override { *pending = false; }

    std::shared_ptr<bool> pending = std::make_shared<bool>(false);
    std::shared_ptr<int> applied = std::make_shared<int>(0);
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::InstallShippedPolicy(); }

    std::unique_ptr<TamselShell> Shell(const std::string& theme = "Light")
    {
        auto shell = std::make_unique<TamselShell>(theme, profile.Path());
        shell->showNormal();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        Resize(*shell, 1280, 800);
        return shell;
    }

    // Sets the window's size (the offscreen screen may be smaller) and waits out the density's
    // debounce, after which the window is arranged for that size.
    static void Resize(TamselShell& shell, int width, int height)
    {
        shell.resize(width, height);
        Settle();
        EXPECT_TRUE(QTest::qWaitFor([&shell, width, height] {
            return shell.width() == width && shell.height() == height && !shell.Density().Pending(shell);
        }, 3000)) << width << "x" << height;
        Settle();
    }

    // A copy of the test label of its own, to edit and save.
    std::string LabelCopy() const
    {
        const std::string path = files.Path("Молоко.ov");
        std::filesystem::copy_file(ZQ_TEST_DATA_DIR "/label.ov", path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    static void Settle() { DialogTestSupport::Settle(); }

    // A tab for the document, as a template adds one: unsaved unless `pristine`.
    static void AddLabel(TamselShell& shell, const Orvane::Core::Json& document, bool pristine = false)
    {
        ASSERT_TRUE(QCoro::waitFor(shell.Tabs().AddDocument(document, std::nullopt, pristine)));
        Settle();
    }

    // What the active tab shows: its name, after "• " while it has unsaved changes; empty without tabs.
    static QString ActiveTabText(TamselShell& shell)
    {
        return shell.Tabs().Active() ? DialogTestSupport::DialogFixture::Text(shell, "editor.tabs.items." + shell.Tabs().Active()->Id + ".title") : QString();
    }

    static void Click(QWidget* widget) { DialogTestSupport::ClickCentre(widget); }

    // The window of the context with the id once it shows, or none after two seconds.
    static QWidget* WaitForWindow(TamselShell& shell, const std::string& id)
    {
        QWidget* window = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = shell.Context().VisibleWindow(id)) != nullptr; }, 2000)) << id;
        return window;
    }
    // Clicks the answer's button of the open dialog and waits until it has closed.
    static void Answer(TamselShell& shell, const std::string& dialogId, const std::string& answer)
    {
        QWidget* dialog = WaitForWindow(shell, dialogId);
        ASSERT_NE(dialog, nullptr);
        ClickAndWaitClosed(shell, *dialog, dialogId + ".actions." + answer, dialogId);
    }
    // Clicks the window's button and waits until the window with the id has closed.
    static void ClickAndWaitClosed(TamselShell& shell, QWidget& window, const std::string& buttonId, const std::string& windowId)
    {
        Click(DialogTestSupport::DialogFixture::Button(window, buttonId));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell.Context().VisibleWindow(windowId) == nullptr; }, 2000)) << windowId;
        Settle();
    }
    // Types the text over all of the window's field with the id.
    static void Retype(QWidget& window, const std::string& id, const QString& text)
    {
        QWidget* field = DialogTestSupport::DialogFixture::Element(window, id);
        ASSERT_NE(field, nullptr) << id;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        Type(field, text);
        Settle();
    }

    // The command of the table with the id, as the command service runs it.
    static const Tamsel::AppCommand& Command(const std::string& id)
    {
        static const std::vector<Tamsel::AppCommand> commands = [] {
            std::vector<Tamsel::AppCommand> table = Tamsel::CommandTable::DefineCommands();
            Tamsel::CommandTable::AddMenuCommands(table);
            return table;
        }();
        const Tamsel::AppCommand* command = Tamsel::CommandTable::Find(commands, id);
        if (command == nullptr) {
            throw std::out_of_range(id);
        }
        return *command;
    }

    // Runs the command to its end; one that asks with a picker is started with StartCommand.
    static void RunCommand(TamselShell& shell, const std::string& id)
    {
        ASSERT_TRUE(shell.CommandRouting().CanCommand(Command(id), &shell, false)) << id;
        QCoro::waitFor(shell.CommandRouting().ExecuteCommand(Command(id), &shell));
        Settle();
    }
    static QCoro::Task<> StartCommand(TamselShell& shell, const std::string& id)
    {
        EXPECT_TRUE(shell.CommandRouting().CanCommand(Command(id), &shell, false)) << id;
        return shell.CommandRouting().ExecuteCommand(Command(id), &shell);
    }

    // The choice picker with the title once it shows, or none after two seconds.
    static QWidget* Picker(TamselShell& shell, const QString& title)
    {
        QWidget* picker = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            picker = shell.Context().VisibleWindow(Tamsel::ChoicePicker::WindowId);
            return picker != nullptr && picker->windowTitle() == title;
        }, 2000);
        return shown ? picker : nullptr;
    }

    // Types the text into the open picker's search field and takes the first row left with Enter.
    static void Choose(TamselShell& shell, const QString& title, const QString& text)
    {
        Tamsel::UField* search = PickerSearch(shell, title);
        ASSERT_NE(search, nullptr) << title.toStdString();
        Type(search, text);
        QTest::keyClick(search, Qt::Key_Return);
        Settle();
    }
    // Closes the open picker with Escape, choosing nothing.
    static void Dismiss(TamselShell& shell, const QString& title)
    {
        Tamsel::UField* search = PickerSearch(shell, title);
        ASSERT_NE(search, nullptr) << title.toStdString();
        QTest::keyClick(search, Qt::Key_Escape);
        Settle();
    }
    static void Type(QWidget* widget, const QString& text) { DialogTestSupport::Type(widget, text); }
    static Tamsel::UField* PickerSearch(TamselShell& shell, const QString& title)
    {
        QWidget* picker = Picker(shell, title);
        return picker == nullptr ? nullptr
            : dynamic_cast<Tamsel::UField*>(DialogTestSupport::DialogFixture::Element(*picker, "author-choice.search"));
    }

    // Drags on the canvas between two label points given in millimetres, at zoom 1: fitted into
    // the small offscreen screen the label would be too small to miss its guides.
    // The pickers as Qt's own widgets, which a test can type into.
    static void UseTypeablePickers() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    static QLineEdit* NameField(QFileDialog& picker) { return picker.findChild<QLineEdit*>("fileNameEdit"); }

    // Types the text into the picker's name field in place of what it shows and clicks its accept
    // button (Return could go to the completer's list of names instead).
    static void TypeIntoPicker(QFileDialog& picker, const std::string& text)
    {
        QLineEdit* field = NameField(picker);
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        Type(field, QString::fromStdString(text));
        Accept(picker);
    }
    static void Accept(QFileDialog& picker)
    {
        auto* buttons = picker.findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        QPushButton* accept = buttons->button(
            picker.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
        ASSERT_NE(accept, nullptr);
        QTest::mouseClick(accept, Qt::LeftButton);
        Settle();
    }

    static void DragOnCanvas(Tamsel::PaperCanvas& canvas, QPointF fromMM, QPointF toMM)
    {
        canvas.SetZoom(1);
        Settle();
        const QPoint from = canvas.ToScreen(fromMM.x(), fromMM.y()).toPoint();
        const QPoint to = canvas.ToScreen(toMM.x(), toMM.y()).toPoint();
        QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
        for (const QPoint at : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&canvas, &move);
        }
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, to);
        Settle();
    }

    const Tamsel::ProgramServices services;
    // Inside the private runtime folder, as the profile's value files must be.
    const TempFolder profile{FreshProfile(), {}};
    const TempFolder files;
};

}
