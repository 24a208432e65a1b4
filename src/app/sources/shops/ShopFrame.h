// The framed list of the shop chooser's tabs: a top area above a list whose header stays put while
// its body scrolls.
#pragma once

#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

// The header on the panel colour with a line under it, the body in a vertical scroll viewer
// ("<prefix>scroll"), both in the toolkit's list frame, the top area above. The result owns them.
QWidget* ShopFrame(UiContext& context, const std::string& prefix, QWidget* top, QWidget* header, QWidget* body);

}
