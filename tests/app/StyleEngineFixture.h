// A style service over built-in values the test chooses, its own dispatcher on a clock the test
// moves, a context over it, and a shown window to put bound controls in.
#pragma once

#include "BoundWidget.h"
#include "ManualUiClock.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace StyleEngineFixture {

class StyleEngineFixture : public ::testing::Test {
protected:
    StyleEngineFixture() { window.resize(400, 300); }

    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The hooks tests set report into the test's own members, which go before the window does.
    void TearDown() override
    {
        styles.PickerPreview = nullptr;
        styles.PickerSelected = nullptr;
        styles.PickerTerminated = nullptr;
        styles.CatalogueChanged = nullptr;
        styles.ElementAttached = nullptr;
    }

    // A bound control shown inside `parent` (the window when none).
    BoundWidget::BoundWidget* Shown(
        const std::string& id, const std::string& family, QWidget* parent = nullptr, const std::string& role = "")
    {
        auto* control = new BoundWidget::BoundWidget(styles, id, family, parent ? parent : &window, role);
        control->show();
        return control;
    }

    BoundWidget::ChosenDefaults defaults;
    // Timers wait for the test to move this clock.
    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher {clock};
    Tamsel::InterfaceStyles styles {dispatcher, defaults};
    // Outlives the windows registered with it.
    Tamsel::UiContext context {styles};
    QWidget window;
};

}
