// The main window's output with real keys and clicks: printing and export need a label and the
// printers window does not, labels whose fields take their value on output opening the print
// window, the label exported as PDF, PNG, JPEG and SVG through the format choice and the save
// picker and read back, its barcode alone, nothing written for a label or barcode that changed
// meanwhile, and the printers window opened once.
#include "ShellFixture.h"
#include "ShellOutputSupport.h"

#include "mainwindow/toolbar/EditorToolbar.h"
#include "support/Failures.h"
#include "support/PdfPageReader.h"
#include "support/UnreachableCupsServer.h"
#include "../../appcore/PoolStandIn.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/datapanel/LabelTables.h"
#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "appcore/output/FieldCounterStore.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "datapanel/DataPanel.h"
#include "data/library/DataLibrary.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/TruncatingText.h"

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QTest>
#include <QMenu>
#include <QXmlStreamReader>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
using Tamsel::TableData;

// Fixed rather than generated, because VariableValue finds the counter's row in the data panel by
// an object name that ends in this id.
constexpr const char* ShellOutputCounterId = "6f0c2a4e-1b7d-4c3a-9e58-2d4b6a8c0e17";
// Shared by ColumnField and by the table test's own column variable. Each of those labels holds
// its variables in its own document, so the shared id does not clash.
constexpr const char* ShellOutputColumnId = "7a1d2c3b-4e5f-4a6b-8c7d-9e0f1a2b3c4d";

