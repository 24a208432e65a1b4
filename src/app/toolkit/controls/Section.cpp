/*
 * Builds a collapsible band: a header button on a styled backing, stacked over the caller's body
 * inside one root panel that owns the section object. A header click goes through Toggle, which
 * flips the expanded state and reports it, while SetExpanded changes the same state without a
 * report. Both end in Sync, which derives the body's visibility and the chevron from the state
 * flags. The body carries a property pointing back to its section, which lets Reveal find the
 * sections around a control.
 */
#include "toolkit/controls/Section.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/layouts/StackLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace Tamsel {

namespace {

// The body's link back to its section, which Reveal follows.
constexpr char SectionOfBody[] = "tamselSection";

}

Section::Section(UiContext& context, const std::string& id, const QString& title, QWidget* body, bool expanded,
    std::function<void(bool)> toggled, bool wideHeader)
    : body_(body)
    , toggled_(std::move(toggled))
    , expanded_(expanded)
{
    auto* stack = new QWidget;
    auto* stackLayout = StackLayout(stack, {}, wideHeader ? 5 : 4);

    header_ = context.Button(id + ".header", title, [this] { Toggle(); },
        expanded ? "chevron-down" : "chevron-right", "disclosure", "headerContent", 36);
    header_->setSizePolicy(QSizePolicy::Expanding, header_->sizePolicy().verticalPolicy());
    header_->IconSize = 8;
    header_->Gap = 12;
    header_->IconBox = 12;

    auto* headerGrid = new QWidget;
    auto* headerLayout = new QHBoxLayout(headerGrid);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(header_, 1);
    if (wideHeader) {
        // The columns 6, 24 and 6 at the right stay empty for the owner's own control.
        headerLayout->addSpacing(6 + 24 + 6);
    }

    dragHandle_ = context.Button(id + ".drag", "Переместить раздел «" + title + "»", [] {}, "drag-horizontal", "icon",
        "", 24);
    dragHandle_->setFixedWidth(24);
    dragHandle_->IconSize = 12;
    // The stack owns the handle but gives it no layout slot; without the hide it would appear with
    // the stack at a default position.
    dragHandle_->setParent(stack);
    dragHandle_->hide();

    stackLayout->addWidget(new UPanel(context, HeaderBacking(id + ".header.backing", title), headerGrid, {}));
    stackLayout->addWidget(body_);

    root_ = context.Panel(id + ".root", title.toStdString(), stack, "body");
    setParent(root_);
    body_->setProperty(SectionOfBody, QVariant::fromValue(static_cast<QObject*>(this)));
    Sync();
}

UiDescriptor Section::HeaderBacking(const std::string& backingId, const QString& title)
{
    UiDescriptor descriptor = UiContext::Describe(
        backingId, (title + " · фон заголовка").toStdString(), "disclosure", "header", std::nullopt, false, true, false);
    descriptor.Parts = {PartContract::Backing("Фон заголовка", {"normal", "hover"})};
    return descriptor;
}

QWidget* Section::TitleBand(UiContext& context, const std::string& id, const QString& title, std::function<void()> action)
{
    UButton* button = context.Button(id, title, std::move(action), std::nullopt, "disclosure", "headerContent", 36);
    button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
    return new UPanel(context, HeaderBacking(id + ".backing", title), button, QMargins(0, 0, 0, 1));
}

void Section::SetExpanded(bool expanded)
{
    expanded_ = expanded;
    Sync();
}

void Section::SetSuppressed(bool suppressed)
{
    suppressed_ = suppressed;
    Sync();
}

void Section::Sync()
{
    // Expanded but suppressed gives a closed body and a right chevron; lifting the suppression
    // opens it again, since expanded_ was never touched.
    const bool open = expanded_ && !suppressed_;
    body_->setVisible(open);
    header_->SetIcon(open ? "chevron-down" : "chevron-right");
}

void Section::Toggle()
{
    expanded_ = !expanded_;
    Sync();
    if (toggled_) {
        // Called after Sync, so the listener finds the body already in its new state.
        toggled_(expanded_);
    }
}

void Section::Reveal(QWidget& control)
{
    // The walk goes on past the first match, so nested sections open all the way up. Suppression
    // is not lifted here.
    for (QWidget* widget = &control; widget; widget = widget->parentWidget()) {
        if (auto* section = dynamic_cast<Section*>(widget->property(SectionOfBody).value<QObject*>())) {
            section->SetExpanded(true);
        }
    }
}

}
