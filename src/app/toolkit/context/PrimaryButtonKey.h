// Enter presses the window's primary button when nothing focused takes the key itself.
#pragma once

class QWidget;

namespace Tamsel {

class UButton;
class UiContext;

class PrimaryButtonKey {
public:
    PrimaryButtonKey() = delete;

    // Handles the window's unhandled Enter for as long as the window lives.
    static void Attach(UiContext& context, QWidget& window);
    // The first visible and enabled button of the window with Primary set, in tree order (parents
    // before children); none when there is none.
    static UButton* PrimaryOf(QWidget& window);
};

}
