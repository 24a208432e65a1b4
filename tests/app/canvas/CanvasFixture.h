// A label canvas in its scroll host in a shown, active window, over the program's own look and the
// application's editor engine, with helpers to press, drag and release on label millimetres.
#pragma once

#include "../ProgramLookFixture.h"

#include "support/EditorLabels.h"
#include "support/Guids.h"

#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "editor/StageEditor.h"
#include "toolkit/scrolling/UScroll.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <exception>
#include <memory>
#include <vector>

namespace CanvasTests {

using Orvane::Core::Json;
using TestSupport::Guid;

class CanvasFixture : public ProgramLookFixture::ProgramLookFixture {
protected:
    CanvasFixture() { window.resize(900, 700); }
    ~CanvasFixture() override { delete view; }

    void SetUp() override
    {
        ProgramLookFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Opens the label in the engine and lays the canvas out in the window, at zoom 1 unless fitted.
    void Open(const Json& label, bool fit = false)
    {
        engine.Document()->New(label, false);
        // The host owns its content.
        canvas = new Tamsel::PaperCanvas(engine, [this](std::exception_ptr error) { errors.push_back(error); }, context);
        canvas->UseClock(clock);
        host = new Tamsel::CanvasScrollHost(context, "editor.workspace.scroll", *canvas, &window);
        view = &host->View();
        view->setGeometry(0, 0, window.width(), window.height());
        view->show();
        Settle();
        if (fit) {
            canvas->Fit(QSizeF(view->viewport()->size()));
            Settle();
        }
    }

    // Runs what the canvas and its host posted.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    QPoint At(double xMM, double yMM) const { return canvas->ToScreen(xMM, yMM).toPoint(); }

    void Press(QPoint at, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(canvas, Qt::LeftButton, keys, at);
    }
    void MoveTo(QPoint at, Qt::KeyboardModifiers keys = {})
    {
        // QTest::mouseMove sends no buttons; a drag holds the left one.
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(QPointF(at)), Qt::NoButton,
            held_ ? Qt::LeftButton : Qt::NoButton, keys);
        QCoreApplication::sendEvent(canvas, &move);
    }
    void Release(QPoint at, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseRelease(canvas, Qt::LeftButton, keys, at);
        Settle();
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        Press(from, keys);
        held_ = true;
        MoveTo((from + to) / 2, keys);
        MoveTo(to, keys);
        held_ = false;
        Release(to, keys);
    }

    // As Drag, with a frame painted after each move, as the screen shows a hand's drag.
    void PaintedDrag(QPoint from, QPoint to)
    {
        Press(from);
        held_ = true;
        for (const QPoint at : {(from + to) / 2, to}) {
            MoveTo(at);
            canvas->repaint();
        }
        held_ = false;
        Release(to);
    }

    std::size_t UndoSteps() const { return engine.Document()->UndoCount(); }
    Json ElementOf(int n) const
    {
        for (const Json& element : engine.Elements()) {
            if (element["id"] == Guid(n)) {
                return element;
            }
        }
        return nullptr;
    }
    std::vector<std::string> Selected() const { return engine.Selection().Ids(); }

    Tamsel::StageEditor engine {TestSupport::SharedShaper()};
    // The viewer owns the host and the canvas; it goes before the engine does.
    Tamsel::PaperCanvas* canvas = nullptr;
    Tamsel::CanvasScrollHost* host = nullptr;
    QPointer<Tamsel::UScroll> view;
    std::vector<std::exception_ptr> errors;

private:
    bool held_ = false;
};

}
