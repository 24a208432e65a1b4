// The "Данные" side bar in the main window: its placeholder without a label, the dashed card without
// sources, the source rows with their cards, actions and problems, the rebuild only when what they
// show changed, and the three blocks folded by the band, dragged by their headers and kept in
// editor-layout.json.
#include "DataPanelFixture.h"

#include "../ButtonTestSupport.h"

#include "data/TableReader.h"
#include "datapanel/DashedBox.h"
#include "datapanel/DataBlocks.h"
#include "datapanel/fields/FieldRows.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "sources/LabelSources.h"
#include "toolkit/controls/Section.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/HoverRow.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>

#include <chrono>
#include <filesystem>
#include <span>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Tamsel::DataBlocks;

// Drives a real main window through its data panel and reads back what the user would see. A test
// usually opens a label, puts tables in the profile's library with Store, binds them to the label
// with Use, and then looks the widgets up by class, visibility or object name. Clicks, drags and
// table changes end in Settle before the next check, because the panel may replace its widgets.
// Pointers taken before a rebuild are therefore fetched again, or held in a QPointer when the test
// asks whether the widget survived.
class DataPanelBlocksTest : public DataPanelFixture {
protected:
    // The controls of a class without a meta-object of its own: findChildren would take any widget.
    template <typename Control> static std::vector<Control*> All(QWidget& parent)
    {
        std::vector<Control*> found;
        // The search goes through the whole tree and returns hidden widgets too, so callers that
        // care about what is on screen test isVisible themselves.
        for (QWidget* child : parent.findChildren<QWidget*>()) {
            if (auto* control = dynamic_cast<Control*>(child)) {
                found.push_back(control);
            }
        }
        return found;
    }
    // Gives the first visible match in child order, or null when there is none; the tests use null
    // as proof that the dashed card is absent.
    template <typename Control> static Control* Shown(QWidget& parent)
    {
        for (Control* control : All<Control>(parent)) {
            if (control->isVisible()) {
                return control;
            }
        }
        return nullptr;
    }
    static Tamsel::TableData CsvTable(const std::string& text)
    {
        // The span borrows the bytes of the text without copying them; a temporary string passed
        // by a caller lives until the end of the full expression, so it outlasts this call.
        return Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    }
    // Builds a header and the given number of numbered rows: Rows(2) gives "A-1,Товар 1" and
    // "A-2,Товар 2" under the header, and Rows(0) the header alone. Within this class the name
    // hides the fixture's Rows type.
    static std::string Rows(int count)
    {
        std::string csv = "Артикул,Название\n";
        for (int i = 1; i <= count; ++i) {
            csv += "A-" + std::to_string(i) + ",Товар " + std::to_string(i) + "\n";
        }
        return csv;
    }
    // A table stored as connected from a file of the test's folder.
    std::string Store(TamselShell& shell, const std::string& file, int rows) const
    {
        // The same text goes to the file and into the library, so the stored table and its source
        // file agree. The returned id is the one Use and the source lookups take.
        const std::string path = Csv(file, Rows(rows));
        return shell.Data().Library().Put(CsvTable(Rows(rows)), path, file)["id"].get<std::string>();
    }
    static void Use(TamselShell& shell, const std::string& main, const std::vector<std::string>& extra = {})
    {
        // The sources are set for the open label's id, so a label has to be added first; without a
        // document LabelId has no id to give.
        shell.Sources().SetZiverSources(LabelId(shell), main, extra, {});
        shell.Data().Changed();
        Settle();
    }
    // The shown source rows, top to bottom.
    static std::vector<Tamsel::HoverRow*> SourceRowsOf(TamselShell& shell)
    {
        std::vector<Tamsel::HoverRow*> rows;
        for (auto* row : All<Tamsel::HoverRow>(shell)) {
            // Other parts of the window can hold hover rows as well; a source row is recognised by
            // being visible, having an action and carrying an accessible name.
            if (row->isVisible() && row->HasAction() && !row->accessibleName().isEmpty()) {
                rows.push_back(row);
            }
        }
        // Child order need not be the order on screen, so the rows are sorted by their global top
        // edge; rows[0] is then the topmost one.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        return rows;
    }
    static QStringList Texts(QWidget& widget)
    {
        // Hidden texts are collected as well, unlike in ShowsText, which counts a text only while
        // it is visible.
        QStringList texts;
        for (auto* text : All<Tamsel::DesignKit::TokenText>(widget)) {
            texts << text->Text();
        }
        return texts;
    }
    static bool ShowsText(TamselShell& shell, const QString& wanted)
    {
        for (auto* text : All<Tamsel::DesignKit::TokenText>(shell)) {
            if (text->isVisible() && text->Text() == wanted) {
                return true;
            }
        }
        return false;
    }
    // The layers block is reached through the arrangement, while the folded state of the other two
    // comes from DataBlocks.
    static Tamsel::Section& Layers(TamselShell& shell) { return *shell.Arrangement().Sections().at("left.layers"); }
    static QWidget* Header(TamselShell& shell, const std::string& prefix) { return Element::Element(shell, prefix + ".header"); }
    // The gap above a block is the top margin of the layout two parents above its header. This
    // depends on that nesting: one more wrapper in between would make it read another layout's
    // margin.
    static int HeaderGap(TamselShell& shell, const std::string& prefix)
    {
        return Header(shell, prefix)->parentWidget()->parentWidget()->layout()->contentsMargins().top();
    }
    // A drag of the header's button to the vertical place of the blocks' container.
    static void DragHeader(QWidget& header, QWidget& container, int y)
    {
        // Mouse events take positions local to the header, so the container's point goes through
        // global coordinates. It is worked out again for the release, which keeps the drop at the
        // same place of the container even if the header has moved meanwhile.
        const auto on = [&](int at) { return header.mapFromGlobal(container.mapToGlobal(QPoint(60, at))); };
        QTest::mousePress(&header, Qt::LeftButton, {}, header.rect().center());
        QTest::mouseMove(&header, on(y));
        QTest::mouseRelease(&header, Qt::LeftButton, {}, on(y));
        Settle();
    }
    // All blocks share one parent, so the first block's parent serves as the container; the list
    // must not be empty.
    static QWidget& Container(TamselShell& shell) { return *shell.Data().Blocks().Blocks().front()->parentWidget(); }
};

