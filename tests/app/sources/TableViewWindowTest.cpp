// The table view over a stored table: first widths, the count line, a column hidden from the
// label's fields and shown again, the last one kept, hidden names edited in by hand, short rows,
// long and control-character cells, and the message when the stored table cannot be read.
#include "../datapanel/DataPanelFixture.h"

#include "appearance/styles/InterfaceStyles.h"
#include "data/TableReader.h"
#include "sources/LabelSources.h"
#include "sources/TableViewWindow.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/DataTableViewport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace {

// Drives the table view through a whole shell: a test stores a CSV in the library, opens the view,
// finds widgets by their ids and compares what they show with what the sources keep. Opening
// starts a coroutine task that lives in viewing_ while the window is up, so every opened window
// has to be closed, and its task waited for, before TearDown drops the shell. Column numbers in
// ids count from 0, as do row numbers. Header buttons and scrolled rows change under the test, so
// they are looked up again after each step instead of being kept.
class TableViewWindowTest : public DataPanelFixture {
protected:
    void SetUp() override
    {
        DataPanelFixture::SetUp();
        shell_ = Shell();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the shell goes while the base fixture it was made from still
        // stands.
        shell_.reset();
        DataPanelFixture::TearDown();
    }

    std::string Store(const std::string& csv)
    {
        // The length comes from csv.size(), not from a terminator, so control bytes in a test's
        // cells reach the reader unchanged.
        const Tamsel::TableData table
            = Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
        // The name given here is what the tests later expect as the window title and inside the
        // error message.
        return shell_->Data().Library().Put(table, files.Path("Остатки.csv"), "Остатки")["id"].get<std::string>();
    }
    QWidget* Open(const std::string& id)
    {
        // The task is stored, not awaited: it is still running while the window is open, and
        // waiting here would keep the test from touching that window. The item is dereferenced
        // unchecked, so id must come from Store.
        viewing_.emplace(shell_->Data().OpenTableView(*shell_->Sources().LibraryItem(id)));
        return WaitForWindow(*shell_, "table-view");
    }
    void Close(QWidget& window)
    {
        // The order matters: the click ends the window, then the wait lets the task finish. The
        // move leaves an emptied task in viewing_, hence the reset after it.
        ClickAndWaitClosed(*shell_, window, "table-view.close", "table-view");
        QCoro::waitFor(std::move(*viewing_));
        viewing_.reset();
    }
    static QString CountLine(QWidget& window)
    {
        // No meta-object of its own: found by its name, then cast.
        auto* line = dynamic_cast<Tamsel::DesignKit::TokenText*>(window.findChild<QWidget*>(QStringLiteral("table-view.count")));
        // The cast gives null both for a missing widget and for one of another type; the empty
        // string then fails the caller's comparison instead of crashing.
        return line == nullptr ? QString() : line->Text();
    }
    static Tamsel::UButton* Head(QWidget& window, int column)
    {
        // The header a toggle replaced is deleted later: the one shown is the one to look at.
        const std::string id = "table-view.head.c" + std::to_string(column);
        for (auto* button : window.findChildren<Tamsel::UButton*>()) {
            if (button->isVisible() && button->Binding().Descriptor().Id == id) {
                return button;
            }
        }
        return nullptr;
    }
    void Toggle(QWidget& window, int column)
    {
        // The button is looked up on each toggle, since the previous toggle may have replaced it;
        // Settle lets the replacement finish before the next look.
        Click(Head(window, column));
        Settle();
    }

    std::unique_ptr<TamselShell> shell_;
    std::optional<QCoro::Task<>> viewing_;
};

