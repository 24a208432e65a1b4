// The theme of this run.
#include "host/ProgramTheme.h"

#include "appcore/host/start/SavedTheme.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace Tamsel::ProgramTheme {

namespace {

bool SystemIsDark()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    // This Qt reports no colour scheme.
    return false;
#endif
}

}

std::string Read()
{
    return SavedTheme::Effective(SavedTheme::Read(), SystemIsDark());
}

}
