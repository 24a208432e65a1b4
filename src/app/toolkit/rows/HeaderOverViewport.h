// A list's header over a scroll area: the rows below lose the width of the vertical bar while it
// shows, so the columns right of a star column would drift left of their titles. The header's
// right margin follows the viewport to keep them over each other.
#pragma once

class QAbstractScrollArea;
class QWidget;

namespace Tamsel {

// `header` has a layout whose margins were set; the scroll area must outlive the header or be
// destroyed with it.
void KeepHeaderOverViewport(QWidget& header, QAbstractScrollArea& scroll);

}
