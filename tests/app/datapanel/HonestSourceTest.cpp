// The marking-code source in the main window over the real code store of its profile: the
// "Честный знак" row with its counts, its card in "Этикетка" opened by a click, the refresh from a
// changed file, a code file added through the codes window, the notes badge of products without
// codes, the canvas's badge and the data card's code.
#include "DataPanelFixture.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "canvas/PaperCanvas.h"
#include "data/TableReader.h"
#include "datapanel/cards/DataCards.h"
#include "datapanel/honest/HonestAnswers.h"
#include "datapanel/honest/HonestSource.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/status/StatusLine.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/ButtonCaption.h"
#include "toolkit/controls/Section.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/HoverRow.h"

#include <QDate>
#include <QThread>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <span>
#include <thread>

namespace {

using Element = DialogTestSupport::DialogFixture;

// Fourteen digits, as the code's own GTIN field needs. One test's table gives the same product as
// 4607004650642, thirteen digits, and counts on a zero being put in front to match this value.
constexpr const char* WaterGtin = "04607004650642";
constexpr const char* TeaGtin = "04600000000008";

// Tests change the store through Store() and Load(), which work on the file in the profile, and
// then look at the window. The window learns of such a change when Data().Changed() runs or when
// its own codes window closes, so a test that skips both still sees the last counts.
class HonestSourceTest : public DataPanelFixture {
protected:
    // A unit code of the product; the batch and the number tell the codes apart.
    static std::string Code(const std::string& gtin, char batch, int n)
    {
        // GS1 layout: 01 and the 14-digit GTIN, then 21 and a 13-character serial. Eleven of those
        // characters are fixed here, and the batch and the letter below fill the last two: batch
        // 'A' with n = 1 ends the serial in "Ab".
        std::string code = "01" + gtin + "215GjdOJ+X1aD";
        code.push_back(batch);
        // Keep n between 0 and 25, or the character leaves the range a to z.
        code.push_back(static_cast<char>('a' + n));
        // The group separator ends the serial, whose length GS1 leaves open. The literal is split
        // because a hex escape takes in every hex digit after it, and all of 93Ab1c are hex
        // digits.
        return code + "\x1d" "93Ab1c";
    }
    // Numbering starts at 0 in each call, so a longer list of the same batch contains the shorter
    // one: four codes of batch 'A' are the two of an earlier call plus two new ones. The refresh
    // test builds on this overlap. Different batches share no code.
    static std::string Codes(const std::string& gtin, char batch, int count)
    {
        std::string text;
        for (int n = 0; n < count; ++n) {
            text += Code(gtin, batch, n) + "\n";
        }
        return text;
    }

    // The profile's store, written as another process would write it.
    Tamsel::HonestCodeStore Store() const { return Tamsel::HonestCodeStore(profile.Path("honest-codes.json"), services); }

    // A code file on disk loaded into the store as a listed file; its path.
    std::string Load(const std::string& name, const std::string& text, const std::string& organisation = "") const
    {
        // The text goes to disk as well as into the store, so that a later refresh has a file to
        // read at this path.
        const std::string path = files.Write(name, text);
        Tamsel::HonestCodeStore::ImportOptions options;
        options.File = Tamsel::HonestFiles::Source(name, organisation, path);
        // The codes are free to the organisation the store works for.
        if (!organisation.empty()) {
            // Comes before the import. Store() builds a new object on each call, so the selection
            // has to outlast the object it is made on.
            Store().SelectOrganisation(options.File->Owner());
        }
        // The file in the options is what makes the codes belong to a listed file; tests that pass
        // empty options here get earlier loads instead.
        Store().Import(name, Lines(text), options);
        return path;
    }
    // Splits at line feeds. A line feed at the very end adds no empty line: "a\nb\n" gives two
    // lines, because the start then equals the size and the loop ends. Empty text gives no lines.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            // With no line feed left, find() returns npos, and the minimum turns it into the end
            // of the text, so a last line without a line feed is kept too.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    // A DataMatrix and a text showing the marking-code field of the product.
    static Json CodedLabel(const std::string& gtin = WaterGtin)
    {
        // The matrix is element 0 and the text element 1. Tests pick the elements by these
        // positions, so keep the order.
        Json matrix = TestSupport::Barcode(1, "gs1DataMatrix", 2, 2, 20, 20);
        // The braces refer to a variable by its name, so this text has to match the name of the
        // honestSign variable below.
        matrix["barcodeValue"] = "{Код ЧЗ}";
        Json label = TestSupport::Label(58, 40, {matrix, TestSupport::Text(2, 25, 2, 30, 8, "{Название}")});
        // The gtin of the honestSign variable is what links the label to a product; the column
        // variable takes its value from a table and brings a sample for when there is none.
        label["variables"] = Json::array({
            {{"id", "77777777-7777-4777-8777-777777777777"}, {"name", "Код ЧЗ"}, {"kind", "honestSign"}, {"gtin", gtin}},
            {{"id", "22222222-2222-4222-8222-222222222222"}, {"name", "Название"}, {"kind", "column"}, {"column", "Название"},
                {"sample", "Вода"}},
        });
        return label;
    }

