// A registered window's theme, active-state repaint and first fit to its screen.
#include "toolkit/windows/ContextWindowWatch.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/WindowTheme.h"
#include "toolkit/windows/placement/WorkAreaFit.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <string_view>

namespace Tamsel {
namespace {

constexpr std::array<std::string_view, 5> ActiveStateFamilies = {"row", "tab", "toggle", "service", "sheetGrid"};

}

// The theme is copied so that FollowTheme can tell a real change from a repeated style pass. The
// weak pointer expires with the style service, which the window may outlive.
ContextWindowWatch::ContextWindowWatch(UiContext& context, QWidget& window, std::string windowId)
    : QObject(&window)
    , context_(context)
    , styles_(context.Styles())
    , stylesLifetime_(context.Styles().Lifetime())
    , window_(window)
    , windowId_(std::move(windowId))
    , theme_(context.Styles().Theme())
{
}

ContextWindowWatch::~ContextWindowWatch()
{
    // Once the service is gone styles_ dangles, and its subscriptions have gone with it.
    if (!stylesLifetime_.expired()) {
        styles_.PaintApplied.Unsubscribe(paintApplied_);
    }
}

void ContextWindowWatch::Attach(UiContext& context, QWidget& window, const std::string& windowId)
{
    // The window is the watch's QObject parent and deletes it. The subscription holds a bare
    // pointer to the watch, which is why the destructor must unsubscribe.
    auto* watch = new ContextWindowWatch(context, window, windowId);
    WindowTheme::Apply(window, watch->theme_);
    watch->paintApplied_ = context.Styles().PaintApplied.Subscribe([watch] { watch->FollowTheme(); });
    window.installEventFilter(watch);
}

void ContextWindowWatch::FollowTheme()
{
    const std::string& theme = context_.Styles().Theme();
    WindowTheme::Apply(window_, theme);
    if (theme == theme_) {
        return;
    }
    // Stored before the controls are re-applied, so a style pass raised by one of them would find
    // the theme unchanged and stop above.
    theme_ = theme;
    // findChildren descends through all levels but leaves out the window itself, which may be
    // bound too, so it is put in front.
    QList<QWidget*> tree = window_.findChildren<QWidget*>();
    tree.prepend(&window_);
    for (QWidget* widget : tree) {
        if (auto* bound = dynamic_cast<IUiBound*>(widget)) {
            bound->Binding().Apply(false);
        }
    }
}

// Queues only elements that belong to this window and to a listed family: a "row" of another
// window is passed over, as is an element of this one whose family is not listed.
void ContextWindowWatch::QueueActiveState()
{
    std::vector<std::string> ids;
    for (const auto& [id, descriptor] : context_.Styles().Catalogue()) {
        if (descriptor.Window == windowId_
            && std::find(ActiveStateFamilies.begin(), ActiveStateFamilies.end(), descriptor.Family)
                != ActiveStateFamilies.end()) {
            ids.push_back(id);
        }
    }
    context_.Styles().Queue(ids, false);
}

bool ContextWindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    // A window deleted after its context's style service has nothing left to follow.
    if (watched != &window_ || stylesLifetime_.expired()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        QueueActiveState();
        break;
    case QEvent::Show:
        // Set before the fit so that a Show arriving during it cannot start a second one; hiding
        // and showing again later leaves size and position alone. The fit precedes centring, which
        // depends on the final size.
        if (!opened_) {
            opened_ = true;
            WorkAreaFit::Apply(window_, windowId_);
            if (context_.Attachments.Centre) {
                context_.Attachments.Centre(window_);
            }
        }
        break;
    default:
        break;
    }
    return false;
}

}
