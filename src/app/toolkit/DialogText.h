// Text blocks of the dialogs in a design token's colour and a pixel size.
#pragma once

#include <QLabel>

#include <string_view>

namespace Tamsel {

// A wrapping text block aligned to the top, in the token's colour of the theme's look.
QLabel* TokenText(std::string_view theme, std::string_view token, int pixelSize, const QString& text = {});
// A rounded box filled with the token's colour of the theme's look around the control, with the
// given padding.
QWidget* TokenBox(std::string_view theme, std::string_view fill, QWidget* inner, QMargins padding);

}
