// How the start-up windows look without the style service: the theme saved in the settings or the
// system's, colours straight from the design tokens, and their texts.
#pragma once

#include <QColor>
#include <QLabel>

#include <string>

namespace Tamsel::StartupLook {

// "Dark" or "Light" as saved; for anything else the system's colour scheme: "Dark" when it reports
// a dark one, "Light" otherwise (also when it reports none).
std::string Theme();

QColor Colour(const char* token, const std::string& theme);

// A wrapping text of the pixel size and weight in the token's colour.
QLabel* Text(const QString& text, const char* objectName, int pixelSize, QFont::Weight weight, const char* token,
    const std::string& theme);

}
