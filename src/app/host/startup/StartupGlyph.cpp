// An interface icon of a start-up window.
#include "host/startup/StartupGlyph.h"

#include "host/startup/StartupLook.h"
#include "toolkit/icons/VectorIcons.h"

#include <QPainter>

namespace Tamsel {

// Paints one vector icon in a fixed 32 × 32 square. The constructor just stores the names;
// paintEvent looks up icon and colour at each repaint.
StartupGlyph::StartupGlyph(std::string icon, const char* token, std::string theme, QWidget* parent)
    : QWidget(parent)
    , icon_(std::move(icon))
    , token_(token)
    , theme_(std::move(theme))
{
    setFixedSize(32, 32);
}

void StartupGlyph::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Any theme name other than exactly "Dark" gets the light set.
    const char* iconSet = theme_ == "Dark" ? "dark" : "light";
    VectorIcons::Draw(painter, VectorIcons::Get(iconSet, icon_), QRectF(rect()), StartupLook::Colour(token_.c_str(), theme_));
}

}