// Drives export and the print window through a real shell and reads the results back from disk. A
// typical test adds a label with Add, starts the export by a toolbar click or StartCommand,
// answers the choice and any questions with Choose, ChooseFormat and Asked, names the file with
// SaveInto, then waits with Written or Completes. The wait matters most where a file must not
// exist: without it the check could pass only because the export had not finished.
class ShellOutputTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Comes before any shell exists, since each test makes its own in its body. SaveInto and
        // NameField work on the pickers' name field.
        UseTypeablePickers();
    }

    // The window with the label open from its own file, active for keys.
    std::unique_ptr<TamselShell> ShellWith(const std::string& path)
    {
        auto shell = Shell();
        // Activated before the label opens, so that keys sent later reach this window.
        shell->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        shell->Documents().OpenPath(path);
        Settle();
        // An expectation, not an assertion: the shell is returned even when the label did not
        // open, and the test carries on with the failure already recorded.
        EXPECT_NE(shell->Author().Document()->CurrentShared(), nullptr) << shell->ErrorText().toStdString();
        return shell;
    }

    // A tab for the document, as AddLabel adds one, failing the test where AddLabel would wait on.
    static void Add(TamselShell& shell, const Json& document)
    {
        // Kept in a named variable because the wait below works on this same task, and the task
        // has to live until that wait is over.
        auto adding = shell.Tabs().AddDocument(document, std::nullopt, false);
        bool added = false;
        std::exception_ptr failure;
        // The result and any exception land in the two locals above, so both are read only after
        // Completes has confirmed the end.
        auto waiting = DialogTestSupport::Capture(adding, added, failure);
        ASSERT_TRUE(DialogTestSupport::Completes(waiting));
        // Rethrown only to get the text into the failure message. An exception not derived from
        // std::exception passes this handler and leaves the helper.
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                FAIL() << error.what();
            }
        }
        // False without an exception means the tab was refused. An assertion here leaves only this
        // helper, so the calling test continues with the failure recorded.
        ASSERT_TRUE(added);
        Settle();
    }

    // Clicks the item of the menu the dialog's button opens.
    static void PickFrom(QWidget& dialog, const std::string& buttonId, const std::string& itemId)
    {
        // Assertions need a function returning void, which is why this helper reports failures
        // itself and gives its caller no result.
        Tamsel::UButton* button = Element::Button(dialog, buttonId);
        ASSERT_NE(button, nullptr) << buttonId;
        Click(button);
        QMenu* menu = nullptr;
        // The menu is looked up again on each turn because it becomes a child of the button only
        // through the click. It must also be visible, as the click below goes to a position inside
        // it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = button->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
        // Found by object name, not by its caption, so the helper does not depend on the wording
        // of the menu.
        QAction* item = menu->findChild<QAction*>(QString::fromStdString(itemId));
        ASSERT_NE(item, nullptr) << itemId;
        // A mouse click at the item's place instead of triggering the action, so the menu's own
        // handling is tested too.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // Waits until the menu is gone from the button's children, not merely hidden. A menu left
        // behind could be the one findChild returns the next time this button is used.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->findChild<QMenu*>() == nullptr; }, 2000));
        Settle();
    }

    // The format and, for pictures, the resolution chosen in the open export choice, then "Продолжить";
    // the save picker that follows.
    static QFileDialog* Choose(TamselShell& shell, const std::string& format, int dpi)
    {
        // The picker is looked for only after the choice has closed. Callers assert on the
        // pointer, which is null both when the choice did not appear and when no picker followed.
        return ChooseFormat(shell, format, dpi) ? DialogTestSupport::OpenFileDialog() : nullptr;
    }
    // The same without waiting for the picker: questions may come first. False without the choice.
    static bool ChooseFormat(TamselShell& shell, const std::string& format, int dpi)
    {
        QWidget* choice = WaitForWindow(shell, "export-choice");
        if (choice == nullptr) {
            return false;
        }
        // The choice must belong to this shell's window, so that it stands over the window whose
        // label is being exported.
        EXPECT_EQ(choice->parentWidget(), &shell);
        // Item ids are put together from the format name: "png" clicks
        // "export-choice.formats.png". A row's format string must therefore match the id, which is
        // why JPEG is "jpeg" here though its file ends in "jpg".
        PickFrom(*choice, "export-choice.format", "export-choice.formats." + format);
        // PDF and SVG take no resolution, so the dpi passed for them is ignored: a row of "svg"
        // with 300 clicks nothing in the resolution menu.
        if (format == "png" || format == "jpeg") {
            PickFrom(*choice, "export-choice.dpi", "export-choice.resolutions." + std::to_string(dpi));
        }
        ClickAndWaitClosed(shell, *choice, "export-choice.continue", "export-choice");
        return true;
    }
    // The text of the open question, which is then answered.
    static std::string Asked(TamselShell& shell, const std::string& dialogId, const std::string& answer)
    {
        QWidget* question = WaitForWindow(shell, dialogId);
        // An empty text makes the caller's comparison fail with a readable message instead of
        // dereferencing a null window.
        if (question == nullptr) {
            return {};
        }
        // Read before answering, because the answer closes the question and its widget may not
        // outlive that.
        const std::string text = Element::Text(*question, dialogId + ".message").toStdString();
        Answer(shell, dialogId, answer);
        return text;
    }

    // The name typed into the picker in the folder: a whole path typed key by key selects each folder
    // it passes in the picker's list once that is read, and the picker then takes the folder.
    static void SaveInto(QFileDialog& picker, const std::string& folder, const std::string& name)
    {
        picker.setDirectory(QString::fromStdString(folder));
        // Lets the picker take in the new folder before the name is typed, so the name is resolved
        // in that folder.
        Settle();
        TypeIntoPicker(picker, name);
    }

    // Waits for the file to be written whole: the export writes it in one piece.
    static std::string Written(TamselShell& shell, const std::string& path)
    {
        // The file alone is not enough: the shell must also have left its command. Tests that then
        // look at a counter or code store would otherwise read it while the export was still at
        // work.
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(path) && !shell.Busy(); }, 10'000))
            << path << " " << shell.ErrorText().toStdString();
        // After a timeout an empty string comes back instead of an exception, so the caller's own
        // checks fail next to the one recorded here.
        return std::filesystem::exists(path) ? TempFolder::Read(path) : std::string();
    }

    // Bytes that do not load fail the test and give back a null image, so a size check on the
    // result fails as well.
    static QImage Picture(const std::string& bytes, const char* format)
    {
        QImage picture;
        EXPECT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), format)) << format;
        return picture;
    }

    // Rounds up so that a partly covered pixel still belongs to the picture. For example 58 mm at
    // 300 dpi is 685.04 and gives 686 pixels, where rounding to nearest would give 685; 40 mm
    // gives 472.44 and so 473.
    static int Pixels(double mm, int dpi) { return int(std::ceil(mm / 25.4 * dpi)); }

    // The value the data panel's variables block shows beside a variable.
    static QString VariableValue(QWidget& window, const std::string& id)
    {
        QWidget* row = window.findChild<QWidget*>(QString::fromStdString("editor.left.data.var.row." + id));
        // A missing row, a missing value or a widget of another type all end as an empty string.
        // That lets a caller poll while the panel is being rebuilt, without a null check of its
        // own.
        auto* value = row == nullptr ? nullptr : dynamic_cast<Tamsel::TruncatingText*>(row->findChild<QWidget*>(QStringLiteral("value")));
        return value == nullptr ? QString() : value->Text();
    }
    // Starts at 1, steps by 1 and is padded to four digits, so successive labels carry 0001, 0002
    // and 0003. Elements refer to it by name, so a text using it must say exactly {Номер}.
    static Json Counter()
    {
        return {{"id", ShellOutputCounterId}, {"name", "Номер"}, {"kind", "counter"}, {"start", 1}, {"step", 1},
            {"digits", 4}};
    }
    // The field's name and its table column differ on purpose: texts write {Цена}, while the value
    // comes from the column "Цена, руб". Using the column's name in braces would not refer to this
    // field.
    static Json ColumnField()
    {
        return {{"id", ShellOutputColumnId}, {"name", "Цена"}, {"kind", "column"}, {"column", "Цена, руб"},
            {"sample", "99"}};
    }

    static Json MarkingCode()
    {
        return {{"id", "8b2e3d4c-5f6a-4b7c-9d8e-0f1a2b3c4d5e"}, {"name", "Код"}, {"kind", "honestSign"},
            {"gtin", "04607012345677"}};
    }
    // A label "Код" holding one Data Matrix of the marking-code field of that GTIN.
    static Json CodedLabel(const std::string& gtin)
    {
        // The shared field with its GTIN replaced, so that the label asks for codes of the same
        // GTIN that the test imported into the store.
        Json mark = MarkingCode();
        mark["gtin"] = gtin;
        Json matrix = TestSupport::NewElement("gs1DataMatrix");
        matrix["id"] = TestSupport::Guid(3);
        // Holds the field by name, not a code: the code is filled in as the label goes out. The
        // braces must match the name in MarkingCode.
        matrix["barcodeValue"] = "{Код}";
        matrix["xMM"] = 10;
        matrix["yMM"] = 10;
        Json label = TestSupport::Label(58, 40, {matrix});
        label["title"] = "Код";
        label["variables"] = Json::array({mark});
        return label;
    }

    // What the window told of a refusal: the error line, else the failure box, closed then; empty
    // when neither shows, and never while a question of printing or export stands.
    static std::string Told(TamselShell& shell)
    {
        Settle();
        for (const char* question : {"print-window", "export-choice", "ziver-print", "ziver-print-system"}) {
            EXPECT_EQ(shell.Context().VisibleWindow(question), nullptr) << question;
        }
        if (!shell.ErrorText().isEmpty()) {
            // The next command clears it.
            return shell.ErrorText().toStdString();
        }
        QWidget* box = shell.Context().VisibleWindow("message");
        if (box == nullptr) {
            return {};
        }
        const std::string text = Element::Text(*box, "message.text").toStdString();
        Click(Element::Button(*box, "message.close"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shell.Context().VisibleWindow("message") == nullptr; }, 2000));
        // Offscreen, no window becomes active again by itself, and keys go to the active one.
        shell.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shell));
        Settle();
        return text;
    }

    // The EAN-13 label whose caption shows the counter's number, clear of the barcode.
    static Json NumberedLabel()
    {
        Json document = ShellOutputSupport::Ean13Label();
        // Sets the whole variables array, so the counter is the label's only field and the
        // questions asked in the export concern it alone.
        document["variables"] = Json::array({Counter()});
        // Element 0 is the caption and element 1 the barcode, in the order Ean13Label lists them.
        // Tests that move or refill the barcode rely on the same order.
        document["elements"][0]["text"] = "№ {Номер}";
        return document;
    }

    // The EAN-13 label with a text of its own using the field, or bound to the column.
    static Json LabelUsing(const Json& variable, const std::string& text)
    {
        Json document = ShellOutputSupport::Ean13Label();
        document["variables"] = Json::array({variable});
        // Takes id 3 because the caption and the barcode already have 1 and 2. It starts 30 mm
        // down, away from both of them.
        document["elements"].push_back(TestSupport::Text(3, 4, 30, 50, 8, text));
        return document;
    }
};