TEST_F(TableViewWindowTest, FirstWidthsFollowTheNamesAndFirstRowsWithinTheirLimits)
{
    const std::string name30(30, 'N');
    // Each column tries one rule: everything short, a long name over a short cell, and a long cell
    // under a short name.
    const std::string id = Store("A," + name30 + ",Описание\nx,y," + std::string(40, 'z') + "\n");
    QWidget* window = Open(id);
    ASSERT_NE(window, nullptr);
    Tamsel::DataTableViewport* view = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // No meta-object of its own: findChild would take any widget for it.
        view = view != nullptr ? view : dynamic_cast<Tamsel::DataTableViewport*>(child);
    }
    ASSERT_NE(view, nullptr);
    // Short name and cells: 110; 8.5 × 30 + 70 = 325 held to 320; 8.2 × 40 + 60 = 388 held to 320.
    EXPECT_EQ(view->Widths(), (std::vector<double> {110, 320, 320}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Остатки"));
    EXPECT_EQ(CountLine(*window), QStringLiteral("Строк: 1 · в полях этикетки столбцов: 3 из 3"));
    Close(*window);
}

TEST_F(TableViewWindowTest, AColumnHiddenLeavesTheFieldsShownAgainLeavesNoMemberAndTheLastOneStays)
{
    // The second row has one cell for two columns. It still counts as a row, and its missing cell
    // r1.c1 reads as empty text.
    const std::string id = Store("Артикул,Цена\nA-1,10\nA-2\n");
    QWidget* window = Open(id);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Head(*window, 1)->Selected());
    EXPECT_EQ(Head(*window, 1)->toolTip(), QStringLiteral("Скрыть столбец из полей этикетки"));
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*window, "table-view.rows.r1.c1"), QString()) << "a short row";

    Toggle(*window, 1);
    EXPECT_EQ(shell_->Sources().HiddenColumns(id), std::vector<std::string> {"Цена"});
    EXPECT_EQ(CountLine(*window), QStringLiteral("Строк: 2 · в полях этикетки столбцов: 1 из 2"));
    EXPECT_FALSE(Head(*window, 1)->Selected());
    EXPECT_EQ(Head(*window, 1)->toolTip(), QStringLiteral("Показать столбец в полях этикетки"));

    // Column 1 is already hidden, so this would hide the last one. The toggle is refused with a
    // status message, and the hidden list stays as it was.
    Toggle(*window, 0);
    EXPECT_EQ(shell_->Data().Status().Message(), QStringLiteral("Хотя бы один столбец должен остаться в полях"));
    EXPECT_EQ(shell_->Sources().HiddenColumns(id), std::vector<std::string> {"Цена"});

    Toggle(*window, 1);
    EXPECT_TRUE(shell_->Sources().HiddenColumns(id).empty());
    // Read from disk, not from memory: once its last hidden name goes, the table's own entry must
    // go too, not stay behind as an empty list.
    const Json saved = Json::parse(std::ifstream(profile.Path("table-columns.json")));
    EXPECT_FALSE(saved["hidden"].contains(id)) << saved.dump();
    Close(*window);
}

TEST_F(TableViewWindowTest, EveryColumnHiddenByHandIsOfferedToTheLabelAndShownUnticked)
{
    const std::string id = Store("Артикул,Цена\nA-1,10\n");
    // Set directly on the sources, which gets past the refusal a header toggle gives for the last
    // column. The third name matches no column of the table.
    shell_->Sources().SetHiddenColumns(id, {"Цена", "Артикул", "Старый столбец"});
    const Tamsel::TableData table = shell_->Data().Library().Read(*shell_->Sources().LibraryItem(id));
    // With every column hidden the label is offered all of them, in the table's order and not in
    // the order of the hidden list. The window below still shows the stored choice: 0 of 2.
    EXPECT_EQ(shell_->Sources().VisibleColumns(*shell_->Sources().LibraryItem(id), table),
        (std::vector<std::string> {"Артикул", "Цена"}));
    QWidget* window = Open(id);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Head(*window, 0)->Selected());
    EXPECT_FALSE(Head(*window, 1)->Selected());
    EXPECT_EQ(CountLine(*window), QStringLiteral("Строк: 1 · в полях этикетки столбцов: 0 из 2"));
    // Showing one column takes out only its own name; the others keep their order, and the unknown
    // name is not tidied away.
    Toggle(*window, 0);
    EXPECT_EQ(shell_->Sources().HiddenColumns(id), (std::vector<std::string> {"Цена", "Старый столбец"}))
        << "a name the table no longer has stays";
    Close(*window);
}

TEST_F(TableViewWindowTest, LongAndControlCharacterCellsStayText)
{
    // Row 0 holds a cell of 100 000 characters, row 1 a tab and the byte 0x01 inside quotes.
    const std::string id = Store("Артикул,Описание\nA-1,\"" + std::string(100'000, 'x') + "\"\nA-2,\"a\tb\x01\"\n");
    QWidget* window = Open(id);
    ASSERT_NE(window, nullptr);
    QWidget* cell = DialogTestSupport::DialogFixture::Element(*window, "table-view.rows.r0.c1");
    ASSERT_NE(cell, nullptr);
    // 320 is the same upper limit as for the first widths, so the length of the text does not
    // stretch the cell.
    EXPECT_LE(cell->width(), 320);
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*window, "table-view.rows.r1.c1"), QStringLiteral("a\tb\x01"));
    Close(*window);
}

