// A pager row: the previous control, the position in the middle and the next control.
#pragma once

class QWidget;

namespace Tamsel {

// A horizontal row with spacing 10, centred, the middle control vertically centred; made
// without a parent, owning the three.
QWidget* Pager(QWidget* previous, QWidget* middle, QWidget* next);

}
