// The editor's eight menus in each look, with a label open (so that some items run and some are
// dimmed), the check marks and chords, "Недавние" with long titles and the nested "Штрихкоды"; saved
// as pictures when ZQ_LOOK_FOLDER names a folder.
#include "MenuBarSupport.h"
#include "ShellFixture.h"

#include "../LookSupport.h"
#include "appcore/recents/RecentDocuments.h"

#include <QPainter>

#include <filesystem>

namespace MenuBarLookTests {

using namespace MenuBarSupport;

class MenuBarLookTest : public ShellFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override { ClosePopups(); }
};

// The window's top with the open menus laid over it where they show.
QImage WithMenus(TamselShell& shell, const std::vector<QMenu*>& menus)
{
    QImage picture = shell.grab(QRect(0, 0, shell.width(), 560)).toImage();
    QPainter painter(&picture);
    for (QMenu* menu : menus) {
        painter.drawImage(shell.mapFromGlobal(menu->pos()), menu->grab().toImage());
    }
    return picture;
}

TEST_P(MenuBarLookTest, TheMenusWithDimmedItemsCheckMarksChordsAndNestedMenus)
{
    const std::string theme = GetParam();
    auto shell = Shell(theme);
    // Long titles among the recent documents: the menu keeps its width and cuts them.
    for (const char* name : {"Молоко", "Этикетка для молочной продукции с очень длинным названием и сроком годности"}) {
        const std::string path = files.Path(std::string(name) + ".ov");
        std::filesystem::copy_file(ZQ_TEST_DATA_DIR "/label.ov", path, std::filesystem::copy_options::overwrite_existing);
        ASSERT_FALSE(Tamsel::RecentDocuments::RememberClosed(shell->ProfileFolder(), path));
    }
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    for (int i = 0; i < 8; ++i) {
        QMenu* menu = Open(*shell, i);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        LookSupport::Look(WithMenus(*shell, {menu}), QString::fromStdString("menus-" + theme + "-" + std::to_string(i)));
    }

    QMenu* file = Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    QMenu* recent = ChooseItem(*file, *Item(*file, "Недавние"));
    ASSERT_NE(recent, nullptr);
    LookSupport::Look(WithMenus(*shell, {file, recent}), QString::fromStdString("menus-" + theme + "-recent"));
    EXPECT_LE(recent->width(), 520) << "a long title is cut, not the menu widened";
    // A dimmed item's caption in the disabled colour, apart from an available one's.
    const QColor available = Row(*Item(*file, "Сохранить")).Caption().TextColour();
    const QColor dimmed = Row(*Item(*file, "Раскладка на листе")).Caption().TextColour();
    EXPECT_NE(available, dimmed);

    QMenu* object = Open(*shell, 3);
    ASSERT_NE(object, nullptr);
    QMenu* barcodes = ChooseItem(*object, *Item(*object, "Штрихкоды"));
    ASSERT_NE(barcodes, nullptr);
    QMenu* twoDimensional = ChooseItem(*barcodes, *Item(*barcodes, "Двумерные"));
    ASSERT_NE(twoDimensional, nullptr);
    LookSupport::Look(WithMenus(*shell, {object, barcodes, twoDimensional}), QString::fromStdString("menus-" + theme + "-barcodes"));
}

INSTANTIATE_TEST_SUITE_P(Looks, MenuBarLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