    // Finds the row by its accessible name and gives null when no visible row has it, which tests
    // use to check that the row is absent. Look it up again after a rebuild instead of keeping the
    // pointer, since a rebuild may replace the widget.
    static Tamsel::HoverRow* HonestRow(TamselShell& shell)
    {
        for (auto* row : shell.findChildren<Tamsel::HoverRow*>()) {
            if (row->accessibleName() == "Честный знак" && row->isVisible()) {
                return row;
            }
        }
        return nullptr;
    }
    // Collects the texts of all descendants, however deep. Visibility is asked relative to the
    // given widget, so parts hidden inside it are left out, while the widget itself may be hidden
    // without emptying the list.
    static QStringList Texts(QWidget& widget)
    {
        QStringList texts;
        for (QWidget* child : widget.findChildren<QWidget*>()) {
            if (auto* text = dynamic_cast<Tamsel::TruncatingText*>(child); text != nullptr && child->isVisibleTo(&widget)) {
                texts << text->Text();
            }
        }
        return texts;
    }
    static QWidget* Card(TamselShell& shell) { return shell.Data().Honest().Card(); }
    static Tamsel::UButton* Refresh(QWidget& row)
    {
        return row.findChild<Tamsel::UButton*>(QStringLiteral("editor.left.data.source.refresh.honest"));
    }
    static std::string Today() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString(); }

    void Rebuild(TamselShell& shell) const
    {
        // Changed() returns before the store has been read, so the wait has to follow before a
        // test looks at new counts.
        shell.Data().Changed();
        WaitForAnswer(shell);
    }
    // The store's answer read on its worker and shown.
    static void WaitForAnswer(TamselShell& shell)
    {
        const Tamsel::HonestAnswers* answers = shell.Data().Honest().Answers();
        // ASSERT macros return from this helper alone: the calling test runs on after a failure
        // here, with the failure recorded.
        ASSERT_NE(answers, nullptr);
        // qWaitFor keeps the event loop turning while it polls, which lets the worker's answer be
        // delivered to the UI thread; a plain blocking wait would hold it up.
        ASSERT_TRUE(QTest::qWaitFor([answers] { return !answers->Reading(); }, 10000)) << "no answer of the store";
        Settle();
    }
    // Another copy prints the code: the store changes on disk.
    void PrintElsewhere(const std::string& code) const
    {
        const std::vector<std::string> codes {code};
        // The code has to be loaded and still free. The window is told nothing, so its row keeps
        // the old count until the next Changed().
        ASSERT_TRUE(Store().Move(codes, "free", "printed", "elsewhere", std::nullopt));
    }
    // Gives the row's count line, or an empty string when there is no row or no such line, so
    // comparing with it is safe without a null check. The match is case-sensitive: the row writes
    // the word with a capital, the card without.
    QString RowFree(TamselShell& shell) const
    {
        Tamsel::HoverRow* row = HonestRow(shell);
        const QStringList lines = row ? Texts(*row) : QStringList();
        const auto free = std::find_if(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith("Свободно"); });
        return free == lines.end() ? QString() : *free;
    }

    // Must stay above services: members are initialised in the order of declaration, and services
    // is built from rules.
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr, {}};
};

}

