// The inline text editor over a label at 0, 30 and 90 degrees in each theme, with a selection, the
// caret and a decoration round a field token, saved under ZQ_LOOK_FOLDER for looking at.
#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace InlineTextEditorLookTests {

using namespace Tamsel;

// Lays three inline editors with the same text over a white label at 0, 30 and 90 degrees, once
// for each theme, and saves one picture per editor with the focus on it. The editors share the
// fixture's context and a sheet that owns them, and each redraws its own outline round the braces.
// The assertions cover only exposure, activation and focus, so how it looks is judged from the
// pictures.
class InlineTextEditorLookTest : public ProgramLookFixture::ProgramLookFixture {};

TEST_F(InlineTextEditorLookTest, TurnedEditorsWithASelectionAndTheCaretInEachTheme)
{
    const QString text = QStringLiteral("Молоко 3,2%\nЦена {Цена} ₽");
    // The brace stands at 17: eleven characters, a line break, then five more. The six characters
    // of the token end at 23.
    const int token = static_cast<int>(text.indexOf('{'));
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        const std::string look = std::string(theme) == "Dark" ? "Dark" : "Light";
        QWidget* sheet = LookSupport::DeskSheet(QColor(QString::fromStdString(DesignTokens::Hex("Desk", look))));
        sheet->resize(620, 300);
        auto* label = LookSupport::DeskSheet(Qt::white);
        label->setParent(sheet);
        label->setGeometry(20, 20, 580, 260);

        std::vector<InlineTextEditor*> editors;
        for (const double degrees : {0.0, 30.0, 90.0}) {
            auto* editor = new InlineTextEditor(context,
                UiContext::Describe("look.inline." + std::string(theme) + "." + std::to_string(editors.size()),
                    "Текст на этикетке", "field", "", std::nullopt),
                text, sheet);
            // The vector still holds only the earlier editors here, so the size is 1 for the
            // 30-degree editor alone, and the left edges below come to 40, 230 and 420.
            editor->SetTextFont({QStringLiteral("Inter"), editors.size() == 1, false, 15});
            editor->SetPlacement(QRectF(40 + 190 * editors.size(), 110, 160, 56), degrees);
            editor->SetSelection(7, 11);
            // The painter runs long after this turn of the loop, so the pointer and the index are
            // captured by value.
            editor->SetDecoration([editor, token](QPainter& painter) {
                painter.setPen(QColor(QString::fromStdString(DesignTokens::Hex("Accent", "Light"))));
                for (const QRectF& chip : editor->RangeRects(token, token + 6)) {
                    painter.drawRoundedRect(chip.adjusted(0.5, 1, -0.5, -1), 3, 3);
                }
            });
            editors.push_back(editor);
        }
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        // One widget at a time has the focus, so each editor needs a picture of its own to show
        // its caret.
        for (std::size_t index = 0; index < editors.size(); ++index) {
            editors[index]->setFocus();
            ASSERT_TRUE(editors[index]->hasFocus());
            LookSupport::Look(*sheet, QString("inline-editor-%1-%2").arg(theme).arg(index));
        }
        delete sheet;
    }
}

}
