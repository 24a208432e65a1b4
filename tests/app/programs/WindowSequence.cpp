// Not a test: the main window writing a barcode sequence through its real dialogs, for the kill
// test of marked sequences (build/bin/window_sequence).
//   window_sequence PROFILE LABEL BARCODE-ID FOLDER PREFIX START POSTFIX [--kill-at STEP:HIT]
// Opens the label file, selects the barcode, runs "barcode-sequence", fills the form (count 3,
// padding 3), picks FOLDER and replaces files already there. With --kill-at the process kills
// itself the HIT-th time a write reaches STEP. Prints "written" when the command ended; exit codes
// 0 done, 1 a failure.
#include "WindowDriving.h"

#include "appcore/services/ProgramServices.h"
#include "commands/CommandTable.h"
#include "host/TamselApp.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/commands/WindowCommands.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "support/ShippedPolicy.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/fields/UField.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

// One step of the dialogs each tick: the form filled and applied, the folder taken, files replaced.
class SequenceAnswers {
public:
    SequenceAnswers(Tamsel::TamselShell& shell, std::map<std::string, std::string> entries, std::string folder)
        : shell_(shell), entries_(std::move(entries)), folder_(std::move(folder))
    {
    }

    void Tick()
    {
        Tamsel::UiContext& context = shell_.Context();
        if (QWidget* form = context.VisibleWindow("barcode-sequence")) {
            for (const auto& [key, text] : entries_) {
                auto* field = dynamic_cast<Tamsel::UField*>(WindowDriving::Bound(*form, "barcode-sequence.fields." + key));
                if (field != nullptr && field->text() != QString::fromStdString(text)) {
                    field->setText(QString::fromStdString(text));
                    return;
                }
            }
            if (QWidget* apply = WindowDriving::Bound(*form, "barcode-sequence.apply")) {
                WindowDriving::Click(apply);
            }
            return;
        }
        if (QWidget* question = context.VisibleWindow("sequence-replace")) {
            if (QWidget* yes = WindowDriving::Bound(*question, "sequence-replace.actions.yes")) {
                WindowDriving::Click(yes);
            }
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* picker = qobject_cast<QFileDialog*>(window);
            if (picker != nullptr && picker->isVisible()) {
                picker->setDirectory(QString::fromStdString(folder_));
                auto* buttons = picker->findChild<QDialogButtonBox*>("buttonBox");
                if (QPushButton* open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr) {
                    QTest::mouseClick(open, Qt::LeftButton);
                }
                return;
            }
        }
    }

private:
    Tamsel::TamselShell& shell_;
    std::map<std::string, std::string> entries_;
    std::string folder_;
};

}

int main(int argc, char** argv)
{
    if (argc != 8 && !(argc == 10 && std::string(argv[8]) == "--kill-at")) {
        std::fputs("usage: window_sequence PROFILE LABEL BARCODE-ID FOLDER PREFIX START POSTFIX [--kill-at STEP:HIT]\n", stderr);
        return 2;
    }
    if (argc == 10) {
        WindowDriving::KillAt(argv[9]);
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
    shell.Author().SelectSet(std::vector<std::string> {argv[3]});
    SequenceAnswers answers(shell,
        {{"prefix", argv[5]}, {"start", argv[6]}, {"postfix", argv[7]}, {"count", "3"}, {"padding", "3"}}, argv[4]);
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&answers] { answers.Tick(); });
    answering.start(30);
    std::vector<Tamsel::AppCommand> table = Tamsel::CommandTable::DefineCommands();
    Tamsel::CommandTable::AddMenuCommands(table);
    const Tamsel::AppCommand* command = Tamsel::CommandTable::Find(table, "barcode-sequence");
    QCoro::Task<> writing = shell.CommandRouting().ExecuteCommand(*command, &shell);
    if (!QTest::qWaitFor([&writing] { return writing.isReady(); }, 60'000)) {
        std::fputs("the sequence did not end\n", stderr);
        return 1;
    }
    const QString problem = shell.ErrorText();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toStdString().c_str());
        return 1;
    }
    std::puts("written");
    return 0;
}
