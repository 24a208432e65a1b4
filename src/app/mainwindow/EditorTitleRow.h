// The editor's own title row: the window's title on a styled backdrop that moves the window, the
// caption buttons at its right end, and the window's background kept to the editor's backing.
#pragma once

#include "toolkit/context/UiEvent.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace Tamsel {

class CaptionButtons;
class UPanel;
class UiContext;

// Owned by the window; UI thread only. The context and its style engine must outlive the window.
class EditorTitleRow final : public QObject {
public:
    static constexpr int Height = 28;

    // Makes the backdrop "editor.title.backdrop" the window's title bar; the window docks it.
    EditorTitleRow(UiContext& context, QWidget& window);
    EditorTitleRow(const EditorTitleRow&) = delete;
    EditorTitleRow& operator=(const EditorTitleRow&) = delete;
    ~EditorTitleRow() override;

    UPanel& Backdrop() const noexcept { return *backdrop_; }
    CaptionButtons& Buttons() const noexcept { return *buttons_; }
    // The panel whose backing colour the window's own background takes, from the next paint on.
    void FollowRoot(UPanel& root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The backdrop's style again, and the window's background from the root's backing.
    void Paint();
    void PlaceButtons();
    void Listen();
    void StopListening();

    UiContext& context_;
    QWidget& window_;
    std::weak_ptr<const bool> stylesLifetime_;
    UPanel* backdrop_ = nullptr;
    CaptionButtons* buttons_ = nullptr;
    QPointer<UPanel> root_;
    UiEvent<>::Token paintApplied_ = 0;
};

}