// Five codes are in the store, three for water and two for tea. The label's field names water, so
// the row has to say 3 of 3 and not 5 of 5.
TEST_F(HonestSourceTest, TheRowCountsTheLabelsFilesAndItsClickOpensTheCardInTheLabelSection)
{
    // Naming an organisation makes Load() select it for the store as well, and the card is
    // expected to show the same text under the file.
    Load("Вода.csv", Codes(WaterGtin, 'A', 3), "ООО «Ромашка» ИНН 7707083893");
    Load("Чай.csv", Codes(TeaGtin, 'B', 2));
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);

    Tamsel::HoverRow* row = HonestRow(*shell);
    ASSERT_NE(row, nullptr);
    const QStringList lines = Texts(*row);
    EXPECT_TRUE(lines.contains("Свободно 3 из 3")) << "only the file of the label's product: " << lines.join(" | ").toStdString();
    // Only the beginning is compared, because the time after it differs from run to run. The space
    // is a no-break one, so an ordinary space would not match.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(QStringLiteral("Обновлено\u00a0")); }))
        << lines.join(" | ").toStdString();
    EXPECT_EQ(row->toolTip(), "Подробности — справа, в «Свойствах»");
    ASSERT_NE(Refresh(*row), nullptr);
    EXPECT_TRUE(Refresh(*row)->isEnabled());
    EXPECT_FALSE(Card(*shell)->isVisible()) << "hidden until the row is selected";

    // Closed, the label section opens for the card; the selected object is let go.
    Tamsel::Section* section = shell->Arrangement().Sections().at("ziver");
    // Closed beforehand so that the section found open at the end can only have been opened by the
    // click.
    section->SetExpanded(false);
    section->Sync();
    // Something has to be selected first, or the empty selection checked after the click would
    // prove nothing.
    shell->Author().Select((*shell->Author().Document()->CurrentShared())["elements"][0]["id"].get<std::string>());
    Settle();
    Click(row);
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Card(*shell)->isVisible(); }, 2000));
    EXPECT_TRUE(section->Expanded());
    EXPECT_TRUE(shell->Author().Selection().empty());
    EXPECT_TRUE(shell->Data().Honest().Selected());
    EXPECT_EQ(Card(*shell)->parentWidget()->layout()->itemAt(0)->widget(), Card(*shell)) << "first in the section";
    const QStringList card = Texts(*Card(*shell));
    const QStringList expected {"Коды маркировки", "«Честный знак» · файлы с кодами этой этикетки",
        QString::fromStdString("Вода.csv · загружен " + Today()), "свободно 3 из 3", "ООО «Ромашка» ИНН 7707083893"};
    for (const QString& text : expected) {
        EXPECT_TRUE(card.contains(text)) << text.toStdString() << " in " << card.join(" | ").toStdString();
    }
    auto* add = Element::Button(*Card(*shell), "editor.left.data.honest.card.add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Text().Text(), QStringLiteral("＋ Добавить файл с кодами"));
    // Looked up anew instead of using the earlier pointer, which may belong to a row that is gone.
    EXPECT_NE(HonestRow(*shell), nullptr) << "the row stays after its rebuild";

    // A new selection of objects hides the card again.
    shell->Author().Select((*shell->Author().Document()->CurrentShared())["elements"][1]["id"].get<std::string>());
    Settle();
    EXPECT_FALSE(shell->Data().Honest().Selected());
    EXPECT_FALSE(Card(*shell)->isVisible());
    // Letting go of the card empties it too, so no old texts remain in the hidden widget.
    EXPECT_EQ(Card(*shell)->layout()->count(), 0);
}

