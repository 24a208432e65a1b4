// A sheet composition alone in a window, to export and print its sheets by hand until the sheet
// window exists: sheets_output COMPOSITION.ovsheet [--theme Light|Dark|Gray]
// "Экспорт…" and "Печать…" run the main window's sheet export and printing over the composition:
// with no page marked every page, else the marked ones; failures show in the failure box. "◀" and
// "▶" turn the pages, "Отметить лист" marks or unmarks the page shown; "Копировать", "Вырезать"
// and "Вставить" copy the selected cells and paste them from the cell chosen last. The line at the
// top shows the status line's texts.
#include "appcore/host/start/Program.h"
#include "appcore/services/ProgramServices.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/document/CompleteValues.h"
#include "documents/paths/Paths.h"
#include "host/TamselApp.h"
#include "mainwindow/output/OutputPreflight.h"
#include "mainwindow/output/PrintScreenState.h"
#include "mainwindow/output/ProgramPrintServices.h"
#include "mainwindow/output/SheetNumbering.h"
#include "mainwindow/output/sheets/SheetExport.h"
#include "mainwindow/output/sheets/SheetPrint.h"
#include "printentry/PrintEntry.h"
#include "rendering/session/TextShaper.h"
#include "sheet/Composition.h"
#include "sheets/SheetGrid.h"
#include "sheets/clipboard/SheetCellClipboard.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace {

using Orvane::Core::Json;
using Orvane::SheetComposition::Composition;

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: sheets_output COMPOSITION.ovsheet [--theme Light|Dark|Gray]\n";
        return 2;
    }
    std::string theme = "Light";
    // The bound i + 1 < argc means a --theme without a value at the end is ignored, as are unknown
    // options.
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--theme") {
            theme = argv[++i];
        }
    }
    try {
        Tamsel::TamselApp application(argc, argv);
        Tamsel::TamselApp::Initialize();
        const Tamsel::ProgramServices services;
        Tamsel::Program::LoadCoreDefinitions(Tamsel::Program::CoreDefinitionsPath());
        // The context is built over the styles, so they are declared first and outlive it.
        Tamsel::InterfaceStyles styles;
        styles.SetTheme(theme);
        Tamsel::UiContext context(styles);
        // One folder serves the numbering, the print services and the print jobs below, and it
        // must exist before they use it. An existing folder is kept as it is.
        const std::string profileFolder = Tamsel::Paths::At("runtime/profile");
        std::filesystem::create_directories(profileFolder);

        // The same check is given to the decoding, the composition and the export, so a document
        // is held to one set of rules all the way through.
        const Orvane::SheetComposition::DocumentValidator validator = &Tamsel::CompleteValues::Validate;
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "cannot read " << argv[1] << "\n";
            return 1;
        }
        // Decode reads through a view into these bytes, so they must stay in a named variable
        // while it runs.
        const QByteArray bytes = file.readAll();
        Composition composition(validator);
        composition.Import({Composition::Decode(std::string_view(bytes.constData(), std::size_t(bytes.size())), validator)});
        // The loading is not left as a step in the history: the composition starts from the file
        // as read.
        composition.ForgetHistory();

        // One shaper is shared by the grid, the preflight, the export and the printing. The grid
        // gets only a raw pointer to it, so this owner is declared before the window and outlives
        // the grid.
        const auto shaper = std::make_shared<Tamsel::TextShaper>();
        QWidget window;
        window.setWindowTitle(QStringLiteral("Вывод листов"));
        // The dialogs open over a window the context knows, as over the main window.
        context.Window(window, "editor");
        auto* layout = new QVBoxLayout(&window);
        auto* status = new QLabel(&window);
        status->setObjectName("sheetsStatus");
        status->setWordWrap(true);
        layout->addWidget(status);
        const auto say = [status](const QString& text) { status->setText(text); };

        auto* grid = new Tamsel::SheetGrid(context, Tamsel::SheetGrid::ApplicationPages([&] { return shaper.get(); }),
            composition, {"sheets.grid.paint", 700, true, false}, &window);
        layout->addWidget(grid, 1);
        // Set after the import, so loading the file does not call it; the first Update is made by
        // hand before the loop starts. It holds the grid, so nothing may change the composition
        // once the window is destroyed.
        composition.SetChanged([grid] { grid->Update(); });

        // There is no editor here to answer these questions, so the answers are fixed: this window
        // as the owner, warnings answered with true, 300 dpi.
        Tamsel::OutputPreflight preflight(context,
            Tamsel::OutputPreflight::Services {.DefaultOwner = [&window]() -> QWidget* { return &window; },
                .AskWarnings = [] { return true; },
                .Dpi = [] { return 300; },
                .Shaper = shaper});
        // Each call makes a new numbering over the same profile folder, so one output does not
        // reuse the numbering object of another.
        const auto newNumbering = [&] { return std::make_unique<Tamsel::OutputNumbering>(profileFolder); };
        // Numbers the sheets in place and hands the numbering itself to the caller, which then
        // owns it and decides how long it lives.
        const Tamsel::RasterSheets::NumberSheets numberSheets = [&](std::vector<Json>& sheets) {
            std::unique_ptr<Tamsel::OutputNumbering> numbering = newNumbering();
            Tamsel::SheetNumbering::Number(numbering->Run(), sheets);
            return numbering;
        };
        Tamsel::SheetExport exporting(context,
            Tamsel::SheetExport::Services {.Status = say,
                .NumberSheets = numberSheets,
                .OpenCodes = {},
                .Preflight = &preflight,
                .Shaper = shaper,
                .Validator = validator});

        Tamsel::PrintEntry entry(context);
        // Lives as long as the window, so what one print leaves in it is there for the next.
        Tamsel::PrintScreenState printState;
        // The return type is spelled out to give a reference. Without it the lambda would return a
        // copy, and the print window and the printing would each change a state of their own.
        const auto state = [&printState]() -> Tamsel::PrintScreenState& { return printState; };
        // The window services are made afresh at each call, but they get the same state function
        // and profile folder as the printing itself.
        Tamsel::SheetPrint printing(context,
            Tamsel::SheetPrint::Services {.Window = [&] { return Tamsel::ProgramPrintServices(profileFolder, state); },
                .State = state,
                .NewNumbering = newNumbering,
                .OpenCodes = {},
                .Preflight = &preflight,
                .Entry = &entry,
                .Shaper = shaper,
                .PrintJobsFolder = profileFolder + "/print-jobs"});

        auto* buttons = new QHBoxLayout();
        layout->addLayout(buttons);
        // The window is the connection's context object, so the action is disconnected when the
        // window goes, before the locals that the action refers to.
        const auto button = [&](const QString& caption, const char* id, auto action) {
            auto* pressed = new QPushButton(caption, &window);
            pressed->setObjectName(id);
            QObject::connect(pressed, &QPushButton::clicked, &window, action);
            buttons->addWidget(pressed);
        };
        // Turning past either end stays on the last page there: with 3 pages, index 2 and step 1
        // give 3, clamped to 2. The count is cast to a signed type so that the subtraction and the
        // clamp work on signed values of one type.
        const auto turn = [&](int step) {
            const auto pages = static_cast<std::int32_t>(composition.PageIds().size());
            composition.Activate(std::clamp(composition.ActiveIndex() + step, 0, pages - 1));
            grid->Update();
        };
        button(QStringLiteral("◀"), "sheets.previous", [&] { turn(-1); });
        button(QStringLiteral("▶"), "sheets.next", [&] { turn(1); });
        button(QStringLiteral("Отметить лист"), "sheets.mark", [&] {
            // This is the composition's own set, taken by reference, so the mark is seen at once
            // by the export and the printing.
            std::set<std::string>& marked = composition.SelectedPages();
            // erase returns how many it removed. 0 means the page was not marked, so it is marked
            // now; 1 means the click has just unmarked it.
            if (!marked.erase(composition.Active())) {
                marked.insert(composition.Active());
            }
            say(QStringLiteral("Отмечено листов: %1").arg(marked.size()));
        });
        // As the sheet window's export button: every page while none is marked.
        button(QStringLiteral("Экспорт…"), "sheets.export", [&] {
            // Whether any page is marked is read at the click, not when the button is made. The
            // export is a task that may outlast the click, so it goes through Guard, while the
            // plain calls below use Run.
            Tamsel::ExceptionFence::Guard(
                context, &window, exporting.ExportSheets(&window, composition, composition.SelectedPages().empty()));
        });
        // Follows the same rule for marked pages as the export, so the same marks give the same
        // pages on paper and in files.
        button(QStringLiteral("Печать…"), "sheets.print", [&] {
            Tamsel::ExceptionFence::Guard(
                context, &window, printing.PrintSheets(&window, composition, composition.SelectedPages().empty()));
        });
        Tamsel::SheetCellClipboard cells(context, &window, composition);
        button(QStringLiteral("Копировать"), "sheets.copy", [&] { Tamsel::ExceptionFence::Run(context, &window, [&] { cells.Copy(); }); });
        // The grid is redrawn after a cut because cells may have changed; copying leaves them as
        // they are and needs no redraw.
        button(QStringLiteral("Вырезать"), "sheets.cut", [&] {
            Tamsel::ExceptionFence::Run(context, &window, [&] { cells.Cut(); });
            grid->Update();
        });
        button(QStringLiteral("Вставить"), "sheets.paste", [&] {
            const auto pasting = [&]() -> QCoro::Task<> {
                co_await cells.Paste();
                grid->Update();
            };
            Tamsel::ExceptionFence::Guard(context, &window, pasting());
        });

        window.resize(820, 900);
        window.show();
        // Draws the pages loaded before the change callback was set.
        grid->Update();
        return application.exec();
    } catch (const std::exception& failure) {
        // Reports what was thrown while loading or setting up; a file that could not be opened has
        // already returned 1 with its own message.
        std::cerr << failure.what() << "\n";
        return 1;
    }
}