// Goes through three states: no label, a label open, and the label closed again. The last one
// shows that commands and buttons are worked out afresh, since a state set once on opening would
// still be enabled.
TEST_F(ShellOutputTest, PrintingAndExportNeedALabelAndThePrintersWindowDoesNot)
{
    const auto shell = Shell();
    const auto can = [&](const char* id) { return shell->CommandRouting().CanCommand(Command(id), shell.get(), false); };
    // These are command ids. The toolbar calls its print button "print-express" while the command
    // is "express", and the barcode's own export is checked only as a command here, so the two
    // lists differ.
    for (const char* id : {"express", "export", "barcode-export"}) {
        EXPECT_FALSE(can(id)) << id;
    }
    EXPECT_TRUE(can("printers"));
    for (const char* id : {"export", "print-express"}) {
        EXPECT_FALSE(shell->Toolbar().Button(id)->isEnabled()) << id;
    }

    // Opened from a file copy instead of added as a new tab, so the label has a path and is not a
    // new unsaved one.
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    for (const char* id : {"express", "export", "barcode-export", "printers"}) {
        EXPECT_TRUE(can(id)) << id;
    }
    for (const char* id : {"export", "print-express"}) {
        EXPECT_TRUE(shell->Toolbar().Button(id)->isEnabled()) << id;
    }

    QCoro::waitFor(shell->Documents().Close());
    Settle();
    ASSERT_EQ(shell->Author().Document()->CurrentShared(), nullptr);
    // The home window that stands in for the editor without a label, closed: the editor's own.
    QWidget* home = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (home = shell->Context().VisibleWindow("home")) != nullptr; }, 3000));
    QTest::keyClick(home, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Context().VisibleWindow("home") == nullptr; }, 3000));
    Settle();
    // Asked only after the home window is closed, so the answers are those of the editor window
    // itself without a label.
    for (const char* id : {"express", "export", "barcode-export"}) {
        EXPECT_FALSE(can(id)) << id << " after the label closed";
    }
    EXPECT_TRUE(can("printers"));
    for (const char* id : {"export", "print-express"}) {
        EXPECT_FALSE(shell->Toolbar().Button(id)->isEnabled()) << id << " after the label closed";
    }
}

// Counters, marking codes and table fields take their values as the labels go out: the print
// window numbers the run, so every such label opens it, from the toolbar and from Ctrl+P alike.
TEST_F(ShellOutputTest, ALabelWhoseFieldsTakeTheirValueOnOutputOpensThePrintWindowAndTheExportAsks)
{
    // The binding names a table that this test does not put into the library. The print window and
    // the format choice must open all the same, because the binding alone marks the label as one
    // that takes values on output.
    Json bound = ShellOutputSupport::Ean13Label();
    bound["dataColumnBindings"] = Json::array({{{"tableID", TestSupport::Guid(50)},
        {"elementID", ShellOutputSupport::BarcodeId}, {"columnName", "Штрихкод"}}});
    // Carries the plain EAN-13 as well as the Data Matrix, so the label is not made of marking
    // codes alone.
    Json marked = ShellOutputSupport::Ean13Label();
    marked["variables"] = Json::array({MarkingCode()});
    Json matrix = TestSupport::NewElement("dataMatrix");
    matrix["id"] = TestSupport::Guid(3);
    matrix["barcodeValue"] = "{Код}";
    marked["elements"].push_back(matrix);
    struct Row {
        const char* name;
        Json document;
    };
    // One row for each way a value can arrive on output. In the last row the variables are only
    // declared and no element uses them, and the label must still take the same path.
    const Row rows[] = {
        {"a counter in a text", LabelUsing(Counter(), "№ {Номер}")},
        {"a marking code in a Data Matrix", marked},
        {"a column field in a text", LabelUsing(ColumnField(), "{Цена} руб")},
        {"a barcode bound to a column", bound},
        {"a field no object uses", [this] {
             Json document = ShellOutputSupport::Ean13Label();
             document["variables"] = Json::array({Counter(), ColumnField()});
             return document;
         }()},
    };
    // One shell serves all the rows, and each row adds a further tab. Every window opened in a row
    // therefore has to be closed before the next, or the next wait could find the old one.
    const auto shell = Shell();
    shell->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Add(*shell, row.document);
        for (const bool toolbar : {true, false}) {
            if (toolbar) {
                Click(shell->Toolbar().Button("print-express"));
            } else {
                QTest::keyClick(shell.get(), Qt::Key_P, Qt::ControlModifier);
            }
            QWidget* window = WaitForWindow(*shell, "print-window");
            ASSERT_NE(window, nullptr) << shell->ErrorText().toStdString();
            // The title comes from the row's own document, "Печать — Кефир" for these labels,
            // which shows that the window took the tab just added.
            EXPECT_EQ(window->windowTitle().toStdString(), "Печать — " + row.document.value("title", std::string()));
            ClickAndWaitClosed(*shell, *window, "print-window.cancel", "print-window");
            // Closing the print window does not bring the shell back as the active window by
            // itself, and the next round may send Ctrl+P.
            shell->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        }
        // The export numbers the label itself: it asks for the format first.
        Click(shell->Toolbar().Button("export"));
        QWidget* choice = WaitForWindow(*shell, "export-choice");
        ASSERT_NE(choice, nullptr) << shell->ErrorText().toStdString();
        ClickAndWaitClosed(*shell, *choice, "export-choice.cancel", "export-choice");
        shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    }
    // Both stores create their file only when something is taken, so a missing file proves that
    // neither the preview nor the cancelled export used up a number or a code.
    for (const char* store : {"field-counters.json", "honest-codes.json"}) {
        EXPECT_FALSE(std::filesystem::exists(profile.Path(store))) << store << ": a cancelled window or export takes nothing";
    }
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

