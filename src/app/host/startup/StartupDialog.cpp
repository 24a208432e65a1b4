// The small window of the start phase.
#include "host/startup/StartupDialog.h"

#include "host/startup/ProgressRing.h"
#include "host/startup/StartupGlyph.h"
#include "host/startup/StartupLook.h"
#include "host/startup/StartupTitleBand.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/WindowOpeningCheck.h"
#include "toolkit/windows/WindowTheme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Tamsel {

namespace {

// Builds a fixed-width window from a title band, a scrolling content area and a footer of buttons,
// and exchanges its icon, texts and buttons while it lives. Show does this through SetIcon,
// SetTexts and SetButtons, which callers may also use one by one. Button makes a hidden button
// that appears once it is passed to SetButtons. The footer layout is the one record of which
// buttons are in use, and Buttons reads it for Disable and the Enter key. Changes to the texts end
// in Fit, which derives the window's height from the content.
constexpr int StartupIconSize = 32;

QWidget* Separator(const std::string& theme)
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain child widget paints no background by itself; with this it fills itself with the
    // palette's Window colour set below.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, StartupLook::Colour("Line", theme));
    line->setPalette(palette);
    return line;
}

}

// The parts start without a parent and get one as they are put into layouts and widgets. theme_
// has to stay declared before title_ and body_, whose initialisers read it.
StartupDialog::StartupDialog(const QString& title, const std::string& windowId, std::string theme)
    : theme_(std::move(theme))
    , grid_(new QGridLayout)
    , content_(new QWidget)
    , texts_(new QVBoxLayout)
    , row_(new QHBoxLayout)
    , iconHolder_(new QWidget)
    , title_(StartupLook::Text({}, "startup.title", 13, QFont::DemiBold, "Text", theme_))
    , body_(StartupLook::Text({}, "startup.text", 13, QFont::Normal, "TextMuted", theme_))
{
    setObjectName(QString::fromStdString(windowId));
    setWindowTitle(title);
    WindowTheme::Apply(*this, theme_);
    setAutoFillBackground(true);
    WindowOpeningCheck::MarkStartupWindow(*this);

    iconHolder_->setFixedSize(StartupIconSize, StartupIconSize);
    auto* iconLayout = new QHBoxLayout(iconHolder_);
    // The holder is exactly as large as a glyph, so any margin would squeeze the icon.
    iconLayout->setContentsMargins(0, 0, 0, 0);
    texts_->setSpacing(4);
    texts_->setContentsMargins(0, 0, 0, 0);
    texts_->addWidget(title_);
    texts_->addWidget(body_);
    grid_->setContentsMargins(20, 20, 20, 16);
    grid_->setHorizontalSpacing(14);
    grid_->setColumnMinimumWidth(0, StartupIconSize);
    grid_->setColumnStretch(1, 1);
    grid_->addWidget(iconHolder_, 0, 0, Qt::AlignTop);
    grid_->addLayout(texts_, 0, 1, Qt::AlignTop);
    content_->setLayout(grid_);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content_);

    auto* footer = new QWidget;
    footer->setFixedHeight(FooterHeight);
    row_->setContentsMargins(20, 0, 20, 0);
    row_->setSpacing(8);
    // The leading stretch pushes the buttons to the right edge. It stays in the row for good, so
    // Buttons has to skip it.
    row_->addStretch(1);
    footer->setLayout(row_);

    auto* body = new QWidget;
    QVBoxLayout* stack = StackLayout(body);
    stack->addWidget(scroll, 1);
    stack->addWidget(Separator(theme_));
    stack->addWidget(footer);
    StartupTitleBand::Wrap(*this, body, theme_);
    Dialogs::AttachWorkArea(*this);
    // Comes last because it measures the filled grid.
    Fit();
}

void StartupDialog::Show(Kind kind, const QString& title, const QString& text, const std::vector<StartupButton*>& buttons)
{
    switch (kind) {
    case Kind::Progress:
        // Each call needs a new icon widget, since SetIcon deletes the one before.
        SetIcon(new ProgressRing(StartupLook::Colour("Fill", theme_)));
        break;
    case Kind::Warning:
        SetIcon(new StartupGlyph("validation-warning", "WarnIcon", theme_));
        break;
    case Kind::Error:
        SetIcon(new StartupGlyph("validation-error", "ErrorIcon", theme_));
        break;
    }
    SetTexts(title, text);
    SetButtons(buttons);
}

