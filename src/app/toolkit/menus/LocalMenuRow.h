// One item of a pop-up menu drawn as the program's own row: a styled caption, an optional tick and
// shortcut text (or the arrow of a submenu), and its own background under the pointer.
#pragma once

#include <QString>
#include <QWidget>

#include <string>

class QAction;

namespace Tamsel {

class UiContext;
class UZiver;

// The widget of a QWidgetAction in a QMenu; UI thread only. It takes no pointer input itself, so the
// menu chooses, hovers and steps through it as through its plain items.
class LocalMenuRow final : public QWidget {
public:
    // The caption is the styled element `captionId` showing the title. `tickColumn` keeps room for
    // the tick that a checked action shows.
    LocalMenuRow(UiContext& context, QAction& action, const std::string& captionId, const QString& title,
        QString shortcut, bool tickColumn);
    // Over a caption the caller made, which the row takes.
    LocalMenuRow(QAction& action, UZiver* caption, QString shortcut, bool tickColumn);

    UZiver& Caption() const noexcept { return *caption_; }
    const QString& Shortcut() const noexcept { return shortcut_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The shortcut text's, or the submenu arrow's, room at the right.
    int TrailingWidth() const;

    QAction& action_;
    UZiver* caption_;
    QString shortcut_;
    bool tickColumn_;
};

}
