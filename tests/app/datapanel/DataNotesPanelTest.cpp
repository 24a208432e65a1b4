// The data notes in the main window: the main source's badge, the notes window beside it with its
// groups, "Показать" and "Сохранить список" through the real picker, and the canvas's badges over
// the objects filled from the table.
#include "DataPanelFixture.h"

#include "canvas/PaperCanvas.h"
#include "data/TableReader.h"
#include "datapanel/problems/DataNotesFlyout.h"
#include "sources/LabelSources.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/HoverRow.h"

#include <QFileDialog>

#include <span>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Tamsel::PanelTexts::DataNoteGroup;

// Follows the notes from the badge on a source to the saved list. One test works through a real
// label and table, so the notes come from the rows themselves; the other hands made-up groups
// straight to the notes window to reach its limits. ConnectGoods needs a label to be open, since
// it makes the table that label's main source. Content() stands for the notes window in both and
// has to be asked for again after each opening.
class DataNotesPanelTest : public DataPanelFixture {
protected:
    void SetUp() override
    {
        DataPanelFixture::SetUp();
        // Set before a test opens its window, since the save picker is later found as a
        // QFileDialog and typed into.
        UseTypeablePickers();
    }

    // A barcode and a name text filled from the table, and a text of a column the table lacks.
    static Json NotedLabel()
    {
        Json barcode = TestSupport::Barcode(1, "ean13", 2, 2, 40, 15);
        barcode["barcodeValue"] = "{ШК}";
        // The order of the elements counts: the first test takes the barcode, the name and the
        // weight by the indexes 0, 1 and 2.
        Json label = TestSupport::Label(58, 40, {barcode, TestSupport::Text(2, 2, 20, 50, 8, "Товар: {Название}"),
                                                    TestSupport::Text(3, 2, 30, 50, 8, "{Вес} кг")});
        label["variables"] = Json::array({
            {{"id", "11111111-1111-4111-8111-111111111111"}, {"name", "ШК"}, {"kind", "column"}, {"column", "Штрихкод"}, {"sample", "4600000000008"}},
            {{"id", "22222222-2222-4222-8222-222222222222"}, {"name", "Название"}, {"kind", "column"}, {"column", "Название"}, {"sample", "Чай"}},
            {{"id", "44444444-4444-4444-8444-444444444444"}, {"name", "Вес"}, {"kind", "column"}, {"column", "Вес"}, {"sample", "1"}},
        });
        return label;
    }

    // "Товары.csv": a barcode repeated in rows 2, 3 and 5, the name of row 3 empty.
    std::string ConnectGoods(TamselShell& shell) const
    {
        // Rows are numbered as in the file, with the heading as row 1, so the data at the indexes
        // 0 to 3 are rows 2 to 5. The code ending in 8 stands at 0, 1 and 3, hence rows 2, 3 and
        // 5.
        const std::string csv = "Штрихкод,Название\n4600000000008,Чай\n4600000000008,\n4607000000014,Кофе\n4600000000008,Сок\n";
        const std::string path = Csv("Товары.csv", csv);
        // Parsed from the string itself; the file written above only supplies the path.
        const Tamsel::TableData table = Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
        const std::string id = shell.Data().Library().Put(table, path, "Товары.csv")["id"].get<std::string>();
        shell.Sources().SetZiverSources(LabelId(shell), id, {}, {});
        // The stores were changed directly, so the panel has to be told before it can show the
        // badge.
        shell.Data().Changed();
        Settle();
        return id;
    }

    // Null while the notes are closed, which is also how the tests check that they have closed.
    static QWidget* Notes(TamselShell& shell) { return shell.Data().NotesFlyout().Content(); }

    // Entries of a closed group are left out, because visibility is asked relative to the given
    // widget.
    static QStringList ShownTexts(QWidget& widget)
    {
        QStringList texts;
        for (QWidget* child : widget.findChildren<QWidget*>()) {
            auto* text = dynamic_cast<Tamsel::DesignKit::TokenText*>(child);
            if (text != nullptr && text->isVisibleTo(&widget)) {
                texts << text->Text();
            }
        }
        return texts;
    }

    // Found by the common start of their ids. The rest is the group's index and the row's, both
    // from zero, as in "show.1.3".
    static std::vector<Tamsel::UButton*> ShowButtons(QWidget& notes)
    {
        std::vector<Tamsel::UButton*> buttons;
        for (auto* button : notes.findChildren<Tamsel::UButton*>()) {
            if (button->objectName().startsWith("editor.left.data.notes.show.") && button->isVisibleTo(&notes)) {
                buttons.push_back(button);
            }
        }
        return buttons;
    }
};

}

