// How the start-up windows look without the style service: colours of the run's theme straight from
// the design tokens, and their texts.
#pragma once

#include <QColor>
#include <QLabel>

#include <string>

namespace Tamsel::StartupLook {

QColor Colour(const char* token, const std::string& theme);

// A wrapping text of the pixel size and weight in the token's colour.
QLabel* Text(const QString& text, const char* objectName, int pixelSize, QFont::Weight weight, const char* token,
    const std::string& theme);

}