TEST_F(DataPanelBlocksTest, WithoutALabelOnlyTheHeaderThePlaceholderAndTheVariablesHeaderShow)
{
    auto shell = Shell();
    EXPECT_EQ(shell->Author().Document()->CurrentShared(), nullptr);
    EXPECT_TRUE(ShowsText(*shell, "Нет открытой этикетки"));
    EXPECT_TRUE(ShowsText(*shell, "Откройте или создайте этикетку"));
    Tamsel::UButton* add = Element::Button(*shell, "editor.left.data.sources.add");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled()) << "no label to choose sources for";
    EXPECT_NE(Header(*shell, "editor.left.data.var.block"), nullptr);
    // The two empty states exclude each other: without a label the placeholder shows and the
    // dashed card does not, and opening a label swaps them.
    EXPECT_EQ(Shown<Tamsel::DashedBox>(*shell), nullptr);
    EXPECT_TRUE(shell->Data().Highlighted().empty());

    // A label opened: the placeholder goes, the dashed card comes with a button per column field.
    AddLabel(*shell, BoundLabel());
    EXPECT_FALSE(ShowsText(*shell, "Нет открытой этикетки"));
    auto* card = Shown<Tamsel::DashedBox>(*shell);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Texts(*card).contains("Данные не подключены"));
    EXPECT_EQ(Element::Button(*shell, "editor.left.data.empty.add")->Ziver(), "Выбрать источник");
    EXPECT_TRUE(Element::Button(*shell, "editor.left.data.sources.add")->isEnabled());
    // The button names end in the variable ids given by BoundLabel, so changing an id there breaks
    // these lookups.
    EXPECT_EQ(Element::Button(*shell, "editor.property.fields.source.55555555-5555-4555-8555-555555555555")->Ziver(), "Название");
    EXPECT_EQ(Element::Button(*shell, "editor.property.fields.source.66666666-6666-4666-8666-666666666666")->Ziver(), "Артикул");

    // Pressing one opens that field's settings.
    Click(Element::Button(*shell, "editor.property.fields.source.55555555-5555-4555-8555-555555555555"));
    QWidget* settings = WaitForWindow(*shell, "field-column");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("Поле «Название»"));
    QTest::keyClick(settings, Qt::Key_Escape);
    // The window may close a little after the key press, so the check waits up to two seconds
    // instead of looking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->Context().VisibleWindow("field-column") == nullptr; }, 2000));
}