// The test print leaves the open label alone: the window plans the fixed test label.
TEST_F(ShellOutputTest, TheTestPrintOpensThePrintWindowForTheTestLabel)
{
    const auto shell = Shell();
    Add(*shell, ShellOutputSupport::Ean13Label());
    // The task is held instead of awaited, because the test has to work the window first.
    // FailureOf takes the task once the window has closed and tells whether the command threw.
    QCoro::Task<> running = shell->CommandRouting().ExecuteCommand(Command("test-print"), shell.get());
    QWidget* window = WaitForWindow(*shell, "print-window");
    ASSERT_NE(window, nullptr) << shell->ErrorText().toStdString();
    // The open tab is "Кефир", so this title can only come from the test label.
    EXPECT_EQ(window->windowTitle().toStdString(), "Печать — Тестовая этикетка");
    ClickAndWaitClosed(*shell, *window, "print-window.cancel", "print-window");
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
}

// One open label goes through the four formats in turn, and each file is checked by what its
// format can prove: page size for PDF, physical width and height for SVG, pixel size for the
// pictures.
TEST_F(ShellOutputTest, TheLabelIsExportedInEachFormatAtItsSizeAndResolution)
{
    const std::string path = LabelCopy();
    const auto shell = ShellWith(path);
    // Taken after the label was opened and before the first export, so the comparison at the end
    // concerns the exports alone.
    const std::string before = TempFolder::Read(path);
    struct Row {
        std::string format;
        int dpi;
        std::string extension;
    };
    const Row rows[] = {{"pdf", 300, "pdf"}, {"png", 600, "png"}, {"jpeg", 203, "jpg"}, {"svg", 300, "svg"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        Click(shell->Toolbar().Button("export"));
        QFileDialog* picker = Choose(*shell, row.format, row.dpi);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Экспорт этикетки"));
        EXPECT_EQ(picker->acceptMode(), QFileDialog::AcceptSave);
        // The picker must keep its question before replacing a file, as nothing in these steps
        // asks for it separately.
        EXPECT_FALSE(picker->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(NameField(*picker)->text().toStdString(), "Молоко." + row.extension) << "named after the label's title";
        EXPECT_EQ(std::filesystem::path(picker->directory().absolutePath().toStdString()),
            std::filesystem::path(files.Path())) << "beside the label's file";
        // A different name for each row, such as "jpeg-203.jpg". With one shared name, Written
        // could return at once with the file of the row before.
        const std::string name = row.format + "-" + std::to_string(row.dpi) + "." + row.extension;
        SaveInto(*picker, files.Path(), name);
        const std::string bytes = Written(*shell, files.Path(name));
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();

        // The test label is 58.5 × 40 mm.
        if (row.format == "pdf") {
            // A search fixed at position 0, so this means that the bytes begin with the PDF
            // signature, not merely contain it.
            ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
            const std::vector<TestSupport::PdfPageSize> pages = TestSupport::ReadPdfPageSizes(bytes);
            ASSERT_EQ(pages.size(), 1u);
            // PDF pages are measured in points, 72 to the inch: 58.5 mm is about 165.83 points and
            // 40 mm about 113.39. The tolerance leaves room only for the rounding of the numbers
            // written into the file.
            EXPECT_NEAR(pages[0].WidthPoints, 58.5 / 25.4 * 72, 0.01);
            EXPECT_NEAR(pages[0].HeightPoints, 40 / 25.4 * 72, 0.01);
        } else if (row.format == "svg") {
            // Reads the root element only, which is enough for the physical size. The namespace is
            // compared too, since viewers need it to treat the file as SVG.
            QXmlStreamReader svg(QByteArray::fromStdString(bytes));
            ASSERT_TRUE(svg.readNextStartElement()) << svg.errorString().toStdString();
            EXPECT_EQ(svg.name().toString(), QStringLiteral("svg"));
            EXPECT_EQ(svg.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
            EXPECT_EQ(svg.attributes().value("width").toString(), QStringLiteral("58.5mm"));
            EXPECT_EQ(svg.attributes().value("height").toString(), QStringLiteral("40mm"));
        } else {
            const QImage picture = Picture(bytes, row.format == "png" ? "PNG" : "JPEG");
            // With the sizes rounded up, the PNG at 600 dpi is 1382 × 945 pixels and the JPEG at
            // 203 dpi is 468 × 320.
            EXPECT_EQ(picture.size(), QSize(Pixels(58.5, row.dpi), Pixels(40, row.dpi)));
        }
    }
    EXPECT_EQ(TempFolder::Read(path), before) << "the label's own file is left alone";
    EXPECT_FALSE(shell->Author().Document()->Dirty());
}

// The same digits must come out of two pictures, the whole label at 300 dpi and the barcode alone
// at 600. An independent reader decodes them, so a picture of the right size with wrong bars still
// fails.
TEST_F(ShellOutputTest, TheBarcodeReadsBackFromTheWholeLabelAndFromItsOwnExport)
{
    const auto shell = Shell();
    Add(*shell, ShellOutputSupport::Ean13Label());

    Click(shell->Toolbar().Button("export"));
    QFileDialog* picker = Choose(*shell, "png", 300);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(NameField(*picker)->text(), QStringLiteral("Кефир.png"));
    SaveInto(*picker, files.Path(), "label.png");
    const QImage label = Picture(Written(*shell, files.Path("label.png")), "PNG");
    EXPECT_EQ(label.size(), QSize(Pixels(58, 300), Pixels(40, 300)));
    EXPECT_EQ(ShellOutputSupport::ReadSymbol(label, ZXing::BarcodeFormat::EAN13), ShellOutputSupport::Ean13Digits);

    // The barcode's export works on the selection and accepts exactly one barcode, so the
    // selection is set and settled before the command starts.
    shell->Author().SelectSet(std::vector {ShellOutputSupport::BarcodeId});
    Settle();
    // Started without being awaited, because the command waits for the choice and the picker that
    // the test works next.
    auto exporting = StartCommand(*shell, "barcode-export");
    picker = Choose(*shell, "png", 600);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(NameField(*picker)->text(), QStringLiteral("Кефир — штрихкод.png"));
    SaveInto(*picker, files.Path(), "barcode.png");
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    const QImage barcode = Picture(Written(*shell, files.Path("barcode.png")), "PNG");
    EXPECT_EQ(ShellOutputSupport::ReadSymbol(barcode, ZXing::BarcodeFormat::EAN13), ShellOutputSupport::Ean13Digits);
    // Only the barcode and its quiet zone, at twice the resolution of the whole label.
    EXPECT_LT(barcode.width(), 2 * label.width());
    EXPECT_LT(barcode.height(), 2 * label.height());
    // The label was added without a file, so it starts out unsaved. Clearing that mark on export
    // would let the user close the tab and lose the label.
    EXPECT_TRUE(shell->Author().Document()->Dirty()) << "still unsaved: an export is no save";
}

// Tries nothing selected, a text alone, and a text together with the barcode. The last shows that
// one barcode within a larger selection is not enough.
TEST_F(ShellOutputTest, TheBarcodeExportNeedsOneBarcodeSelected)
{
    const auto shell = Shell();
    Add(*shell, ShellOutputSupport::Ean13Label());
    const std::string text = TestSupport::Guid(1);
    const std::vector<std::vector<std::string>> selections {{}, {text}, {text, ShellOutputSupport::BarcodeId}};
    for (const std::vector<std::string>& selection : selections) {
        SCOPED_TRACE(selection.size());
        shell->Author().SelectSet(selection);
        Settle();
        // The command counts as available whatever is selected. The refusal comes when it runs, as
        // an exception whose text tells the user what to select, so it must not be looked for in
        // CanCommand.
        ASSERT_TRUE(shell->CommandRouting().CanCommand(Command("barcode-export"), shell.get(), false));
        const std::exception_ptr failure
            = DialogTestSupport::FailureOf(shell->CommandRouting().ExecuteCommand(Command("barcode-export"), shell.get()));
        ASSERT_TRUE(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Выберите один штрихкод");
        }
        // The refusal has to come before the format is asked, so that the user does not answer a
        // question for an export that cannot happen.
        EXPECT_EQ(shell->Context().VisibleWindow("export-choice"), nullptr);
    }
}

TEST_F(ShellOutputTest, ThePrintersWindowOpensOverTheWindowOnceAndLeavesNoCommandRunning)
{
    // Never the system's own printers.
    const UnreachableCupsServer away;
    const auto shell = Shell();
    RunCommand(*shell, "printers");
    QWidget* printers = WaitForWindow(*shell, "printers");
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->parentWidget(), shell.get());
    EXPECT_EQ(printers->windowTitle(), QStringLiteral("Принтеры"));
    EXPECT_FALSE(shell->Busy()) << "the command ended with the window open";

    // Awaited while the printers window is still open. The wait returns only because the command
    // ends without waiting for that window to close.
    QCoro::waitFor(shell->CommandRouting().ExecuteCommand(Command("printers"), shell.get()));
    Settle();
    EXPECT_EQ(shell->Context().VisibleWindow("printers"), printers) << "the open one, not a second";
    // VisibleWindow gives back a single window, so a second one beside it could go unnoticed.
    // Counting the visible top-level windows with this id rules that out.
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        shown += window->isVisible() && Tamsel::UiContext::WindowId(*window) == "printers";
    }
    EXPECT_EQ(shown, 1);

    Element::CloseButton(*printers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->Context().VisibleWindow("printers") == nullptr; }, 3000));
}

