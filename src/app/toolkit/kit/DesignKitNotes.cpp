// The composites of the token controls: the error or warning banner and the note under a field.
#include "toolkit/kit/DesignKit.h"

#include "toolkit/layouts/GridLayout.h"

namespace Tamsel {

DesignKit::Banner::Banner(UiContext& context, bool error, const QString& text, QWidget* trailing)
    : TokenBox(context, error ? "ErrorBack" : "WarnBack", std::string(error ? "ErrorLine" : "WarnLine"), 8)
    , icon_(new TokenIcon(context, error ? "validation-error" : "validation-warning", error ? "ErrorIcon" : "WarnIcon", 18))
    , text_(new TokenText(context, "Text", text, 13))
{
    SetPadding(QMargins(12, 10, 12, 10));
    auto* content = new QWidget;
    auto* grid = new GridLayout(content);
    grid->SetColumns("18,*,Auto");
    grid->SetColumnSpacing(10);
    icon_->SetMargin(QMargins(0, 1, 0, 0));
    grid->Add(icon_, {0, 0}, {{}, ChildAlignment::Start, ChildAlignment::Start});
    text_->SetWrapping(true);
    grid->Add(text_, {0, 1});
    if (trailing) {
        grid->Add(trailing, {0, 2}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    }
    SetChild(content);
    // Only ever hidden here: showing a widget that has no parent yet would make it a window of its own.
    if (text.isEmpty()) {
        setVisible(false);
    }
}

DesignKit::FieldNote::FieldNote(UiContext& context)
    : icon_(new TokenIcon(context, "validation-error", "ErrorIcon", 14))
    , text_(new TokenText(context, "ErrorText", QString(), 12))
{
    // The note's own grid sits at the right of whatever width it is given.
    auto* note = new QWidget;
    auto* grid = new GridLayout(note);
    grid->SetColumns("Auto,*");
    grid->SetColumnSpacing(4);
    icon_->SetMargin(QMargins(0, 1, 0, 0));
    grid->Add(icon_, {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Start});
    text_->SetWrapping(true);
    grid->Add(text_, {0, 1});
    auto* place = new GridLayout(this);
    place->Add(note, {}, {{}, ChildAlignment::End, ChildAlignment::Stretch});
    setVisible(false);
}

void DesignKit::FieldNote::Show(
    const std::optional<QString>& text, std::string icon, std::string iconToken, std::string textToken)
{
    const QString shown = text.value_or(QString());
    text_->SetText(shown);
    text_->SetToken(std::move(textToken));
    icon_->SetIcon(std::move(icon), std::move(iconToken));
    setVisible(!shown.isEmpty());
}

void DesignKit::FieldNote::Error(const std::optional<QString>& text)
{
    Show(text, "validation-error", "ErrorIcon", "ErrorText");
}

void DesignKit::FieldNote::Warning(const std::optional<QString>& text)
{
    Show(text, "validation-warning", "WarnIcon", "WarnText");
}

void DesignKit::FieldNote::Ok(const std::optional<QString>& text) { Show(text, "check", "OkIcon", "OkText"); }

}