TEST_F(DataPanelBlocksTest, SourceRowsShowTheMainTableThenItsExtrasWithTheirCardsActionsAndProblems)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    const std::string main = Store(*shell, "Товары.csv", 12);
    const std::string extra = Store(*shell, "Цены.csv", 3);
    Use(*shell, main, {extra});

    std::vector<Tamsel::HoverRow*> rows = SourceRowsOf(*shell);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->accessibleName(), "Товары.csv");
    EXPECT_EQ(rows[1]->accessibleName(), "Цены.csv");
    const QStringList lines = Texts(*rows[0]);
    // A row holds two texts, its title and a status line. The status ends in the time of the
    // update, so only its beginning can be compared. Twelve rows take "строк" although the number
    // ends in 2.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("12 строк · обновлено в ")) << lines[1].toStdString();
    EXPECT_EQ(rows[0]->toolTip(), QString::fromStdString(files.Path("Товары.csv")));
    EXPECT_FALSE(rows[0]->Selected());

    // The names of a row's buttons end in the short form of the table's id, which ties each button
    // to its source.
    const std::string suffix = Tamsel::WindowKit::Short(main);
    Tamsel::UButton* refresh = Element::Button(*shell, "editor.left.data.source.refresh." + suffix);
    Tamsel::UButton* more = Element::Button(*shell, "editor.left.data.source.more." + suffix);
    ASSERT_NE(refresh, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(refresh->Ziver(), "Обновить из файла");
    EXPECT_TRUE(more->isEnabled()) << "the source menu";
    EXPECT_EQ(more->toolTip(), "Ещё");

    // The actions show only with their row: under the pointer, or with the focus inside.
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(refresh->parentWidget()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->opacity(), 0.0);
    ButtonTestSupport::Hover(*rows[0]);
    EXPECT_EQ(effect->opacity(), 1.0);
    // A leave event is sent directly, so the result does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rows[0], &leave);
    EXPECT_EQ(effect->opacity(), 0.0);
    // A widget gets keyboard focus only in an active window, so the window is activated before the
    // focus is moved to the button.
    shell->activateWindow();
    refresh->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_EQ(effect->opacity(), 1.0);
    // Focus on the window itself takes it out of the row, which has to hide the actions again.
    shell->setFocus();
    Settle();
    EXPECT_EQ(effect->opacity(), 0.0);

    // A click selects the source; the rows are made again with it marked.
    Click(rows[1]);
    Settle();
    EXPECT_EQ(shell->Data().SelectedSource(), extra);
    // The earlier pointers belong to rows that have been replaced, so the list is read again
    // before anything is checked.
    rows = SourceRowsOf(*shell);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0]->Selected());
    EXPECT_TRUE(rows[1]->Selected());

    // The main table's file gone: its row says so.
    std::filesystem::remove(files.Path("Товары.csv"));
    shell->Data().RefreshDataPanel();
    Settle();
    rows = SourceRowsOf(*shell);
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(Texts(*rows[0]).contains("Файл не найден: Товары.csv"));
}

