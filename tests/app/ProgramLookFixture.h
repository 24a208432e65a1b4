// The program's own built-in look over a style service of the test's, a context over it, and a shown
// window to put styled controls in; the theme is the test's to choose.
#pragma once

#include "ManualUiClock.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace ProgramLookFixture {

inline constexpr const char* Themes[] = {"Light", "Dark", "Gray"};

class ProgramLookFixture : public ::testing::Test {
protected:
    ProgramLookFixture() { window.resize(400, 300); }

    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Sets the theme and runs the style pass it posts.
    void Theme(const char* theme)
    {
        styles.SetTheme(theme);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher {clock};
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    // Outlives the windows registered with it.
    Tamsel::UiContext context {styles};
    QWidget window;
};

}
