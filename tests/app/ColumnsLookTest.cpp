// Lists with resizable columns, the menu bar with an open menu, a side panel's band in mid-drag and
// the rulers over the workspace viewer in each theme, saved as pictures for looking at
// (ZQ_LOOK_FOLDER).
#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/scrolling/BandDrag.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/menus/InterfaceMenus.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/rulers/RulerCanvas.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/rulers/ViewportRulers.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/ListColumns.h"
#include "toolkit/rows/ListColumnWidths.h"
#include "toolkit/windows/WindowTheme.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace ColumnsLookTests {

using namespace Tamsel;

// A workspace canvas with a plain ruler along its top and left edges, ticks every 10 pixels.
class RulerPaper final : public QWidget, public RulerCanvas {
public:
    // The paper is larger than the whole 760 × 460 look, so the viewer around it can scroll both
    // ways.
    explicit RulerPaper(std::string theme) : theme_(std::move(theme)) { setFixedSize(900, 700); }

    // Draws in the coordinates of the paper's parent, on whatever device the painter has: the
    // bands run its full width and height, while the ticks follow the paper through x() and y().
    // With the paper at x -35, the tick for 50 lands at 15. Every fifth tick starts at 8 and is 12
    // long, the others start at 14 and are 6 long, so all end at 20, the band's inner edge.
    void RenderViewportRulers(QPainter& painter) override
    {
        const QColor band = QColor(QString::fromStdString(DesignTokens::Hex("Panel", theme_)));
        const QColor tick = QColor(QString::fromStdString(DesignTokens::Hex("TextMuted", theme_)));
        const QSize area = painter.device() ? QSize(painter.device()->width(), painter.device()->height()) : QSize();
        painter.fillRect(0, 0, area.width(), 20, band);
        painter.fillRect(0, 0, 20, area.height(), band);
        for (int at = 0; at < width(); at += 10) {
            const int shown = at + x();
            painter.fillRect(shown, at % 50 == 0 ? 8 : 14, 1, at % 50 == 0 ? 12 : 6, tick);
        }
        for (int at = 0; at < height(); at += 10) {
            const int shown = at + y();
            painter.fillRect(at % 50 == 0 ? 8 : 14, shown, at % 50 == 0 ? 12 : 6, 1, tick);
        }
    }
    void RenderRulerExtension(QPainter&, bool, QSize) override {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(QString::fromStdString(DesignTokens::Hex("Desk", theme_))));
        // Scrolled by 35 and 20, the page starts at 25, 30, still clear of the bands of 20.
        painter.fillRect(60, 50, 232, 160, Qt::white);
    }
    // Scrolling moves the paper without changing its size; the ticks are offset by its position,
    // so whoever has them drawn must hear of each move.
    void moveEvent(QMoveEvent*) override { RulerFrameMoved.Raise(); }

private:
    std::string theme_;
};

class ColumnsLookTest : public ::ProgramLookFixture::ProgramLookFixture {
protected:
    // Builds a header and three rows from one ListColumns, which stays in the fixture so that the
    // test can change a width after the list is shown.
    QWidget* List(ListColumnWidths& store)
    {
        columns = std::make_unique<ListColumns>(context, "printers-journal", "16!,96,*,120", 8, store);
        auto* list = new QWidget;
        auto* stack = StackLayout(list, QMargins(8, 8, 8, 8), 6);
        stack->addWidget(columns->Header("look.journal.columns", {"", "Время", "Задание", "Принтер"}, {}, 28));
        const char* rows[][3] = {{"10:42", "Этикетка 58 × 40, 12 копий", "Zebra ZD421"},
            {"10:45", "Ценник, партия 2026-12", "TSC TE200"}, {"11:02", "Коробочная, EAN-13", "Zebra ZD421"}};
        for (const auto& texts : rows) {
            QWidget* row = columns->Row();
            // The cast is not checked at run time: it needs Row() to lay its widget out with a
            // GridLayout.
            auto* grid = static_cast<GridLayout*>(row->layout());
            grid->Add(new DesignKit::Dot(context, "OkIcon"), {0, 0}, {{}, ChildAlignment::Centre, ChildAlignment::Centre});
            for (int i = 0; i < 3; ++i) {
                // Column 0 holds the dot, so text i goes to column i + 1, under its heading.
                grid->Add(new DesignKit::TokenText(context, "Text", texts[i], 13), {0, i + 1});
            }
            stack->addWidget(row);
        }
        stack->addStretch(1);
        return list;
    }

    std::unique_ptr<ListColumns> columns;
};

