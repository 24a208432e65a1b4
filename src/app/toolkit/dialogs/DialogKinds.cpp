// A message's kind and a dialog's title.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/context/UiContext.h"

#include <QWidget>

#include <algorithm>

namespace Tamsel {
namespace {

// Derives a message's kind from its wording and a dialog's title from its owner. The kind is
// tested from the gravest down: a text with both an error sign and a warning start is an error,
// and one with neither is info. An explicit title goes before the owner's, and the fallback comes
// last.
bool StartsWithAny(const std::string& text, std::span<const std::string_view> starts)
{
    return std::ranges::any_of(starts, [&text](std::string_view start) { return text.starts_with(start); });
}

// Cuts the title at the tail when the tail does not start it.
QString WithoutTail(const QString& title, const QString& tail)
{
    const auto at = title.indexOf(tail);
    // A missing tail gives -1 and leaves the title whole. Otherwise the first match counts, and
    // whatever follows it is dropped too.
    return at > 0 ? title.left(at) : title;
}

}

std::string Dialogs::MessageKind(const std::string& text)
{
    if (StartsWithAny(text, ErrorStarts())
        || QString::fromStdString(text).contains(QStringLiteral("ошибк"), Qt::CaseInsensitive)) {
        return "error";
    }
    return StartsWithAny(text, WarningStarts()) ? "warning" : "info";
}

std::string Dialogs::TitleFor(
    const QWidget* owner, const std::optional<std::string>& title, const std::string& fallback)
{
    if (title) {
        return *title;
    }
    if (!owner || UiContext::WindowId(*owner) == "editor" || owner->windowTitle().trimmed().isEmpty()) {
        return fallback;
    }
    const QString cut = WithoutTail(WithoutTail(owner->windowTitle(), QStringLiteral(" · Ziver Quorin")),
        QStringLiteral(" — Ziver Quorin"));
    return cut.toStdString();
}

}
