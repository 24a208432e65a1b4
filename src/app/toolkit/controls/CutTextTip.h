// The tooltip that shows the whole of a cut text, set and withdrawn without ever taking over a
// tooltip that someone else set.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace Tamsel {

// Holds at most one host at a time. UI thread only.
class CutTextTip {
public:
    CutTextTip() = default;
    CutTextTip(const CutTextTip&) = delete;
    CutTextTip& operator=(const CutTextTip&) = delete;
    // Withdraws its tooltip, so that a host that outlives the text never shows a stale one.
    ~CutTextTip();

    // Shows the text as the tooltip of the element's hover host, or withdraws it (no text).
    void Sync(QWidget& element, const std::optional<QString>& text);
    // Clears the tooltip it set, unless someone has replaced it since.
    void Release();

    // The widget that should carry the element's tooltip: the element, or the parent of the outermost
    // control on the way up that ignores the pointer; none where tooltips are switched off on the way.
    static QWidget* HoverHost(QWidget& element);

    // Cut-text tooltips switched off for the widget and everything inside it.
    static void SwitchOff(QWidget& widget, bool off);

private:
    QPointer<QWidget> host_;
    QString text_;
};

}
