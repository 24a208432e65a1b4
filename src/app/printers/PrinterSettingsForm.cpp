// The label-printer settings form: its rows, the checks after every edit, saving through the
// settings store and the label-printer choice.
#include "printers/PrinterSettingsForm.h"

#include "appcore/route/ZiverPrinterRoute.h"
#include "appcore/testlabel/PrinterTestZiver.h"
#include "print/profiles/KnownPrinterModels.h"
#include "printers/PrinterForm.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/StackLayout.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Print::MediaSensing;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterProfile;

// Edits one printer's label profile. The constructor fills the pending choices from the stored
// profile, or from a default one, and every edit then goes through Changed, which checks the
// number fields and reports to the window through the host's callbacks. Pending numbers live in
// the field widgets, while media, direction, language and resolution live in members set by the
// dropdown handlers. Save joins both into a new profile, writes it to the store and takes the
// returned profile as the new baseline. current_ is that baseline and never holds unsaved edits,
// so HasChanges compares against it and the preview draws it.
const std::string Prefix = "printers.detail.";
// The box bounds the scaled raster in PreviewPicture and is also the fixed size of the preview
// label, so both must use the same numbers.
constexpr double PreviewWidth = 170;
constexpr double PreviewHeight = 110;
// Label size given to the default profile when the queue has no stored one.
constexpr double DefaultWidthMm = 58;
constexpr double DefaultHeightMm = 40;

// An empty result is kept as such in stored_: the form then works on a default profile but still
// reports that nothing is saved.
std::optional<ZiverPrinterProfile> StoredFor(const PrinterSettings& settings, const std::string& queue)
{
    const auto found = settings.Profiles().find(queue);
    return found == settings.Profiles().end() ? std::nullopt : std::optional(found->second);
}

// Only these two media have a distance between labels. For the others the gap field is disabled,
// its check is skipped and Save writes 0.
bool HasGap(MediaSensing media) { return media == MediaSensing::Gap || media == MediaSensing::BlackMark; }

// Maps a menu choice's identifier to its media type. The match is exact and case-sensitive, and an
// unknown identifier gives none, which ChooseMedia ignores.
std::optional<MediaSensing> MediaOf(const std::string& member)
{
    static const std::pair<const char*, MediaSensing> members[] = {{"Gap", MediaSensing::Gap},
        {"BlackMark", MediaSensing::BlackMark}, {"Continuous", MediaSensing::Continuous},
        {"PrinterSetting", MediaSensing::PrinterSetting}};
    for (const auto& [name, media] : members) {
        if (member == name) {
            return media;
        }
    }
    return std::nullopt;
}

