// Not a test: the main window printing one label with its counters and marking codes through the
// print window, for the kill test of the window's print (build/bin/window_print).
//   window_print PROFILE LABEL COPIES [--kill-at STEP:HIT]
//   window_print PROFILE --settle
// Opens the label file, runs "express", types the copies into the print window once its printer
// check has passed and presses "Напечатать", answering any question with its yes. With --kill-at
// the process kills itself the HIT-th time a write reaches STEP. Prints "printed" when the command
// ended; exit codes 0 done, 1 a failure. With --settle it does what a start of the program does once
// its home window is open: settles the print jobs left behind (a job with marking codes is closed
// without a question) and prints "settled".
#include "WindowDriving.h"

#include "appcore/services/ProgramServices.h"
#include "commands/CommandTable.h"
#include "host/TamselApp.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/commands/WindowCommands.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/output/PrintJobOffers.h"
#include "support/ShippedPolicy.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

// TokenText has no meta-object of its own, so findChildren cannot tell it.
std::vector<Tamsel::DesignKit::TokenText*> TokenTexts(QWidget& window)
{
    std::vector<Tamsel::DesignKit::TokenText*> texts;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (auto* text = dynamic_cast<Tamsel::DesignKit::TokenText*>(widget)) {
            texts.push_back(text);
        }
    }
    return texts;
}

// The printer check has passed: the dot beside the printer list is green.
bool PrinterReady(QWidget& window)
{
    for (auto* text : TokenTexts(window)) {
        if (text->Text() == QStringLiteral("●") && text->isVisible() && text->Token() == "OkText") {
            return true;
        }
    }
    return false;
}

// One step each tick: the copies typed, "Напечатать" pressed, a question answered yes.
class PrintAnswers {
public:
    PrintAnswers(Tamsel::TamselShell& shell, QString copies) : shell_(shell), copies_(std::move(copies)) {}

    void Tick()
    {
        Tamsel::UiContext& context = shell_.Context();
        if (QWidget* window = context.VisibleWindow("print-window")) {
            auto* field = dynamic_cast<QLineEdit*>(WindowDriving::Bound(*window, "print-window.copies"));
            if (field == nullptr || !PrinterReady(*window)) {
                return;
            }
            if (field->text() != copies_) {
                field->setText(copies_);
            } else if (QWidget* go = WindowDriving::Bound(*window, "print-window.go"); go != nullptr && go->isEnabled()) {
                WindowDriving::Click(go);
            }
            return;
        }
        for (const char* question : {"output-warnings", "print-counters", "text-fit", "empty-values"}) {
            if (QWidget* asked = context.VisibleWindow(question)) {
                if (QWidget* yes = WindowDriving::Bound(*asked, std::string(question) + ".actions.yes")) {
                    WindowDriving::Click(yes);
                }
                return;
            }
        }
    }

private:
    Tamsel::TamselShell& shell_;
    QString copies_;
};

}

// Waits for the work to end: 0 and the word when it ended without an error in the window, else 1.
int Outcome(Tamsel::TamselShell& shell, const std::function<bool()>& ended, const char* what, const char* word)
{
    if (!QTest::qWaitFor(ended, 60'000)) {
        std::fprintf(stderr, "the %s did not end\n", what);
        return 1;
    }
    const QString problem = shell.ErrorText();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toStdString().c_str());
        return 1;
    }
    std::puts(word);
    return 0;
}

// The start's settlement of unfinished print jobs, as the home window's opening begins it.
int Settle(Tamsel::TamselShell& shell)
{
    shell.JobOffers().Begin();
    return Outcome(shell, [&shell] { return shell.JobOffers().Ended(); }, "settlement", "settled");
}

int main(int argc, char** argv)
{
    const bool settling = argc == 3 && std::string(argv[2]) == "--settle";
    if (!settling && argc != 4 && !(argc == 6 && std::string(argv[4]) == "--kill-at")) {
        std::fputs("usage: window_print PROFILE LABEL COPIES [--kill-at STEP:HIT] | PROFILE --settle\n", stderr);
        return 2;
    }
    if (argc == 6) {
        WindowDriving::KillAt(argv[5]);
    }
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    Tamsel::TamselShell shell("Light", argv[1]);
    shell.show();
    if (settling) {
        return Settle(shell);
    }
    try {
        QCoro::waitFor(shell.Documents().OpenLabel(argv[2]));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    PrintAnswers answers(shell, QString::fromUtf8(argv[3]));
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&answers] { answers.Tick(); });
    answering.start(30);
    std::vector<Tamsel::AppCommand> table = Tamsel::CommandTable::DefineCommands();
    Tamsel::CommandTable::AddMenuCommands(table);
    const Tamsel::AppCommand* command = Tamsel::CommandTable::Find(table, "express");
    QCoro::Task<> printing = shell.CommandRouting().ExecuteCommand(*command, &shell);
    return Outcome(shell, [&printing] { return printing.isReady(); }, "print", "printed");
}
