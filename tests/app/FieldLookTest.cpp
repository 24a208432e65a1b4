// Text fields in each state and theme, saved as pictures under ZQ_LOOK_FOLDER for looking at.
#include "LookSupport.h"
#include "ManualUiClock.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/StackLayout.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Tamsel;

// Builds the same sheet of fields once for each theme and saves two pictures of it: the whole
// sheet, then the last field alone with its stepper held down. The pictures are for looking at,
// and the test itself checks just the focus state and the stepped value.
TEST(FieldLookTest, FieldsInEachStateAndTheme)
{
    for (const char* theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        // The dispatcher, styles, context and sheet are declared in the order they depend on each
        // other. They are destroyed in reverse, so the sheet and its fields go before the context
        // that made them.
        UiDispatcher dispatcher(std::make_shared<ManualUiClock>());
        InterfaceStyles styles(dispatcher, UiDefaults::Program());
        styles.SetTheme(theme);
        UiContext context(styles);

        QWidget sheet;
        QPalette backdrop = sheet.palette();
        // The sheet's background comes from the theme's own token, as the application's palette
        // does not follow the theme set on styles.
        backdrop.setColor(QPalette::Window, QColor(QString::fromStdString(DesignTokens::Hex("Panel", theme))));
        sheet.setPalette(backdrop);
        sheet.setAutoFillBackground(true);
        auto* column = StackLayout(&sheet, QMargins(16, 16, 16, 16), 10);

        UField* empty = context.Field("look.empty", "Пустое", {}, "", &sheet);
        empty->SetPlaceholder("Название этикетки");
        UField* focused = context.Field("look.focused", "С фокусом", "Молоко 3,2%", "", &sheet);
        UField* disabled = context.Field("look.disabled", "Недоступное", "Только чтение", "", &sheet);
        disabled->setEnabled(false);
        UField* invalid = context.Field("look.invalid", "Ошибка", "12,5,3", "", &sheet);
        invalid->SetInvalid(true);
        UField* search = context.Field("look.search", "Поиск", "молоко", "", &sheet);
        search->SetSearch(true);
        UField* number = context.Field("look.number", "Число", "1,5", "numericField", &sheet);
        number->SetUnitZiver(new UZiver(
            context, UiContext::Describe("look.number.unit", "мм", "caption", "secondary", std::nullopt), "мм"));
        UField::Numeric(*number, {{"look.number", std::nullopt, {}}, {}}, false);
        // Its up half held down, to see the pressed backing fill the field's rounded inside.
        UField* pressed = context.Field("look.pressed", "Число в форме", "24", "numericField", &sheet);
        UField::Numeric(*pressed, {{"look.pressed", std::nullopt, {}}, {}}, true);
        // The two numeric fields are left out, so no fixed width is set on them here.
        for (UField* field : {empty, focused, disabled, invalid, search}) {
            field->setFixedWidth(260);
        }
        for (UField* field : {empty, focused, disabled, invalid, search, number, pressed}) {
            column->addWidget(field);
        }
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        // A widget gets the keyboard focus only in an active window, so setFocus waits for the
        // activation. Without that wait the field could still be unfocused when its state is read.
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        focused->setFocus();
        EXPECT_EQ(focused->FieldState(), "focus");
        LookSupport::Look(sheet, QString("fields-") + theme);
        // The press and the release are sent apart so that the picture falls between them. A click
        // would have let the button go before Look runs.
        QTest::mousePress(pressed->Stepper(+1), Qt::LeftButton);
        LookSupport::Look(*pressed, QString("fields-stepper-pressed-") + theme);
        QTest::mouseRelease(pressed->Stepper(+1), Qt::LeftButton);
        // The press and release together must count as one step, 24 to 25, although a picture is
        // taken in between.
        EXPECT_EQ(pressed->text(), "25");
    }
}

}