// Black dots black, all others white, scaled to fit the preview box with the aspect kept.
QPixmap PreviewPicture(const ZiverPrinterProfile& profile)
{
    const Orvane::Print::MonoRaster raster = PrinterTestZiver::Raster(profile);
    QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        // Format_RGB32 stores each pixel as a 32-bit value, so a scan line can be written as an
        // array of QRgb.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (std::int32_t x = 0; x < raster.Width(); ++x) {
            line[x] = raster.Black(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    // The smaller ratio makes both sides fit. A raster of 464 by 320 dots gives 0.366 and 0.34375,
    // so 0.34375 is taken and the picture becomes 160 by 110 (159.5 rounded up).
    const double scale = std::min(PreviewWidth / raster.Width(), PreviewHeight / raster.Height());
    // The lower bound of 1 keeps a very long, thin raster from rounding to a zero side, which
    // would give an empty picture.
    const QSize size(std::max(1, static_cast<int>(std::lround(raster.Width() * scale))),
        std::max(1, static_cast<int>(std::lround(raster.Height() * scale))));
    // The aspect is already settled in the computed size, so the scaling may ignore it and hit
    // that size exactly.
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}

// Members initialise in the order the class declares them, and the list depends on it: printer_
// before stored_, stored_ before current_, and current_ before the pending choices copied from it.
// The queue is read from printer_ because the parameter has been moved from by then. Keep that
// order when adding fields. The host's callbacks are first called before this constructor returns,
// so they must not rely on the finished form.
PrinterSettingsForm::PrinterSettingsForm(UiContext& context, PrinterSettingsStore store,
    Orvane::Print::PrinterDescription printer, const PrinterSettings& settings, Host host)
    : context_(context)
    , store_(std::move(store))
    , printer_(std::move(printer))
    , host_(std::move(host))
    , stored_(StoredFor(settings, printer_.Queue()))
    , current_(stored_ ? *stored_
                       : Orvane::Print::KnownPrinterModels::DefaultProfile(printer_, DefaultWidthMm, DefaultHeightMm))
    , maxSpeed_(Orvane::Print::KnownPrinterModels::MaxSpeed(printer_))
    , media_(current_.Media())
    , direction_(current_.Direction())
    , language_(current_.Language())
    , dpi_(current_.Dpi())
    , ziverPrinter_(settings.ZiverPrinter() == printer_.Queue())
{
    const Orvane::Print::KnownPrinterModel* model = Orvane::Print::KnownPrinterModels::Match(printer_);
    // The direction value that means "bottom first" for this printer; the exit dropdown is worded
    // relative to it. An unknown model takes 0.
    defaultDirection_ = model ? model->Direction : 0;
    maxWidthMm_ = model ? model->MaxPrintWidthMm : PrinterForm::DefaultMaxWidthMm;

    auto* sections = StackLayout(this);
    bool first = true;
    // Starts a titled section and returns the layout its rows go into. Only the first call passes
    // first as true. The cast relies on FormSection giving the body a QVBoxLayout.
    auto section = [&](const QString& heading) -> QVBoxLayout& {
        const DesignKit::FormSectionParts parts = DesignKit::FormSection(context_, heading, first);
        first = false;
        sections->addWidget(parts.Section);
        return *static_cast<QVBoxLayout*>(parts.Body->layout());
    };

    // Without a known model nothing tells the printer's command language and head resolution (a
    // queue without a driver, for one): the user names them.
    if (model == nullptr) {
        QVBoxLayout& head = section("Принтер");
        // A driver that names its language leaves nothing to ask, so languageButton_ stays null
        // and ShowHead has to test for it.
        if (!printer_.DriverLanguage()) {
            languageButton_ = AddDropdown(head, "language", "Язык команд");
        }
        dpiButton_ = AddDropdown(head, "dpi", "Разрешение печати");
        ShowHead();
    }

    QVBoxLayout& label = section("Этикетка в принтере");
    // The check reads maxWidthMm_ through this each time it runs, so the limit set above applies
    // to every later edit.
    AddNumber(label, "width", "Ширина", current_.ZiverWidthMm(), "мм",
        [this](std::optional<double> value) { return PrinterForm::Width(value, maxWidthMm_); });
    AddNumber(label, "height", "Высота", current_.ZiverHeightMm(), "мм", &PrinterForm::Height);
    mediaButton_ = AddDropdown(label, "media", "Тип носителя");
    mediaButton_->SetZiver(QString::fromStdString(PrinterForm::MediaTitle(media_)));
    // A profile without a gap shows 2 as a starting value, so the field is already filled when the
    // user switches to a media type that has gaps. The reference points into numbers_ and must be
    // used before the next AddNumber, which may move the rows.
    NumberRow& gap = AddNumber(label, "gap", "Зазор между этикетками", current_.GapMm() > 0 ? current_.GapMm() : 2,
        "мм", &PrinterForm::Gap);
    gap.Field->setEnabled(HasGap(media_));

    QVBoxLayout& exit = section("Как выходит этикетка");
    exitButton_ = AddDropdown(exit, "exit", "Направление подачи этикетки");
    ShowExit();
    AddHint(exit, "exit.hint", "Проверяется пробной этикеткой.", "Подробнее",
        "Положение текста при выходе этикетки. Проверьте пробной этикеткой");

    QVBoxLayout& print = section("Печать");
    // The caption and the check take the same maxSpeed_, so the range the user reads is the one
    // enforced.
    AddNumber(print, "speed", QString::fromStdString("Скорость, от 1 до " + std::to_string(maxSpeed_)),
        current_.SpeedIps(), std::nullopt,
        [this](std::optional<double> value) { return PrinterForm::Speed(value, maxSpeed_); });
    AddNumber(print, "density", "Плотность, от 0 до 15", current_.Density(), std::nullopt, &PrinterForm::Density);
    AddHint(print, "quality.advice", "Бледно — прибавьте плотность, жирно — убавьте.", "Как подобрать",
        "При бледной печати увеличьте плотность или снизьте скорость. Если отпечаток слишком тёмный, уменьшите "
        "плотность.");
    // This box acts at once through the store and is not part of Save, so HasChanges does not look
    // at it.
    defaultBox_ = context_.Async(Prefix + "form.default", "Использовать по умолчанию для этикеток",
        [this]() -> QCoro::Task<> { co_await ToggleZiverPrinter(); }, std::nullopt, "", "button");
    defaultBox_->CheckBox = true;
    defaultBox_->NoBacking = true;
    defaultBox_->SetSelected(ziverPrinter_);
    print.addWidget(defaultBox_, 0, Qt::AlignLeft);

    QVBoxLayout& test = section("Пробная этикетка");
    preview_ = new QLabel;
    preview_->setObjectName(QString::fromStdString(Prefix + "preview"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFixedSize(static_cast<int>(PreviewWidth), static_cast<int>(PreviewHeight));
    auto* desk = new DesignKit::TokenBox(context_, "Desk", std::nullopt, 8);
    desk->SetPadding(QMargins(16, 16, 16, 16));
    desk->SetChild(preview_, Qt::AlignCenter);
    test.addWidget(desk, 0, Qt::AlignLeft);
    previewCaption_ = context_.Ziver(Prefix + "preview.caption", {}, "", std::nullopt, "caption");
    previewCaption_->SetWrapping(true);
    test.addWidget(previewCaption_);
    route_ = context_.Ziver(Prefix + "route", {}, "", std::nullopt, "caption");
    test.addWidget(route_);
    sections->addStretch(1);

    ShowStored();
    // Until this point Changed returns without doing anything, so a signal raised while the rows
    // are being built cannot run checks on half a form. The call that follows sets the first state
    // of the buttons and the status line.
    built_ = true;
    Changed();
}

// Adds a caption, a field and its message line, and registers them under key for Number. The check
// gets no value when the text does not read as a number, and returns the message to show or none
// when the value passes. The returned reference is valid only until the next AddNumber, as
// numbers_ may reallocate.
PrinterSettingsForm::NumberRow& PrinterSettingsForm::AddNumber(QVBoxLayout& rows, const std::string& key,
    const QString& caption, double value, const std::optional<QString>& unit,
    std::function<std::optional<std::string>(std::optional<double>)> check)
{
    const std::string id = Prefix + "form." + key;
    UField* field = context_.Field(id, caption.toStdString(), QString::fromStdString(PrinterForm::Number(value)), "");
    UField::Numeric(*field, {{id, 1, {}}, [this] { Changed(); }}, true);
    if (unit) {
        field->SetUnitZiver(context_.Ziver(id + ".unit", *unit, "", std::nullopt, "caption"));
    }
    // textEdited fires for the user's typing but not for setText, so filling a field from code
    // does not come through here. Qt does not support exceptions leaving a slot, hence the fence.
    connect(field, &QLineEdit::textEdited, this, [this] { ExceptionFence::Run(context_, this, [this] { Changed(); }); });
    rows.addWidget(Row(key, caption, field));
    auto* note = new DesignKit::FieldNote(context_);
    note->setObjectName(QString::fromStdString(id + ".message"));
    rows.addWidget(note);
    numbers_.push_back({key, field, note, std::move(check)});
    return numbers_.back();
}

// The handler looks up the button member when clicked, not when created, because the caller
// assigns that member only after this method returns. Any key other than "media", "language" and
// "dpi" opens the exit choices, so a new dropdown needs its own branch.
UButton* PrinterSettingsForm::AddDropdown(QVBoxLayout& rows, const std::string& key, const QString& caption)
{
    UButton* button = context_.Button(Prefix + "form." + key, {}, [this, key] {
        if (key == "media") {
            OpenChoices(*mediaButton_, PrinterForm::MediaChoices(), [this](const std::string& member) {
                ChooseMedia(member);
            });
        } else if (key == "language") {
            OpenChoices(*languageButton_, PrinterForm::LanguageChoices(), [this](const std::string& member) {
                // Every identifier other than "Zpl" selects TSPL.
                language_ = member == "Zpl" ? PrinterLanguage::Zpl : PrinterLanguage::Tspl;
                ShowHead();
                Changed();
            });
        } else if (key == "dpi") {
            OpenChoices(*dpiButton_, PrinterForm::DpiChoices(), [this](const std::string& member) {
                // The identifiers of the resolution choices must be decimal numbers, since
                // std::stoi throws on text it cannot read.
                dpi_ = std::stoi(member);
                ShowHead();
                Changed();
            });
        } else {
            OpenChoices(*exitButton_, {{"bottom", "Низ этикетки выходит первым"}, {"top", "Верх этикетки выходит первым"}},
                [this](const std::string& exit) { ChooseExit(exit); });
        }
    }, std::nullopt, "button", "", 30);
    button->Dropdown = true;
    button->FieldLook = true;
    button->setMinimumWidth(260);
    rows.addWidget(Row(key, caption, button));
    return button;
}

QWidget* PrinterSettingsForm::Row(const std::string& key, const QString& caption, QWidget* control)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    UZiver* label = context_.Ziver(Prefix + "form." + key + ".ziver", caption, "", std::nullopt, "caption");
    // One fixed caption width lines up the controls of all rows.
    label->setFixedWidth(200);
    line->addWidget(label);
    line->addWidget(control);
    line->addStretch(1);
    return row;
}

void PrinterSettingsForm::AddHint(QVBoxLayout& rows, const std::string& key, const QString& text,
    const QString& link, const std::string& detail)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(context_.Ziver(Prefix + "form." + key, text, "", std::nullopt, "caption"));
    // The detail text is captured by copy because the click comes long after AddHint has returned.
    UButton* more = context_.Async(Prefix + "form." + key + ".more", link,
        [this, detail]() -> QCoro::Task<> {
            std::string close = "Понятно";
            co_await Dialogs::Message(context_, window(), detail, std::nullopt, std::move(close));
        });
    more->NoBacking = true;
    more->NoOutline = true;
    line->addWidget(more);
    line->addStretch(1);
    rows.addWidget(row);
}

// popup returns at once, so the choice is made after this method has ended; chosen and member are
// therefore copied into each action. The connections use the form as context and end with it.
void PrinterSettingsForm::OpenChoices(UButton& button, const std::vector<std::pair<std::string, std::string>>& choices,
    std::function<void(const std::string&)> chosen)
{
    auto* menu = new QMenu(&button);
    menu->setObjectName(button.objectName() + ".choices");
    // A new menu is made for each opening and deletes itself on closing, so none pile up under the
    // button.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [member, title] : choices) {
        QAction* action = menu->addAction(QString::fromStdString(title));
        action->setData(QString::fromStdString(member));
        connect(action, &QAction::triggered, this, [this, chosen, member] {
            ExceptionFence::Run(context_, this, [&] { chosen(member); });
        });
    }
    // The menu opens at the button's lower left corner.
    menu->popup(button.mapToGlobal(QPoint(0, button.height())));
}