// One code comes from a listed file and two from earlier loads. After the listed one is printed,
// the row adds up 0 + 2 free of 1 + 2 in total, while the card shows each source by itself.
TEST_F(HonestSourceTest, TheCardSaysWhichFilesAndProductsRanOutAndTheEarlierLoadsHaveNoDate)
{
    Load("Пусто.csv", Codes(WaterGtin, 'A', 1));
    // Codes of no listed file make the earlier loads.
    Store().Import("старые", Lines(Codes(WaterGtin, 'C', 2)), {});
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    const std::vector<Tamsel::HonestFile> all = Store().AllFiles();
    // The import without a file adds no entry to the list of files, although its codes are in the
    // store.
    ASSERT_EQ(all.size(), 1U);
    // The word "earlier" stands in the place of a file's id and chooses the codes that belong to
    // no listed file. Without it the label would be bound to the listed file alone.
    shell->Sources().SetZiverSources(LabelId(*shell), "", {}, {all[0].Id, "earlier"});
    // The one code of the listed file printed elsewhere.
    std::vector<std::string> printed {Code(WaterGtin, 'A', 0)};
    ASSERT_TRUE(Store().Move(printed, "free", "printed", "job", std::nullopt));
    Rebuild(*shell);

    Tamsel::HoverRow* row = HonestRow(*shell);
    ASSERT_NE(row, nullptr);
    // A printed code leaves the free count but stays in the total, hence 2 of 3 and not 2 of 2.
    EXPECT_TRUE(Texts(*row).contains("Свободно 2 из 3")) << Texts(*row).join(" | ").toStdString();
    Click(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Card(*shell)->isVisible(); }, 2000));
    const QStringList card = Texts(*Card(*shell));
    EXPECT_TRUE(card.contains(QString::fromStdString("Пусто.csv · загружен " + Today()))) << card.join(" | ").toStdString();
    EXPECT_TRUE(card.contains("закончились"));
    EXPECT_TRUE(card.contains("свободно 2 из 2"));
    // Any text that speaks of loading has to belong to the listed file, so a date on the earlier
    // loads would fail here whatever its wording.
    EXPECT_TRUE(std::none_of(card.begin(), card.end(), [](const QString& text) { return text.contains("загружен") && !text.startsWith("Пусто"); }))
        << "the earlier loads have no date: " << card.join(" | ").toStdString();
}

TEST_F(HonestSourceTest, RefreshingFromTheFilesReadsTheChangedFileAndReportsItsSkippedLines)
{
    const std::string path = Load("Вода.csv", Codes(WaterGtin, 'A', 2));
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);
    ASSERT_NE(HonestRow(*shell), nullptr);
    EXPECT_TRUE(Texts(*HonestRow(*shell)).contains("Свободно 2 из 2"));

    // The same name overwrites the file the store has listed. Two of its four codes are already
    // loaded and the fifth line is no code, so the refresh should end at 4 codes, not 6, with one
    // line skipped.
    files.Write("Вода.csv", Codes(WaterGtin, 'A', 4) + "не код\n");
    Click(Refresh(*HonestRow(*shell)));
    // The row is checked for null on each poll, because it may be missing for a moment while the
    // panel is rebuilt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return HonestRow(*shell) && Texts(*HonestRow(*shell)).contains("Свободно 4 из 4"); }, 5000))
        << (HonestRow(*shell) ? Texts(*HonestRow(*shell)).join(" | ").toStdString() : "no row");
    EXPECT_TRUE(shell->Status().Text().startsWith("Пропущена 1 строка")) << shell->Status().Text().toStdString();
    (void)path;
}

TEST_F(HonestSourceTest, OnlyEarlierLoadsLeaveTheRefreshDisabledWithItsReason)
{
    // Empty options name no file, so the store has codes but no path to read them from again.
    Store().Import("старые", Lines(Codes(WaterGtin, 'C', 2)), {});
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);
    Tamsel::HoverRow* row = HonestRow(*shell);
    ASSERT_NE(row, nullptr);
    const QStringList lines = Texts(*row);
    EXPECT_TRUE(lines.contains("Свободно 2 из 2"));
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith("Обновлено"); }))
        << "the earlier loads have no time";
    ASSERT_NE(Refresh(*row), nullptr);
    // The row is shown for its counts all the same; what is missing is a file to refresh from, and
    // the tooltip has to say so.
    EXPECT_FALSE(Refresh(*row)->isEnabled());
    EXPECT_EQ(Refresh(*row)->toolTip(), "Нет файлов с кодами для обновления. Откройте коды маркировки и добавьте файл.");
}

