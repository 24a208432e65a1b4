// The export of composed sheets with real clicks: every page or the marked ones, the count
// question, one PDF read back by Poppler, PNG files named by their pages, the replace question
// with its first eight names, the counters taken once per placed label, and a marked PNG export
// cancelled in its progress window.
#include "SheetExportFixture.h"

#include "support/PdfPageReader.h"
#include "support/TempFolder.h"

#include <QImage>

namespace {

using namespace SheetExportTests;

// Tests here start an export as a running task and then play the user against it: they answer its
// windows in the order they open, wait for the task to end, and only then judge the written files,
// the status text and the next free number. The order of the answers is therefore checked too,
// because a window that does not come in its turn makes the wait for it fail. Pages are marked by
// indexes from 0 while files are named from 1. The composition, the folder and the counters belong
// to the fixture, so a test with several cases clears what the next one would inherit.
class SheetExportTest : public SheetExportFixture {
};

// Three pages of two labels take the numbers 1 to 6, so the next free one is 7. A second numbering
// of the same export would move it on to 13, which is what the last check guards against.
TEST_F(SheetExportTest, EveryPageGoesIntoOnePdfWithoutTheCountQuestionAndTakesItsNumbersOnce)
{
    Fill(3, 2, CounterLabel());
    auto running = Export(true);
    ChooseFormat("pdf");
    EXPECT_NE(Asked("print-counters", "yes").find("1"), std::string::npos);
    QFileDialog* picker = Picker(QStringLiteral("Экспорт листов PDF"));
    ASSERT_NE(picker, nullptr);
    SaveAs(*picker, files.Path(), "Листы.pdf");
    ASSERT_TRUE(Ends(running));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
    EXPECT_EQ(context.VisibleWindow("sheet-export-count"), nullptr);
    const std::vector<TestSupport::PdfPageSize> pages = TestSupport::ReadPdfPageSizes(TempFolder::Read(files.Path("Листы.pdf")));
    ASSERT_EQ(pages.size(), 3u);
    // An A4 page in points: 210 / 25.4 × 72 = 595.3 wide and 297 / 25.4 × 72 = 841.9 high.
    EXPECT_NEAR(pages[0].WidthPoints, 595.3, 0.5);
    EXPECT_NEAR(pages[0].HeightPoints, 841.9, 0.5);
    EXPECT_EQ(NextNumber(), 7) << "six labels, each numbered once";
}

// Both cases end in a cancel, one at the count question and one at the format window, so the
// counter has to stand at 1 after each of them.
TEST_F(SheetExportTest, MarkedPagesAreCountedBeforeTheFormatIsAsked)
{
    struct Case {
        std::vector<int> marked;
        const char* asked;
    };
    for (const Case& c : {Case {{1, 3}, "Экспортировать отмеченные листы (2)?"}, Case {{2}, ""}}) {
        // The second case must start without the marks 1 and 3 of the first, or it would have more
        // than one marked page and be asked the count question.
        composition.SelectedPages().clear();
        // The composition starts with one page and is filled in the first round only; in the
        // second it already has five pages and is kept.
        if (composition.PageIds().size() == 1) {
            Fill(5, 1, CounterLabel());
        }
        Mark(c.marked);
        auto running = Export(false);
        if (*c.asked != '\0') {
            // The number in the question is how many pages are marked, 2, and not one of their
            // indexes 1 and 3.
            EXPECT_EQ(Asked("sheet-export-count", "cancel"), c.asked);
        } else {
            // With a single marked page the format window is the first to open. Cancelling it lets
            // the task end without a file.
            QWidget* choice = WaitForWindow("export-choice");
            ASSERT_NE(choice, nullptr) << "one marked page goes on without the question";
            ClickAndWaitClosed(*choice, "export-choice.cancel", "export-choice");
        }
        ASSERT_TRUE(Ends(running));
        EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
        EXPECT_EQ(NextNumber(), 1) << "nothing taken";
    }
}

// The names come from the pages' places in the whole composition: indexes 2 and 4 give "Лист
// 3.png" and "Лист 5.png", not 1 and 2. One label on each of the two pages takes the numbers 1 and
// 2, so 3 is next.
TEST_F(SheetExportTest, PngFilesOfPagesThreeAndFiveCarryThoseNumbers)
{
    Fill(5, 1, CounterLabel());
    Mark({2, 4});
    auto running = Export(false);
    EXPECT_EQ(Asked("sheet-export-count", "yes"), "Экспортировать отмеченные листы (2)?");
    ChooseFormat("png", 203);
    Asked("print-counters", "yes");
    QFileDialog* picker = Picker(QStringLiteral("Папка для листов"));
    ASSERT_NE(picker, nullptr);
    PickFolder(*picker, files.Path());
    ASSERT_TRUE(Ends(running));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
    EXPECT_EQ(Files(), (std::vector<std::string> {"Лист 3.png", "Лист 5.png"}));
    QImage sheet;
    ASSERT_TRUE(sheet.load(QString::fromStdString(files.Path("Лист 3.png")), "PNG"));
    // 210 mm at 203 dots per inch is 210 / 25.4 × 203 = 1678.3 pixels; the margin of 2 leaves room
    // for rounding.
    EXPECT_NEAR(sheet.width(), 210 / 25.4 * 203, 2);
    EXPECT_EQ(status, QStringLiteral("Экспорт завершён: 2 файла"));
    EXPECT_EQ(NextNumber(), 3);
}

// "Отмена" in the progress window while the pictures of sheets with marking codes are made: nothing
// is published, their sealed folder goes, every code stays free, and the status line says so.
TEST_F(SheetExportTest, CancellingAMarkedPngExportInItsProgressWindowPublishesNothing)
{
    constexpr int Pages = 6;
    const std::vector<std::string> codes = ShellOutputSupport::MarkingCodes(Gtin, "SheetCancel", Pages);
    ASSERT_EQ(Codes().Import("codes.txt", codes, {}).AcceptedTotal(), Pages);
    // The loop starts at 1 because the composition already has its first page: five more make six,
    // one for each code.
    for (int page = 1; page < Pages; ++page) {
        composition.AddPage();
    }
    composition.Edit([&](Json& value, std::vector<std::string>&) {
        for (std::size_t page = 0; page < codes.size(); ++page) {
            value["sheets"][page]["placements"]["0"] = Placement(CodeLabel(codes[page]), int(page) + 1);
        }
    });
    auto running = Export(true);
    ChooseFormat("png", 300);
    QFileDialog* picker = Picker(QStringLiteral("Папка для листов"));
    ASSERT_NE(picker, nullptr);
    PickFolder(*picker, files.Path());
    QWidget* progress = WaitForWindow("output-progress");
    ASSERT_NE(progress, nullptr);
    // The cancel has to land while pictures are being made. The sealed folder is the sign of that,
    // so the test waits up to five seconds for it before it clicks.
    EXPECT_TRUE(QTest::qWaitFor([this] { return SealedFolders().size() == 1; }, 5000)) << "the pictures are being made";
    ClickAndWaitClosed(*progress, "output-progress.cancel", "output-progress");
    ASSERT_TRUE(Ends(running));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(SealedFolders().empty());
    EXPECT_EQ(Codes().FreeKeys(Gtin, false).size(), codes.size()) << "no code taken";
    EXPECT_EQ(status, QString::fromStdString("Отменено; записано 0 из " + std::to_string(Pages) + " файлов:\n"));
}

// The second case shows both the limit of eight and the order by page number: sorted as text,
// "Лист 10.png" would come right after "Лист 1.png" and push later names off the list.
TEST_F(SheetExportTest, TheReplaceQuestionNamesTheFirstEightExistingFiles)
{
    struct Case {
        int pages;
        std::vector<int> existing;
        std::vector<int> listed;
    };
    const Case cases[] = {{10, {2, 5, 9}, {2, 5, 9}}, {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Case& c : cases) {
        // Each case gets a composition of its own with empty pages. Without labels there is no
        // counters question to answer between the format and the folder.
        Composition fresh {[](const Json&) {}};
        for (int page = 1; page < c.pages; ++page) {
            fresh.AddPage();
        }
        for (const int page : c.existing) {
            files.Write("Лист " + std::to_string(page) + ".png", "old");
        }
        auto running = exporting.ExportSheets(&editor, fresh, true);
        ChooseFormat("png");
        QFileDialog* picker = Picker(QStringLiteral("Папка для листов"));
        ASSERT_NE(picker, nullptr);
        PickFolder(*picker, files.Path());
        std::string expected = "Заменить файлы с такими же именами?";
        for (const int page : c.listed) {
            expected += "\nЛист " + std::to_string(page) + ".png";
        }
        EXPECT_EQ(Asked("sheet-output-conflicts", "cancel"), expected);
        ASSERT_TRUE(Ends(running));
        EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
        // The question was cancelled, so a file that was already there must still hold its old
        // text.
        EXPECT_EQ(TempFolder::Read(files.Path("Лист " + std::to_string(c.existing.front()) + ".png")), "old");
        // The folder is emptied and made again so that the next case finds only the files it
        // writes itself.
        std::filesystem::remove_all(files.Path());
        std::filesystem::create_directories(files.Path());
    }
}

// Pages 0 and 2 are marked out of three, so the file holds two sheets and its sheets[1] is the
// composition's third page. No counters question is answered on the way, and the next number stays
// 1.
TEST_F(SheetExportTest, ACompositionFileHoldsTheChosenPagesWithTheirPicturesFilled)
{
    Fill(3, 1, CounterLabel());
    Mark({0, 2});
    auto running = Export(false);
    Asked("sheet-export-count", "yes");
    ChooseFormat("ovsheet");
    QFileDialog* picker = Picker(QStringLiteral("Экспорт компоновки"));
    ASSERT_NE(picker, nullptr);
    SaveAs(*picker, files.Path(), "Компоновка.ovsheet");
    ASSERT_TRUE(Ends(running));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
    const Json written = Json::parse(TempFolder::Read(files.Path("Компоновка.ovsheet")));
    ASSERT_EQ(written["sheets"].size(), 2u);
    EXPECT_FALSE(written["sheets"][1]["placements"]["0"]["previewPNGBase64"].get<std::string>().empty());
    EXPECT_EQ(NextNumber(), 1) << "a composition file takes no numbers";
}

}
