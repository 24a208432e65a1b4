// Plain controls of fixed size hints and a window that runs a layout at a chosen size, for the
// tests of the toolkit's layouts.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace LayoutTests {

// A control that asks for a fixed size.
class HintWidget : public QWidget {
public:
    explicit HintWidget(QSize hint) : hint_(hint) { }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

// A control of a fixed area, like wrapping text: the narrower, the taller.
class AreaWidget : public HintWidget {
public:
    AreaWidget(QSize hint, int area) : HintWidget(hint), area_(area) { }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return (area_ + width - 1) / std::max(width, 1); }

private:
    int area_;
};

// Owns a top-level window shown offscreen; the layout under test goes on it.
class LayoutWindowTest : public ::testing::Test {
protected:
    // Runs the window's layout, and every nested one, at the given size. The window's size is
    // not held to the layout's minimum, so that overflow can be seen.
    void LayOut(QSize size)
    {
        window_.layout()->setSizeConstraint(QLayout::SetNoConstraint);
        window_.resize(size);
        window_.show();
        QCoreApplication::processEvents();
        window_.layout()->invalidate();
        window_.layout()->activate();
        QCoreApplication::processEvents();
    }

    // Runs the layout requests Qt has posted: a nested layout posts its parent's request only while
    // handling its own, so one round is not enough.
    static void Settle()
    {
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }

    // Made with the window as parent, so that the window deletes it.
    template <typename Control, typename... Arguments> Control* Make(Arguments&&... arguments)
    {
        auto* control = new Control(std::forward<Arguments>(arguments)...);
        control->setParent(&window_);
        return control;
    }

    // The control's rectangle in window coordinates.
    QRect InWindow(const QWidget* control) const
    {
        return QRect(control->mapTo(&window_, QPoint(0, 0)), control->size());
    }

    QWidget window_;
};

}
