// An inline text editor shown in an active test window over a box the test chooses, with the
// window points over its text for real pointer input.
#pragma once

#include "StyleEngineFixture.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTest>

#include <string>

namespace InlineEditorFixture {

class InlineEditorFixture : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // An editor of Inter at 16 pixels over the box (window coordinates), focused.
    Tamsel::InlineTextEditor* Editor(const QString& text, const QRectF& box = {40, 40, 240, 80}, double degrees = 0,
        QWidget* parent = nullptr)
    {
        const std::string id = "editor.inline.doc." + std::to_string(++made_);
        auto* editor = new Tamsel::InlineTextEditor(context,
            Tamsel::UiContext::Describe(id, "Текст на этикетке", "field", "", std::nullopt), text,
            parent ? parent : &window);
        editor->SetTextFont({QStringLiteral("Inter"), false, false, 16});
        editor->SetPlacement(box, degrees);
        editor->show();
        editor->setFocus();
        return editor;
    }

    // Real key presses typing the text, one character each (QTest::keyClicks knows ASCII only).
    static void Type(QWidget& target, const QString& text)
    {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, &target, Qt::Key(c.toUpper().unicode()), QString(c), {});
        }
    }

    // The window's point over a point of the editor's text.
    QPoint Over(const Tamsel::InlineTextEditor& editor, const QPointF& textPoint) const
    {
        return editor.MapFromText(textPoint, window).toPoint();
    }

    // A real click through the window: the widget under the point takes it.
    void Click(const QPoint& at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, modifiers, at);
    }

    // The window's point over the left quarter of the character at the index: nearest to its start.
    QPoint BeforeCharacter(const Tamsel::InlineTextEditor& editor, int index) const
    {
        const QRectF character = editor.RangeRects(index, index + 1).front();
        return Over(editor, QPointF(character.left() + character.width() / 4, character.center().y()));
    }

private:
    int made_ = 0;
};

}
