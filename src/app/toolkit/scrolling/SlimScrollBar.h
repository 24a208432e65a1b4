// A stock scroll bar made slim: 14 pixels across, none of its own drawing, its track surface filling
// it.
#pragma once

class QScrollBar;
class QWidget;

namespace Tamsel {

// Takes the surface over. The bar keeps its range, value and wheel handling; the surface above it
// takes the pointer presses.
void MakeSlim(QScrollBar& bar, QWidget* surface);

}