// What the field rows are handed: the main table's columns with the row's values, a group per extra
// table with the columns it brought, then the used columns the table lacks, without a value.
TEST_F(DataPanelBlocksTest, TheFieldsListTheMainTableThenEachExtraThenTheMissingUsedColumnsAndAClickMarksTheirObjects)
{
    using Kind = Tamsel::FieldListEntry::Kind;
    auto shell = Shell();
    // "Вес" is a column that neither table has and no text shows. It must still be listed, with
    // zero uses, and its sample "1" must not appear as a value.
    Json label = BoundLabel();
    label["variables"].push_back({{"id", "77777777-7777-4777-8777-777777777777"}, {"name", "Вес"}, {"kind", "column"},
        {"column", "Вес"}, {"sample", "1"}});
    AddLabel(*shell, label);
    // The file on disk holds just "x"; the values expected below come from the table put in the
    // library.
    const std::string goods = shell->Data().Library().Put(CsvTable("Артикул,Название\nA-1,Молоко\nA-2,Кефир\n"),
        Csv("Товары.csv", "x"), "Товары")["id"].get<std::string>();
    // The price rows are in the opposite order to the goods on purpose. For the first goods row,
    // A-1, the price must be 100, found by the shared "Артикул"; taking the row at the same
    // position would give 200.
    const std::string prices = shell->Data().Library().Put(CsvTable("Артикул,Цена\nA-2,200\nA-1,100\n"),
        Csv("Цены.csv", "x"), "Цены")["id"].get<std::string>();
    Use(*shell, goods, {prices});

    struct Expected {
        Kind What;
        std::string Key;
        std::optional<std::string> Value;
        int Uses;
    };
    // The shared "Артикул" is not repeated under the prices group. Value and uses are compared for
    // fields only, so those given here for the headers are mere fillers. "Название" stands at
    // index 3, which the later steps rely on.
    const std::vector<Expected> expected {
        {Kind::FieldsHeader, "", std::nullopt, 0},
        {Kind::GroupHeader, goods, std::nullopt, 0},
        {Kind::Field, "Артикул", "A-1", 1},
        {Kind::Field, "Название", "Молоко", 1},
        {Kind::GroupHeader, prices, std::nullopt, 0},
        {Kind::Field, "Цена", "100", 0},
        {Kind::Field, "Вес", std::nullopt, 0},
    };
    const std::vector<Tamsel::FieldListEntry>& entries = shell->Data().Fields().Entries();
    // A wrong count stops the test here, before the loop could index past the end of the entries.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].kind, expected[i].What);
        EXPECT_EQ(entries[i].key, expected[i].Key);
        if (expected[i].What == Kind::Field) {
            EXPECT_EQ(entries[i].value, expected[i].Value);
            EXPECT_EQ(entries[i].uses, expected[i].Uses);
        }
    }
    EXPECT_EQ(entries[1].title, "Товары");

    // The next row: the values follow.
    shell->Data().Tables().SetCurrentRow(LabelId(*shell), 1);
    shell->Data().RefreshDataPanel();
    EXPECT_EQ(shell->Data().Fields().Entries()[3].value, "Кефир");

    // A click on "Название" marks the text that shows it; a second click unmarks it.
    const auto click = [&shell] {
        Tamsel::RecycledRowsPanel* panel = shell->Data().Fields().Panel();
        ASSERT_NE(panel, nullptr);
        // The panel makes its row widgets as needed, so Row(3) can be null at first and is waited
        // for. A failed assertion leaves just this lambda, and the test goes on.
        ASSERT_TRUE(QTest::qWaitFor([panel] { return panel->Row(3) != nullptr && panel->Row(3)->isVisible(); }, 2000));
        QWidget* row = panel->Row(3);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        Settle();
    };
    click();
    EXPECT_EQ(shell->Data().Fields().SelectedKey(), "Название");
    // The first element of BoundLabel is the text "{Название}", so its id is the one that must be
    // marked, both in the panel and on the canvas.
    const std::string firstText = shell->Author().Document()->CurrentShared()->at("elements").at(0).at("id");
    EXPECT_EQ(shell->Data().Highlighted(), std::vector<std::string> {firstText});
    ASSERT_TRUE(shell->Canvas().LinkedIds);
    EXPECT_EQ(*shell->Canvas().LinkedIds, std::set<std::string> {firstText});
    click();
    EXPECT_FALSE(shell->Data().Fields().SelectedKey());
    // After unmarking, the canvas holds no set at all, which differs from holding an empty one.
    EXPECT_FALSE(shell->Canvas().LinkedIds);
}

