// A window holding only the label canvas in its scroll host, to use the canvas by hand and to look
// at it: canvas_window LABEL.ov|--crowded [--theme Light|Dark|Gray] [--zoom Z] [--select-all]
// [--unit mm|cm|in] [--grid] [--hints]
// --crowded opens the benchmarks' label of 1,000 elements instead of a file. --hints shows sample
// data badges on the label's elements in turn (file column, shop column, marking codes without
// codes, variables) and the frame pill on texts (even ones growing, odd ones fixed), which the data
// panel and the text editing give in the program.
// Keys: T, L, R, O choose the text, line, rectangle and oval tools, Escape the selection tool,
// Q the rotate tool, + and − zoom, F fits, G the grid, Delete removes the selected guide, Ctrl+Z
// and Ctrl+Shift+Z undo and redo, Ctrl+S saves back to the file. The line at the top tells what
// the canvas last asked for.
#include "support/ThousandElementLabel.h"

#include "appcore/host/start/Program.h"
#include "appcore/services/ProgramServices.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "documents/paths/Paths.h"
#include "editor/StageEditor.h"
#include "host/TamselApp.h"
#include "localization/R.h"
#include "mainwindow/tools/CreatedElement.h"
#include "rendering/fitting/TextFit.h"
#include "rendering/session/TextShaper.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/rulers/ViewportRulers.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <utility>
#include <vector>
#include <optional>
#include <string>

namespace {

// The window's keys, heard before the canvas; the program's own command route comes with the main
// window.
class WindowKeys final : public QObject {
public:
    // Sequences are kept in the order added and none is replaced, so if two equal ones are added,
    // the first one runs.
    void Add(const QKeySequence& sequence, std::function<void()> action)
    {
        actions_.emplace_back(sequence, std::move(action));
    }

protected:
    // main installs this on the whole application, so it hears a key press before the focused
    // widget does, whichever widget that is. A matched press is consumed by returning true; a new
    // binding on a plain letter therefore takes that letter from text fields too.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only presses count; releases pass on. Auto-repeat arrives as further presses, so holding
        // a bound key repeats its action.
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so that the numeric keypad's + equals the plain Key_Plus
        // binding. Ctrl and Shift stay in the combination, which keeps Ctrl+Z apart from
        // Ctrl+Shift+Z.
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key())));
        // The match is exact and holds a single key combination, so a sequence of several strokes
        // would never be equal to it.
        for (const auto& [sequence, action] : actions_) {
            if (sequence == pressed) {
                action();
                return true;
            }
        }
        return false;
    }