// Before the window opens the label has no stored choice and shows its product's file. Adding the
// tea file stores both files as the label's choice, so the count becomes 2 + 3 = 5, even though
// the label's field names water alone.
TEST_F(HonestSourceTest, AFileLoadedWhileTheCodesWindowIsOpenFromTheCardIsBoundToTheLabel)
{
    Load("Вода.csv", Codes(WaterGtin, 'A', 2));
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);
    Click(HonestRow(*shell));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Card(*shell)->isVisible(); }, 2000));

    Click(Element::Button(*Card(*shell), "editor.left.data.honest.card.add"));
    QWidget* codes = WaitForWindow(*shell, "honest-codes");
    ASSERT_NE(codes, nullptr);
    // Another product's file, loaded as the window would load it.
    Load("Чай.csv", Codes(TeaGtin, 'B', 3));
    codes->close();
    // Closing the window is the only trigger here: the test calls no Changed(), so the new file
    // has to reach the card through the window's own ending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Texts(*Card(*shell)).contains("Чай.csv · загружен " + QString::fromStdString(Today())); }, 3000))
        << Texts(*Card(*shell)).join(" | ").toStdString();
    const std::optional<Tamsel::ZiverChoice> record = shell->Sources().ZiverSources(LabelId(*shell));
    ASSERT_TRUE(record);
    // The file already in use must be stored along with the new one. Storing the new one alone
    // would drop the water codes from the label.
    EXPECT_EQ(record->Files.size(), 2U) << "the label's file and the new one";
    EXPECT_TRUE(Texts(*HonestRow(*shell)).contains("Свободно 5 из 5"));
}

TEST_F(HonestSourceTest, ACodeFileAddedWithoutALabelStoresNothing)
{
    auto shell = Shell();
    // The task runs up to the open window and stays unfinished until that closes. It is kept in a
    // variable so that the test can load a file and close the window before waiting for it.
    QCoro::Task<> adding = shell->Data().Honest().AddCodeFile();
    QWidget* codes = WaitForWindow(*shell, "honest-codes");
    ASSERT_NE(codes, nullptr);
    Load("Вода.csv", Codes(WaterGtin, 'A', 1));
    codes->close();
    QCoro::waitFor(std::move(adding));
    // The default covers data with no "labels" key at all, which counts as nothing stored just
    // like an empty object.
    EXPECT_EQ(shell->Sources().ZiverData().value("labels", Json::object()).size(), 0U) << shell->Sources().ZiverData().dump();
}

