// The consent row of the support windows.
#include "host/support/ConsentLine.h"

#include "appcore/support/SupportDelivery.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace Tamsel {

namespace {

// Builds a row of a check box, its text and, if a site is configured, a link to the consent page.
// Create makes one toggle, shared by box and text, that flips the box and enables or disables the
// target widget to match. Page makes the link's address, and without one the row simply lacks the
// link.
constexpr int BoxSize = 26;

// The consent text: a press on it toggles the box, as a label of a check box does.
class ConsentText final : public DesignKit::TokenText {
public:
    ConsentText(UiContext& context, const QString& text, std::function<void()> press)
        : TokenText(context, "Text", text, 13)
        , press_(std::move(press))
    {
        SetWrapping(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        press_();
        // Accepted, so the press does not travel on to the parent widget.
        event->accept();
    }

private:
    std::function<void()> press_;
};

}

std::optional<std::string> ConsentLine::Page(const std::string& anchor)
{
    std::string site = SupportDelivery::Setup().site;
    // Trims trailing slashes so the path joins with exactly one; a site of slashes alone counts as
    // none.
    while (!site.empty() && site.back() == '/') {
        site.pop_back();
    }
    if (site.empty()) {
        return std::nullopt;
    }
    return site + "/legal/consent/#" + anchor;
}

ConsentLine::Parts ConsentLine::Create(
    UiContext& context, const std::string& id, const QString& text, const std::string& anchor, QWidget* target)
{
    const QPointer<QWidget> targetAlive = target;
    // The toggle must exist before the button it flips, so it holds a shared slot that is filled
    // once the button is made. The slot's QPointer turns null when the button is deleted.
    auto box = std::make_shared<QPointer<UButton>>();
    const auto toggle = [box, targetAlive] {
        if (!*box) {
            return;
        }
        (*box)->SetSelected(!(*box)->Selected());
        // The target is not owned by the row and may be deleted earlier.
        if (targetAlive) {
            targetAlive->setEnabled((*box)->Selected());
        }
    };
    UButton* checkBox = context.Button(id, text, toggle, std::nullopt, "toggle", "checkbox", BoxSize);
    *box = checkBox;
    checkBox->CheckBox = true;
    // The caption is hidden because ConsentText shows the same words beside the box, where they
    // can wrap.
    checkBox->ShowCaption = false;
    checkBox->setFixedSize(BoxSize, BoxSize);
    // The target stays disabled until a toggle selects the box.
    target->setEnabled(false);

    auto* words = new QWidget;
    auto* stack = StackLayout(words, {}, 2);
    stack->addWidget(new ConsentText(context, text, [box, toggle] {
        // ConsentText reports every press, so the check that a disabled box stays unchanged is
        // made here.
        if (*box && (*box)->isEnabled()) {
            toggle();
        }
    }));
    if (const std::optional<std::string> page = Page(anchor)) {
        const QUrl address(QString::fromStdString(*page));
        UButton* link = context.Button(
            id + ".text", QStringLiteral("Текст согласия"), [address] { QDesktopServices::openUrl(address); },
            std::nullopt, "button", "link", 22);
        stack->addWidget(link, 0, Qt::AlignLeft);
    }

    auto* row = new QWidget;
    auto* grid = new GridLayout(row);
    grid->SetColumns("Auto,*");
    grid->SetColumnSpacing(8);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->Add(checkBox, {0, 0}, {{}, ChildAlignment::Start, ChildAlignment::Start});
    grid->Add(words, {0, 1});
    return {row, checkBox};
}

}
