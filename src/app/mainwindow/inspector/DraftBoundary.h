// Which buttons and focus targets of the main window leave the inspector, so that typed but
// unapplied values are settled before them, and which may go ahead at once.
#pragma once

#include <string>

class QWidget;

namespace Tamsel {

class DraftBoundary {
public:
    DraftBoundary() = delete;

    // The save buttons and menu items: a save applies typed values to the saved copy, so it never
    // asks about them.
    static bool SaveAction(const std::string& elementId);
    // A button of the editor or the home window outside the inspector, other than a save or a
    // drawer's return (which asks itself): its action waits until typed values are settled.
    static bool ButtonAsks(const std::string& elementId);
    // The widget or one of its ancestors is part of the inspector or a save action: focus moving
    // there stays with the typed values.
    static bool FocusStays(QWidget& widget);
};

}