// The notes badge counts table rows, not products: tea stands in two rows and gives 2 at first.
// Once both water codes are printed the water row joins them and the badge says 3.
TEST_F(HonestSourceTest, ProductsWithoutFreeCodesGetTheRowsBadgeAndTheCanvasAndTheCardReadTheStore)
{
    Load("Вода.csv", Codes(WaterGtin, 'A', 2));
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    // The rows' GTINs: water has codes, tea none; the short one is padded.
    const std::string csv = "GTIN,Название,Артикул\n4607004650642,Вода,W-1\n04600000000008,Чай,T-1\n04600000000008,Чай,T-2\n";
    const Tamsel::TableData table = Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
    const std::string id = shell->Data().Library().Put(table, Csv("Товары.csv", csv), "Товары")["id"].get<std::string>();
    // Binds the table and the water file to the label, so the rows are checked against the codes
    // of this one file.
    shell->Sources().SetZiverSources(LabelId(*shell), id, {}, {Store().AllFiles()[0].Id});
    Rebuild(*shell);

    auto* badge = shell->findChild<QWidget*>(QStringLiteral("editor.left.data.notes.honest"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(Texts(*badge).contains("! 2")) << Texts(*badge).join(" | ").toStdString();

    // The DataMatrix's badge: its field's product has codes, so no problem.
    const auto& badges = shell->Canvas().Badges;
    ASSERT_TRUE(badges);
    const std::string matrixId = (*shell->Author().Document()->CurrentShared())["elements"][0]["id"].get<std::string>();
    ASSERT_TRUE(badges->contains(matrixId));
    EXPECT_EQ(badges->at(matrixId).Text, "Код Честного знака");
    // The warning follows the product of the matrix's own field. Tea rows without codes do not
    // raise it while water still has free ones.
    EXPECT_FALSE(badges->at(matrixId).Warning);

    // The DataMatrix's data card prints the first free code, not a sample.
    shell->Author().Select(matrixId);
    Settle();
    QWidget* panel = shell->Data().CardPanels().BarcodePanel();
    ASSERT_TRUE(panel->isVisible());
    const QStringList texts = Texts(*panel);
    // This message would appear if the card found no free code, so its absence shows that the card
    // reads the store.
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const QString& text) { return text.contains("нет свободных кодов"); }))
        << texts.join(" | ").toStdString();

    // All codes printed: the matrix's badge warns.
    std::vector<std::string> printed {Code(WaterGtin, 'A', 0), Code(WaterGtin, 'A', 1)};
    ASSERT_TRUE(Store().Move(printed, "free", "printed", "job", std::nullopt));
    shell->Author().Select(std::nullopt);
    Rebuild(*shell);
    ASSERT_TRUE(shell->Canvas().Badges);
    EXPECT_TRUE(shell->Canvas().Badges->at(matrixId).Warning);
    // Searched for again, since the rebuild may have replaced the widget found earlier.
    badge = shell->findChild<QWidget*>(QStringLiteral("editor.left.data.notes.honest"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(Texts(*badge).contains("! 3")) << "every row now: " << Texts(*badge).join(" | ").toStdString();
}

// Starts with an empty store and opens the window by its command instead of from the card, which
// does not exist yet without a row.
TEST_F(HonestSourceTest, CodesLoadedInTheCodesWindowShowInTheRowOnceItCloses)
{
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);
    EXPECT_EQ(HonestRow(*shell), nullptr) << "no code files, no row";
    EXPECT_NE(shell->findChild<QWidget*>(QStringLiteral("editor.left.data.empty.add")), nullptr)
        << "a marking-code field alone is no source";

    RunCommand(*shell, "honest-codes");
    QWidget* codes = WaitForWindow(*shell, "honest-codes");
    ASSERT_NE(codes, nullptr);
    Load("Вода.csv", Codes(WaterGtin, 'A', 4));
    codes->close();
    Settle();
    // Waits without calling Changed(): the closed window has to start the reading itself, and
    // Rebuild() here would hide it if that did not happen.
    WaitForAnswer(*shell);
    ASSERT_NE(HonestRow(*shell), nullptr);
    EXPECT_TRUE(Texts(*HonestRow(*shell)).contains("Свободно 4 из 4")) << Texts(*HonestRow(*shell)).join(" | ").toStdString();
}

TEST_F(HonestSourceTest, TheBindMenuPlacesTheCodesOfTheLabelsFileOnADataMatrix)
{
    Load("Вода.csv", Codes(WaterGtin, 'A', 2));
    Json matrix = TestSupport::Barcode(1, "gs1DataMatrix", 2, 2, 20, 20);
    // The matrix starts with a fixed code and the label has no variables, so the product cannot
    // come from a field. The serial ends in "Zz", which sets it apart from the two codes in the
    // store.
    matrix["barcodeValue"] = "0104607004650642215GjdOJ+X1aDZz\x1d" "93Ab1c";
    auto shell = Shell();
    AddLabel(*shell, TestSupport::Label(58, 40, {matrix}));
    // With no field naming a product, this stored choice is what connects the label with the water
    // codes and lets the menu offer them.
    shell->Sources().SetZiverSources(LabelId(*shell), "", {}, {Store().AllFiles()[0].Id});
    Rebuild(*shell);
    shell->Author().Select((*shell->Author().Document()->CurrentShared())["elements"][0]["id"].get<std::string>());
    Settle();

    Tamsel::UButton* add = Element::Button(*shell, "editor.property.data.add");
    ASSERT_NE(add, nullptr);
    Click(add);
    QMenu* menu = OpenedBindMenu(*add);
    ASSERT_NE(menu, nullptr);
    QString codes;
    // Entries are compared without the spaces around them, but the full text is kept, because
    // ChooseBound() is given the entry as the menu shows it.
    for (const QString& shown : BindMenuShown(*menu)) {
        if (shown.trimmed().startsWith("Код маркировки")) {
            codes = shown;
        }
    }
    ASSERT_FALSE(codes.isEmpty()) << "the label's product is offered";
    ChooseBound(*menu, codes);
    const Json& placed = *shell->Author().Document()->CurrentShared();
    // Choosing the entry has to create the missing variable, with the GTIN taken from the codes of
    // the bound file.
    ASSERT_EQ(placed["variables"].size(), 1U);
    EXPECT_EQ(placed["variables"][0]["kind"], "honestSign");
    EXPECT_EQ(placed["variables"][0]["gtin"], WaterGtin);
}

