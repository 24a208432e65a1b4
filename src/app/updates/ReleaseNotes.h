// The lines of a release's notes that the update popover lists under "Что нового:".
#pragma once

#include <QString>
#include <QStringList>

namespace Tamsel {

class ReleaseNotes {
public:
    ReleaseNotes() = delete;

    static constexpr int MostLines = 8;

    // The notes split at line feeds, each line without markup tags, surrounding white space and
    // leading bullets ("-", "•", "*"); empty lines dropped; at most the first MostLines.
    static QStringList Lines(const QString& notes);
};

}
