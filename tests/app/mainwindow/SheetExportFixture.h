// What the sheet export tests share: a composition of A4 pages (3 × 7 cells of 58 × 40 mm) holding
// labels with a counter or a marking code written on them, the export over a shown window with a
// fresh profile, and the dialogs answered by clicks.
#pragma once

#include "../DialogTestSupport.h"
#include "ShellOutputSupport.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/services/ProgramServices.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/OutputPreflight.h"
#include "mainwindow/output/SheetNumbering.h"
#include "mainwindow/output/sheets/RasterSheets.h"
#include "mainwindow/output/sheets/SheetExport.h"
#include "rendering/session/TextShaper.h"
#include "sheet/Composition.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SheetExportTests {

using Orvane::Core::Json;
using Orvane::SheetComposition::Composition;
using Element = DialogTestSupport::DialogFixture;

// The counter's key in field-counters.json. A test can write the store under this key to move the
// numbers while an export runs, so the label and the store must share this one value.
inline const std::string CounterId = "3c1e2d4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";
// Fourteen digits, as a GS1 code has them after "01". With the "21" that opens the serial they
// make 2 + 14 + 2 = 18 characters, so a test cuts the serial from offset 18.
inline constexpr const char* Gtin = "04607004650642";

// 58 × 40 mm with the counter "Номер" (four digits from 1) in a text.
inline Json CounterLabel()
{
    // The braces refer to the variable by its "name" below, so the two must be changed together.
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(2, 2, 4, 50, 10, "№ {Номер}")});
    label["title"] = "Партия";
    // The counter has to stay the first variable, because NextNumber() hands variables[0] to the
    // store.
    label["variables"] = Json::array(
        {{{"id", CounterId}, {"kind", "counter"}, {"name", "Номер"}, {"start", 1}, {"step", 1}, {"digits", 4}}});
    return label;
}

// 58 × 40 mm with the marking code itself in a Data Matrix.
inline Json CodeLabel(const std::string& code)
{
    Json matrix = TestSupport::NewElement("gs1DataMatrix");
    matrix["id"] = TestSupport::Guid(3);
    matrix["barcodeValue"] = code;
    matrix["xMM"] = 18;
    // Centred on the label: (58 - 22) / 2 = 18 across and (40 - 22) / 2 = 9 down.
    matrix["yMM"] = 9;
    matrix["widthMM"] = 22;
    matrix["heightMM"] = 22;
    Json label = TestSupport::Label(58, 40, {matrix});
    label["title"] = "Код";
    return label;
}

inline Json Placement(const Json& document, int id)
{
    // Placement ids start above 1000 to stay apart from the small ids of the label's own elements.
    // Callers pass a different `id` for each placement of a composition, while the source document
    // is the same for all. The preview is left empty, which is how a picture still to be drawn
    // looks.
    return Json {{"id", TestSupport::Guid(1000 + id)}, {"sourceDocumentID", TestSupport::Guid(7)}, {"sourceName", "Партия"},
        {"colorHex", "#008EFF"}, {"document", document}, {"previewPNGBase64", ""}};
}

