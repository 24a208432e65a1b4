// A message text split into its headline, explanation and details.
#include "toolkit/dialogs/Dialogs.h"

namespace Tamsel {
namespace {

// A headline is looked for in the message's first 160 characters only.
constexpr qsizetype HeadlineReach = 160;

bool EndsSentence(QChar c) { return c == u'.' || c == u'!' || c == u'?'; }

// The first line feed, or sentence end followed by a line feed or a space; -1 when none.
qsizetype HeadlineBreak(const QString& message)
{
    for (qsizetype p = 0; p < HeadlineReach && p + 1 < message.size(); ++p) {
        const QChar next = message[p + 1];
        if (message[p] == u'\n' || (EndsSentence(message[p]) && (next == u'\n' || next == u' '))) {
            return p;
        }
    }
    return -1;
}

}

MessageParts Dialogs::Split(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype separator = trimmed.indexOf(QChar(DetailsSeparator));
    MessageParts parts;
    QString message = trimmed;
    if (separator >= 0) {
        message = trimmed.left(separator).trimmed();
        parts.Details = trimmed.mid(separator + 1).replace(QChar(DetailsSeparator), u'\n').trimmed();
    }

    if (const qsizetype at = HeadlineBreak(message); at >= 0) {
        parts.Headline = message.left(at + 1);
        while (parts.Headline.endsWith(u'\n')) {
            parts.Headline.chop(1);
        }
        parts.Explanation = message.mid(at + 1).trimmed();
    } else if (message.size() <= HeadlineReach) {
        parts.Headline = message;
    } else {
        parts.Explanation = message;
    }
    if (parts.Headline.endsWith(u'.') && !parts.Headline.endsWith(QStringLiteral("..."))) {
        parts.Headline.chop(1);
    }
    return parts;
}

}
