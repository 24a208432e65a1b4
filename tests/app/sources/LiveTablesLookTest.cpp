// "Google Таблица" with a refused link and the table view with a column hidden from the label's
// fields, in each look, saved as pictures when ZQ_LOOK_FOLDER names a folder.
#include "../datapanel/DataPanelFixture.h"

#include "../LookSupport.h"
#include "data/TableReader.h"
#include "sources/LabelSources.h"

#include <span>

namespace {

// The parameter is the name of a look. It selects the shell's appearance and also ends each
// picture's name, so the looks do not overwrite one another.
class LiveTablesLookTest : public DataPanelFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LiveTablesLookTest, TheGoogleDialogWithItsErrorAndTheTableViewWithAHiddenColumn)
{
    const auto shell = Shell(GetParam());
    QCoro::Task<std::optional<std::string>> connecting = shell->Data().ConnectGoogle();
    QWidget* google = WaitForWindow(*shell, "google-sheet");
    ASSERT_NE(google, nullptr);
    // The address check refuses this host by itself, so the error appears without any server being
    // set up.
    Retype(*google, "google-sheet.link", QStringLiteral("https://example.com/таблица"));
    Click(DialogTestSupport::DialogFixture::Button(*google, "google-sheet.connect"));
    Settle();
    LookSupport::Look(*google, QStringLiteral("google-sheet-") + GetParam());
    Click(DialogTestSupport::DialogFixture::Button(*google, "google-sheet.cancel"));
    EXPECT_EQ(QCoro::waitFor(std::move(connecting)), std::nullopt);

    // The quoted name contains a comma, "Молоко 3,2%", and has to stay one cell, which leaves four
    // cells in each row.
    const std::string csv = "Артикул,Название,Цена,Штрихкод\nA-1,\"Молоко 3,2%\",89,4600000000011\nA-2,Кефир,75,4600000000028\n";
    const Tamsel::TableData table
        = Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
    const std::string id = shell->Data().Library().Put(table, files.Path("Остатки.csv"), "Остатки")["id"].get<std::string>();
    // Hidden after the table is stored: the column stays in the data while the label's fields
    // leave it out.
    shell->Sources().SetHiddenColumns(id, {"Цена"});
    QCoro::Task<> viewing = shell->Data().OpenTableView(*shell->Sources().LibraryItem(id));
    QWidget* view = WaitForWindow(*shell, "table-view");
    ASSERT_NE(view, nullptr);
    Settle();
    LookSupport::Look(*view, QStringLiteral("table-view-") + GetParam());
    // The viewing task finishes once the window has closed, so it is awaited after this step;
    // awaiting it earlier would block.
    ClickAndWaitClosed(*shell, *view, "table-view.close", "table-view");
    QCoro::waitFor(std::move(viewing));
}

INSTANTIATE_TEST_SUITE_P(Looks, LiveTablesLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