TEST_F(HonestSourceTest, AnotherCopysWriteReachesTheRowAndTheCardWhileTheUiThreadNeverWaitsForTheStore)
{
    Load("Вода.csv", Codes(WaterGtin, 'A', 3));
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);
    ASSERT_EQ(RowFree(*shell), "Свободно 3 из 3");

    // Done before the monitor is taken below: this is a store operation itself and would have to
    // wait for the holder.
    PrintElsewhere(Code(WaterGtin, 'A', 0));
    // Every store operation waits for the store's monitor: held here, a read of the store on the UI
    // thread would stall the refresh until the holder lets go.
    std::promise<void> held;
    std::promise<void> release;
    // The holder lets go after three seconds even without a signal. A refresh that waits for the
    // store therefore ends late and fails the one-second limit instead of hanging the test
    // forever.
    std::thread holder([&held, released = release.get_future()] {
        const std::lock_guard monitor(Tamsel::HonestCodeStore::Monitor());
        held.set_value();
        released.wait_for(std::chrono::seconds(3));
    });
    // Goes on only once the lock is really held; otherwise the refresh could finish its reading
    // first and prove nothing.
    held.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    shell->Data().Changed();
    const auto refresh = std::chrono::steady_clock::now() - start;
    EXPECT_LT(refresh, std::chrono::seconds(1)) << "the refresh waited for the store";
    // On disk two codes are free by now, so the 3 can only be the answer kept from before.
    EXPECT_EQ(RowFree(*shell), "Свободно 3 из 3") << "the last counts stay while the next are read";
    EXPECT_TRUE(shell->Data().Honest().Answers()->Reading());
    // The card opened by a click meanwhile shows the same last counts.
    Click(HonestRow(*shell));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Card(*shell)->isVisible(); }, 2000));
    // Measured from the start of the refresh, so it covers the refresh and the click together and
    // still stays under the holder's three seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the card waited for the store";
    EXPECT_TRUE(Texts(*Card(*shell)).contains("свободно 3 из 3")) << Texts(*Card(*shell)).join(" | ").toStdString();
    release.set_value();
    // A thread has to be joined before its object is destroyed, and the signal has to come first
    // or the join would sit out the holder's time limit.
    holder.join();

    WaitForAnswer(*shell);
    EXPECT_EQ(RowFree(*shell), "Свободно 2 из 3");
    EXPECT_TRUE(Texts(*Card(*shell)).contains("свободно 2 из 3")) << Texts(*Card(*shell)).join(" | ").toStdString();
}

