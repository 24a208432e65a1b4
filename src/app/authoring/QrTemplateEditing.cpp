// The QR template dialog's layout, its redraw for the current template, typing, the preview with
// its marks, and confirming.
#include "authoring/QrTemplateEditing.h"

#include "authoring/QrPreviewEncoding.h"
#include "authoring/QrTemplatePreview.h"
#include "authoring/QrTemplateSymbol.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QTimer>

#include <utility>

namespace Tamsel {
namespace {

constexpr int QrActionHeight = 28;
constexpr int SecurityWidth = 260;
constexpr int FormRowSpacing = 8;
constexpr int TextAreaHeight = 120;
constexpr int OtherAreaHeight = 70;
constexpr int SecurityTitleWidth = 130;

QString FormText(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

// A missing value's message as a note shows it: without its full stop, translated.
QString NoteMessage(std::string message)
{
    // The stop is removed before the translation, so the lookup gets the message without it.
    if (message.ends_with('.')) {
        message.pop_back();
    }
    return FormText(message);
}

}

// Picks the template and its values first, then builds the widgets, and only then draws, because
// the form, the preview and the confirm button all depend on what was set up before.
QrTemplateEditing::QrTemplateEditing(UiContext& context, DialogWindow& window,
    const std::optional<std::string>& initialText, const std::string& confirmText, Orvane::Core::Json qrElement)
    : QObject(&window)
    , context_(context)
    , window_(&window)
    , qrElement_(std::move(qrElement))
    , tiles_(context, [this](const std::string& templateKey) { Choose(templateKey); })
    , fields_(context)
{
    // Indexing creates an empty entry for each template. Raw and FormFields read with at(), which
    // would throw for a template that has no entry.
    for (const QrTemplates::Template& entry : QrTemplates::Templates()) {
        values_[entry.Key];
    }
    if (initialText) {
        // Only the template recognised in the text receives values; the others stay empty.
        auto [templateKey, values] = QrTemplates::Parse(*initialText);
        current_ = std::move(templateKey);
        values_[current_] = std::move(values);
    } else {
        current_ = "link";
    }

    preview_ = new QrTemplatePreview(context_);
    encoding_ = new QrPreviewEncoding(context_, qrElement_,
        [this](const std::string& text, const std::optional<BarcodeRecord>& symbol) { ShowSymbol(text, symbol); }, this);
    auto* columns = new QWidget;
    auto* grid = new GridLayout(columns);
    // Tiles, divider, form, divider, preview: the form takes what is left, so a grid 920 wide
    // gives it 920 - 256 - 1 - 1 - 240 = 422.
    grid->SetColumns("256,1,*,1,240");
    grid->Add(tiles_.Panel(), {0, 0});
    grid->Add(DesignKit::Divider(context_, true), {0, 1});
    grid->Add(FormColumn(), {0, 2});
    grid->Add(DesignKit::Divider(context_, true), {0, 3});
    grid->Add(preview_, {0, 4});

    auto* body = new QWidget;
    QVBoxLayout* rows = StackLayout(body);
    rows->addWidget(columns, 1);
    rows->addWidget(DesignKit::Divider(context_, false));
    rows->addWidget(FooterRow(confirmText));
    UPanel* root = context_.Panel("qr-template.root", "QR-код по шаблону", body, "body");
    QVBoxLayout* windowLayout = StackLayout(&window);
    windowLayout->addWidget(root);

    // This needs the preview, the encoder and the confirm button in place: an empty text is
    // answered within the request itself, and ShowSymbol then uses all but the encoder at once.
    Redraw();
    // The rows exist only after the redraw. The first key comes from FormFields and not from the
    // template, since the contact's phone entry may be replaced by other keys.
    fields_.Focus(FormFields(QrTemplates::Find(current_)).front().Key);
}

QWidget* QrTemplateEditing::FormColumn()
{
    auto* header = new QWidget;
    QVBoxLayout* headerStack = StackLayout(header, QMargins(20, 16, 20, 12), 2);
    title_ = new DesignKit::TokenText(context_, "Text", QString(), 15);
    title_->SetWeight(600);
    headerStack->addWidget(title_);
    action_ = context_.Ziver("qr-template.action", QString(), "", std::nullopt, "secondary");
    action_->SetWrapping(true);
    headerStack->addWidget(action_);

    formHost_ = new QWidget;
    auto* scroll = new UScroll(context_, "qr-template.scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetVerticalPolicy(ScrollBarPolicy::Auto);
    scroll->SetContent(formHost_);

    auto* column = new QWidget;
    QVBoxLayout* stack = StackLayout(column);
    stack->addWidget(header);
    stack->addWidget(scroll, 1);
    return column;
}

QWidget* QrTemplateEditing::FooterRow(const std::string& confirmText)
{
    UZiver* error = context_.Ziver("qr-template.error", QString(), "", std::nullopt, "secondary");
    error->hide();
    UButton* cancel = context_.Button("qr-template.cancel", QStringLiteral("Отмена"),
        [window = window_] {
            if (window) {
                window->close();
            }
        },
        std::nullopt, "button", "", QrActionHeight);
    confirm_ = context_.Button("qr-template.insert", QString::fromStdString(confirmText), [this] { Confirm(); },
        std::nullopt, "button", "primary", QrActionHeight);
    for (UButton* action : {cancel, confirm_}) {
        Dialogs::FitAction(*action);
    }
    return DesignKit::Footer(error, cancel, confirm_, true);
}

// Rebuilds the form for the current template from its stored values. The old rows are dropped from
// fields_ before Form adds the new ones, and the preview comes last so that its marks land on the
// new rows.
void QrTemplateEditing::Redraw()
{
    // Both name fields of the form about to be replaced.
    flagged_.reset();
    lastEdited_.reset();
    tiles_.Select(current_);
    fields_.Clear();
    const QrTemplates::Template& shown = QrTemplates::Find(current_);
    title_->SetText(FormText(shown.Title));
    action_->SetText(shown.Action.empty() ? QString() : FormText(shown.Action));
    action_->setVisible(!shown.Action.empty());
    WindowKit::Swap(*formHost_, [this, &shown] { return Form(shown); });
    DrawPreview();
}

// Puts the redraw off until control is back in the event loop, because it replaces the form
// holding the very dropdown or check whose handler asked for it. With this as the timer's context,
// a pending redraw is dropped when the editing is destroyed.
void QrTemplateEditing::RedrawSoon()
{
    QTimer::singleShot(0, this, [this] { ExceptionFence::Run(context_, window_, [this] { Redraw(); }); });
}

// Expects the current template, whose values decide the phone rows. Typing does not rebuild the
// form, so a change in those rows appears at the next redraw.
std::vector<QrTemplates::Field> QrTemplateEditing::FormFields(const QrTemplates::Template& shown) const
{
    std::vector<QrTemplates::Field> fields;
    for (const QrTemplates::Field& field : shown.Fields) {
        if (current_ == "contact" && field.Key == "phone") {
            const std::vector<QrTemplates::Field> phones = QrTemplates::PhoneFields(values_.at(current_));
            fields.insert(fields.end(), phones.begin(), phones.end());
        } else {
            fields.push_back(field);
        }
    }
    return fields;
}

QWidget* QrTemplateEditing::Form(const QrTemplates::Template& shown)
{
    auto* form = new QWidget;
    QVBoxLayout* rows = StackLayout(form, QMargins(20, 4, 16, 16), FormRowSpacing);
    const bool wifi = current_ == "wifi";
    // The window deletes this before the fields, which may still report a change as they go.
    const auto typed = [self = QPointer<QrTemplateEditing>(this)](const std::string& key, const std::string& text) {
        if (self) {
            ExceptionFence::Run(self->context_, self->window_, [&] { self->Typed(key, text); });
        }
    };
    for (const QrTemplates::Field& field : FormFields(shown)) {
        // The security choice stands directly above the password because it decides whether that
        // row is enabled.
        if (wifi && field.Key == "password") {
            rows->addWidget(SecurityRow());
        }
        const QrTemplateFields::RowSpec spec {
            .TemplateKey = current_,
            .Field = field,
            .Value = Raw(field.Key),
            .AreaHeight = current_ == "text" ? TextAreaHeight : OtherAreaHeight,
            .Enabled = !(wifi && field.Key == "password" && WithoutPassword()),
        };
        rows->addWidget(fields_.Row(spec, typed));
    }
    if (wifi) {
        rows->addWidget(HiddenCheck(), 0, Qt::AlignLeft);
        if (!WithoutPassword()) {
            AddPasswordWarning(*rows);
        }
    }
    rows->addStretch(1);
    return form;
}

QWidget* QrTemplateEditing::SecurityRow()
{
    std::vector<KitChoice> choices;
    for (const QrTemplates::SecurityChoice& choice : QrTemplates::WifiSecurity()) {
        choices.push_back({choice.Value, QString::fromStdString(choice.Title)});
    }
    const std::string stored = Raw("security");
    // WPA is displayed when nothing is stored, but it is not written to the values until the user
    // picks an entry.
    UButton* dropdown = WindowKit::Dropdown(context_, "qr-template.wifi.security", choices,
        stored.empty() ? std::string("WPA") : stored,
        [this](const std::string& value) {
            // The password row and its warning depend on this value, hence the redraw. The
            // password itself stays stored when "nopass" is chosen.
            Values()["security"] = value;
            RedrawSoon();
        },
        SecurityWidth);
    return WindowKit::Row(context_, "qr-template.wifi.security", QStringLiteral("Защита"), dropdown, QString(),
        SecurityTitleWidth, false);
}

QWidget* QrTemplateEditing::HiddenCheck()
{
    const bool hidden = Raw("hidden") == "true";
    // The handler stores the opposite of the state captured here; the redraw then makes a new
    // check that captures the new state.
    return WindowKit::Check(context_, "qr-template.wifi.hidden", QStringLiteral("Скрытая сеть"), hidden,
        [this, hidden] {
            Values()["hidden"] = hidden ? "false" : "true";
            RedrawSoon();
        });
}

void QrTemplateEditing::AddPasswordWarning(QVBoxLayout& rows)
{
    auto* warning = new DesignKit::FieldNote(context_);
    warning->setObjectName(QStringLiteral("qr-template.wifi.warning"));
    // In its row first: a note shown before it has a parent would be hidden again by the move.
    rows.addWidget(warning);
    warning->Warning(FormText("Пароль хранится в файле открытым текстом"));
    warning->setToolTip(FormText("Пароль будет виден в файле этикетки и в QR-коде"));
}

// Leaves the stored values alone, so returning to a template brings back what was typed there.
void QrTemplateEditing::Choose(const std::string& templateKey)
{
    current_ = templateKey;
    Redraw();
}

// Stores the text and refreshes the preview without rebuilding the form, so the row being edited
// survives each keystroke.
void QrTemplateEditing::Typed(const std::string& key, const std::string& text)
{
    Values()[key] = text;
    lastEdited_ = key;
    // A flag goes only when its own field gets a value; typing elsewhere leaves it.
    if (flagged_ == key && !QrTemplates::F(Values(), key).empty()) {
        flagged_.reset();
    }
    DrawPreview();
}

// Until the new symbol arrives, the marks still use the last result. The request comes last
// because it may call ShowSymbol before returning, and Awaiting would then overwrite the finished
// preview.
void QrTemplateEditing::DrawPreview()
{
    const std::string text = QrTemplates::Build(current_, Values());
    preview_->Awaiting(text);
    fields_.Mark(doesNotFit_, flagged_, lastEdited_);
    encoding_->Request(text);
}

void QrTemplateEditing::ShowSymbol(const std::string& text, const std::optional<BarcodeRecord>& symbol)
{
    // An empty text has no symbol either but does not count as a failure, so the confirm button
    // stays enabled and Confirm can point at the missing field.
    doesNotFit_ = !text.empty() && !symbol;
    preview_->Show(text, symbol);
    fields_.Mark(doesNotFit_, flagged_, lastEdited_);
    confirm_->setEnabled(!doesNotFit_);
}

// A missing value with a row in the form is flagged and focused, and the dialog stays open.
// Otherwise the text is built and must encode before the window is answered.
void QrTemplateEditing::Confirm()
{
    const QrTemplates::Missing missing = QrTemplates::MissingField(current_, Values());
    // Without a row there is nothing to flag or focus, so such a case falls through to the check
    // of the built text.
    if (missing.IsMissing && fields_.Has(missing.Key)) {
        flagged_ = missing.Key;
        fields_.Flag(missing.Key, NoteMessage(missing.Message));
        fields_.Mark(doesNotFit_, flagged_, lastEdited_);
        fields_.Focus(missing.Key);
        return;
    }
    const std::string text = QrTemplates::Build(current_, Values());
    // Encodes here and now, since the preview may still be working on this text and the button's
    // state may belong to an older one. On failure a new preview request brings the marks up to
    // date.
    if (text.empty() || !QrTemplateSymbol::Encode(qrElement_, text)) {
        DrawPreview();
        return;
    }
    if (window_) {
        window_->Answer(text);
    }
}

// A key never stored reads as an empty string, the same as a cleared field.
std::string QrTemplateEditing::Raw(const std::string& key) const
{
    const QrTemplates::Values& values = values_.at(current_);
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

// With nothing stored this is false, in line with the WPA shown by the dropdown.
bool QrTemplateEditing::WithoutPassword() const { return Raw("security") == "nopass"; }

}