StartupButton* StartupDialog::Button(const QString& text, bool primary, std::function<void()> action, int cornerRadius)
{
    auto* button = new StartupButton(text, primary, cornerRadius, theme_, this);
    // The button is already a child of the window but in no layout; left visible, it would appear
    // at the window's top left corner.
    button->hide();
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

void StartupDialog::Disable()
{
    for (StartupButton* button : Buttons()) {
        button->setEnabled(false);
    }
}

void StartupDialog::SetIcon(QWidget* icon)
{
    // Deleting a widget also takes it out of its layout, and on the first call the pointer is
    // null, which delete ignores. A pointer from Icon() is invalid after this.
    delete icon_;
    icon_ = icon;
    iconHolder_->layout()->addWidget(icon);
    iconHolder_->layout()->setAlignment(icon, Qt::AlignTop | Qt::AlignHCenter);
}

void StartupDialog::SetTexts(const QString& title, const QString& text)
{
    title_->setText(title);
    body_->setText(text);
    // A hidden label takes no room in the layout, so Fit must come after this line.
    body_->setVisible(!text.isEmpty());
    Fit();
}

void StartupDialog::SetButtons(const std::vector<StartupButton*>& buttons)
{
    // Buttons returns a copy, so the row can change during the loop. Removed buttons are hidden,
    // not deleted, and can be shown again later.
    for (StartupButton* shown : Buttons()) {
        row_->removeWidget(shown);
        shown->hide();
    }
    // Default buttons lead, each group in the order given.
    for (const bool primary : {true, false}) {
        // Two passes over the same list: a secondary button followed by a primary one ends up as
        // primary, secondary.
        for (StartupButton* button : buttons) {
            if (button->Primary() == primary) {
                row_->addWidget(button, 0, Qt::AlignVCenter);
                // Undoes an earlier Disable, so a button shown again can be pressed.
                button->setEnabled(true);
                button->show();
            }
        }
    }
    if (!buttons.empty()) {
        // The focus goes to the first button of the row as sorted, which need not be the first one
        // passed in. Without the check above, an empty list would read the front of an empty
        // vector.
        Buttons().front()->setFocus();
    }
}

void StartupDialog::AddBelowTexts(QWidget* part)
{
    texts_->addWidget(part);
    Fit();
}

void StartupDialog::CentreTexts()
{
    grid_->setAlignment(texts_, Qt::AlignVCenter);
    Fit();
}

std::vector<StartupButton*> StartupDialog::Buttons() const
{
    std::vector<StartupButton*> buttons;
    for (int index = 0; index < row_->count(); ++index) {
        // The stretch has no widget, so the cast gives null and it is left out.
        if (auto* button = dynamic_cast<StartupButton*>(row_->itemAt(index)->widget())) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

void StartupDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && closeOnEscape_) {
        event->accept();
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The focused button, else the first default one that can be pressed.
        auto* focused = dynamic_cast<StartupButton*>(focusWidget());
        for (StartupButton* button : Buttons()) {
            // A focused widget that is not a StartupButton counts as no focus here, so Enter then
            // goes to the first enabled primary button.
            if (button->isEnabled() && (focused ? button == focused : button->Primary())) {
                event->accept();
                button->click();
                // Returns at once, because the action may have closed the window or replaced its
                // buttons.
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void StartupDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as after minimising; the window then
    // stays where the user left it.
    if (!event->spontaneous() && screen()) {
        QRect placed = geometry();
        // On a free area of 1920 × 1040, a window of 480 × 200 gets its top left corner at 720,
        // 420.
        placed.moveCenter(screen()->availableGeometry().center());
        move(placed.topLeft());
    }
}

void StartupDialog::Fit()
{
    // Texts set just now have not reached the layouts' caches yet.
    texts_->invalidate();
    grid_->invalidate();
    const int forWidth = grid_->totalHeightForWidth(Width);
    // A negative value means the layout's height does not depend on its width; the plain size hint
    // serves then.
    const int contentHeight = forWidth >= 0 ? forWidth : grid_->totalSizeHint().height();
    // The two single pixels are the lines below the title band and above the footer: content 110
    // high gives 32 + 1 + 110 + 1 + 56 = 200.
    setFixedSize(Width, StartupTitleBand::Height + 1 + contentHeight + 1 + FooterHeight);
}

}