// The label or selection chosen at the start is compared again after the picker has answered. A
// difference ends the export quietly: no file, no exception and no error line.
TEST_F(ShellOutputTest, NothingIsWrittenWhenTheLabelOrItsBarcodeChangedWhileThePickerWaited)
{
    struct Row {
        const char* name;
        const char* command;
        std::function<void(TamselShell&)> change;
    };
    // The first row makes another label current. The second moves the selection to the caption,
    // whose id is Guid(1), so the barcode chosen at the start is no longer selected although the
    // label is the same.
    const Row rows[] = {
        {"another tab", "export", [](TamselShell& shell) { Add(shell, TestSupport::Label(40, 30, {})); }},
        {"another barcode selected", "barcode-export",
            [](TamselShell& shell) { shell.Author().SelectSet(std::vector {TestSupport::Guid(1)}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto shell = Shell();
        Add(*shell, ShellOutputSupport::Ean13Label());
        // Needed by the barcode's export only. The whole label's export runs with the same
        // selection, so both rows start alike.
        shell->Author().SelectSet(std::vector {ShellOutputSupport::BarcodeId});
        Settle();
        auto exporting = StartCommand(*shell, row.command);
        QFileDialog* picker = Choose(*shell, "png", 300);
        ASSERT_NE(picker, nullptr);
        // Changes the editor while the picker is open, between the choice of what to export and
        // the writing of it.
        row.change(*shell);
        Settle();
        const std::string name = std::string(row.command) + ".png";
        SaveInto(*picker, files.Path(), name);
        // The end of the command is awaited before the file is looked for, since a missing file
        // proves nothing while the export may still write it.
        ASSERT_TRUE(DialogTestSupport::Completes(exporting));
        EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
        EXPECT_FALSE(std::filesystem::exists(files.Path(name)));
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
}

// The number is shown for confirmation first, and the counter moves on only after the file is
// written. The first loop leaves the export at each of its three steps, the second completes it
// twice and follows the counter from 1 to 3.
TEST_F(ShellOutputTest, ACounterIsConfirmedAndTakenOnlyOnceTheFileIsThere)
{
    const auto shell = Shell();
    const Json counter = Counter();
    Add(*shell, NumberedLabel());
    const std::string store = profile.Path("field-counters.json");
    // Builds a new store on each call, so the answer comes from the file as it is now and not from
    // an object made before the export.
    const auto shown = [&] { return Tamsel::FieldCounterStore(store).Shown(counter); };

    // A cancel at each step takes nothing: the store is not even made.
    for (const char* at : {"choice", "numbers", "picker"}) {
        SCOPED_TRACE(at);
        auto exporting = StartCommand(*shell, "export");
        if (std::string(at) == "choice") {
            QWidget* choice = WaitForWindow(*shell, "export-choice");
            ASSERT_NE(choice, nullptr);
            ClickAndWaitClosed(*shell, *choice, "export-choice.cancel", "export-choice");
        } else {
            // Both later steps go through the format first. "numbers" then declines the
            // confirmation, while "picker" accepts it and leaves at the file dialog. The question
            // reads 0001 in both rounds, because the round before took nothing.
            ASSERT_TRUE(ChooseFormat(*shell, "pdf", 300));
            EXPECT_EQ(Asked(*shell, "print-counters", std::string(at) == "numbers" ? "cancel" : "yes"),
                "Экспортировать этикетки с указанными номерами?\nСчётчик «Номер»: 0001 (1 этикетка)");
            if (std::string(at) == "picker") {
                QFileDialog* picker = DialogTestSupport::OpenFileDialog();
                ASSERT_NE(picker, nullptr);
                // Rejecting the dialog is what its Cancel button does, so the export sees a picker
                // closed without a name.
                picker->reject();
            }
        }
        ASSERT_TRUE(DialogTestSupport::Completes(exporting));
        EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
        EXPECT_FALSE(std::filesystem::exists(store));
    }

    // The first round confirms 0001 and leaves the counter showing 2, the second confirms 0002 and
    // leaves it at 3. Prefixing "000" suits these one-digit numbers only.
    for (int number = 1; number <= 2; ++number) {
        SCOPED_TRACE(number);
        auto exporting = StartCommand(*shell, "export");
        ASSERT_TRUE(ChooseFormat(*shell, "png", 300));
        EXPECT_EQ(Asked(*shell, "print-counters", "yes"),
            "Экспортировать этикетки с указанными номерами?\nСчётчик «Номер»: 000" + std::to_string(number) + " (1 этикетка)");
        QFileDialog* picker = DialogTestSupport::OpenFileDialog();
        ASSERT_NE(picker, nullptr);
        const std::string name = "number-" + std::to_string(number) + ".png";
        SaveInto(*picker, files.Path(), name);
        ASSERT_TRUE(DialogTestSupport::Completes(exporting));
        EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
        // Written also waits for the shell to be idle, so the counter's file is read below when
        // the export has finished with it.
        EXPECT_FALSE(Written(*shell, files.Path(name)).empty());
        EXPECT_EQ(shown(), number + 1) << "the next export shows the next number";
        const QString next = QString::fromStdString("000" + std::to_string(number + 1));
        // The panel is given time because it refreshes through the event loop after the store has
        // changed. The empty text of a row being rebuilt simply keeps the wait going.
        EXPECT_TRUE(QTest::qWaitFor([&] { return VariableValue(*shell, ShellOutputCounterId) == next; }, 2000))
            << "the variables block shows " << VariableValue(*shell, ShellOutputCounterId).toStdString();
    }
}

// Joins two rules: a confirmed number is not yet a taken one, and a label that is no longer
// current is not written. The counter's file must therefore be missing as well as the picture.
TEST_F(ShellOutputTest, AnotherLabelOpenedDuringTheSaveDialogTakesNoNumber)
{
    const auto shell = Shell();
    const Json counter = Counter();
    Add(*shell, NumberedLabel());
    auto exporting = StartCommand(*shell, "export");
    ASSERT_TRUE(ChooseFormat(*shell, "png", 300));
    Answer(*shell, "print-counters", "yes");
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    // The added tab becomes the current one, so the label whose number was confirmed is no longer
    // the one in front when the picker returns.
    Add(*shell, TestSupport::Label(40, 30, {}));
    SaveInto(*picker, files.Path(), "other.png");
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
    EXPECT_FALSE(std::filesystem::exists(files.Path("other.png")));
    EXPECT_FALSE(std::filesystem::exists(profile.Path("field-counters.json")));
}

// Errors end the export in a message box with nothing to accept, while warnings leave the decision
// to the user. Both come after the format choice and before the picker.
TEST_F(ShellOutputTest, BarcodeErrorsStopTheExportAndWarningsAreAsked)
{
    struct Row {
        const char* what;
        double x;
        const char* dialog;
        const char* answer;
        bool written;
    };
    // On a 58 mm label a barcode starting at 45 mm has 13 mm left, too little for its bars. At -2
    // mm only the quiet zone is cut. All rows look for the same file, so the accepted row stays
    // last: a row after it would find the file already there.
    const Row rows[] = {
        {"bars cut by the right edge", 45, "message", "close", false},
        {"quiet zone cut, declined", -2, "output-warnings", "cancel", false},
        {"quiet zone cut, accepted", -2, "output-warnings", "yes", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto shell = Shell();
        Json label = ShellOutputSupport::Ean13Label();
        label["elements"][1]["xMM"] = row.x;
        Add(*shell, label);
        auto exporting = StartCommand(*shell, "export");
        ASSERT_TRUE(ChooseFormat(*shell, "png", 300));
        QWidget* question = WaitForWindow(*shell, row.dialog);
        ASSERT_NE(question, nullptr);
        // The message box keeps its words under ".text" and the question under ".message". Joining
        // the two lets one set of checks serve either dialog.
        const std::string text = Element::Text(*question, std::string(row.dialog) + ".text").toStdString()
            + Element::Text(*question, std::string(row.dialog) + ".message").toStdString();
        EXPECT_NE(text.find(std::string(row.dialog) == "message" ? "Печать и экспорт недоступны. Исправьте перечисленные ниже ошибки."
                                                                 : "Есть замечания к этикетке."),
            std::string::npos) << text;
        EXPECT_NE(text.find("«"), std::string::npos) << "each finding named by its barcode: " << text;
        if (std::string(row.dialog) == "message") {
            ClickAndWaitClosed(*shell, *question, "message.close", "message");
        } else {
            Answer(*shell, row.dialog, row.answer);
        }
        if (row.written) {
            QFileDialog* picker = DialogTestSupport::OpenFileDialog();
            ASSERT_NE(picker, nullptr);
            SaveInto(*picker, files.Path(), "warned.png");
        }
        ASSERT_TRUE(DialogTestSupport::Completes(exporting));
        EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
        EXPECT_EQ(std::filesystem::exists(files.Path("warned.png")), row.written);
    }
}

// A marking code is single-use, so one code is enough for exactly one export: the first takes it
// and the second stops at the shortage question. The label has no counter, so no numbers are
// confirmed on the way.
TEST_F(ShellOutputTest, AMarkingCodeIsPrintedInTheStoreOnceTheFileIsThereAndTooFewAreShown)
{
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services codeServices {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    // Opened on the profile's own path, the file the window works with, and filled before the
    // shell is made. The same object later sees what the export did to it.
    const Tamsel::HonestCodeStore store(profile.Path("honest-codes.json"), codeServices);
    const std::string gtin = "04607004650642";
    // A GTIN after 01, a serial after 21, the group separator that ends the serial, and a last
    // part after 93. The separator stands in a literal of its own because a hex escape would
    // otherwise swallow the digits after it.
    const std::string code = "01" + gtin + "215GjdOJ+X1aDtr" + "\x1d" + "93Ab1c";
    ASSERT_EQ(store.Import("codes.txt", std::vector {code}, {}).AcceptedTotal(), 1);

    const auto shell = Shell();
    Add(*shell, CodedLabel(gtin));

    auto exporting = StartCommand(*shell, "export");
    ASSERT_TRUE(ChooseFormat(*shell, "png", 300));
    // Codes are not confirmed: each is printed once whatever the user answers.
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr) << shell->ErrorText().toStdString();
    EXPECT_EQ(shell->Context().VisibleWindow("print-counters"), nullptr);
    SaveInto(*picker, files.Path(), "code.png");
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
    const QImage picture = Picture(Written(*shell, files.Path("code.png")), "PNG");
    // Looks for the 21 and the serial inside the text instead of comparing the whole of it, so the
    // check does not depend on how the reader renders the separator.
    EXPECT_NE(ShellOutputSupport::ReadSymbol(picture, ZXing::BarcodeFormat::DataMatrix).find("215GjdOJ+X1aDtr"), std::string::npos);
    EXPECT_TRUE(store.FreeCodes(gtin, false)->empty()) << "the code left the store's free ones";
    EXPECT_TRUE(store.FreeKeys(gtin, false).empty());

    exporting = StartCommand(*shell, "export");
    ASSERT_TRUE(ChooseFormat(*shell, "png", 300));
    const std::string shortage = Asked(*shell, "mark-shortage", "cancel");
    // Only the beginning is compared: one code needed, none left. The position 0 ties the match to
    // the start of the message.
    EXPECT_EQ(shortage.rfind("Нужно 1 кодов, есть 0\n", 0), 0u) << shortage;
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
    EXPECT_EQ(DialogTestSupport::OpenFileDialog(), nullptr) << "too few codes: no file";
}

// The profile's store shares a workspace's pool with another computer that loaded the codes: the
// code a label lacks is taken from the pool as the export starts and written once; with the service
// gone, "pool-offline" asks to try again, which finds the service back, and cancelling writes nothing.
TEST_F(ShellOutputTest, AMarkingCodeTheStoreLacksIsTakenFromTheWorkspacesPoolAndALostConnectionAsksToTryAgain)
{
    using Orvane::Core::Json;
    const std::string owner = "7707083893";
    const std::string gtin = "04607004650642";
    const std::string code = "01" + gtin + "215GjdOJ+X1aDtr" + "\x1d" + "93Ab1c";
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services codeServices {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    // Makes both computers' stores with the same services, so the two differ only in their file
    // and in the device that synchronises them.
    const auto storeAt = [&codeServices](const std::string& path) {
        return std::make_shared<const Tamsel::HonestCodeStore>(path, codeServices);
    };
    // Reads the store, sets the organisation and writes it back. Both stores get the same owner
    // before they synchronise, which ties them to one workspace.
    const auto organise = [&](const Tamsel::HonestCodeStore& store) {
        auto content = store.ReadForChange();
        content->Organisation = owner;
        store.Write(content, false);
    };
    const WorkspaceTests::DefaultPoolScope restore;
    WorkspaceTests::PoolStandIn service;
    WorkspaceTests::WorkspaceStandIn standIn {service.Operations()};
    standIn.devices["dev-a"] = {};
    standIn.devices["dev-b"] = {};
    Tamsel::WorkspaceSettings::Configure(standIn.Settings());
    // A pool for one device: the identity it presents is derived from the id, so "dev-a" gets the
    // fingerprint "fp-dev-a" and the name "PC-dev-a".
    const auto poolOf = [](std::shared_ptr<const Tamsel::HonestCodeStore> store, const std::string& device) {
        return std::make_shared<Tamsel::HonestPool>(std::move(store), Tamsel::WorkspaceClient::Services {
            [device] { return std::optional<Json>(Json {{"deviceId", device}, {"fingerprint", "fp-" + device}, {"name", "PC-" + device}}); },
            {}});
    };
    // Computer A loads the code and gives it to the pool.
    const auto storeA = storeAt(files.Path("a/honest-codes.json"));
    organise(*storeA);
    ASSERT_EQ(storeA->Import("codes.txt", std::vector {code}, {}).AcceptedTotal(), 1);
    poolOf(storeA, "dev-a")->Synchronize(false, {});
    // This computer holds none, bound to the same workspace: the window's store.
    const auto storeB = storeAt(profile.Path("honest-codes.json"));
    organise(*storeB);
    const auto poolB = poolOf(storeB, "dev-b");
    poolB->Synchronize(false, {});
    // Replaced before the shell is made, so the window's export draws on this pool, which shares
    // storeB's file.
    Tamsel::HonestPool::ReplaceDefault(poolB);
    ASSERT_TRUE(Tamsel::HonestPool::Active());

    const auto shell = Shell();
    Add(*shell, CodedLabel(gtin));

    auto exporting = StartCommand(*shell, "export");
    ASSERT_TRUE(ChooseFormat(*shell, "png", 300));
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr) << shell->ErrorText().toStdString();
    SaveInto(*picker, files.Path(), "pooled.png");
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
    const QImage picture = Picture(Written(*shell, files.Path("pooled.png")), "PNG");
    EXPECT_NE(ShellOutputSupport::ReadSymbol(picture, ZXing::BarcodeFormat::DataMatrix).find("215GjdOJ+X1aDtr"), std::string::npos);
    // The code went from the pool through this computer's store into the file. An empty list of
    // free codes shows that it did not stay behind for a second label.
    EXPECT_TRUE(storeB->FreeCodes(gtin, false)->empty()) << "the taken code was used";

    // The pool has no more and the service is gone: the question, and "Повторить" asks again while
    // it stays gone; once it is back, the pool answers that it is short, which the shortage tells.
    Tamsel::WorkspaceSettings gone = standIn.Settings();
    gone.Host = "127.0.0.1:1";
    gone.Timeout = std::chrono::seconds(5);
    Tamsel::WorkspaceSettings::Configure(gone);
    exporting = StartCommand(*shell, "export");
    ASSERT_TRUE(ChooseFormat(*shell, "png", 300));
    QWidget* offline = WaitForWindow(*shell, "pool-offline");
    ASSERT_NE(offline, nullptr) << shell->ErrorText().toStdString();
    EXPECT_EQ(offline->windowTitle(), QStringLiteral("Печать"));
    EXPECT_EQ(Element::Text(*offline, "pool-offline.message").toStdString(),
        "Не удалось получить коды маркировки: нет связи с сервером. Проверьте подключение к сети и нажмите «Повторить».");
    Answer(*shell, "pool-offline", "yes");
    // The settings are unchanged at this point, so the retry has to fail and bring the same
    // question back instead of ending the export.
    ASSERT_NE(WaitForWindow(*shell, "pool-offline"), nullptr) << "asked again";
    // Switched back while the question still stands: the retry that follows picks up the current
    // settings without the export being started again.
    Tamsel::WorkspaceSettings::Configure(standIn.Settings());
    Answer(*shell, "pool-offline", "yes");
    const std::string shortage = Asked(*shell, "mark-shortage", "cancel");
    EXPECT_EQ(shortage.rfind("Нужно 1 кодов, есть 0\n", 0), 0u) << shortage;
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
    EXPECT_EQ(DialogTestSupport::OpenFileDialog(), nullptr) << "nothing to write";

    // Cancelling the question ends the export at once.
    Tamsel::WorkspaceSettings::Configure(gone);
    exporting = StartCommand(*shell, "export");
    ASSERT_TRUE(ChooseFormat(*shell, "png", 300));
    Answer(*shell, "pool-offline", "cancel");
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    // Cancelling must not be taken for an answer of zero codes, which would lead on to the
    // shortage question.
    EXPECT_EQ(shell->Context().VisibleWindow("mark-shortage"), nullptr);
    EXPECT_EQ(DialogTestSupport::OpenFileDialog(), nullptr);
}

// Checks that the exported value is the table row selected in the editor, not the first row and
// not the field's sample. Because the table's file is missing, the use of the stored values is
// asked first, ahead of the format.
TEST_F(ShellOutputTest, ALabelBoundToATableExportsTheRowShownInTheEditorAfterAskingAboutItsMissingFile)
{
    const auto shell = Shell();
    TableData::Fields fields;
    fields.Columns = std::make_shared<const TableData::Names>(TableData::Names {"Товар", "Штрихкод"});
    // The first barcode is also the field's sample value and the second is the expected one, so
    // exporting the wrong row or the sample would read back as different digits.
    fields.Rows = std::make_shared<const std::vector<TableData::Row>>(
        std::vector<TableData::Row> {{"Молоко", "4600000000008"}, {"Кефир", ShellOutputSupport::Ean13Digits}});
    // Runs parallel to the rows, one number for each, so it has to grow with them.
    fields.SourceRows = std::make_shared<const TableData::Numbers>(TableData::Numbers {2, 3});
    fields.Import = Tamsel::TableImportOptions {.Kind = "csv", .Encoding = "utf8", .Delimiter = "semicolon"};
    // Its file has gone since it was read: the stored values are offered.
    const Json entry = shell->Data().Library().Put(TableData(std::move(fields)), files.Path("товары.csv"), "Товары");
    Json label = ShellOutputSupport::Ean13Label();
    label["variables"] = Json::array({{{"id", ShellOutputColumnId}, {"name", "Штрихкод"}, {"kind", "column"},
        {"column", "Штрихкод"}, {"sample", "4600000000008"}}});
    label["elements"][1]["barcodeValue"] = "{Штрихкод}";
    Add(*shell, label);
    // The table and the current row are both kept under the document's id, so they can be set only
    // after the label has been added.
    const std::string labelId = shell->Author().Document()->DocumentID().value_or("");
    shell->Sources().SetZiverSources(labelId, entry["id"].get<std::string>(), {}, {});
    // Rows count from zero, so 1 is the second row, the one holding Ean13Digits.
    shell->Data().Tables().SetCurrentRow(labelId, 1);
    Settle();

    auto exporting = StartCommand(*shell, "export");
    // Asked directly after the start, where the counter's question waits for the format. Declining
    // here therefore means that no format choice appears at all.
    const std::string asked = Asked(*shell, "print-saved-table", "yes");
    EXPECT_NE(asked.find("Товары: Файл не найден: товары.csv"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Использовать сохранённые значения для вывода?"), std::string::npos) << asked;
    QFileDialog* picker = Choose(*shell, "png", 300);
    ASSERT_NE(picker, nullptr) << shell->ErrorText().toStdString();
    SaveInto(*picker, files.Path(), "row.png");
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(exporting)));
    const QImage picture = Picture(Written(*shell, files.Path("row.png")), "PNG");
    EXPECT_EQ(ShellOutputSupport::ReadSymbol(picture, ZXing::BarcodeFormat::EAN13), ShellOutputSupport::Ean13Digits)
        << "the second row, shown in the editor";

    // Declined: nothing is asked further and nothing written.
    exporting = StartCommand(*shell, "export");
    Answer(*shell, "print-saved-table", "cancel");
    ASSERT_TRUE(DialogTestSupport::Completes(exporting));
    EXPECT_EQ(shell->Context().VisibleWindow("export-choice"), nullptr);
}


}
