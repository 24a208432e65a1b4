/*
 * Turns release notes into a short list of plain lines, removing tags before bullets so that a
 * bullet inside markup is found too.
 */
#include "updates/ReleaseNotes.h"

#include <QRegularExpression>

namespace Tamsel {

namespace {

bool ReleaseNoteBullet(QChar c) { return c == u'-' || c == u'•' || c == u'*'; }

}

QStringList ReleaseNotes::Lines(const QString& notes)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    QStringList lines;
    for (QString line : notes.split(u'\n')) {
        line = line.remove(tags).trimmed();
        qsizetype bullets = 0;
        // Takes a whole run, so "-- Text" gives "Text", while "- * Text" keeps its second mark.
        while (bullets < line.size() && ReleaseNoteBullet(line[bullets])) {
            ++bullets;
        }
        line = line.mid(bullets).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        lines.append(line);
        if (lines.size() == MostLines) {
            break;
        }
    }
    return lines;
}

}