void PrinterSettingsForm::ChooseMedia(const std::string& member)
{
    const std::optional<MediaSensing> media = MediaOf(member);
    // Picking the media already set changes nothing, so the checks are not run again.
    if (!media || *media == media_) {
        return;
    }
    media_ = *media;
    mediaButton_->SetZiver(QString::fromStdString(PrinterForm::MediaTitle(media_)));
    // Only the enabled state changes. The text stays, so a gap already typed is back in use when
    // the user returns to a media type with gaps.
    Number("gap").Field->setEnabled(GapApplies());
    Changed();
}

void PrinterSettingsForm::ChooseExit(const std::string& exit)
{
    // Directions are 0 and 1, and "top" is the opposite of the default. With a default of 1,
    // "bottom" gives 1 and "top" gives 0.
    direction_ = exit == "bottom" ? defaultDirection_ : 1 - defaultDirection_;
    ShowExit();
    Changed();
}

// Unlike ChooseExit this does not call Changed. HasChanges sees the new direction at once, but the
// status line follows only when Changed next runs.
void PrinterSettingsForm::FlipDirection()
{
    direction_ = 1 - direction_;
    ShowExit();
}

void PrinterSettingsForm::ShowExit()
{
    exitButton_->SetZiver(direction_ == defaultDirection_ ? "Низ этикетки выходит первым" : "Верх этикетки выходит первым");
}

