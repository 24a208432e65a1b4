// Self-drawn buttons under the program's own look, and reading what they drew.
#pragma once

#include "ManualUiClock.h"
#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace ButtonTestSupport {

// A colour no theme paints with: whatever shows it was left unpainted.
inline const QColor Backdrop(200, 40, 160);

// The widget painted over the backdrop, children included.
inline QImage Grab(QWidget& widget, const QColor& backdrop = Backdrop)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The colour laid over the backdrop at its own alpha.
inline QColor Over(const QColor& colour, const QColor& backdrop = Backdrop)
{
    const double a = colour.alphaF();
    const auto mix = [a](int top, int bottom) { return static_cast<int>(std::lround(top * a + bottom * (1 - a))); };
    return QColor(
        mix(colour.red(), backdrop.red()), mix(colour.green(), backdrop.green()), mix(colour.blue(), backdrop.blue()));
}

// The largest difference of one channel.
inline int Distance(const QColor& first, const QColor& second)
{
    return std::max({std::abs(first.red() - second.red()), std::abs(first.green() - second.green()),
        std::abs(first.blue() - second.blue())});
}

// Whether any pixel of the picture has the colour, within a small rounding.
inline bool Shows(const QImage& picture, const QColor& colour)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (Distance(picture.pixelColor(x, y), colour) <= 2) {
                return true;
            }
        }
    }
    return false;
}

// The pointer comes over the widget, as Qt tells it.
inline void Hover(QWidget& widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &enter);
}

// A window with the program's look, on a clock the test moves, registered with its context.
class ButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Away from where the pointer rests, so that no button starts under it.
        host.setGeometry(300, 300, 420, 320);
        ui.Window(host, "proof");
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Runs the style pass and the posted work.
    static void Settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    void Theme(const std::string& theme)
    {
        look.SetTheme(theme);
        Settle();
    }

    // A shown button of the context's maker at the given place; its clicks are counted.
    Tamsel::UButton* Make(const std::string& id, const QString& text, const std::string& family = "button",
        const std::string& role = "", const std::optional<std::string>& icon = std::nullopt,
        QRect place = {0, 0, 160, 32})
    {
        Tamsel::UButton* button = ui.Button(
            id, text, [this] { ++clicks; }, icon, family, role, place.height());
        button->setParent(&host);
        button->setGeometry(place);
        button->show();
        return button;
    }

    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher {clock};
    Tamsel::InterfaceStyles look {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext ui {look};
    int clicks = 0;
    // Goes before the style engine its buttons are bound to.
    QWidget host;
};

}
