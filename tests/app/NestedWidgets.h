// Three nested widgets in a shown, active window (window > panel > button) and a context for the
// handlers that the input tests register on them.
#pragma once

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace NestedWidgets {

class NestedWidgetsFixture : public ::testing::Test {
protected:
    NestedWidgetsFixture()
    {
        window.setObjectName("window");
        panel->setObjectName("panel");
        button->setObjectName("button");
        (new QVBoxLayout(&window))->addWidget(panel);
        (new QVBoxLayout(panel))->addWidget(button);
        window.resize(300, 200);
    }

    void SetUp() override
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context {styles};
    QWidget window;
    // Owned by the window; a test may destroy them.
    QWidget* panel = new QWidget(&window);
    QPushButton* button = new QPushButton("OK", panel);
};

}
