// What Qt draws itself (plain labels, its tooltips and dialogs) in the run's theme and the program's
// interface font, as the own controls are.
#pragma once

#include <QFont>

#include <string>

namespace Tamsel::ApplicationLook {

// The interface face at the own controls' text size.
QFont InterfaceFont();

// The application's palette and font, and its tooltips', for the theme; once at start, before the
// first window.
void Apply(const std::string& theme);

}
