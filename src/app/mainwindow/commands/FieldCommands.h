// The object commands a focused text box answers itself: select all, cut, copy, paste, undo, redo,
// and the delete key, which removes the selection or the whole character before the caret.
#pragma once

#include <string_view>

class QWidget;

namespace Tamsel {

namespace FieldCommands {

// On a line or text edit or the inline text editor; any other id, or any other widget, does nothing.
void Run(QWidget& field, std::string_view id);

}

}
