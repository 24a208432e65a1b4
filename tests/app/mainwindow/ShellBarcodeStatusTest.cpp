// The barcode section's resolution row and status strip with real clicks and keys: the check of the
// selected barcode at the chosen resolution, its errors alone or its remarks, the disclosure and
// the info popover kept over edits of the same barcode but not over another barcode or label.
#include "InspectorFixture.h"

#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/barcodes/BarcodeSection.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QApplication>
#include <QMenu>

namespace {

// Checks how the status strip follows the selected barcode: a selection, an edit or another
// resolution leads to a new check, and the title, icon, count and issue lines show its result. The
// constants are the exact lines expected in the list. Most tests begin with StartWithBarcodes,
// which selects a barcode that fails at 203 dpi and only draws remarks at 300. PickResolution
// works the real menu, and the choice ends up in the profile's settings.json. Both the open list
// and the info popover belong to one barcode in one loaded label, and the second test checks when
// they close.
const std::string ModuleError = "• Модуль 0,1 мм тоньше одной точки принтера при 203 dpi";
const std::string ModuleRemark = "• Модуль 0,1 мм: рекомендуется не менее 0,19 мм";
const std::string LeftEdgeRemark = "• У штрихкода нет пустого поля у левого края: сканер может не прочитать";

class ShellBarcodeStatusTest : public InspectorFixture {
protected:
    // A label with two barcodes, the first with 0.1 mm modules and its quiet zone over the left edge,
    // and a text.
    void StartWithBarcodes()
    {
        Start("mm");
        // Unfolded at the start, so the strip is on screen and its buttons can be clicked
        // directly.
        shell->Arrangement().Sections().at("barcode")->SetExpanded(true);
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        // "123456" takes 68 modules in Code 128 as digit pairs, and 88 with ten quiet ones on
        // either side: 8.8 mm / 88 = 0.1 mm a module. The left quiet zone is then 1 mm wide, and
        // xMM -0.5 puts half of it off the label.
        thin = Add(document, "code128",
            {{"barcodeValue", "123456"}, {"showHumanReadable", false}, {"xMM", -0.5}, {"yMM", 2}, {"widthMM", 8.8},
                {"heightMM", 10}});
        sound = Add(document, "code128", {{"barcodeValue", "123456"}, {"xMM", 1.5}, {"yMM", 16}});
        text = Add(document, "text", {{"text", "Сыр"}, {"xMM", 40}, {"yMM", 2}});
        Load(document);
        Select({thin});
    }

    // The strip is reached from its title, two parents up, so another layer of nesting there would
    // change what this returns.
    QWidget* Strip() const { return Element::Element(*shell, "editor.barcode.status.title")->parentWidget()->parentWidget(); }
    QString Title() const { return Element::Text(*shell, "editor.barcode.status.title"); }
    Tamsel::UButton* Disclosure() const { return Element::Button(*shell, "editor.barcode.status.disclosure"); }
    Tamsel::UButton* Info() const { return Element::Button(*shell, "editor.barcode.info"); }

    // The issue lines in order, while the list shows.
    std::vector<std::string> Issues() const
    {
        std::vector<std::string> lines;
        // The lines are numbered from 0 without gaps, and the first missing number ends the loop.
        for (int index = 0;; ++index) {
            auto* line = dynamic_cast<Tamsel::UZiver*>(
                Element::Element(*shell, "editor.barcode.status.issue." + std::to_string(index)));
            if (line == nullptr) {
                return lines;
            }
            // Lines that exist but are folded away are skipped, so a collapsed list reads as
            // empty.
            if (line->isVisibleTo(shell.get())) {
                lines.push_back(line->Text().toStdString());
            }
        }
    }

