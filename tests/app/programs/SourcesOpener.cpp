// Not a test: one run of the main window over a profile, opening label files in turn, for the test
// of label sources across runs (build/bin/sources_opener).
//   sources_opener PROFILE ANSWER MAIN FILE...
// MAIN ("-" for none) becomes the main source of the first file once it is open. Whenever the
// question "Источники копии" shows, ANSWER's button is clicked. Prints one line per open tab,
// "<document id> <file>", then "asked <count>".
#include "appcore/services/ProgramServices.h"
#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "editor/DocumentSession.h"
#include "host/TamselApp.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "sources/LabelSources.h"
#include "support/ShippedPolicy.h"
#include "toolkit/context/UiContext.h"

#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <string>

namespace {

QWidget* Bound(QWidget& window, const std::string& id)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget);
        if (bound && bound->Binding().Descriptor().Id == id) {
            return widget;
        }
    }
    return nullptr;
}

}

int main(int argc, char** argv)
{
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    if (argc < 5) {
        std::fputs("usage: sources_opener PROFILE ANSWER MAIN FILE...\n", stderr);
        return 2;
    }
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const std::string answer = argv[2];
    const std::string main = argv[3];

    Tamsel::TamselShell shell("Light", argv[1]);
    shell.show();
    int asked = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        QWidget* question = shell.Context().VisibleWindow("ziver-copy-sources");
        QWidget* button = question ? Bound(*question, "ziver-copy-sources.actions." + answer) : nullptr;
        if (button != nullptr && button->isVisible()) {
            ++asked;
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
    });
    answering.start(20);
    for (int i = 4; i < argc; ++i) {
        try {
            QCoro::waitFor(shell.Documents().OpenLabel(argv[i]));
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s: %s\n", argv[i], failure.what());
            return 1;
        }
        if (i == 4 && main != "-") {
            shell.Sources().SetMainSource(*shell.Author().Document()->CurrentShared(), main);
        }
        // The question's window closes within the turn after its answer.
        QTest::qWait(50);
    }
    for (const Tamsel::TabRow::Workspace& tab : shell.Tabs().All()) {
        const auto& target = tab->Session->Target();
        std::printf("%s %s\n", tab->Session->DocumentID().value_or("").c_str(), target ? target->Path().c_str() : "-");
    }
    std::printf("asked %d\n", asked);
    std::fflush(stdout);
    return 0;
}
