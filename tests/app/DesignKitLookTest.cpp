// Every block of the design kit in one window per theme, saved under ZQ_LOOK_FOLDER for looking at.
#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/StackLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <string>

namespace {

using namespace Tamsel;

// Sheet builds the window from the fixture's context, and the test shows it, hands it to
// LookSupport and deletes it, once per theme. No colours are asserted here: the pictures are for a
// person to judge.
class DesignKitLookTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // One window of all blocks; the ids carry the theme so each window's controls are its own.
    QWidget* Sheet(const std::string& theme)
    {
        const std::string id = "kit-" + theme;
        // The desk colour is read once, for the theme in force now, so the theme has to be set
        // before Sheet is called. DesignKit::Theme turns the program's theme into one the tokens
        // have values for.
        auto* sheet = LookSupport::DeskSheet(QColor(QString::fromStdString(DesignTokens::Hex("Desk", DesignKit::Theme(context)))));
        auto* columns = new QHBoxLayout(sheet);
        columns->setContentsMargins(16, 16, 16, 0);
        columns->setSpacing(20);

        auto* left = new QVBoxLayout;
        left->setSpacing(10);
        auto* rows = new QWidget;
        auto* rowStack = StackLayout(rows);
        rowStack->addWidget(DesignKit::TableHeading(context, "Шаблоны"));
        // The empty braces stand for the click handler: the rows are only looked at.
        rowStack->addWidget(DesignKit::ListRow(context, id + ".row.a", "document", "Молоко 3,2%", "12 этикеток", {}, false,
            std::string("OkIcon")));
        rowStack->addWidget(DesignKit::RowLine(context, 14, 0));
        // A selected row with a title too long for its column, to show the trimming and the
        // selected colours together.
        rowStack->addWidget(DesignKit::ListRow(context, id + ".row.b", "barcode", "Кефир 1% с длинным названием для обрезки",
            "Печатается", {}, true, std::string("Grey")));
        rowStack->addWidget(DesignKit::RowLine(context, 14, 0));
        // No status token is passed, so this row appears without a dot, next to two that have one.
        rowStack->addWidget(DesignKit::ListRow(context, id + ".row.c", "image", "Сметана", "Нет данных", {}, false));
        left->addWidget(DesignKit::ListFrame(context, rows));
        auto* emptyFrame = DesignKit::ListFrame(context,
            DesignKit::EmptyState(context, "Нет принтеров", "Подключите принтер и нажмите «Обновить».", "", "print-prepare"));
        left->addWidget(emptyFrame);
        auto* bar = DesignKit::ProgressBar(context);
        // A part-way value, so that both the fill and the track are visible.
        DesignKit::SetProgress(bar, 0.4);
        left->addWidget(bar);
        left->addWidget(new DesignKit::Banner(context, true, "Файл шаблона повреждён и не может быть открыт.",
            context.Button(id + ".retry", "Повторить", {})));
        left->addWidget(new DesignKit::Banner(context, false, "Принтер не отвечает уже несколько минут."));
        // Takes up the height left over, which keeps the blocks at the top instead of spreading
        // them apart.
        left->addStretch(1);

        auto* right = new QVBoxLayout;
        right->setSpacing(0);
        auto* form = new DesignKit::TokenBox(context, "Panel", std::string("Line"), 8);
        // The box takes one child, so the sections, divider and footer are stacked in a widget
        // that is handed over at the end.
        auto* formStack = new QWidget;
        auto* sections = StackLayout(formStack);
        const auto size = DesignKit::FormSection(context, "Размер", true);
        size.Body->layout()->addWidget(context.Field(id + ".width", "Ширина", "58", ""));
        auto* wrong = new DesignKit::FieldNote(context);
        // A note without text hides itself, so each of the three needs a message to appear in the
        // picture.
        wrong->Error(QString("Введите число от 10 до 300."));
        size.Body->layout()->addWidget(wrong);
        sections->addWidget(size.Section);
        // Not the first section, so it starts with a separating line, unlike the one above it.
        const auto count = DesignKit::FormSection(context, "Количество", false);
        count.Body->layout()->addWidget(context.Field(id + ".count", "Копии", "1200", ""));
        auto* warn = new DesignKit::FieldNote(context);
        warn->Warning(QString("Больше тысячи копий займёт время."));
        count.Body->layout()->addWidget(warn);
        auto* ok = new DesignKit::FieldNote(context);
        ok->Ok(QString("Принтер готов"));
        count.Body->layout()->addWidget(ok);
        auto* dots = new QHBoxLayout;
        dots->setSpacing(6);
        for (const char* token : {"OkIcon", "WarnIcon", "ErrorIcon", "Grey"}) {
            dots->addWidget(new DesignKit::Dot(context, token));
        }
        dots->addWidget(new DesignKit::TokenIcon(context, "info-outline", "Accent", 16));
        dots->addWidget(DesignKit::Divider(context, true));
        dots->addWidget(new DesignKit::TokenText(context, "TextMuted", "Состояния", 12));
        dots->addStretch();
        // QLayout has no addLayout, hence the cast. It holds only as long as FormSection gives its
        // body a QVBoxLayout.
        static_cast<QVBoxLayout*>(count.Body->layout())->addLayout(dots);
        sections->addWidget(count.Section);
        UButton* save = context.Button(id + ".save", "Сохранить", {}, std::nullopt, "button", "primary");
        UButton* cancel = context.Button(id + ".cancel", "Отмена", {});
        sections->addWidget(DesignKit::Divider(context, false));
        // The secondary button is passed before the primary, yet with the default order the
        // primary is placed to the left.
        sections->addWidget(DesignKit::Footer(new DesignKit::TokenText(context, "TextMuted", "Изменено", 12), cancel, save));
        form->SetChild(formStack);
        right->addWidget(form);

        auto* desk = new QWidget;
        auto* deskRow = new QHBoxLayout(desk);
        deskRow->setContentsMargins(20, 16, 20, 28);
        auto* preview = new QWidget;
        preview->setFixedSize(140, 80);
        deskRow->addWidget(DesignKit::ZiverOnDesk(preview, 6));
        auto* popover = new QWidget;
        (new QVBoxLayout(popover))->addWidget(new DesignKit::TokenText(context, "Text", "Карточка", 13));
        deskRow->addWidget(DesignKit::PopoverCard(context, popover));
        right->addWidget(desk);
        right->addStretch(1);

        // Equal stretch shares the width: at 820, less margins of 16 on each side and a gap of 20,
        // 768 remain, so 384 for each column if the contents allow it.
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        return sheet;
    }
};