TEST_F(HonestSourceTest, OfTwoQuickChangesOnlyTheLaterAnswerIsShownAndNoneIsReadOnTheUiThread)
{
    Load("Вода.csv", Codes(WaterGtin, 'A', 3));
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);
    ASSERT_EQ(RowFree(*shell), "Свободно 3 из 3");

    // The first read answers and then waits for the gate; every read notes its thread.
    const Tamsel::HonestCodeStore store = Store();
    // The reading function below refers to this cache, the counters and the list of threads, so
    // they have to live until the last read has ended.
    Tamsel::LoadedFilesCache cache(store);
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> reads {0};
    std::atomic<bool> firstRead {false};
    std::mutex threadsHeld;
    std::vector<QThread*> threads;
    shell->Data().Honest().Answers()->ReadWith([&] {
        // The increment is atomic, so exactly one call sees 0 and becomes the first, even when two
        // workers overlap.
        const bool first = reads++ == 0;
        // The answer is taken before the wait at the gate. The first read therefore carries the
        // count after one printed code, 2 of 3, and would show an outdated row if it were accepted
        // later.
        Tamsel::StoreAnswer answer = Tamsel::StoreAnswer::Read(cache);
        {
            // Two workers may add to the list at the same time. The lock ends with this block,
            // before the gate, so the waiting first read does not block the second.
            const std::lock_guard hold(threadsHeld);
            threads.push_back(QThread::currentThread());
        }
        if (first) {
            firstRead = true;
            opened.wait();
        }
        return answer;
    });

    PrintElsewhere(Code(WaterGtin, 'A', 0));
    shell->Data().Changed();
    // The second code must not be printed until the first read has its answer, or that answer
    // could already say 1 of 3 and both would look the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRead.load(); }, 10000));
    PrintElsewhere(Code(WaterGtin, 'A', 1));
    shell->Data().Changed();
    // Reached while the first read still stands at the gate, so the later answer does not wait for
    // the earlier one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowFree(*shell) == "Свободно 1 из 3"; }, 10000)) << RowFree(*shell).toStdString();

    gate.set_value();
    WaitForAnswer(*shell);
    // Exactly two reads for two changes: dropping the outdated answer must not start another one.
    EXPECT_EQ(reads.load(), 2);
    EXPECT_EQ(RowFree(*shell), "Свободно 1 из 3") << "the earlier change's answer came last and was dropped";
    const std::lock_guard hold(threadsHeld);
    for (QThread* thread : threads) {
        EXPECT_NE(thread, QCoreApplication::instance()->thread()) << "a read on the UI thread";
    }
}

TEST_F(HonestSourceTest, TheWindowClosedWhileTheStoreIsReadLeavesTheAnswerUnshown)
{
    Load("Вода.csv", Codes(WaterGtin, 'A', 3));
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);

    const Tamsel::HonestCodeStore store = Store();
    Tamsel::LoadedFilesCache cache(store);
    std::promise<void> gate;
    std::atomic<bool> reading {false};
    // Here the gate comes before the reading, unlike in the test above: the store is read after
    // the window has begun to close. The future is moved into the function, while the cache and
    // the flag are used by reference.
    shell->Data().Honest().Answers()->ReadWith([&cache, &reading, opened = gate.get_future().share()] {
        reading = true;
        opened.wait();
        return Tamsel::StoreAnswer::Read(cache);
    });
    PrintElsewhere(Code(WaterGtin, 'A', 0));
    shell->Data().Changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading.load(); }, 10000));
    // The read ends only after the window began to go away.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gate.set_value();
    });
    // Ends the window while the cache and the store are still alive. Left to the end of the scope,
    // they would be destroyed before it, being declared later, with a read possibly still using
    // them.
    shell.reset();
    opener.join();
    // Runs events that are still queued, so that an answer delivered to the closed window would
    // show itself as a crash. There is no other check: getting here is the result.
    Settle();
}

TEST_F(HonestSourceTest, ADamagedStoreLeavesTheRowOutWithoutAFailure)
{
    Load("Вода.csv", Codes(WaterGtin, 'A', 3));
    auto shell = Shell();
    AddLabel(*shell, CodedLabel());
    Rebuild(*shell);
    ASSERT_EQ(RowFree(*shell), "Свободно 3 из 3");

    // The JSON breaks off inside an array. The temporary stream closes at the end of this
    // statement, so the whole text is on disk before the rebuild reads it.
    std::ofstream(profile.Path("honest-codes.json"), std::ios::binary | std::ios::trunc) << "{\"version\": 2, \"products\": [";
    // The wait inside also checks that a failed read comes to an end and does not leave the panel
    // reading.
    Rebuild(*shell);
    EXPECT_EQ(HonestRow(*shell), nullptr) << "no counts of a store that cannot be read";
}
