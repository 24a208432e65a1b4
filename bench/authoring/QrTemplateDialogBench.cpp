// The QR template dialog over an editor window, offscreen: one character typed into its own text of
// 1,000 characters, until the value is stored and the dialog painted (the code is encoded on a
// worker meanwhile); and the encoding alone (zint's vector output of a large symbol).
// Goal: within 16 ms a keystroke.
// Run: build/bin/bench_authoring --benchmark_filter=QrTemplate
#include "support/EditorLabels.h"
#include "support/RoutedApplication.h"
#include "support/TargetReport.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "authoring/QrCodeCanvas.h"
#include "authoring/QrTemplateDialog.h"
#include "authoring/QrTemplatePreview.h"
#include "authoring/QrTemplateSymbol.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UTextArea.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

// 1,000 characters of a product description, Cyrillic with some Latin and digits.
QString QrBenchText()
{
    const QString sentence = QStringLiteral("Чай зелёный «Сенча», 100 г, партия 2024-07, SKU A-1047. ");
    QString text;
    while (text.size() < 1000) {
        text += sentence;
    }
    return text.left(1000);
}

template <typename Type>
Type* QrBenchChild(QWidget& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<Type*>(widget)) {
            return found;
        }
    }
    return nullptr;
}

void BM_QrTemplateKeystroke1000(benchmark::State& state)
{
    BenchSupport::RoutedApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget editor;
    editor.resize(1200, 800);
    context.Window(editor, "editor");
    editor.show();
    BenchSupport::SettleEvents();

    const std::string initial = QrBenchText().toStdString();
    QCoro::Task<std::optional<std::string>> task = Tamsel::QrTemplateDialog::Edit(
        context, &editor, initial, "Вставить на этикетку", TestSupport::NewElement("qr"));
    BenchSupport::SettleEvents();
    auto* dialog = dynamic_cast<Tamsel::DialogWindow*>(context.VisibleWindow(Tamsel::QrTemplateDialog::WindowId));
    auto* area = dialog ? QrBenchChild<Tamsel::UTextArea>(*dialog) : nullptr;
    auto* preview = dialog ? QrBenchChild<Tamsel::QrTemplatePreview>(*dialog) : nullptr;
    // The code is encoded on a worker.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (preview && preview->Pending() && std::chrono::steady_clock::now() < until) {
        BenchSupport::SettleEvents();
    }
    if (!area || !preview || !preview->Code().isVisible()) {
        state.SkipWithError("the dialog did not open on a code of the text");
        return;
    }
    QPlainTextEdit& text = area->Editor();
    text.setFocus();
    text.moveCursor(QTextCursor::End);

    std::vector<double> times;
    bool typing = true;
    for (auto _ : state) {
        // A letter, then a backspace: the text stays at 1,000 and 1,001 characters.
        QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_unknown : Qt::Key_Backspace, Qt::NoModifier,
            typing ? QStringLiteral("я") : QString());
        typing = !typing;
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::sendEvent(&text, &press);
        dialog->repaint();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        BenchSupport::SettleEvents();
    }
    if (!preview->Code().isVisible() || area->Text().size() != 1000) {
        state.SkipWithError("the typing did not keep the text at 1,000 characters and a code");
    }
    dialog->reject();
    BenchSupport::SettleEvents();
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(BM_QrTemplateKeystroke1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

// The keystroke's encoding alone: the same text on the editor's new QR element.
void BM_QrTemplateEncode1000(benchmark::State& state)
{
    const Orvane::Core::Json element = TestSupport::NewElement("qr");
    const std::string text = QrBenchText().toStdString();
    std::optional<Tamsel::BarcodeRecord> symbol;
    for (auto _ : state) {
        symbol = Tamsel::QrTemplateSymbol::Encode(element, text);
        benchmark::DoNotOptimize(symbol);
    }
    // zint merges the rows' rectangles pairwise, so its time grows with their square.
    state.counters["rectangles"] = symbol ? static_cast<double>(symbol->Rects()->size()) : 0;
    state.counters["modules"] = symbol ? symbol->Modules() : 0;
}
BENCHMARK(BM_QrTemplateEncode1000)->Unit(benchmark::kMillisecond)->Iterations(60);

}
