// A window of every form kit block and the value form, plain and refusing, in the three themes,
// saved as pictures under ZQ_LOOK_FOLDER for looking at.
#include "DialogTestSupport.h"
#include "LookSupport.h"
#include "ValuePreviewForms.h"

#include "core/services/TamselError.h"
#include "toolkit/dialogs/valueforms/ValueForms.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <nlohmann/json.hpp>

#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

namespace FormsLookTestSupport {

using namespace Tamsel;
using DialogTestSupport::Completes;
using Orvane::Core::Json;

// Builds the windows in code, shows each one and hands it to LookSupport::Look under a name that
// ends with the theme. Nothing here compares a picture. What can fail is a window not opening or
// not becoming active, a field not being found, or an edit task not completing. The constructor
// puts the title bar hook into the context before a test body makes a window. Each pass sets the
// theme first, then builds, waits, takes the picture and closes, so that one theme's window is
// gone before the next theme is set.
class FormsLookTest : public DialogTestSupport::DialogFixture {
protected:
    FormsLookTest()
    {
        WindowsTitleBar::Initialize(*qApp);
        // The hook captures this and reads context through it, so it must not be called after the
        // fixture is gone. The callback passed on to Attach answers false for every id.
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }

    // Every block of the kit, one under another, in a registered window of its own.
    void BuildKit(QWidget& window)
    {
        auto* stack = StackLayout(&window, QMargins(16, 16, 16, 16), 10);
        const std::vector<KitChoice> sizes {{"a4", "A4 (210 × 297 мм)"}, {"a5", "A5"}, {"letter", "Letter"}};
        stack->addWidget(WindowKit::Row(context, "kit.size",
            "Формат", WindowKit::Dropdown(context, "kit.size.value", sizes, "a5", nullptr, 220), "", 140, false));
        stack->addWidget(WindowKit::Row(context, "kit.gap", "Зазор",
            context.Field("kit.gap.value", "Зазор", "2,5", ""), "мм", 140, true));
        stack->addWidget(WindowKit::Segmented(
            context, "kit.filter", {{"", "Все"}, {"a4", "A4"}, {"letter", "Letter"}}, "a4", nullptr), 0, Qt::AlignLeft);
        // The first callback returns the value as its text, the second makes an id from it:
        // "right" gives "align-right".
        stack->addWidget(WindowKit::Segmented(
            context, "kit.align", {{"left", "Слева"}, {"right", "Справа"}}, "right", nullptr,
            [](const std::string& value) { return value; },
            [](const std::string& value) { return std::optional<std::string>("align-" + value); }),
            0, Qt::AlignLeft);
        stack->addWidget(WindowKit::OrientationChoice(context, "kit.page", "portrait", nullptr), 0, Qt::AlignLeft);
        stack->addWidget(WindowKit::Check(context, "kit.cut", "Печатать линию реза", true, nullptr), 0, Qt::AlignLeft);
        stack->addWidget(WindowKit::Check(context, "kit.mirror", "Зеркально", false, nullptr), 0, Qt::AlignLeft);
        stack->addWidget(WindowKit::Hint(context, "kit.hint", "Зазор измеряют между соседними этикетками.",
            "От нижнего края одной этикетки до верхнего края следующей.", "Как измерить"));
        std::vector<std::vector<QWidget*>> rows;
        // Ids count from 0 and the shown names from 1, so the row kit.fonts.name.0 reads "Шрифт
        // номер 1". Only index 1 is unchecked, which puts both states of the check box into one
        // picture.
        for (int index = 0; index < 3; ++index) {
            const std::string key = std::to_string(index);
            rows.push_back({WindowKit::Cell(context, "kit.fonts.name." + key, "Шрифт номер " + QString::number(index + 1), ""),
                WindowKit::Check(context, "kit.fonts.use." + key, "Встроить", index != 1, nullptr)});
        }
        // The two widths, the two headings and the two widgets pushed for each row describe the
        // same columns and have to change together.
        stack->addWidget(WindowKit::Table(context, "kit.", "fonts", "220,*", {"Шрифт", "Встраивание"}, rows));
        // The stretch takes the height that is left over, so the blocks stay together at the top
        // instead of spreading over the window.
        stack->addStretch();
    }
};

TEST_F(FormsLookTest, TheKitAndTheValueFormInEveryTheme)
{
    const std::vector<ValueField> fields {
        {"prefix", "Префикс:", "text"},
        {"start", "Начальный номер", "integer"},
        {"heightMM", "Высота, мм", "number"},
        {"shape", "Форма", "text"},
        {"padded", "Дополнять нулями", "boolean"},
    };
    // Each key matches a field above. The start of 1 is the lowest number the check below accepts,
    // so the form opens with a valid value.
    const Json values {{"prefix", "A-"}, {"start", 1}, {"heightMM", 40}, {"shape", "ellipse"}, {"padded", true}};
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        styles.SetTheme(theme);
        // The window lives on the stack of one pass, so each theme gets newly built blocks and not
        // ones restyled from the theme before.
        QWidget kit;
        kit.setWindowTitle("Блоки форм");
        kit.resize(560, 620);
        BuildKit(kit);
        context.Window(kit, "kit-look");
        kit.show();
        kit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&kit));
        // Runs the event loop for 50 ms, so that pending layout and paint events are handled
        // before the picture is taken.
        QTest::qWait(50);
        LookSupport::Look(kit, QString::fromStdString("forms-kit-" + theme));
        kit.close();

        auto task = ValueForms::Edit(context, &editor, "barcode-sequence", "Последовательность штрихкодов", values,
            fields, [](const Json& read) {
                // The check refuses by throwing: 1 passes, 0 throws and its message is what the
                // refused picture is for.
                if (read["start"].get<std::int64_t>() < 1) {
                    throw InvalidDataError("Начальный номер должен быть больше нуля");
                }
            });
        DialogWindow* form = Open("barcode-sequence");
        ASSERT_NE(form, nullptr);
        QTest::qWait(50);
        LookSupport::Look(*form, QString::fromStdString("forms-value-" + theme));
        // The id is the form's id, ".fields." and the field's key. A widget of another type makes
        // the cast null, and the assertion then stops the test before it is used.
        auto* start = dynamic_cast<UField*>(Element(*form, "barcode-sequence.fields.start"));
        ASSERT_NE(start, nullptr);
        start->setFocus(Qt::TabFocusReason);
        // The typed 0 has to replace the old text. Added after the 1 it would make 10, which the
        // check accepts, and nothing would be refused.
        start->selectAll();
        QTest::keyClicks(start, "0");
        QTest::qWait(50);
        LookSupport::Look(*form, QString::fromStdString("forms-value-refused-" + theme));
        // Escape is pressed with the refused 0 still in the field, so the task has to complete
        // although the value is invalid.
        QTest::keyClick(start, Qt::Key_Escape);
        EXPECT_TRUE(Completes(task));
    }
}

TEST_F(FormsLookTest, TheLabelAndSheetPreviewFormsInEveryTheme)
{
    using namespace ValuePreviewForms;
    const struct {
        std::string id;
        std::string title;
        Json values;
        std::vector<ValueField> fields;
    } forms[] = {
        {"label-size", "Размер этикетки", LabelValues(), LabelFields},
        {"sheet-format", "Формат листа", SheetValues(), SheetFields},
    };
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        styles.SetTheme(theme);
        for (const auto& form : forms) {
            SCOPED_TRACE(theme + " " + form.id);
            // No check is passed here, as these forms are only pictured with their starting
            // values.
            auto task = ValueForms::Edit(context, &editor, form.id, form.title, form.values, form.fields, nullptr);
            DialogWindow* window = Open(form.id);
            ASSERT_NE(window, nullptr);
            QTest::qWait(50);
            LookSupport::Look(*window, QString::fromStdString("forms-preview-" + form.id + "-" + theme));
            window->close();
            // Waits for the edit to end before the loop opens the next form on the same editor.
            EXPECT_TRUE(Completes(task));
        }
    }
}

}
