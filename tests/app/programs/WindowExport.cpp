// Not a test: the main window exporting one label as PNG through its real dialogs, for the kill test
// of the window's export (build/bin/window_export).
//   window_export PROFILE LABEL TARGET [--kill-at STEP:HIT]
// Opens the label file, runs "export", continues the format choice with PNG, accepts a warning and
// saves to TARGET in the save dialog. With --kill-at the process kills itself the HIT-th time a
// write reaches STEP. Prints "exported" when the command ended; exit codes 0 done, 1 a failure.
#include "WindowDriving.h"

#include "appcore/services/ProgramServices.h"
#include "commands/CommandTable.h"
#include "host/TamselApp.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/commands/WindowCommands.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "support/ShippedPolicy.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// One step of the dialogs each tick: PNG in the format choice, a warning accepted, the target saved.
class ExportAnswers {
public:
    ExportAnswers(Tamsel::TamselShell& shell, std::string target) : shell_(shell), target_(std::move(target)) {}

    void Tick()
    {
        Tamsel::UiContext& context = shell_.Context();
        if (QWidget* choice = context.VisibleWindow("export-choice")) {
            auto* format = dynamic_cast<Tamsel::UButton*>(WindowDriving::Bound(*choice, "export-choice.format"));
            if (format == nullptr) {
                return;
            }
            // Continued only once the button shows the choice: a click under load may be lost.
            if (format->Ziver() != QStringLiteral("PNG (.png)")) {
                ChoosePng(*format);
            } else if (QWidget* go = WindowDriving::Bound(*choice, "export-choice.continue")) {
                WindowDriving::Click(go);
            }
            return;
        }
        if (QWidget* warnings = context.VisibleWindow("output-warnings")) {
            if (QWidget* yes = WindowDriving::Bound(*warnings, "output-warnings.actions.yes")) {
                WindowDriving::Click(yes);
            }
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* picker = qobject_cast<QFileDialog*>(window);
            if (picker != nullptr && picker->isVisible()) {
                // The name typed and Enter pressed, as a person saves.
                if (auto* name = picker->findChild<QLineEdit*>("fileNameEdit")) {
                    name->setText(QString::fromStdString(target_));
                    QTest::keyClick(name, Qt::Key_Return);
                }
                return;
            }
        }
    }

private:
    static void ChoosePng(QWidget& format)
    {
        QMenu* menu = format.findChild<QMenu*>();
        if (menu == nullptr || !menu->isVisible()) {
            WindowDriving::Click(&format);
            return;
        }
        if (QAction* png = menu->findChild<QAction*>("export-choice.formats.png")) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(png).center());
        }
    }

    Tamsel::TamselShell& shell_;
    std::string target_;
};

}

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--kill-at")) {
        std::fputs("usage: window_export PROFILE LABEL TARGET [--kill-at STEP:HIT]\n", stderr);
        return 2;
    }
    if (argc == 6) {
        WindowDriving::KillAt(argv[5]);
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    Tamsel::TamselShell shell("Light", argv[1]);
    shell.show();
    try {
        QCoro::waitFor(shell.Documents().OpenLabel(argv[2]));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    ExportAnswers answers(shell, argv[3]);
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&answers] { answers.Tick(); });
    answering.start(30);
    std::vector<Tamsel::AppCommand> table = Tamsel::CommandTable::DefineCommands();
    Tamsel::CommandTable::AddMenuCommands(table);
    const Tamsel::AppCommand* command = Tamsel::CommandTable::Find(table, "export");
    QCoro::Task<> exporting = shell.CommandRouting().ExecuteCommand(*command, &shell);
    if (!QTest::qWaitFor([&exporting] { return exporting.isReady(); }, 30'000)) {
        std::fputs("the export did not end\n", stderr);
        return 1;
    }
    const QString problem = shell.ErrorText();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toStdString().c_str());
        return 1;
    }
    std::puts("exported");
    return 0;
}