    // Picks the entry of the resolution menu with the keys: 0 (automatic), 203, 300 or 600.
    void PickResolution(int index)
    {
        // A press within 250 ms of a menu's closing would count as the one that closed it.
        QTest::qWait(300);
        Click(Element::Button(*shell, "editor.barcode.dpi"));
        QMenu* menu = nullptr;
        // The menu may open after the click returns, so the active popup is polled. If none comes,
        // the ASSERT leaves this helper but not the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        EXPECT_EQ(menu->objectName(), "editor.barcode.dpi.menu");
        // The first Down lands on the first entry, hence one press more than the index: index 2
        // takes three presses and reaches 300.
        for (int step = 0; step <= index; ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        Settle();
    }

    std::string thin;
    std::string sound;
    std::string text;
};

TEST_F(ShellBarcodeStatusTest, ErrorsAreListedAloneAndTheRemarksShowAtAResolutionWithoutThem)
{
    StartWithBarcodes();
    // No resolution has been chosen yet, and automatic stands at 203 here.
    EXPECT_EQ(Element::Button(*shell, "editor.barcode.dpi")->Ziver(), "Авто · 203");
    EXPECT_TRUE(Strip()->isVisible());
    EXPECT_EQ(Title(), "Штрихкод некорректен");
    EXPECT_EQ(Element::Button(*shell, "editor.barcode.status.icon")->Icon(), "validation-error");
    EXPECT_EQ(Disclosure()->Ziver(), "1 ошибка");
    EXPECT_TRUE(Issues().empty()) << "collapsed at first";

    Click(Disclosure());
    EXPECT_EQ(Disclosure()->Icon(), "chevron-down");
    // A dot at 203 dpi is 25.4 / 203 = 0.125 mm, wider than the 0.1 mm module, hence the error.
    EXPECT_EQ(Issues(), (std::vector<std::string> {ModuleError})) << "the edge remarks stay out while there is an error";

    // At 300 dpi a dot is about 0.085 mm, so the 0.1 mm module covers more than one dot and the
    // error gives way to remarks.
    PickResolution(2);
    const Json settings = Json::parse(TempFolder::Read(profile.Path("settings.json")));
    // The setting holds the resolution itself and not the place in the menu.
    EXPECT_EQ(settings["qualityDPI"], 300);
    EXPECT_EQ(Element::Button(*shell, "editor.barcode.dpi")->Ziver(), "300");
    EXPECT_EQ(Title(), "Требует внимания");
    EXPECT_EQ(Element::Button(*shell, "editor.barcode.status.icon")->Icon(), "validation-warning");
    // The left edge and the label's rounded corner both find the missing quiet zone: one remark.
    EXPECT_EQ(Disclosure()->Ziver(), "2 замечания");
    // The list was not clicked again, so the new resolution has to keep it open while replacing
    // its lines.
    EXPECT_EQ(Issues(), (std::vector<std::string> {ModuleRemark, LeftEdgeRemark})) << "the same barcode stays expanded";

    Select({sound});
    EXPECT_EQ(Title(), "Проверка пройдена");
    EXPECT_FALSE(Disclosure()->isVisible()) << "nothing to disclose";
    EXPECT_FALSE(Element::Element(*shell, "editor.barcode.status.printNote")->isVisible());
    Select({text});
    EXPECT_FALSE(Strip()->isVisible()) << "a text has no barcode check";
}

TEST_F(ShellBarcodeStatusTest, TheListAndTheInfoStayOverAnEditButNotOverAnotherBarcodeOrLabel)
{
    StartWithBarcodes();
    const auto expandWithInfo = [this] {
        Click(Disclosure());
        Click(Info());
        ASSERT_NE(shell->Barcodes().Info(), nullptr);
    };
    // True only while both are open, so a false result does not tell which one closed; the popover
    // is therefore checked on its own below.
    const auto expandedWithInfo = [this] { return !Issues().empty() && shell->Barcodes().Info() != nullptr; };
    expandWithInfo();

    // The edit goes through the author and changes the colour alone; the barcode's id stays the
    // same.
    shell->Author().Edit([this](Json& document) {
        for (Json& element : document["elements"]) {
            if (element["id"] == thin) {
                element["foreground"] = {{"r", 0.1}, {"g", 0.3}, {"b", 0.9}, {"a", 1}};
            }
        }
    });
    Settle();
    EXPECT_TRUE(expandedWithInfo()) << "an edit of the same barcode";
    EXPECT_EQ(Element::Text(*shell, "editor.barcode.status.printNote"), "Цветной штрихкод: сканер может его не прочитать.");

    // The barcode shown before is still selected, but the other one now comes first and the strip
    // follows it.
    Select({sound, thin});
    EXPECT_FALSE(expandedWithInfo()) << "another barcode became the primary one";
    EXPECT_EQ(shell->Barcodes().Info(), nullptr);

    Select({thin});
    // Another barcode closed both, so these clicks open them again and do not fold them.
    expandWithInfo();
    // A copy of the current document, so the label loaded next has the same content and ids.
    // Whatever closes the list must then come from the loading itself.
    const Json again = *shell->Author().Document()->CurrentShared();
    Load(again);
    Select({thin});
    EXPECT_TRUE(Issues().empty()) << "the same ids in a label loaded again";
    EXPECT_EQ(shell->Barcodes().Info(), nullptr);
}

TEST_F(ShellBarcodeStatusTest, ChoosingAutomaticReadsThePrintersDensityAgainAtOnce)
{
    StartWithBarcodes();
    // Starts from a fixed resolution, so that going back to automatic is a real change.
    PickResolution(3);
    EXPECT_EQ(Element::Button(*shell, "editor.barcode.dpi")->Ziver(), "600");
    // Written straight into the profile while the shell runs, so the new density is noticed only
    // if the file is read again.
    profile.Write("printer-settings.json",
        R"({"version": 1, "printers": {"label58": {"id": "label58", "revision": 1, "language": "Tspl", "dpi": 300,)"
        R"( "ziverWidthMM": 58, "ziverHeightMM": 40, "media": "Gap", "gapMM": 2, "gapOffsetMM": 0, "density": 8,)"
        R"( "speedIps": 4, "direction": 0, "shiftXDots": 0, "shiftYDots": 0, "tsplBitmapOneIsBlack": false}},)"
        R"( "ziverPrinter": "label58"})");
    PickResolution(0);
    EXPECT_EQ(Element::Button(*shell, "editor.barcode.dpi")->Ziver(), "Авто · 300");
    // Zero is stored for automatic, not the 300 found for the printer.
    EXPECT_EQ(Json::parse(TempFolder::Read(profile.Path("settings.json")))["qualityDPI"], 0);
    // At 203 dpi the title would report an error, so this also shows that the check used the new
    // density.
    EXPECT_EQ(Title(), "Требует внимания") << "checked at the printer's 300 dpi";
}

TEST_F(ShellBarcodeStatusTest, TheInfoOpensWithEnterTakesTheFocusAndEscapeGivesItBack)
{
    StartWithBarcodes();
    // The button gets the focus as if by Tab, so the popover is opened without the mouse and has a
    // place to return the focus to.
    Info()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Info(), Qt::Key_Return);
    Settle();
    QWidget* info = shell->Barcodes().Info();
    ASSERT_NE(info, nullptr);
    QWidget* surface = Element::Element(*info, "editor.barcode.info.surface");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width(), 300);
    EXPECT_EQ(Element::Text(*info, "editor.barcode.info.heading"), "Проверка штрихкода");
    EXPECT_TRUE(Element::Text(*info, "editor.barcode.info.body").startsWith("Проверка охватывает значение"));
    // The focus may arrive after the popover shows, so it is waited for; Escape below is sent to
    // whichever widget has it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == surface; }, 1000));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(shell->Barcodes().Info(), nullptr);
    // Without the focus back on the button, a keyboard user would lose their place in the section.
    EXPECT_EQ(QApplication::focusWidget(), Info());
    EXPECT_TRUE(shell->isVisible()) << "Escape went no further than the popover";

    Click(Info());
    ASSERT_NE(shell->Barcodes().Info(), nullptr);
    // The press must not close the popover and open it anew, which would leave it standing.
    Click(Info());
    EXPECT_EQ(shell->Barcodes().Info(), nullptr) << "a second press on the button closes it";
}

TEST_F(ShellBarcodeStatusTest, ABarcodeWhoseValueDoesNotEncodeIsNeverShownAsPassed)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // Eight digits are too few for EAN-13, which takes twelve and a check digit.
    const std::string broken = Add(document, "ean13", {{"barcodeValue", "40063813"}, {"xMM", 2}, {"yMM", 2}});
    Load(document);
    Select({broken});
    EXPECT_EQ(Title(), "Штрихкод некорректен");
    // A value that cannot be encoded is counted as an error of the check itself, so the strip does
    // not pass for lack of a symbol to measure.
    EXPECT_EQ(Disclosure()->Ziver(), "1 ошибка");
    // The failure belongs in the strip; merely selecting such a barcode must not raise the shell's
    // error message.
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

}
