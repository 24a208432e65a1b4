// The diagnostics report in the three themes, saved as pictures under ZQ_LOOK_FOLDER for looking
// at, under the program's own title bar: every check passed with a printer, without a printer, and
// with failure lines (a refused template folder, a printer step that fails).
#include "../DialogTestSupport.h"
#include "../LookSupport.h"
#include "support/EditorLabels.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include "appcore/route/CatalogPrinters.h"
#include "appcore/services/ProgramServices.h"
#include "diagnostics/DiagnosticsWindow.h"
#include "documents/paths/Paths.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <filesystem>
#include <string>

namespace DiagnosticsLookTesting {

namespace fs = std::filesystem;
using DialogTestSupport::Completes;

// Opens the diagnostics window in each theme for three printer situations and hands it over to be
// pictured. Shoot does one round: it starts the window's task, waits for the window, takes the
// look, closes it with Escape and waits for the task to end. The failures round spoils the
// template folder and the settings file on disk, so it comes last in a theme and removes what it
// planted. The checks cover opening and closing; the look itself is for a person to judge.
class DiagnosticsLookTest : public DialogTestSupport::DialogFixture {
protected:
    DiagnosticsLookTest()
    {
        TestSupport::InstallShippedPolicy();
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }
    ~DiagnosticsLookTest() override
    {
        // Removes the path only when it is a link, as after a run that broke off midway; a real
        // folder stays.
        if (fs::is_symlink(Templates())) {
            fs::remove(Templates());
        }
    }
    static fs::path Templates() { return Tamsel::Paths::At("runtime/profile/templates"); }

    // No printer installed: the default one is named, and nothing is tested.
    Tamsel::DiagnosticPrinterSources Sources(const std::string& defaultName) const
    {
        return {.Settings = store,
            .Printers = [] { return std::vector<Orvane::Print::PrinterDescription> {}; },
            .DefaultPrinter = [defaultName] { return defaultName; },
            .Catalog = std::make_shared<Tamsel::CatalogPrinters>()};
    }
    void Shoot(Tamsel::DiagnosticPrinterSources sources, const std::string& name)
    {
        SCOPED_TRACE(name);
        auto task = Tamsel::DiagnosticsWindow::Show(context, &editor, shaper, std::move(sources));
        // A failed assertion leaves only this method, so the test goes on with the next picture.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Open("diagnostics") != nullptr; }, 5000));
        QWidget* dialog = Open("diagnostics");
        // Runs the event loop a little longer, so pending layout and painting are done before the
        // picture.
        QTest::qWait(50);
        LookSupport::Look(*dialog, QString::fromStdString("diagnostics-" + name + "-" + styles.Theme()));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(Completes(task));
    }

    const Tamsel::ProgramServices services;
    std::shared_ptr<Tamsel::TextShaper> shaper = TestSupport::SharedShaper();
    TempFolder folder;
    Tamsel::PrinterSettingsStore store {folder.Path("printer-settings.json")};
};

TEST_F(DiagnosticsLookTest, TheReportInEveryTheme)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        styles.SetTheme(theme);
        Shoot(Sources("Xprinter_XP-365B"), "passed");
        Shoot(Sources(""), "no-printer");

        fs::remove_all(Templates());
        // The link can't be made while something exists at that path, hence the removal just
        // before.
        fs::create_directory_symlink(folder.Path(""), Templates());
        folder.Write("printer-settings.json", "{");
        Shoot(Sources(""), "failures");
        // Removing a link deletes the link itself and leaves the temporary folder it points to.
        fs::remove(Templates());
        fs::remove(folder.Path("printer-settings.json"));
    }
}

}