// A test fills the composition, starts Export(), answers the windows in the order they come, waits
// with Ends() and then compares Files(), NextNumber() and `status`. Tests of the raster writer
// leave the dialogs out and pass Numbering() and the shaper straight to it. The members at the end
// are built top to bottom and refer to earlier ones, so their order matters.
class SheetExportFixture : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        TestSupport::InstallShippedPolicy();
        // Picker(), Accept() and SaveAs() work on Qt's own file dialog and its child widgets; a
        // native dialog has none to find or click.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // `pages` pages, each with `perPage` copies of the label in its first cells.
    void Fill(int pages, int perPage, const Json& label)
    {
        // Starts at 1 because a new composition already has one page: Fill(3, 2, label) adds two.
        // A second call would add to the pages of the first.
        for (int page = 1; page < pages; ++page) {
            composition.AddPage();
        }
        composition.Edit([&](Json& value, std::vector<std::string>&) {
            // Runs on across the sheets so that no id repeats: with two labels a page, the second
            // sheet gets 3 and 4.
            int id = 0;
            for (Json& sheet : value["sheets"]) {
                for (int cell = 0; cell < perPage; ++cell) {
                    // Cells are keyed by their number as text, from "0"; a page of 3 × 7 cells
                    // ends at "20".
                    sheet["placements"][std::to_string(cell)] = Placement(label, ++id);
                }
            }
        });
    }

    void Mark(const std::vector<int>& pages)
    {
        for (const int page : pages) {
            // The selection holds page ids, so indices, counted from 0, are translated first; at()
            // throws for a page that Fill() did not add.
            composition.SelectedPages().insert(composition.PageIds().at(std::size_t(page)));
        }
    }

    std::unique_ptr<Tamsel::OutputNumbering> NewNumbering() const
    {
        return std::make_unique<Tamsel::OutputNumbering>(profile.Path());
    }

    Tamsel::RasterSheets::NumberSheets Numbering() const
    {
        // Writes the numbers into the sheets in place and hands back the numbering that gave them,
        // for the caller to account. Numbering alone takes nothing from the store: a plan of nine
        // sheets stopped after four leaves 5 as the next number. The function holds `this`, so it
        // must not outlive the fixture.
        return [this](std::vector<Json>& sheets) {
            std::unique_ptr<Tamsel::OutputNumbering> numbering = NewNumbering();
            Tamsel::SheetNumbering::Number(numbering->Run(), sheets);
            return numbering;
        };
    }

    // The counter's next number in the profile.
    std::int64_t NextNumber() const
    {
        // A store opened anew for each call, so the answer comes from what the export left in the
        // profile.
        return Tamsel::FieldCounterStore(profile.Path("field-counters.json")).Next(CounterLabel()["variables"][0]);
    }

    Tamsel::HonestCodeStore Codes() const
    {
        return Tamsel::HonestCodeStore(profile.Path("honest-codes.json"), codeServices);
    }

    // The task runs at once up to its first wait, so the test keeps it and answers the windows
    // while it is pending.
    QCoro::Task<> Export(bool all) { return exporting.ExportSheets(&editor, composition, all); }

    QWidget* WaitForWindow(const std::string& id) const
    {
        QWidget* window = nullptr;
        // Waiting runs the event loop, which lets the export go on and open the window. A timeout
        // is recorded without ending the test and gives null, so callers check the result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = context.VisibleWindow(id)) != nullptr; }, 5000)) << id;
        return window;
    }

    void ClickAndWaitClosed(QWidget& window, const std::string& buttonId, const std::string& windowId) const
    {
        DialogTestSupport::ClickCentre(Element::Button(window, buttonId));
        // Without this wait the next search for the same id could find the window that is just
        // closing. ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return context.VisibleWindow(windowId) == nullptr; }, 5000)) << windowId;
        DialogTestSupport::Settle();
    }

    // The question's text, then the answer clicked.
    std::string Asked(const std::string& dialogId, const std::string& answer) const
    {
        QWidget* question = WaitForWindow(dialogId);
        if (question == nullptr) {
            return {};
        }
        // Read before the click, since the question is gone afterwards.
        const std::string text = Element::Text(*question, dialogId + ".message").toStdString();
        ClickAndWaitClosed(*question, dialogId + ".actions." + answer, dialogId);
        return text;
    }

    static void PickFrom(QWidget& dialog, const std::string& buttonId, const std::string& itemId)
    {
        Tamsel::UButton* button = Element::Button(dialog, buttonId);
        ASSERT_NE(button, nullptr) << buttonId;
        DialogTestSupport::ClickCentre(button);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = button->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
        QAction* item = menu->findChild<QAction*>(QString::fromStdString(itemId));
        ASSERT_NE(item, nullptr) << itemId;
        // Menu items are not widgets, so the click goes to the item's rectangle within the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // The menu is a child of the button; once it is gone, a second pick from the same button
        // cannot take the old one for the new.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->findChild<QMenu*>() == nullptr; }, 2000));
        DialogTestSupport::Settle();
    }

    void ChooseFormat(const std::string& format, int dpi = 300) const
    {
        QWidget* choice = WaitForWindow("export-choice");
        ASSERT_NE(choice, nullptr);
        PickFrom(*choice, "export-choice.format", "export-choice.formats." + format);
        // Only the picture formats have a resolution to pick; for the others `dpi` is ignored.
        if (format == "png" || format == "jpeg") {
            PickFrom(*choice, "export-choice.dpi", "export-choice.resolutions." + std::to_string(dpi));
        }
        ClickAndWaitClosed(*choice, "export-choice.continue", "export-choice");
    }

    static QFileDialog* Picker(const QString& title)
    {
        QFileDialog* picker = DialogTestSupport::OpenFileDialog();
        if (picker != nullptr) {
            EXPECT_EQ(picker->windowTitle(), title);
        }
        return picker;
    }

    static void Accept(QFileDialog& picker)
    {
        auto* buttons = picker.findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        // Qt's dialog has a Save button when saving and an Open button otherwise, choosing a
        // folder included.
        QPushButton* accept = buttons->button(
            picker.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
        ASSERT_NE(accept, nullptr);
        QTest::mouseClick(accept, Qt::LeftButton);
        DialogTestSupport::Settle();
    }

    static void SaveAs(QFileDialog& picker, const std::string& folder, const std::string& name)
    {
        picker.setDirectory(QString::fromStdString(folder));
        DialogTestSupport::Settle();
        QLineEdit* field = picker.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromStdString(name));
        Accept(picker);
    }

    static void PickFolder(QFileDialog& picker, const std::string& folder)
    {
        EXPECT_TRUE(picker.fileMode() == QFileDialog::Directory);
        // No name is typed: in Directory mode the dialog accepts the folder it shows.
        picker.setDirectory(QString::fromStdString(folder));
        DialogTestSupport::Settle();
        Accept(picker);
    }

    static bool Ends(const QCoro::Task<>& running)
    {
        // A task that ended by an exception is ready too, so true means finished, not successful.
        return QTest::qWaitFor([&running] { return running.isReady(); }, 60'000);
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(files.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // The iterator's order is unspecified. Names sort as bytes, so "Лист 10.png" comes before
        // "Лист 2.png".
        std::sort(names.begin(), names.end());
        return names;
    }

    // The private folders of sealed raster runs.
    static std::vector<std::string> SealedFolders()
    {
        std::vector<std::string> found;
        const std::string temp = Tamsel::Paths::At(Tamsel::RasterSheets::SealedFolder);
        // The folder may not exist before a sealed run, and iterating a missing folder throws.
        if (std::filesystem::exists(temp)) {
            for (const auto& entry : std::filesystem::directory_iterator(temp)) {
                if (entry.path().filename().string().starts_with("sheet-export-")) {
                    found.push_back(entry.path().string());
                }
            }
        }
        return found;
    }

    // The storage layer and the worker threads the pages are built on.
    const Tamsel::ProgramServices services;
    // Inside the private runtime folder, as the profile's value files must be.
    const TempFolder profile {Tamsel::Paths::At("runtime") + "/sheet-export-test-" + Orvane::Core::GuidText::NewCompact(), {}};
    const TempFolder files;
    const Tamsel::HonestStoreCodeRules rules;
    // Takes `rules`, so it is declared after it.
    const Tamsel::HonestCodeStore::Services codeServices {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    Composition composition {[](const Json&) {}};
    std::shared_ptr<Tamsel::TextShaper> shaper = std::make_shared<Tamsel::TextShaper>();
    Tamsel::OutputPreflight preflight {context,
        Tamsel::OutputPreflight::Services {.DefaultOwner = [this]() -> QWidget* { return &editor; },
            .AskWarnings = [] { return false; },
            .Dpi = [] { return 300; },
            .Shaper = shaper}};
    QString status;
    // Uses `preflight`, `shaper` and `status`, and is declared last so that it is destroyed before
    // them.
    Tamsel::SheetExport exporting {context,
        Tamsel::SheetExport::Services {.Status = [this](const QString& text) { status = text; },
            .NumberSheets = Numbering(),
            .OpenCodes = {},
            .Preflight = &preflight,
            .Shaper = shaper,
            .Validator = [](const Json&) {}}};
};

}
