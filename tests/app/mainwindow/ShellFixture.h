// The main window made for a test: a fresh profile inside the private runtime folder, the
// shipped policy and the program services, and the waits and real input the tests share.
#pragma once

#include "mainwindow/TamselShell.h"

#include "appcore/services/ProgramServices.h"
#include "canvas/PaperCanvas.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using Tamsel::TamselShell;

// Unique across the suites, which run side by side in processes of their own.
std::string FreshProfile()
{
    return Tamsel::Paths::At("runtime") + "/shell-test-profile-" + Orvane::Core::GuidText::NewCompact();
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::InstallShippedPolicy(); }

    std::unique_ptr<TamselShell> Shell(const std::string& theme = "Light")
    {
        auto shell = std::make_unique<TamselShell>(theme, profile.Path());
        shell->showNormal();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        Resize(*shell, 1280, 800);
        return shell;
    }

    // Sets the window's size (the offscreen screen may be smaller) and waits out the density's
    // debounce, after which the window is arranged for that size.
    static void Resize(TamselShell& shell, int width, int height)
    {
        shell.resize(width, height);
        Settle();
        EXPECT_TRUE(QTest::qWaitFor([&shell, width, height] {
            return shell.width() == width && shell.height() == height && !shell.Density().Pending(shell);
        }, 3000)) << width << "x" << height;
        Settle();
    }

    // A copy of the test label of its own, to edit and save.
    std::string LabelCopy() const
    {
        const std::string path = files.Path("Молоко.ov");
        std::filesystem::copy_file(ZQ_TEST_DATA_DIR "/label.ov", path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    static void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
    }

    static void Click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        Settle();
    }

    // Drags on the canvas between two label points given in millimetres, at zoom 1: fitted into
    // the small offscreen screen the label would be too small to miss its guides.
    static void DragOnCanvas(Tamsel::PaperCanvas& canvas, QPointF fromMM, QPointF toMM)
    {
        canvas.SetZoom(1);
        Settle();
        const QPoint from = canvas.ToScreen(fromMM.x(), fromMM.y()).toPoint();
        const QPoint to = canvas.ToScreen(toMM.x(), toMM.y()).toPoint();
        QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
        for (const QPoint at : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&canvas, &move);
        }
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, to);
        Settle();
    }

    const Tamsel::ProgramServices services;
    // Inside the private runtime folder, as the profile's value files must be.
    const TempFolder profile{FreshProfile(), {}};
    const TempFolder files;
};

}