// Either button may be missing, depending on what the model and the driver already tell.
void PrinterSettingsForm::ShowHead()
{
    if (languageButton_ != nullptr) {
        languageButton_->SetZiver(QString::fromStdString(PrinterForm::LanguageTitle(language_)));
    }
    if (dpiButton_ != nullptr) {
        dpiButton_->SetZiver(QString::fromStdString(PrinterForm::DpiTitle(dpi_)));
    }
}

bool PrinterSettingsForm::GapApplies() const { return HasGap(media_); }

const PrinterSettingsForm::NumberRow& PrinterSettingsForm::Number(const std::string& key) const
{
    for (const NumberRow& row : numbers_) {
        if (row.Key == key) {
            return row;
        }
    }
    // Keys are fixed in the code, so a miss is a programming error and not something the user can
    // cause.
    throw std::logic_error("no number field " + key);
}

std::optional<double> PrinterSettingsForm::Value(const std::string& key) const
{
    return PrinterForm::Parse(Number(key).Field->text().toStdString());
}

bool PrinterSettingsForm::Changed()
{
    if (!built_) {
        return false;
    }
    // All rows are visited even after a failure, so every wrong field gets its mark and message in
    // one pass.
    bool passes = true;
    for (const NumberRow& row : numbers_) {
        // A disabled field counts as passing and loses its message, so a bad gap left in the field
        // cannot block saving continuous media.
        const std::optional<std::string> message
            = row.Field->isEnabled() ? row.Check(PrinterForm::Parse(row.Field->text().toStdString())) : std::nullopt;
        row.Field->SetInvalid(message.has_value());
        row.Note->Error(
            message ? std::optional(QString::fromStdString(*message)) : std::nullopt);
        passes = passes && !message;
    }
    host_.ActionsEnabled(passes);
    // Unsaved changes come before the "not saved yet" text, so a printer on default settings shows
    // the latter only while nothing has been edited.
    host_.Status(HasChanges() ? "Есть несохранённые изменения" : stored_ ? "" : "Настройки ещё не сохранены");
    return passes;
}

