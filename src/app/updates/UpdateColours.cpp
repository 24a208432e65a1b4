/*
 * Chooses the soft green by the context's theme name and resolves other tokens in that same theme,
 * looking both up at each call so that a repaint follows a theme change.
 */
#include "updates/UpdateColours.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/kit/DesignKit.h"

#include <QString>

namespace Tamsel {

namespace {

const QColor UpdateSoftLight(0xE3, 0xF5, 0xEA);
const QColor UpdateSoftDark(0x1F, 0x3A, 0x2C);

}

QColor UpdateColours::Soft(UiContext& context)
{
    return DesignKit::Theme(context) == "Dark" ? UpdateSoftDark : UpdateSoftLight;
}

QColor UpdateColours::Token(UiContext& context, std::string_view token)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, DesignKit::Theme(context))));
}

}
