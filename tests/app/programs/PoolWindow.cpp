// Not a test: the main window as one computer of a workspace whose service is the stand-in
// build/bin/workspace_station, for trying by hand two copies that share marking codes through one
// pool (build/bin/pool_window).
//   pool_window --port N --authority FILE --device ID --name NAME [--theme Light|Dark] [--tick SECONDS]
//   pool_window --codes FILE
// The workspace's settings point at 127.0.0.1:N trusting the station's authority FILE, and the
// profile's pool knows this computer as the device ID named NAME (fingerprint "fp-ID"): run each
// copy with its own XDG_DATA_HOME and XDG_CONFIG_HOME, and it is another computer. The label open in
// the window, "Кефир", shows the counter "Номер" and the marking code "Код" of GTIN 04607004650642
// in a Data Matrix. The pool ticks at the start and every SECONDS (10 unless given; 0: never): the
// program itself binds its store to the workspace only at a tick of the codes window (its opening,
// a load, every 30 s while open), and reports printed codes every 30 s once bound; the shorter
// rhythm makes a hand-run quicker. With --codes it only writes 20 valid
// marking codes of the label's GTIN to FILE, to load in "Коды маркировки".
//
// The two-computer run (the station prints the port; DISPLAY of an Xvfb, or QT_QPA_PLATFORM=offscreen):
//   mkdir -p /tmp/pool && build/bin/workspace_station /tmp/pool/authority.pem --device dev-a --device dev-b
//   build/bin/pool_window --codes /tmp/pool/codes.txt
//   W="--port PORT --authority /tmp/pool/authority.pem"
//   XDG_DATA_HOME=/tmp/pool/a/d XDG_CONFIG_HOME=/tmp/pool/a/c build/bin/pool_window $W --device dev-a --name Склад
//   XDG_DATA_HOME=/tmp/pool/b/d XDG_CONFIG_HOME=/tmp/pool/b/c build/bin/pool_window $W --device dev-b --name Касса
// In A, Файл → Коды маркировки → "Загрузить файл" /tmp/pool/codes.txt: the window's tick gives the
// codes to the pool.
// In B, Файл → Экспорт этикетки: the numbering takes its code from the pool. After B's next tick, the
// "Повторная печать" of A's codes window lists that code, printed at "Касса".
#include "../mainwindow/ShellOutputSupport.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "appcore/services/ProgramServices.h"
#include "host/TamselApp.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "support/ShippedPolicy.h"

#include <QTimer>

#include <qcoro/qcorotask.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

using Orvane::Core::Json;

constexpr const char* LabelGtin = "04607004650642";
constexpr int CodeCount = 20;

// The profile's store as the program's own default pool keeps it, writing this computer's name.
struct NamedStore {
    explicit NamedStore(std::string computer) : name(std::move(computer)) {}

    std::string name;
    Tamsel::HonestStoreCodeRules rules;
    Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr, [this] { return name; }};
    Tamsel::HonestCodeStore store {Tamsel::HonestCodeStore::DefaultPath(), services};
};

std::shared_ptr<Tamsel::HonestPool> ComputerPool(const std::string& device, const std::string& name)
{
    const auto owner = std::make_shared<NamedStore>(name);
    const Json identity {{"deviceId", device}, {"fingerprint", "fp-" + device}, {"name", name}};
    return std::make_shared<Tamsel::HonestPool>(std::shared_ptr<const Tamsel::HonestCodeStore>(owner, &owner->store),
        Tamsel::WorkspaceClient::Services {[identity] { return std::optional<Json>(identity); }, {}});
}

void WriteCodes(const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    for (const std::string& code : ShellOutputSupport::MarkingCodes(LabelGtin, "PoolWindow0", CodeCount)) {
        file << code << "\r\n";
    }
}

int Usage()
{
    std::cerr << "usage: pool_window --port N --authority FILE --device ID --name NAME [--theme Light|Dark] [--tick SECONDS]\n"
                 "       pool_window --codes FILE\n";
    return 2;
}

}

int main(int argc, char** argv)
{
    std::string theme = "Light";
    std::string port;
    std::string authority;
    std::string device;
    std::string name;
    std::string codes;
    int tick = 10;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (value.empty()) {
            return Usage();
        }
        if (option == "--theme") {
            theme = value;
        } else if (option == "--port") {
            port = value;
        } else if (option == "--authority") {
            authority = value;
        } else if (option == "--device") {
            device = value;
        } else if (option == "--name") {
            name = value;
        } else if (option == "--codes") {
            codes = value;
        } else if (option == "--tick") {
            tick = std::stoi(value);
        } else {
            return Usage();
        }
    }
    if (!codes.empty()) {
        WriteCodes(codes);
        return 0;
    }
    if (port.empty() || authority.empty() || device.empty() || name.empty()) {
        return Usage();
    }
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    Tamsel::WorkspaceSettings settings;
    settings.Host = "127.0.0.1:" + port;
    settings.CertificateAuthorities = authority;
    Tamsel::WorkspaceSettings::Configure(settings);
    Tamsel::HonestPool::ReplaceDefault(ComputerPool(device, name));

    Tamsel::TamselShell shell(theme);
    shell.resize(1280, 800);
    shell.show();
    QTimer::singleShot(0, &shell, [&shell] {
        QCoro::waitFor(shell.Tabs().AddDocument(ShellOutputSupport::CodedLabel("Кефир", LabelGtin), std::nullopt, true));
    });
    Tamsel::HonestPool::Tick(true);
    QTimer ticks;
    if (tick > 0) {
        QObject::connect(&ticks, &QTimer::timeout, [] { Tamsel::HonestPool::Tick(true); });
        ticks.start(tick * 1000);
    }
    return Tamsel::TamselApp::exec();
}