private:
    // The actions refer to locals of main by reference, so they may run only while main's event
    // loop is running.
    std::vector<std::pair<QKeySequence, std::function<void()>>> actions_;
};

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: canvas_window LABEL.ov|--crowded [--theme Light|Dark|Gray] [--zoom Z] [--select-all]"
                     " [--unit mm|cm|in] [--grid] [--hints]\n";
        return 2;
    }
    std::string theme = "Light";
    // 0 stands for "not given": the first fit then decides the zoom.
    double zoom = 0;
    bool selectAll = false;
    // Millimetres in one ruler unit: 1 for mm, 10 for cm, 25.4 for inches.
    double unitScale = 1;
    bool grid = false;
    bool hints = false;
    // Starts at 2 because argv[1] is the label or --crowded. An unknown option, or one whose value
    // is missing at the end of the line, matches no branch and is ignored.
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--theme" && i + 1 < argc) {
            theme = argv[++i];
        } else if (option == "--zoom" && i + 1 < argc) {
            zoom = std::stod(argv[++i]);
        } else if (option == "--select-all") {
            selectAll = true;
        } else if (option == "--unit" && i + 1 < argc) {
            const std::string unit = argv[++i];
            // Any unit other than "in" and "cm" counts as millimetres.
            unitScale = unit == "in" ? 25.4 : unit == "cm" ? 10 : 1;
        } else if (option == "--grid") {
            grid = true;
        } else if (option == "--hints") {
            hints = true;
        }
    }
    try {
        Tamsel::TamselApp application(argc, argv);
        Tamsel::TamselApp::Initialize();
        const Tamsel::ProgramServices services;
        Tamsel::Program::LoadCoreDefinitions(Tamsel::Program::CoreDefinitionsPath());
        Tamsel::InterfaceStyles styles;
        styles.SetTheme(theme);
        Tamsel::UiContext context(styles);

        const bool crowded = std::string(argv[1]) == "--crowded";
        // Stays empty for the crowded label; the Ctrl+S action reads this to know whether there is
        // a file to save to.
        std::optional<Tamsel::Paths::Selection> file;
        Tamsel::StageEditor engine(std::make_shared<Tamsel::TextShaper>());
        if (crowded) {
            engine.Document()->New(TestSupport::ThousandElementLabel(), false);
        } else {
            file.emplace(argv[1], true);
            engine.Document()->Load(*file);
        }

        // Declared after the engine and the context, so it is destroyed before them, together with
        // the child widgets that use them.
        QWidget window;
        window.setWindowTitle(QStringLiteral("Холст этикетки"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* status = new QLabel(&window);
        status->setObjectName("canvasStatus");
        layout->addWidget(status);
        const auto say = [status](const QString& text) { status->setText(text); };

        // Errors the canvas reports become text in the status line, and the window stays open.
        auto* canvas = new Tamsel::PaperCanvas(
            engine, [&](std::exception_ptr error) { say(QString::fromStdString(Tamsel::R::Error(error))); }, context);
        auto* host = new Tamsel::CanvasScrollHost(context, "editor.workspace.scroll", *canvas, &window);
        // Stretch 1 gives the view all the height that the status line leaves.
        layout->addWidget(&host->View(), 1);
        (new Tamsel::ViewportRulers(context, *canvas, &host->View()))->Cover(host->View());
        canvas->SetUnitScale(unitScale);
        canvas->SetGrid(grid);
        canvas->DarkBadges = theme == "Dark";
        if (hints) {
            const Tamsel::DataBadge samples[] = {{"source-file", "Наименование", false},
                {"source-market", "Артикул продавца", false}, {"source-honest", "Код маркировки Честного знака", true},
                {"variable", "Дата · Счётчик", false}};
            std::map<std::string, Tamsel::DataBadge> badges;
            std::map<std::string, bool> growing;
            std::size_t next = 0;
            for (const Orvane::Core::Json& element : engine.Elements()) {
                const std::string id = element.value("id", std::string());
                // A fill element gets no badge and does not use up a sample, so the samples stay
                // in turn over the remaining elements.
                if (element.value("kind", std::string()) == "ziverFill") {
                    continue;
                }
                if (element.value("kind", std::string()) == "text") {
                    // The size is read before the new entry is inserted, since C++17 evaluates the
                    // right side of an assignment first. The first text sees size 0 and grows, the
                    // second sees 1 and is fixed, the third sees 2 and grows.
                    growing[id] = growing.size() % 2 == 0;
                }
                // The index wraps over the four samples: the fifth badged element has 4 % 4 = 0
                // and gets the first sample again.
                badges[id] = samples[next++ % std::size(samples)];
            }
            canvas->Badges = std::move(badges);
            // The map is captured by copy because it ends with this block, while the canvas goes
            // on calling the function. The first value tells whether the id is a text, the second
            // whether it grows; an id not in the map gives false for both.
            canvas->FrameAuto = [growing](const std::string& id) {
                const auto found = growing.find(id);
                return Tamsel::PaperCanvas::FrameMode {found != growing.end(), found != growing.end() && found->second};
            };
            // As the main window answers: the fitting rules' hint for a cut text, then the edge.
            canvas->CanvasTextProblem = [&engine](const std::string& id) -> std::optional<std::string> {
                // The elements are read anew at each call, so the answer follows edits made since
                // the hints were set up.
                for (const Orvane::Core::Json& element : engine.Elements()) {
                    if (element.value("id", std::string()) != id) {
                        continue;
                    }
                    // A cut text is answered first, so a text that is both cut and past the edge
                    // shows only the cut hint.
                    if (Tamsel::TextFit::Cut(element, *engine.Shaper())) {
                        return Tamsel::TextFit::CutHint(element);
                    }
                    if (Tamsel::TextFit::PastEdge(element, engine.Document()->CurrentShared()->at("ziver"), *engine.Shaper())) {
                        return "Текст выходит за край этикетки — часть не напечатается";
                    }
                }
                // Reached when the id is not on the label or its element has neither problem.
                return std::nullopt;
            };
        }

        // The canvas reports only the kind and the rectangle drawn; the element itself is made
        // here. It is built before the edit starts and selected after it, because its id is in the
        // document only once the edit has added it.
        canvas->CreationCompleted.Subscribe([&](const std::string& kind, const Orvane::Core::MmRect& r) {
            const Orvane::Core::Json element = Tamsel::CreatedElement(engine, kind, r, canvas->CreatedLineRises());
            engine.Edit([&](Orvane::Core::Json& document) { document["elements"].push_back(element); });
            engine.Select(element["id"].get<std::string>());
        });
        canvas->TextEditRequested.Subscribe(
            [&](const std::string& id) { say(QStringLiteral("Изменить текст: %1").arg(QString::fromStdString(id))); });
        canvas->BarcodeEditRequested.Subscribe(
            [&](const std::string& id) { say(QStringLiteral("Изменить штрихкод: %1").arg(QString::fromStdString(id))); });
        // Zoom is a factor, so 1.25 shows as 125 %.
        canvas->ZoomChanged.Subscribe([&] { say(QStringLiteral("Масштаб %1 %").arg(std::round(canvas->Zoom() * 100))); });

        WindowKeys keys;
        application.installEventFilter(&keys);
        const auto key = [&](const QKeySequence& sequence, std::function<void()> action) {
            keys.Add(sequence, std::move(action));
        };
        // Makes an action for one creation kind. The pointer is copied into the action, as the
        // parameter is gone by the time the key is pressed; the literal it points to lives as long
        // as the program.
        const auto tool = [&](const char* kind) { return [&, kind] { canvas->ChooseCreation(std::string(kind)); }; };
        key(Qt::Key_T, tool("text"));
        key(Qt::Key_L, tool("line"));
        key(Qt::Key_R, tool("rectangle"));
        key(Qt::Key_O, tool("oval"));
        key(Qt::Key_Escape, [&] { canvas->ChooseCreation(std::nullopt); });
        // The creation tool is dropped first, so that drawing and rotating are not chosen
        // together.
        key(Qt::Key_Q, [&] {
            canvas->ChooseCreation(std::nullopt);
            engine.SetRotateTool(true);
            engine.Notify();
        });
        // Bindings match exactly, so + needs three: alone, with Shift where the layout puts it on
        // a shifted key, and as the unshifted = of that same key. Multiplying and dividing by 1.25
        // makes − undo +: 1 becomes 1.25 and then 1 again.
        key(Qt::Key_Plus, [&] { canvas->SetZoom(canvas->Zoom() * 1.25); });
        key(QKeySequence(Qt::SHIFT | Qt::Key_Plus), [&] { canvas->SetZoom(canvas->Zoom() * 1.25); });
        key(Qt::Key_Equal, [&] { canvas->SetZoom(canvas->Zoom() * 1.25); });
        key(Qt::Key_Minus, [&] { canvas->SetZoom(canvas->Zoom() / 1.25); });
        // Fits to the viewport as it is now, so the key also serves after the window was resized.
        key(Qt::Key_F, [&] { canvas->Fit(QSizeF(host->View().viewport()->size())); });
        key(Qt::Key_G, [&] { canvas->SetGrid(!canvas->Grid()); });
        key(Qt::Key_Delete, [&] { canvas->DeleteGuide(); });
        // The flag is the direction: false undoes, true redoes.
        key(QKeySequence(Qt::CTRL | Qt::Key_Z), [&] { engine.History(false); });
        key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [&] { engine.History(true); });
        key(QKeySequence(Qt::CTRL | Qt::Key_S), [&] {
            if (!file) {
                say(QStringLiteral("Не сохранено: этикетка открыта не из файла"));
                return;
            }
            // A failed save is caught here and shown in the status line; Qt does not support
            // exceptions passing through its event loop, and the label stays open for another try.
            try {
                engine.Document()->Save(*file);
                say(QStringLiteral("Сохранено"));
            } catch (const std::exception& failure) {
                say(QString::fromStdString(Tamsel::R::Error(failure)));
            }
        });

        window.resize(1280, 800);
        window.show();
        // Runs once the event loop has started, when the shown window has been laid out and the
        // viewport has its real size to fit to.
        QTimer::singleShot(0, [&] {
            canvas->Fit(QSizeF(host->View().viewport()->size()));
            // The host applies the fit's shifts at the end of this turn; zoom about the centre after.
            QTimer::singleShot(0, [&] {
                if (zoom > 0) {
                    canvas->SetZoom(zoom);
                }
            });
            if (selectAll) {
                engine.SelectAll();
            }
            // Keys that WindowKeys does not take go to the canvas from the start, without a click
            // on it first.
            canvas->setFocus();
        });
        // The locals above stay alive until the loop ends, which is what lets the callbacks
        // capture them by reference.
        return application.exec();
    } catch (const std::exception& failure) {
        // Prints the localized text for the user and the raw message beside it for diagnosis. Exit
        // code 1 means a failure, 2 wrong usage.
        std::cerr << Tamsel::R::Error(failure) << " (" << failure.what() << ")\n";
        return 1;
    }
}
