// A 20 MB Google sheet connected in the main window, offscreen, against the HTTPS stand-in as the
// sheets' export: "Google Таблица" asked, the link given, the download and the snapshot, "Подключить
// таблицу" shown and confirmed, the table stored and the panel rebuilt. A timer that fires whenever
// the UI thread's loop turns measures the gaps between its turns (goal: no stall over 50 ms), by
// phase: the dialog opening, the download until the connect dialog shows, and the storing after it.
// median_ms and p95_ms are of each connect's longest stall; connect_* of the whole connect.
// Run: build/bin/bench_sources --benchmark_filter=GoogleSheetConnect
#include "support/HttpsStandIn.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "appcore/googlesheets/GoogleSheets.h"
#include "appearance/elements/IUiBound.h"
#include "datapanel/DataPanel.h"
#include "sources/GoogleSheetDialog.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"

#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using ConnectClock = std::chrono::steady_clock;

// About 20 MB in 50,000 rows, within the download's 20 MiB.
std::string LargeSheet()
{
    const std::string description(180, 'd');
    std::string csv = "Артикул,Название,Описание,Цена\n";
    for (int row = 0; csv.size() < 20'000'000; ++row) {
        csv += "A-" + std::to_string(row) + ",Товар " + std::to_string(row) + ",Описание " + description + " "
            + std::to_string(row) + " " + description + "," + std::to_string(row % 1000) + "\n";
    }
    return csv;
}

// The stand-in and the shown window, kept for the whole program like the application.
struct SheetWindow {
    HttpsStandIn server;
    std::string sheet = LargeSheet();
    std::unique_ptr<Tamsel::TamselShell> shell;

    SheetWindow()
    {
        server.Routes().Get("/spreadsheets/d/largesheet12/export", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(sheet, "text/csv");
        });
        server.Start();
        // After the program's services, which set the real service's host.
        shell = BenchSupport::ShownShell("runtime/profile");
        Tamsel::GoogleSheets::Configure({.DocumentHost = "localhost",
            .UserContentSuffix = ".sheets-content.test",
            .Port = server.Port(),
            .CertificateAuthorities = server.AuthorityFile(),
            .Resolve = {"localhost:" + std::to_string(server.Port()) + ":127.0.0.1"},
            .HeadersDeadline = 20s,
            .Deadline = 60s});
    }

    QWidget* Window(const char* id) const { return shell->Context().VisibleWindow(id); }
};

SheetWindow& KeptSheetWindow()
{
    static SheetWindow* const window = new SheetWindow;
    return *window;
}

QWidget* BoundElement(QWidget& window, const std::string& id)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget);
        if (bound != nullptr && bound->Binding().Descriptor().Id == id) {
            return widget;
        }
    }
    return nullptr;
}

// The loop turned until the condition holds; false after the limit.
bool TurnUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const ConnectClock::time_point end = ConnectClock::now() + limit;
    while (!condition()) {
        if (ConnectClock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void GoogleSheetConnect20MB(benchmark::State& state)
{
    SheetWindow& window = KeptSheetWindow();
    // The phase the loop is in, and the longest gap seen in each.
    enum Phase { Opening, Downloading, Storing, Phases };
    Phase phase = Opening;
    double longest[Phases] = {};
    double worst[Phases] = {};
    std::vector<double> stalls;
    ConnectClock::time_point lastTurn;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const ConnectClock::time_point now = ConnectClock::now();
        longest[phase] = std::max(longest[phase], std::chrono::duration<double, std::milli>(now - lastTurn).count());
        lastTurn = now;
    });
    std::vector<double> times;
    std::string refusal;
    for (auto _ : state) {
        BenchSupport::SettleEvents();
        const ConnectClock::time_point start = ConnectClock::now();
        phase = Opening;
        std::fill(std::begin(longest), std::end(longest), 0.0);
        lastTurn = start;
        heartbeat.start();
        QCoro::Task<std::optional<std::string>> connecting = window.shell->Data().ConnectGoogle();
        QWidget* dialog = nullptr;
        if (!TurnUntil([&] { return (dialog = window.Window(Tamsel::GoogleSheetDialog::WindowId)) != nullptr; }, 5s)) {
            state.SkipWithError("the dialog did not open");
            break;
        }
        auto* link = dynamic_cast<Tamsel::UField*>(BoundElement(*dialog, "google-sheet.link"));
        auto* connect = dynamic_cast<Tamsel::UButton*>(BoundElement(*dialog, "google-sheet.connect"));
        if (link == nullptr || connect == nullptr) {
            state.SkipWithError("no link field or connect button");
            break;
        }
        link->setText(QStringLiteral("https://localhost/spreadsheets/d/largesheet12/edit#gid=0"));
        phase = Downloading;
        QTest::mouseClick(connect, Qt::LeftButton, {}, connect->rect().center());
        QWidget* confirm = nullptr;
        if (!TurnUntil([&] { return (confirm = window.Window("data-connect")) != nullptr; }, 120s)) {
            auto* error = dialog->findChild<Tamsel::DesignKit::TokenText*>(QStringLiteral("google-sheet.error"));
            refusal = "the connect dialog did not open: "
                + (error != nullptr && error->isVisible() ? error->Text().toStdString() : std::string("no refusal shown"));
            if (window.Window(Tamsel::GoogleSheetDialog::WindowId) == nullptr) {
                try {
                    QCoro::waitFor(std::move(connecting));
                } catch (const std::exception& failure) {
                    refusal += std::string(", the connect failed: ") + failure.what();
                }
            }
            state.SkipWithError(refusal.c_str());
            break;
        }
        // Its first paint and what it posted for later belong to the download's phase.
        QTest::qWait(200);
        auto* ok = dynamic_cast<Tamsel::UButton*>(BoundElement(*confirm, "data-connect.ok"));
        if (ok == nullptr) {
            state.SkipWithError("no connect button in the connect dialog");
            break;
        }
        phase = Storing;
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        const std::optional<std::string> id = QCoro::waitFor(std::move(connecting));
        // The panel's rebuild after the store, and whatever it left for the idle turns.
        QTest::qWait(300);
        heartbeat.stop();
        if (!id) {
            state.SkipWithError("nothing was connected");
            break;
        }
        times.push_back(std::chrono::duration<double, std::milli>(ConnectClock::now() - start).count());
        stalls.push_back(*std::max_element(std::begin(longest), std::end(longest)));
        for (int each = 0; each < Phases; ++each) {
            worst[each] = std::max(worst[each], longest[each]);
        }
        window.shell->Data().Library().RemoveMany({*id});
    }
    // Per connect: its longest stall; the worst of each phase over all connects.
    BenchSupport::ReportAgainstTarget(state, stalls, 50);
    BenchSupport::ReportPercentiles(state, "connect", times);
    state.counters["opening_worst_stall_ms"] = worst[Opening];
    state.counters["download_worst_stall_ms"] = worst[Downloading];
    state.counters["storing_worst_stall_ms"] = worst[Storing];
}
BENCHMARK(GoogleSheetConnect20MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}