TEST_F(DataPanelBlocksTest, AnUnreadableChosenTableSaysSoOnItsRowAndUnderItsHeaderAndListsTheUsedColumnsWithoutValues)
{
    using Kind = Tamsel::FieldListEntry::Kind;
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    const std::string main = Store(*shell, "Товары.csv", 2);
    const Json entry = *shell->Sources().LibraryItem(main);
    // The damage is done to the library's own stored copy in the profile's data folder; the CSV
    // file the table was connected from stays intact.
    profile.Write("data/" + entry["file"].get<std::string>(), "{ испорчено");
    // Drops any table already read, so that the panel has to go to the damaged file.
    shell->Data().ForgetTable();
    Use(*shell, main);

    const std::vector<Tamsel::HoverRow*> rows = SourceRowsOf(*shell);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(Texts(*rows[0]).contains("Не читается — подключите заново"));
    const std::vector<Tamsel::FieldListEntry>& entries = shell->Data().Fields().Entries();
    // The five entries are the fields header, the table's group header, the hint and the two used
    // columns. With no table to order them, the columns follow the label's variables, "Название"
    // first, although the CSV began with "Артикул".
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].kind, Kind::GroupHeader);
    EXPECT_EQ(entries[2].kind, Kind::Hint);
    EXPECT_EQ(entries[2].title, "Не удалось прочитать источник. Нажмите «+» и подключите его заново.");
    EXPECT_EQ(entries[3].key, "Название");
    EXPECT_EQ(entries[4].key, "Артикул");
    // The samples "Молоко" and "A-0" must not stand in for values that could not be read.
    EXPECT_FALSE(entries[3].value);
    EXPECT_FALSE(entries[4].value);
}

TEST_F(DataPanelBlocksTest, ATableCardCountsItsRowsInRussianAndADamagedStoredFileIsNotReadable)
{
    auto shell = Shell();
    struct Case {
        int Rows;
        const char* Words;
    };
    // The word follows Russian number agreement: 21 ends in 1 and so takes "строка" like 1, while
    // 0 and 5 take "строк". Zero also covers a table with a header and no rows.
    for (const Case& c : {Case {1, "1 строка"}, Case {3, "3 строки"}, Case {5, "5 строк"}, Case {21, "21 строка"}, Case {0, "0 строк"}}) {
        const std::string id = Store(*shell, "t" + std::to_string(c.Rows) + ".csv", c.Rows);
        // No label is open here: a card is described from the library entry alone.
        const Tamsel::SourceCardText card = shell->Data().Cards().SourceCard(*shell->Sources().LibraryItem(id));
        EXPECT_EQ(card.Title, "t" + std::to_string(c.Rows) + ".csv");
        ASSERT_EQ(card.Lines.size(), 1u);
        EXPECT_TRUE(card.Lines[0].starts_with(std::string(c.Words) + " · обновлено ")) << card.Lines[0];
    }
    const std::string id = Store(*shell, "Порча.csv", 2);
    const Json entry = *shell->Sources().LibraryItem(id);
    profile.Write("data/" + entry["file"].get<std::string>(), "{ испорчено");
    const Tamsel::SourceCardText card = shell->Data().Cards().SourceCard(entry);
    EXPECT_EQ(card.Title, "Порча.csv");
    ASSERT_EQ(card.Lines.size(), 1u);
    EXPECT_TRUE(card.Lines[0].starts_with("Не читается: ")) << card.Lines[0];
    // The wording of the error is left open; the line just has to be longer than its prefix.
    EXPECT_GT(card.Lines[0].size(), std::string("Не читается: ").size()) << "with the error's text";
}

