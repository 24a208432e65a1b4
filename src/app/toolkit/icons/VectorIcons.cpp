// The icon compiler's entry points and the drawing of compiled icons.
#include "toolkit/icons/VectorIcons.h"

#include "toolkit/icons/IconCompiler.h"
#include "toolkit/icons/IconNumbers.h"

#include <algorithm>

namespace Tamsel {

VectorIcons::Artwork VectorIcons::Compile(const QByteArray& bytes)
{
    return IconCompiler::Compile(bytes);
}

double VectorIcons::Number(std::optional<std::string_view> text)
{
    return IconNumbers::Number(text);
}

std::vector<double> VectorIcons::Numbers(std::string_view text)
{
    return IconNumbers::Numbers(text);
}

IconMatrix VectorIcons::Transform(std::optional<std::string_view> text)
{
    return IconNumbers::Transform(text);
}

void VectorIcons::Draw(QPainter& painter, const Artwork& artwork, const QRectF& target, const QBrush& brush, bool ownColors)
{
    const QRectF& ink = artwork.Ink;
    // The smaller ratio keeps the whole ink inside: ink of 20 by 10 in a target of 40 by 40 gives
    // min(2, 4) = 2, so it covers 40 by 20.
    const double scale = std::min(target.width() / ink.width(), target.height() / ink.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt applies the last transform first: a point is moved so that the ink centre is at the
    // origin, then scaled, then moved to the target's centre. Another order would shift the icon.
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-ink.center());
    painter.setPen(Qt::NoPen);
    // Kept from before the loop because setOpacity replaces the value; reading it back for each
    // part would multiply the alphas together.
    const double opacity = painter.opacity();
    for (const Part& part : artwork.Parts) {
        if (ownColors) {
            painter.setOpacity(opacity);
            painter.setBrush(QColor::fromRgba(part.Color));
        } else {
            // The part's alpha is the top byte: 128 under a painter opacity of 0.5 gives about
            // 0.25.
            painter.setOpacity(opacity * (part.Color >> 24) / 255.0);
            painter.setBrush(brush);
        }
        painter.drawPath(part.Geometry());
    }
    painter.restore();
}

}