TEST_F(DesignKitLookTest, EveryBlockInEachTheme)
{
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        // Must come before Sheet, which reads the desk colour while it builds.
        Theme(theme);
        QWidget* sheet = Sheet(theme);
        sheet->resize(820, 600);
        sheet->show();
        // The picture is taken after the window is really on screen, and the turns below let
        // pending layout work finish. Without this a half laid out sheet could be saved.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
        LookSupport::Look(*sheet, QString("design-kit-%1").arg(theme));

        // A child of the sheet, so deleting the sheet removes the flyout as well.
        auto* flyout = new DesignKit::PlainFlyout(sheet);
        auto* menu = new QWidget;
        auto* items = new QVBoxLayout(menu);
        items->addWidget(new DesignKit::TokenText(context, "Text", "Открыть шаблон", 13));
        items->addWidget(DesignKit::Divider(context, false));
        items->addWidget(new DesignKit::TokenText(context, "ErrorText", "Удалить", 13));
        flyout->SetContent(DesignKit::PopoverCard(context, menu));
        flyout->ShowAt(sheet->mapToGlobal(QPoint(100, 100)));
        QCoreApplication::processEvents();
        LookSupport::Look(*flyout, QString("design-kit-flyout-%1").arg(theme));
        // Deleted before the next theme is set, so that the old window does not stay open behind
        // the new one.
        delete sheet;
    }
}

}
