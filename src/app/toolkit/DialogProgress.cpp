// The progress layout: a status text, a bar shown while the status holds a count, and "Отмена".
#include "toolkit/Dialogs.h"

#include <QRegularExpression>

namespace Tamsel {

std::optional<double> Dialogs::ProgressShare(const QString& status)
{
    static const QRegularExpression count(QStringLiteral("(\\d+)\\s*(?:/|из)\\s*(\\d+)"));
    const QRegularExpressionMatch match = count.match(status);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Read as floating point: a count too long for an integer still gives a share.
    const double done = match.captured(1).toDouble();
    const double total = match.captured(2).toDouble();
    return total <= 0 ? 0.0 : done / total;
}

}
