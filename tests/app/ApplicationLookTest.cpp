// What Qt draws itself: after the start's look its plain labels, tooltips and dialogs use the
// interface face and the theme's colours, as the own controls do.
#include "host/theme/ApplicationLook.h"

#include "appearance/builtin/PlatformInterfaceFont.h"
#include "toolkit/colours/DesignTokens.h"

#include <QApplication>
#include <QLabel>
#include <QToolTip>
#include <gtest/gtest.h>

#include <string>

namespace {

// The application's font and palettes are the process's: each test leaves them as it found them.
class ApplicationLookTest : public ::testing::Test {
protected:
    ~ApplicationLookTest() override
    {
        QApplication::setFont(font_);
        QApplication::setPalette(palette_);
        QToolTip::setFont(tipFont_);
        QToolTip::setPalette(tipPalette_);
    }

    static QColor TokenColour(const char* token, const std::string& theme)
    {
        return QColor(QString::fromStdString(Tamsel::DesignTokens::Hex(token, theme)));
    }

private:
    const QFont font_ = QApplication::font();
    const QPalette palette_ = QApplication::palette();
    const QFont tipFont_ = QToolTip::font();
    const QPalette tipPalette_ = QToolTip::palette();
};

TEST_F(ApplicationLookTest, QtsOwnTextsTakeTheInterfaceFaceAndTheTheme)
{
    const QString face = Tamsel::PlatformInterfaceFont::Family(QFont::Normal, QFont::StyleNormal);
    for (const std::string theme : {"Light", "Dark"}) {
        SCOPED_TRACE(theme);
        Tamsel::ApplicationLook::Apply(theme);
        const QLabel plain(QStringLiteral("Ziver Quorin"));
        EXPECT_EQ(plain.font().family(), face);
        EXPECT_EQ(QToolTip::font().family(), face);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), TokenColour("Panel", theme));
        EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), TokenColour("Text", theme));
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), TokenColour("MenuSurface", theme));
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), TokenColour("Text", theme));
    }
}

}