TEST_F(TableViewWindowTest, RowsThatLeftTheViewLeaveNoLookBehind)
{
    std::string csv = "Артикул\n";
    // Enough rows that the first and the last are not in view together. Each cell carries its
    // row's index, so a control showing the wrong row is noticed.
    for (int row = 0; row < 400; ++row) {
        csv += "A-" + std::to_string(row) + "\n";
    }
    const std::string id = Store(csv);
    QWidget* window = Open(id);
    ASSERT_NE(window, nullptr);
    // Matches the element itself or anything below it. The dot keeps r3 from matching r399, while
    // r0 still matches r0.c0. The catalogue is read afresh on each call, so the answer follows
    // scrolling.
    const auto catalogued = [this](const std::string& element) {
        const auto& catalogue = shell_->Context().Styles().Catalogue();
        return std::any_of(catalogue.begin(), catalogue.end(), [&element](const auto& entry) {
            return entry.first.ends_with(element) || entry.first.find(element + ".") != std::string::npos;
        });
    };
    EXPECT_TRUE(catalogued("table-view.rows.r0"));
    Tamsel::DataTableViewport* view = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        view = view != nullptr ? view : dynamic_cast<Tamsel::DataTableViewport*>(child);
    }
    ASSERT_NE(view, nullptr);
    view->Reveal(399);
    Settle();
    EXPECT_TRUE(catalogued("table-view.rows.r399"));
    EXPECT_FALSE(catalogued("table-view.rows.r0"));
    EXPECT_TRUE(catalogued("table-view.head.c0")) << "the head stays in view";

    // The controls of the rows that left show the rows that came, under those rows' ids.
    const Tamsel::InterfaceStyles& styles = shell_->Context().Styles();
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*window, "table-view.rows.r399.c0"), QStringLiteral("A-399"));
    EXPECT_EQ(styles.Find("table-view.rows.r0.c0"), nullptr);
    ASSERT_NE(styles.CatalogueEntry("table-view.rows.r398.c0"), nullptr);
    EXPECT_EQ(styles.CatalogueEntry("table-view.rows.r398.c0")->Parent, "table-view.rows.r398");
    // The id counts rows from 0 and the name from 1: r398 is called 399.
    EXPECT_EQ(styles.CatalogueEntry("table-view.rows.r398")->Name, "Строка 399");
    // Back to the top: the controls must take the first rows' ids and text again, and r399 must
    // leave the styles as r0 did before.
    view->Reveal(1);
    Settle();
    for (int row : {0, 1, 5}) {
        EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*window, "table-view.rows.r" + std::to_string(row) + ".c0"),
            QString("A-%1").arg(row));
    }
    EXPECT_EQ(styles.Find("table-view.rows.r399.c0"), nullptr);
    Close(*window);
}

TEST_F(TableViewWindowTest, AStoredTableThatCannotBeReadIsExplainedAndNoWindowOpens)
{
    const std::string id = Store("Артикул\nA-1\n");
    const Json item = *shell_->Sources().LibraryItem(id);
    // Only the file goes; the library still lists the table, so the failure comes when the view
    // tries to read it.
    std::filesystem::remove(profile.Path("data/" + item["file"].get<std::string>()));
    // Open is not used here because it waits for the table-view window, and this path shows a
    // message instead.
    viewing_.emplace(shell_->Data().OpenTableView(item));
    QWidget* message = WaitForWindow(*shell_, "message");
    ASSERT_NE(message, nullptr);
    const QString text = DialogTestSupport::DialogFixture::Text(*message, "message.text");
    // Only the fixed start and end are compared; the reason between them is left free.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Не удалось прочитать таблицу «Остатки».\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(". Проверьте, что файл на месте, и откройте таблицу снова."))) << text.toStdString();
    EXPECT_EQ(message->windowTitle(), QStringLiteral("Открыть таблицу"));
    EXPECT_EQ(shell_->Context().VisibleWindow("table-view"), nullptr);
    ClickAndWaitClosed(*shell_, *message, "message.close", "message");
    // The task is waited for after the message is closed, in the same order as in Close.
    QCoro::waitFor(std::move(*viewing_));
    viewing_.reset();
}

}
