// The start window opens and closes without leaving anything behind.
#include "host/StartWindow.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

TEST(StartWindow, OpensAndClosesCleanly)
{
    auto window = Tamsel::CreateStartWindow();
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ziver Quorin"));
    EXPECT_TRUE(window->close());
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

}