// The value in was has to be the one from current_, as the test compares the field's text with how
// that value is shown.
std::optional<double> PrinterSettingsForm::Taken(const std::string& key, double was) const
{
    // A field still showing the profile's value (rounded for showing) keeps that value exactly,
    // so a width like 108.005 neither reads as changed nor gets rounded by an unrelated save.
    if (Number(key).Field->text().toStdString() == PrinterForm::Number(was)) {
        return was;
    }
    return Value(key);
}

// Compares with current_, not with stored_, so an untouched form on default settings has no
// changes and can be left without a question. The gap counts only while the media uses it.
bool PrinterSettingsForm::HasChanges() const
{
    // A number that does not read counts as a change.
    auto differs = [this](const std::string& key, double was) {
        const std::optional<double> value = Taken(key, was);
        return !value || *value != was;
    };
    return differs("width", current_.ZiverWidthMm()) || differs("height", current_.ZiverHeightMm())
        || media_ != current_.Media() || direction_ != current_.Direction() || differs("speed", current_.SpeedIps())
        || differs("density", current_.Density()) || (GapApplies() && differs("gap", current_.GapMm()))
        || language_ != current_.Language() || dpi_ != current_.Dpi();
}

// Nothing here suspends; the steps run straight through. Changed runs first because the
// dereferences below need every field to hold a number, which the checks must ensure.
QCoro::Task<std::optional<ZiverPrinterProfile>> PrinterSettingsForm::Save()
{
    if (!Changed()) {
        co_return std::nullopt;
    }
    // Starting from the current values carries over whatever the profile holds that this form does
    // not edit.
    ZiverPrinterProfile::Fields fields = current_.Values();
    fields.ZiverWidthMm = *Taken("width", current_.ZiverWidthMm());
    fields.ZiverHeightMm = *Taken("height", current_.ZiverHeightMm());
    fields.Media = media_;
    fields.GapMm = GapApplies() ? *Taken("gap", current_.GapMm()) : 0;
    fields.GapOffsetMm = GapApplies() ? current_.GapOffsetMm() : 0;
    // The profile keeps speed and density as whole numbers, so the parsed value is rounded to the
    // nearest one: 3.6 would become 4.
    fields.SpeedIps = static_cast<std::int32_t>(std::lround(*Value("speed")));
    fields.Density = static_cast<std::int32_t>(std::lround(*Value("density")));
    fields.Direction = direction_;
    fields.Language = language_;
    fields.Dpi = dpi_;
    const ZiverPrinterProfile profile(fields);
    // Validation and the store update, which may throw, both come before any member is changed, so
    // a failure leaves the old baseline and the pending edits in place.
    profile.Validate();
    const ZiverPrinterProfile saved = store_.Update(printer_.Queue(), profile);
    // The baseline is what the store returned, not what was sent to it.
    stored_ = saved;
    current_ = saved;
    // The host must not destroy the form in this callback, since the lines after it still use its
    // members. Changed comes last so the status is worked out against the new baseline.
    host_.Saved();
    ShowStored();
    Changed();
    co_return saved;
}