TEST_F(DataPanelBlocksTest, AnEditRebuildsTheRowsWithoutDescribingTheTableAgainUntilItsFileChanges)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    const std::string main = Store(*shell, "Товары.csv", 4);
    Use(*shell, main);
    // The counter runs on over the panel's life, so later checks compare with this value rather
    // than with a fixed number.
    const std::int64_t described = shell->Data().Cards().Described();
    ASSERT_GE(described, 1);

    // Nothing changed: the same rows stay.
    QPointer<Tamsel::HoverRow> row = SourceRowsOf(*shell).at(0);
    const std::string signature = shell->Data().Signature();
    shell->Data().RefreshDataPanel();
    EXPECT_FALSE(row.isNull());
    EXPECT_EQ(shell->Data().Signature(), signature);

    // Another row: its values in the fields, the rest of the panel kept.
    shell->Data().Tables().SetCurrentRow(LabelId(*shell), 2);
    // Row 2 counted from zero is "Товар 3". The source rows survive this because the current row
    // changes only the field values.
    shell->Data().RefreshDataPanel();
    EXPECT_FALSE(row.isNull());
    EXPECT_EQ(shell->Data().Fields().Entries().at(3).value, "Товар 3");

    // A position edit changes the label's change count: rebuilt, the card taken from the cache.
    shell->Author().SelectAll();
    shell->Author().Nudge(1, 0);
    Settle();
    EXPECT_TRUE(row.isNull()) << "rebuilt";
    EXPECT_NE(shell->Data().Signature(), signature);
    EXPECT_EQ(shell->Data().Cards().Described(), described);

    // The stored file written again: described anew.
    const Json entry = *shell->Sources().LibraryItem(main);
    const std::filesystem::path stored = std::filesystem::path(profile.Path()) / "data" / entry["file"].get<std::string>();
    // Only the modification time is moved, by five seconds, and the content stays the same.
    // Setting it explicitly avoids relying on the file system's clock being fine enough to tell
    // two quick writes apart.
    std::filesystem::last_write_time(stored, std::filesystem::last_write_time(stored) + std::chrono::seconds(5));
    shell->Data().Cards().SourceCard(entry);
    EXPECT_EQ(shell->Data().Cards().Described(), described + 1);
}

TEST_F(DataPanelBlocksTest, TheBandFoldsAllThreeBlocksUnlessAllAreFoldedAndTheHeadersFollow)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    DataBlocks& blocks = shell->Data().Blocks();
    // Held weakly because folding must hide the card and not delete it: the same widget is asked
    // for its visibility after the fold and again after unfolding.
    QPointer<Tamsel::DashedBox> card = Shown<Tamsel::DashedBox>(*shell);
    ASSERT_NE(card, nullptr);
    const std::string variables = "editor.left.data.var.block";
    EXPECT_EQ(HeaderGap(*shell, variables), DataBlocks::OpenBlockGap) << "under the open integrations block";

    // Only the variables block open: the band folds it too.
    Click(Header(*shell, "editor.left.data.block.data"));
    EXPECT_FALSE(blocks.IntegrationsExpanded());
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(Element::Button(*shell, "editor.left.data.block.data.header")->Icon(), "chevron-right");
    // The gap belongs to the header below, so folding the integrations block changes the margin
    // above the variables header.
    EXPECT_EQ(HeaderGap(*shell, variables), 0) << "no gap under a folded block";
    Click(Layers(*shell).Header());
    // These two make sure of the starting state, with two blocks folded and one open; otherwise
    // the band's click would prove nothing.
    ASSERT_FALSE(Layers(*shell).Expanded());
    ASSERT_TRUE(blocks.VariablesExpanded());

    Tamsel::UButton* band = Element::Button(*shell, "editor.left.data.title");
    ASSERT_NE(band, nullptr);
    // One open block is enough for the band to fold all. Flipping each block by itself would
    // instead open the two folded ones and fold the variables.
    Click(band);
    EXPECT_FALSE(blocks.IntegrationsExpanded());
    EXPECT_FALSE(blocks.VariablesExpanded());
    EXPECT_FALSE(Layers(*shell).Expanded());
    EXPECT_EQ(Element::Button(*shell, variables + ".header")->Icon(), "chevron-right");

    // Now all three are folded, which is the case in which the band opens them all.
    Click(band);
    EXPECT_TRUE(blocks.IntegrationsExpanded());
    EXPECT_TRUE(blocks.VariablesExpanded());
    EXPECT_TRUE(Layers(*shell).Expanded());
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(Element::Element(*shell, "editor.left.layers.viewport")->isVisible());
    EXPECT_EQ(Element::Button(*shell, "editor.left.data.block.data.header")->Icon(), "chevron-down");
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

