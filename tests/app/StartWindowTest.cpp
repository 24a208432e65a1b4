// The start window: it opens and closes cleanly, lists the label documents it opens once each, and
// refuses files that are not label documents without listing them.
#include "host/StartWindow.h"

#include "appcore/services/ProgramServices.h"
#include "core/TamselError.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds a real start window in each test and drives it through its public calls, running the Qt
// event loop by hand with processEvents where showing or closing has to take effect. The tests
// that only show the window need nothing else, while those that open documents first create the
// program services and install the shipped policy, and then read the result back from the window's
// document list.
TEST(StartWindow, OpensAndClosesCleanly)
{
    auto window = Tamsel::CreateStartWindow("Dark");
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ziver Quorin"));
    EXPECT_TRUE(window->close());
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST(StartWindow, ItsWindowsGetTheirDensity)
{
    auto window = Tamsel::CreateStartWindow("Dark");
    window->show();
    QApplication::processEvents();
    EXPECT_NE(window->Context().Styles().DensityOf("editor"), 0) << "1024 wide is below the editor's 1180";
    // The floor of 560 gives way on a narrow screen: 1920 available gives 560, 480 available gives
    // 480.
    EXPECT_EQ(window->minimumWidth(), std::min(560, window->screen()->availableGeometry().width()));
}

TEST(StartWindow, ListsEachOpenedDocumentOnce)
{
    // Declared before the window, so it is destroyed after it.
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    auto window = Tamsel::CreateStartWindow("Dark");
    const std::string label = ZQ_TEST_DATA_DIR "/label.ov";
    window->OpenDocument(label);
    window->OpenDocument(label);
    EXPECT_EQ(window->Documents(), QStringList{QStringLiteral("Молоко · 58,5×40 мм")});
}

TEST(StartWindow, RefusesAFileThatIsNotALabelDocument)
{
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const TempFolder folder;
    const std::string path = folder.Write("broken.ov", R"({"format": "com.orvane.document"})");
    auto window = Tamsel::CreateStartWindow("Dark");
    EXPECT_THROW(window->OpenDocument(path), Tamsel::TamselError);
    // Nothing was written at this path, so any standard exception will do, while the readable file
    // above must give a TamselError.
    EXPECT_THROW(window->OpenDocument(folder.Path("missing.ov")), std::exception);
    EXPECT_TRUE(window->Documents().isEmpty());
}

}
