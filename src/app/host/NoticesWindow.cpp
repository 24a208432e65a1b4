// The third-party notices window.
#include "host/NoticesWindow.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace Tamsel {

namespace {

// Shows the licence notices in a dialog: the sections are read from a file, stacked as text blocks
// in a scrolling area, and set above a fixed footer with a close button. Show puts these parts
// together and then hands the window over and awaits it. The text helpers differ only in font and
// style and build on NoticeText.
constexpr int NoticesFooterHeight = 56;

DesignKit::TokenText* NoticeText(UiContext& context, const char* token, const std::string& text, double size)
{
    auto* block = new DesignKit::TokenText(context, token, QString::fromStdString(text), size);
    block->SetWrapping(true);
    return block;
}

// The licence texts keep their columns: fontconfig's monospaced face (DejaVu Sans Mono here).
DesignKit::TokenText* NoticeLicenceText(UiContext& context, const std::string& text)
{
    // Starts from the common block and changes a copy of its font, so the size and the wrapping
    // stay.
    DesignKit::TokenText* block = NoticeText(context, "Text", text, 12);
    QFont mono = block->font();
    mono.setFamilies({QStringLiteral("monospace")});
    // The hint guides Qt's choice of a substitute when the family name finds no match.
    mono.setStyleHint(QFont::Monospace);
    block->setFont(mono);
    block->setObjectName(QStringLiteral("notices.text"));
    return block;
}

QWidget* NoticeStack(UiContext& context, const std::vector<NoticeSection>& sections)
{
    auto* stack = new QWidget;
    QVBoxLayout* layout = StackLayout(stack, QMargins(20, 4, 20, 20));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const NoticeSection& section = sections[i];
        // Between sections there are 20 above the divider and 16 below it. The first has no
        // divider: the top margin of 4 and the same 16 put its name 20 from the edge, like the
        // side margins.
        if (i > 0) {
            layout->addSpacing(20);
            layout->addWidget(DesignKit::Divider(context, false));
        }
        DesignKit::TokenText* name = NoticeText(context, "Text", section.Name, 15);
        name->SetWeight(600);
        name->setObjectName(QStringLiteral("notices.name"));
        layout->addSpacing(16);
        layout->addWidget(name);
        // A section without a kind gets neither the label nor its spacing, so no gap is left.
        if (!section.Kind.empty()) {
            DesignKit::TokenText* kind = NoticeText(context, "TextMuted", section.Kind, 13);
            kind->setObjectName(QStringLiteral("notices.kind"));
            layout->addSpacing(2);
            layout->addWidget(kind);
        }
        for (const std::string& text : section.Texts) {
            layout->addSpacing(12);
            // The alignment keeps a text at its own height instead of letting it stretch.
            layout->addWidget(NoticeLicenceText(context, text), 0, Qt::AlignTop);
        }
    }
    // Takes up the spare height when the notices are shorter than the viewport.
    layout->addStretch(1);
    return stack;
}

QWidget* NoticesFooter(UiContext& context, DialogWindow& window)
{
    auto* footer = new QWidget;
    footer->setFixedHeight(NoticesFooterHeight);
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(20, 0, 20, 0);
    line->addStretch(1);
    // A guarded pointer, so that a click after the window has gone does nothing.
    QPointer<DialogWindow> closing(&window);
    UButton* close = context.Button("notices.close", QStringLiteral("Закрыть"), [closing] {
        if (closing) {
            closing->close();
        }
    }, std::nullopt, "button", "primary");
    Dialogs::FitAction(*close);
    line->addWidget(close, 0, Qt::AlignVCenter);
    return footer;
}

}

QCoro::Task<> NoticesWindow::Show(UiContext& context, QWidget* owner, std::string path)
{
    // Read before any widget is made, so a failure leaves no half-built window.
    const std::vector<NoticeSection> sections = NoticeSections::Read(path);
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, "notices", "Лицензии сторонних компонентов", 920, 640);
    window->setMinimumSize(760, 480);

    auto* content = new QWidget;
    QVBoxLayout* whole = StackLayout(content);
    auto* scroll = new UScroll(context, "notices.content.viewport");
    // No sideways scrolling: long lines wrap to the width instead.
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(NoticeStack(context, sections));
    // The stretch of 1 gives this panel all spare height, while the footer keeps its 56.
    whole->addWidget(context.Panel("notices.content.root", "Лицензии сторонних компонентов", scroll, "body"), 1);
    whole->addWidget(DesignKit::Divider(context, false));
    whole->addWidget(NoticesFooter(context, *window));
    StackLayout(window.get())->addWidget(context.Panel("notices.root", "Лицензии сторонних компонентов", content, "body"));
    // The move leaves the local pointer empty, so all that needs the window, such as the footer,
    // is built before it.
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