// Changing the label printer makes the host rebuild the detail, which would drop unsaved edits, so
// the host is asked first. The form may be destroyed while that question is open, hence the
// guarded pointer.
QCoro::Task<> PrinterSettingsForm::ToggleZiverPrinter()
{
    QPointer<PrinterSettingsForm> alive(this);
    if (!co_await host_.MayLeave()) {
        if (alive) {
            // On refusal the box goes back to the state that still holds.
            defaultBox_->SetSelected(ziverPrinter_);
        }
        co_return;
    }
    if (!alive) {
        co_return;
    }
    // Ticking stores this queue and unticking stores none. ziverPrinter_ is not updated, because
    // the host's callback replaces the form; nothing may touch members after that call.
    store_.SetZiverPrinter(ziverPrinter_ ? std::nullopt : std::optional(printer_.Queue()));
    host_.ZiverPrinterChanged();
}

// The picture and caption follow current_, so pending edits show up only after a save. The route
// line reads stored_ instead, to tell saved settings from defaults.
void PrinterSettingsForm::ShowStored()
{
    preview_->setPixmap(PreviewPicture(current_));
    previewCaption_->SetText(QString::fromStdString("Пробная этикетка " + PrinterForm::Number(current_.ZiverWidthMm())
        + " × " + PrinterForm::Number(current_.ZiverHeightMm())
        + " мм. Проверьте рамку на отпечатке. Если край обрезан, настройте размер этикетки или зазор."));
    route_->SetText(stored_ ? QString::fromStdString("Этикетки " + ZiverPrinterRoute::Millimetres(stored_->ZiverWidthMm())
                                  + " × " + ZiverPrinterRoute::Millimetres(stored_->ZiverHeightMm())
                                  + " мм печатаются с этими настройками")
                            : QString("Настройки не сохранены"));
}

}