TEST_F(DataNotesPanelTest, TheBadgeOpensTheNotesBesideItAndShowsTheirRow)
{
    auto shell = Shell();
    ASSERT_EQ(FailureOf(shell->Tabs().AddDocument(NotedLabel(), std::nullopt, false)), "");
    Settle();
    const std::string id = ConnectGoods(*shell);

    // The badge's id carries the short id of the table, so it can be looked for only once
    // ConnectGoods has returned that id.
    auto* badge = shell->findChild<QWidget*>(QString::fromStdString("editor.left.data.notes." + Tamsel::WindowKit::Short(id)));
    ASSERT_NE(badge, nullptr);
    auto* box = dynamic_cast<Tamsel::DesignKit::TokenBox*>(badge);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FillToken(), "WarnBack");
    EXPECT_EQ(box->LineToken(), std::optional<std::string>("WarnLine"));
    // Rows are counted, not notes: row 3 has both an empty name and a repeated code, yet rows 2, 3
    // and 5 make 3.
    EXPECT_EQ(ShownTexts(*badge), QStringList {"! 3"});
    EXPECT_EQ(badge->toolTip(), "3 строки с замечаниями. Нажмите, чтобы посмотреть.");
    EXPECT_EQ(badge->accessibleName(), "Замечания к данным: 3 строки");

    // A press without a release is enough to test the badge, so the right button is tried first,
    // while nothing is open yet.
    QTest::mousePress(badge, Qt::RightButton, {}, badge->rect().center());
    Settle();
    EXPECT_EQ(Notes(*shell), nullptr) << "the right button opens nothing";
    QTest::mousePress(badge, Qt::LeftButton, {}, badge->rect().center());
    Settle();
    QWidget* notes = Notes(*shell);
    ASSERT_NE(notes, nullptr);

    const QStringList texts = ShownTexts(*notes);
    EXPECT_TRUE(texts.contains("Замечания к данным"));
    EXPECT_TRUE(texts.contains("Товары.csv · 3 строки"));
    EXPECT_TRUE(texts.contains("Нет значения «Название»"));
    EXPECT_TRUE(texts.contains("Одинаковые штрихкоды"));
    // The first group open, the second closed.
    EXPECT_TRUE(texts.contains("Строка 3"));
    // The name text "Товар: {Название}" as it comes out for row 3, where the name is empty.
    EXPECT_TRUE(texts.contains("на этикетке «Товар: »"));
    // Row 2's entry in the closed group. An entry names the other rows with its code, never its
    // own.
    EXPECT_FALSE(texts.contains("штрихкод 4600000000008, как в строках 3 и 5"));
    EXPECT_TRUE(texts.contains("Печать доступна"));
    EXPECT_EQ(ShowButtons(*notes).size(), 1U) << "only the open group's entries show";

    // Opening the second group shows its three entries with their rows.
    Tamsel::HoverRow* second = nullptr;
    for (auto* row : notes->findChildren<QWidget*>()) {
        // Both the name and the type are checked, so that another widget with the same accessible
        // name isn't taken for the group's heading.
        if (row->accessibleName() == "Одинаковые штрихкоды" && dynamic_cast<Tamsel::HoverRow*>(row) != nullptr) {
            second = dynamic_cast<Tamsel::HoverRow*>(row);
        }
    }
    ASSERT_NE(second, nullptr);
    Click(second);
    // Row 5's entry, which therefore points to rows 2 and 3.
    EXPECT_TRUE(ShownTexts(*notes).contains("штрихкод 4600000000008, как в строках 2 и 3"));
    // One entry of the first group and three of the second: opening a group leaves the other one
    // open.
    EXPECT_EQ(ShowButtons(*notes).size(), 4U);

    // "Показать" of row 5 (index 3) closes the notes and puts the label on that row.
    Tamsel::UButton* show = Element::Button(*notes, "editor.left.data.notes.show.1.3");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->Ziver(), "Показать");
    Click(show);
    Settle();
    EXPECT_EQ(Notes(*shell), nullptr);
    Tamsel::LabelTables& tables = shell->Data().Tables();
    // The shared pointer is kept in a variable because the calls below take a raw pointer to the
    // same document.
    const Tamsel::LabelTables::DocumentPtr document = shell->Author().Document()->CurrentShared();
    const std::optional<Json> item = tables.ChosenSource(document.get(), tables.Library());
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(tables.CurrentRow(document.get(), *tables.ReadTable(*item, document.get())), 3);

    // The canvas names the column of each bound object, the missing "Вес" as a problem.
    const auto& badges = shell->Canvas().Badges;
    ASSERT_TRUE(badges.has_value());
    // Each call of NotedLabel() gives the same ids, so a fresh copy can supply the keys for the
    // open label's badges.
    const std::string barcodeId = NotedLabel()["elements"][0]["id"];
    const std::string nameId = NotedLabel()["elements"][1]["id"];
    const std::string weightId = NotedLabel()["elements"][2]["id"];
    EXPECT_EQ(badges->at(barcodeId).Text, "Штрихкод");
    // Repeated codes don't mark the badge on the canvas; of these objects only the one whose
    // column is missing is a warning.
    EXPECT_FALSE(badges->at(barcodeId).Warning);
    EXPECT_EQ(badges->at(nameId).Icon, "source-file");
    EXPECT_EQ(badges->at(weightId).Text, "Вес");
    EXPECT_TRUE(badges->at(weightId).Warning);
}