TEST_F(ColumnsLookTest, ListsMenusBandsAndRulersInEachTheme)
{
    const TempFolder folder {Paths::At("runtime/profile/columns-look/" + Orvane::Core::GuidText::NewCompact()),
        {Paths::At("runtime/profile/columns-look")}};
    // The leading :: is needed: inside the test class the plain name means the base class, not the
    // namespace.
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        // One file per theme, so the width of 130 set below cannot carry over through it into the
        // next theme.
        ListColumnWidths store(folder.Path(std::string("list-columns-") + theme + ".json"));
        window.resize(760, 460);
        // Held here although the window is its parent, so that reset can delete it before the next
        // theme builds its own.
        auto look = std::make_unique<QWidget>(&window);
        // The window's look, which its menus take too.
        WindowTheme::Apply(window, theme);
        look->setAutoFillBackground(true);
        auto* grid = new GridLayout(look.get());
        grid->SetColumns("220,*");
        grid->SetRows("24,*");

        InterfaceMenus menus(context, *look, "look");
        for (const char* heading : {"Файл", "Правка", "Вид"}) {
            menus.AddPopup(heading, [] {
                auto* menu = new QMenu;
                // As the program's tooltips service does for every menu.
                MenuLook::Follow(*menu);
                menu->addAction("Открыть…");
                menu->addAction("Сохранить");
                menu->addSeparator();
                menu->addAction("Выход");
                return menu;
            });
        }
        grid->Add(menus.Bar(), {0, 0, 1, 2});

        auto* bands = new QWidget;
        auto* stack = StackLayout(bands, QMargins(6, 6, 6, 6), 4);
        std::vector<Section*> sections;
        for (const char* title : {"Принтер", "Размер", "Поля"}) {
            // The number is taken before push_back, so the ids run from look.band.0 to
            // look.band.2.
            auto* section = new Section(context, std::string("look.band.") + std::to_string(sections.size()), title,
                new QLabel("…"), false);
            new BandDrag(context, *section->Header(), *section->Root(), [] {});
            stack->addWidget(section->Root());
            sections.push_back(section);
        }
        stack->addStretch(1);

        auto* right = new QWidget;
        auto* rightStack = new QVBoxLayout(right);
        rightStack->setContentsMargins(0, 0, 0, 0);
        rightStack->addWidget(List(store), 1);
        auto* scroll = new UScroll(context, "editor.workspace.scroll");
        auto* paper = new RulerPaper(theme);
        scroll->SetContent(paper);
        rightStack->addWidget(scroll, 1);

        grid->Add(bands, {1, 0});
        grid->Add(right, {1, 1});
        look->setGeometry(0, 0, 760, 460);
        look->show();
        auto* rulers = new ViewportRulers(context, *paper);
        rulers->Cover(*scroll);
        // The scroll bars clamp a value to their current range, which depends on the laid-out
        // sizes, so the layout runs before they are set.
        QCoreApplication::processEvents();
        scroll->horizontalScrollBar()->setValue(35);
        scroll->verticalScrollBar()->setValue(20);
        // A widened time column, as a drag of its grip leaves it.
        columns->Set(1, 130, true);

        // The last band dragged above the second, held before the release.
        UButton* header = sections[2]->Header();
        QTest::mousePress(header, Qt::LeftButton, {}, header->rect().center());
        // mouseMove takes the header's own coordinates. The target, 4 pixels into the second band,
        // is mapped through the screen and comes out with a negative y, since the third band lies
        // below.
        QTest::mouseMove(header, header->mapFromGlobal(bands->mapToGlobal(QPoint(100, sections[1]->Root()->y() + 4))));
        QCoreApplication::processEvents();

        const std::string name = std::string("columns-") + theme;
        LookSupport::Look(*look, QString::fromStdString(name));
        QTest::keyClick(header, Qt::Key_Escape);

        // A heading's menu, open below it.
        window.activateWindow();
        auto* file = dynamic_cast<UButton*>(menus.Bar()->layout()->itemAt(0)->widget());
        ASSERT_NE(file, nullptr);
        file->click();
        // click() returns with the menu still open, so it can be found as the active popup; a menu
        // run in its own blocking loop would hold the test here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QCoreApplication::processEvents();
        LookSupport::Look(*menu, QString::fromStdString(name + "-menu"));
        // An open popup keeps taking the mouse and keys, so it goes before the next theme presses
        // a header.
        menu->close();
        // Takes this theme's widgets away before List replaces columns in the next round.
        look.reset();
    }
}

}
