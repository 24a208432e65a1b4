// Cut-text tooltips and the widget that carries them.
#include "toolkit/controls/CutTextTip.h"

namespace Tamsel {

namespace {

constexpr const char* SwitchedOffProperty = "tamselCutTextTipsOff";

}

CutTextTip::~CutTextTip() { Release(); }

void CutTextTip::Sync(QWidget& element, const std::optional<QString>& text)
{
    // No text and switched-off tooltips both end as a null host, which withdraws the current
    // tooltip below.
    QWidget* host = text ? HoverHost(element) : nullptr;
    if (host && host == host_ && *text == text_) {
        return;
    }
    // An unchanged host is not released: its old text is still needed to recognise the tooltip as
    // this object's own.
    if (host_ && host != host_) {
        Release();
    }
    if (!host) {
        return;
    }
    // A tooltip that is not the one this object set belongs to someone else.
    if (!host->toolTip().isEmpty() && (host != host_ || host->toolTip() != text_)) {
        return;
    }
    host_ = host;
    text_ = *text;
    host->setToolTip(text_);
}

void CutTextTip::Release()
{
    // The host pointer turns null by itself when the widget is destroyed, so a late release is
    // harmless.
    if (host_ && host_->toolTip() == text_) {
        host_->setToolTip(QString());
    }
    host_ = nullptr;
    text_.clear();
}

QWidget* CutTextTip::HoverHost(QWidget& element)
{
    QWidget* candidate = &element;
    for (QWidget* control = &element; control && !control->isWindow(); control = control->parentWidget()) {
        if (control->property(SwitchedOffProperty).toBool()) {
            return nullptr;
        }
        // The walk goes on after a match, so the outermost one wins: for a label in a box, both
        // ignoring the pointer, inside a button, the button is the host.
        if (control->testAttribute(Qt::WA_TransparentForMouseEvents) && control->parentWidget()) {
            candidate = control->parentWidget();
        }
    }
    return candidate;
}

void CutTextTip::SwitchOff(QWidget& widget, bool off) { widget.setProperty(SwitchedOffProperty, off); }

}