TEST_F(DataNotesPanelTest, TheNotesShowTwoHundredEntriesAndSaveThemAll)
{
    auto shell = Shell();
    QWidget* anchor = Element::Element(*shell, "editor.left.data.sources.add");
    ASSERT_NE(anchor, nullptr);
    DataNoteGroup many {.Kind = "duplicate", .Error = true, .Title = "Одинаковые штрихкоды", .Explain = "Проверьте штрихкоды в таблице."};
    // Indexes 0 to 249 are named rows 2 to 251, fifty more than the window shows.
    for (int row = 0; row < 250; ++row) {
        // Each entry holds a right-to-left override and a line break, and the first also 100,000
        // letters, to try the limits of a single line.
        many.Rows.push_back({"Строка " + std::to_string(row + 2) + " — штрихкод 1\u202E\n" + std::string(row == 0 ? 100'000 : 1, 'x'), row});
    }
    // The entry speaks of all rows, so it has the index -1 in place of a row.
    const DataNoteGroup all {.Kind = "nofree", .Error = true, .Title = "Нет свободных кодов", .Explain = "Загрузите коды.",
        .Rows = {{"Все строки — GTIN 04600000000008", -1}}};
    const std::vector<DataNoteGroup> groups = {many, all};
    shell->Data().NotesFlyout().Show(*anchor, "Товары", groups, 250);
    Settle();
    QWidget* notes = Notes(*shell);
    ASSERT_NE(notes, nullptr);
    const QStringList texts = ShownTexts(*notes);
    // Of the 250 entries 200 are shown, and the line below accounts for the other 50.
    EXPECT_EQ(texts.filter(QRegularExpression("^Строка ")).size(), 200);
    EXPECT_TRUE(texts.contains("И ещё 50. Полный список — «Сохранить список»."));
    EXPECT_TRUE(ShowButtons(*notes).empty()) << "no label open: nothing to show a row on";
    // A hostile entry stays on one line, its direction mark gone, its length cut.
    const QString hostile = texts.filter(QRegularExpression("^штрихкод 1")).front();
    EXPECT_FALSE(hostile.contains('\n'));
    EXPECT_FALSE(hostile.contains(QChar(0x202E)));
    EXPECT_LT(hostile.size(), 100'000);
    // Each of the four special characters becomes one space: "\r\n" gives two, the line separator
    // one and the direction mark one.
    EXPECT_EQ(Tamsel::DataNotesFlyout::SingleLine("a\r\nb\u2028c\u2066d"), "a  b c d");

    // Escape inside closes the notes.
    QTest::keyClick(notes, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Notes(*shell), nullptr);

    // Saved through the picker: every entry, the suggested name.
    shell->Data().NotesFlyout().Show(*anchor, "Товары", groups, 250);
    Settle();
    // Asked for again, since the window closed by Escape is not the one now open.
    notes = Notes(*shell);
    ASSERT_NE(notes, nullptr);
    Click(Element::Button(*notes, "editor.left.data.notes.save"));
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), "Замечания к данным");
    EXPECT_EQ(NameField(*picker)->text(), "Замечания к данным — Товары.txt");
    const std::string path = files.Path("Замечания к данным — Товары.txt");
    TypeIntoPicker(*picker, path);
    // The file is written some time after the picker is accepted, so it is polled until it has
    // content.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TempFolder::Read(path).empty(); }, 3000));
    const std::string saved = TempFolder::Read(path);
    // The list starts with its title and the table's name, then a blank line; a group follows as
    // its title, its explanation and its entries.
    EXPECT_TRUE(saved.starts_with("Замечания к данным · Товары\n\nОдинаковые штрихкоды\nПроверьте штрихкоды в таблице.\nСтрока 2 — "));
    // Row 251 is the last entry and was not among the 200 shown, so the file doesn't come from
    // what is on screen.
    EXPECT_NE(saved.find("Строка 251 — штрихкод 1"), std::string::npos);
    // The long entry is saved at its full length, though the window cuts it.
    EXPECT_NE(saved.find(std::string(100'000, 'x')), std::string::npos);
    // The second group closes the file, its entry without a row included, and the last line ends
    // with a line break.
    EXPECT_TRUE(saved.ends_with("Нет свободных кодов\nЗагрузите коды.\nВсе строки — GTIN 04600000000008\n"));
}