TEST_F(DataPanelBlocksTest, AHeaderDraggedToTheTopIsKeptInTheLayoutAndRestoredAfterARestart)
{
    const std::vector<std::string> moved {"left.variables", "left.integrations", "left.layers"};
    {
        // The inner scope destroys the first window before the second is made, so the order seen
        // afterwards must come from the profile and not from memory.
        auto shell = Shell();
        AddLabel(*shell, BoundLabel());
        EXPECT_EQ(shell->Data().Blocks().LeftBlockOrder(), (std::vector<std::string> {"left.integrations", "left.variables", "left.layers"}));
        // A drop two pixels below the container's top lies above the first block's middle, so the
        // variables block becomes the first and the others keep their order.
        DragHeader(*Header(*shell, "editor.left.data.var.block"), Container(*shell), 2);
        EXPECT_EQ(shell->Data().Blocks().LeftBlockOrder(), moved);
        EXPECT_TRUE(shell->Data().Blocks().VariablesExpanded()) << "the click that ends the drag folds nothing";
        EXPECT_EQ(shell->Arrangement().Values().leftBlocks, moved);
        // The layout file is read while the window is still open: the drop itself must have saved
        // it, without waiting for the window to close.
        EXPECT_EQ(Json::parse(TestSupport::ReadFile(profile.Path() + "/editor-layout.json")).at("leftOrder"), Json(moved));
        // The integrations header now lies under the open variables block and its rows.
        EXPECT_EQ(HeaderGap(*shell, "editor.left.data.block.data"), DataBlocks::OpenBlockGap);
        // The first block has nothing above it and so gets no gap.
        EXPECT_EQ(HeaderGap(*shell, "editor.left.data.var.block"), 0);
    }
    auto shell = Shell();
    EXPECT_EQ(shell->Data().Blocks().LeftBlockOrder(), moved);

    // Stored orders that do not name each block once leave the order as it is.
    for (const char* stored : {R"(["left.variables", "left.layers"])", R"(["left.variables", "left.variables", "left.layers"])",
             R"(["left.layers", "left.integrations", "left.other"])", R"("left.layers")", R"(["left.layers", 1, "left.integrations"])"}) {
        // The cases in turn: a block missing, a block named twice, an unknown name, a string
        // instead of a list, and a number among the names. None may throw or apply a part of the
        // order.
        SCOPED_TRACE(stored);
        shell->Data().RestoreLeftBlocks(Json::parse(stored));
        EXPECT_EQ(shell->Data().Blocks().LeftBlockOrder(), moved);
    }
    // A list that names each of the three blocks once is taken, which shows that the refusals
    // above were due to their content.
    shell->Data().RestoreLeftBlocks(Json::parse(R"(["left.layers", "left.integrations", "left.variables"])"));
    EXPECT_EQ(shell->Data().Blocks().LeftBlockOrder(), (std::vector<std::string> {"left.layers", "left.integrations", "left.variables"}));
}

}
