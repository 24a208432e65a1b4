// Every kind of button in every paint state and theme, drawn into one sheet per theme for looking at
// (ZQ_LOOK_FOLDER); the sheet is also checked to have drawn every cell.
#include "ButtonTestSupport.h"
#include "LookSupport.h"

#include "toolkit/colours/DesignTokens.h"

#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ButtonTestSupport;
using Tamsel::UButton;

// One row of the sheet. The name labels the row, the family, role, caption and icon go into making
// the button, and flags then sets what the constructor arguments cannot express.
struct Kind {
    const char* name;
    const char* family;
    const char* role;
    const char* caption;
    std::optional<std::string> icon;
    std::function<void(UButton&)> flags;
};

// One column of the sheet. The function brings a finished button into the state through the same
// calls a running program or its user would cause, such as focus by Tab or setDown.
struct State {
    const char* name;
    std::function<void(UButton&)> into;
};

// A cell holds a button 150 wide with 10 pixels free on either side. Seven states and the label
// column give a sheet 110 + 7 × 170 = 1300 pixels wide.
constexpr int CellWidth = 170;
constexpr int CellHeight = 44;
constexpr int LabelWidth = 110;

class UButtonLookTest : public ButtonFixture { };

TEST_F(UButtonLookTest, EveryFamilyRoleAndStateInTheThreeThemes)
{
    // A new kind needs just a line here, as the sheet's height and the loops follow the size of
    // the list. Narrow kinds fix their own width, which overrides the 150 given when the button is
    // made.
    const std::vector<Kind> kinds {
        {"button", "button", "", "Обычная", std::nullopt, [](UButton&) {}},
        {"primary", "button", "primary", "Сохранить", std::nullopt, [](UButton&) {}},
        {"secondary", "button", "productDialogSecondary", "Отмена", std::nullopt, [](UButton&) {}},
        {"icon+caption", "button", "", "Печать", "print", [](UButton&) {}},
        {"centred", "button", "", "По центру", "print", [](UButton& b) { b.CenterContent = true; }},
        {"toggle", "toggle", "", "Переключатель", std::nullopt, [](UButton&) {}},
        {"icon", "icon", "", "Печать", "print", [](UButton& b) { b.setFixedWidth(32); }},
        {"iconToggle", "iconToggle", "", "Сетка", "grid", [](UButton& b) { b.setFixedWidth(32); }},
        {"tool caption", "icon", "", "Печать", "print",
            [](UButton& b) {
                b.ToolCaption = "Печать";
                b.setFixedWidth(48);
            }},
        {"stepper", "stepper", "", "Меньше", "chevron-down", [](UButton& b) { b.setFixedWidth(24); }},
        {"row", "row", "", "Строка списка", std::nullopt, [](UButton& b) { b.RowInset = true; }},
        {"tab", "tab", "", "Вкладка", std::nullopt, [](UButton&) {}},
        {"disclosure", "disclosure", "", "Раздел", "chevron-right", [](UButton&) {}},
        {"check box", "toggle", "checkbox", "Флажок", std::nullopt, [](UButton& b) { b.CheckBox = true; }},
        {"mixed box", "toggle", "checkbox", "Частично", std::nullopt,
            [](UButton& b) {
                b.CheckBox = true;
                b.SetMixed(true);
            }},
        {"switch", "toggle", "", "Включено", std::nullopt, [](UButton& b) { b.Switch = true; }},
        {"dropdown", "button", "", "Выбор из списка", std::nullopt, [](UButton& b) { b.Dropdown = true; }},
        {"field look", "button", "", "Значение", std::nullopt,
            [](UButton& b) {
                b.FieldLook = true;
                b.Dropdown = true;
            }},
        {"swatch", "button", "", "Цвет", std::nullopt,
            [](UButton& b) {
                b.FieldLook = true;
                b.Swatch = QBrush(QColor(30, 150, 90));
            }},
        {"cut caption", "button", "", "Очень длинная подпись, что не помещается", std::nullopt, [](UButton&) {}},
        {"working", "button", "", "Сохранить", std::nullopt,
            [](UButton& b) {
                b.CenterCaption = true;
                b.SetWorking(true);
            }},
        {"working left", "button", "", "Сохранить", std::nullopt, [](UButton& b) { b.SetWorking(true); }},
        {"working icon", "button", "primary", "Печать", "print", [](UButton& b) { b.SetWorking(true); }},
        {"favourite", "button", "", "Избранное", "favorite-active", [](UButton& b) { b.setFixedWidth(32); }},
    };
    // The selectedHover entry needs both calls, since selection and hovering are separate
    // conditions of the button. The order of the entries is the order of the columns.
    const std::vector<State> states {
        {"normal", [](UButton&) {}},
        {"hover", [](UButton& b) { Hover(b); }},
        {"pressed", [](UButton& b) { b.setDown(true); }},
        {"selected", [](UButton& b) { b.SetSelected(true); }},
        {"selectedHover",
            [](UButton& b) {
                b.SetSelected(true);
                Hover(b);
            }},
        {"focus", [](UButton& b) { b.setFocus(Qt::TabFocusReason); }},
        {"disabled", [](UButton& b) { b.setEnabled(false); }},
    };
    // Counts on through the three themes, so that no two buttons share an id.
    int made = 0;
    for (const char* theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        Theme(theme);
        // The sheet takes the theme's own panel and text colours, so translucent parts of a button
        // are seen on the ground they are meant for.
        const QColor desk(QString::fromStdString(Tamsel::DesignTokens::Hex("Panel", theme)));
        const QColor text(QString::fromStdString(Tamsel::DesignTokens::Hex("Text", theme)));
        // One row more than there are kinds, as the top row holds the names of the states. With 24
        // kinds the height is 25 × 44 = 1100.
        QImage sheet(LabelWidth + CellWidth * static_cast<int>(states.size()),
            CellHeight * static_cast<int>(kinds.size() + 1), QImage::Format_ARGB32_Premultiplied);
        sheet.fill(desk);
        QPainter painter(&sheet);
        painter.setPen(text);
        for (std::size_t column = 0; column < states.size(); ++column) {
            painter.drawText(QRect(LabelWidth + CellWidth * static_cast<int>(column), 0, CellWidth, CellHeight),
                Qt::AlignCenter, states[column].name);
        }
        for (std::size_t row = 0; row < kinds.size(); ++row) {
            const Kind& kind = kinds[row];
            // The first kind stands below the header, so row 0 starts at 44 and row 1 at 88.
            const int top = CellHeight * static_cast<int>(row + 1);
            painter.drawText(QRect(6, top, LabelWidth - 6, CellHeight), Qt::AlignVCenter, kind.name);
            for (std::size_t column = 0; column < states.size(); ++column) {
                // The tool caption kind is made 44 high to hold its caption as well as the icon,
                // and fills the cell's height. The others are 32 high.
                UButton* button = Make("proof.look" + std::to_string(made++), kind.caption, kind.family, kind.role,
                    kind.icon, {0, 0, 150, std::string(kind.name) == "tool caption" ? 44 : 32});
                // The flags come first, so that the state is applied to a button that already is
                // of its kind and width.
                kind.flags(*button);
                states[column].into(*button);
                const QImage cell = Grab(*button, desk);
                // The picture is centred in height: one of 32 pixels starts (44 - 32) / 2 = 6
                // below the top of the cell, one of 44 at the top itself.
                painter.drawImage(LabelWidth + CellWidth * static_cast<int>(column) + 10,
                    top + (CellHeight - cell.height()) / 2, cell);
                // The blank picture has the same size and format as the cell, because QImage also
                // counts a difference in those as unequal. What remains to tell them apart is the
                // pixels.
                EXPECT_NE(cell,
                    [&] {
                        QImage empty(cell.size(), cell.format());
                        empty.fill(desk);
                        return empty;
                    }())
                    << kind.name << " " << states[column].name << " drew nothing";
                // Deleting the button takes its focus, hover and working state away before the
                // next cell is made.
                delete button;
            }
        }
        // Ends the painting before the sheet is passed on, so that no painter is still active on
        // the image.
        painter.end();
        LookSupport::Look(sheet, QString("buttons-%1").arg(theme));
    }
}

}
