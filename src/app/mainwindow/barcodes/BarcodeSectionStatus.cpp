// The barcode section's resolution row and the status strip of the selected barcode: its quality
// check at the chosen resolution, the findings behind a disclosure, and the printing note.
#include "mainwindow/barcodes/BarcodeSection.h"

#include "appcore/preflight/BarcodePreflight.h"
#include "appcore/shell/ProgramSettings.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "editor/StageEditor.h"
#include "localization/UiLanguage.h"
#include "mainwindow/barcodes/BarcodePrintNote.h"
#include "mainwindow/barcodes/BarcodeStatusText.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/menus/LocalMenu.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <utility>

namespace Tamsel {
namespace {

constexpr int BarcodeStatusGap = 7;
constexpr int BarcodeStatusRowHeight = 24;
constexpr int BarcodeStatusIconWidth = 14;
constexpr std::array<std::int32_t, 4> BarcodeStatusResolutions {0, 203, 300, 600};

QString BarcodeStatusShown(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

// Ends the strip's language subscription with the window's controls, and closes the info popover
// when the window goes.
class BarcodeStatusWatch final : public QObject {
public:
    // The owner is the strip, so the token is given back when the strip is deleted. Without that,
    // a language change would still call a handler that uses the part and its controls.
    BarcodeStatusWatch(QObject& owner, QWidget& window, UiLanguage::HandlerToken token, std::function<void()> closeInfo)
        : QObject(&owner)
        , token_(token)
        , closeInfo_(std::move(closeInfo))
    {
        window.installEventFilter(this);
    }
    ~BarcodeStatusWatch() override { UiLanguage::RemoveChanged(token_); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only listens: the event goes on to the window as usual.
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            closeInfo_();
        }
        return false;
    }

private:
    UiLanguage::HandlerToken token_;
    std::function<void()> closeInfo_;
};

}

// Makes the controls once, with placeholder texts that RefreshStatus replaces. The container's
// layout has to be a QVBoxLayout, since the rows are added through that cast.
void BarcodeSection::BuildStatus(QWidget& container)
{
    UiContext& context = services_.Context();
    auto* section = qobject_cast<QVBoxLayout*>(container.layout());
    dpi_ = context.Button("editor.barcode.dpi", QString(), [this] { services_.Run([this] { ShowDpiMenu(); }); },
        std::nullopt, "button", "", BarcodeStatusRowHeight);
    section->addWidget(PopupRow("dpi", QStringLiteral("Разрешение принтера, dpi"), dpi_));

    auto* strip = new QWidget;
    auto* stack = new QVBoxLayout(strip);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(BarcodeStatusGap);

    auto* header = new QWidget;
    header->setFixedHeight(BarcodeStatusRowHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // A button used only as a picture: its click does nothing, it takes no focus, and the mouse
    // passes through it.
    icon_ = context.Button("editor.barcode.status.icon", QStringLiteral("Проверка пройдена"), [] {},
        "validation-success", "icon", "barcodeSuccess", BarcodeStatusIconWidth);
    icon_->setFixedSize(BarcodeStatusIconWidth, BarcodeStatusIconWidth);
    icon_->NoBacking = true;
    icon_->setFocusPolicy(Qt::NoFocus);
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon_);
    title_ = context.Ziver("editor.barcode.status.title", QStringLiteral("Проверка пройдена"), "barcodeSuccess",
        std::nullopt, "caption");
    row->addWidget(title_, 1);
    infoButton_ = context.Button("editor.barcode.info", QStringLiteral("О проверке штрихкода"),
        [this] { services_.Run([this] { ToggleInfo(); }); }, "info-outline", "icon", "", BarcodeStatusRowHeight);
    infoButton_->setFixedWidth(BarcodeStatusRowHeight);
    infoButton_->setToolTip(QStringLiteral("О проверке штрихкода"));
    row->addWidget(infoButton_);
    stack->addWidget(header);

    // Folding changes only what is visible; the check isn't run again, because the lines are
    // already built.
    disclosure_ = context.Button("editor.barcode.status.disclosure", QString(), [this] {
        expanded_ = !expanded_;
        UpdateDisclosure();
    }, "chevron-right", "button", "", BarcodeStatusRowHeight);
    disclosure_->NoBacking = true;
    disclosure_->NoOutline = true;
    stack->addWidget(disclosure_, 0, Qt::AlignLeft);

    issues_ = new QWidget;
    auto* issues = new QVBoxLayout(issues_);
    issues->setContentsMargins(0, 0, 0, 0);
    issues->setSpacing(BarcodeStatusGap);
    issues_->hide();
    stack->addWidget(issues_);

    printNote_ = context.Ziver("editor.barcode.status.printNote", QString(), "", std::nullopt, "secondary");
    printNote_->SetWrapping(true);
    printNote_->hide();
    stack->addWidget(printNote_);
    strip_ = strip;
    section->addWidget(strip);

    QWidget& window = services_.Window();
    // The refresh is posted to the dispatcher and not called from within the language
    // notification. It builds the title, the note, the finding lines and the count again, because
    // all of them hold translated text.
    const UiLanguage::HandlerToken token = UiLanguage::AddChanged([this, &context, &window](const std::string&) {
        UiDispatcher::Application().Post(UiPriority::Normal, context, &window, [this] { RefreshStatus(); });
    });
    new BarcodeStatusWatch(*strip, window, token, [this] { CloseInfo(); });
    // Shown by the first refresh, once the window's services exist.
    strip->hide();
}

// Goes from the selection to its key, then runs the check and writes the result into the controls.
// It leaves shown_ and errors_ behind for UpdateDisclosure, which also runs alone when the user
// folds the list.
void BarcodeSection::RefreshStatus()
{
    const ProgramSettings& settings = services_.Settings();
    StageEditor& author = services_.Author();
    // Before the early return, because the resolution row has a caption even when no barcode is
    // selected.
    dpi_->SetZiver(QString::fromStdString(DpiCaption(settings.qualityDpi)));
    const Orvane::Editor::ElementRef element = author.Element();
    std::optional<std::string> key;
    std::string id;
    if (element && Orvane::Core::DocumentValues::Barcode(element->value("kind", std::string()))) {
        id = Orvane::Core::ValueRules::S(*element, "id");
        // The id alone would not do: two tabs, or two loads of one label, may hold the same id and
        // still count as different barcodes here.
        key = shell_.WorkspaceId() + "/" + id;
    }
    // With an unchanged key, as after an edit of the same barcode, the open popover and the
    // unfolded list stay. Another barcode, or none, closes the popover and starts folded.
    if (key != key_) {
        CloseInfo();
        key_ = key;
        expanded_ = false;
    }
    strip_->setVisible(key.has_value());
    // Without a barcode the hidden strip keeps its old texts; the next selected barcode overwrites
    // them.
    if (!key) {
        return;
    }
    const auto& document = author.Document()->CurrentShared();
    // The same choice the caption shows: a setting of 300 checks at 300, a setting of 0 at
    // whatever the automatic density gives.
    const std::int32_t dpi = settings.qualityDpi != 0 ? settings.qualityDpi : automaticDpi_.Dpi();
    BarcodeStatusIssues issues;
    try {
        // The check covers the whole label, so the findings are narrowed to this barcode by its
        // id.
        issues = BarcodeStatusText::Select(*BarcodePreflight::Issues(document, dpi, author.Shaper()), id);
    } catch (const std::exception& failure) {
        // A check that could not run is no pass: its reason is shown as the barcode's error.
        issues.Shown.emplace_back(BarcodeIssue::Fields {
            .ElementId = id, .Level = "error", .Message = TamselError::PlainReason(failure)});
        issues.HasErrors = true;
    }
    errors_ = issues.HasErrors;
    shown_ = static_cast<std::int64_t>(issues.Shown.size());

    InterfaceStyles& styles = services_.Context().Styles();
    const BarcodeStatusLook look = BarcodeStatusText::Look(issues);
    const QString title = BarcodeStatusShown(look.Title);
    title_->SetText(title);
    // Title and icon take the same role, so their colours change together.
    title_->Binding().SetRole(styles, look.Role);
    icon_->Binding().SetRole(styles, look.Role);
    icon_->SetIcon(look.Icon);
    icon_->SetZiver(title);

    // Independent of the findings: a barcode that passes the check may still have a printing note.
    const std::optional<std::string> note = BarcodePrintNote::Text(*element, *document);
    printNote_->SetText(note ? BarcodeStatusShown(*note) : QString());
    printNote_->setVisible(note.has_value());

    QLayout& lines = *issues_->layout();
    // takeAt hands over the layout item but leaves its widget alive, so both are deleted. The old
    // lines have to go before new ones are added, or each refresh would add to the list.
    while (QLayoutItem* item = lines.takeAt(0)) {
        delete item->widget();
        delete item;
    }
    UiContext& context = services_.Context();
    // The index becomes part of the control's name: two findings give lines ending in issue.0 and
    // issue.1.
    for (std::size_t index = 0; index < issues.Shown.size(); ++index) {
        UZiver* line = context.Ziver("editor.barcode.status.issue." + std::to_string(index),
            QStringLiteral("• ") + BarcodeStatusShown(issues.Shown[index].Message()), "", std::nullopt, "secondary");
        line->SetWrapping(true);
        lines.addWidget(line);
    }
    UpdateDisclosure();
}

void BarcodeSection::UpdateDisclosure()
{
    // With no findings the list is folded for good, so findings that turn up later on the same
    // barcode start behind the closed disclosure.
    if (shown_ == 0) {
        expanded_ = false;
    }
    disclosure_->setVisible(shown_ > 0);
    issues_->setVisible(shown_ > 0 && expanded_);
    disclosure_->SetIcon(expanded_ ? "chevron-down" : "chevron-right");
    // Set even while the button is hidden for a count of 0, so its text always fits shown_ and
    // errors_.
    disclosure_->SetZiver(QString::fromStdString(BarcodeStatusText::Count(shown_, errors_)));
}

void BarcodeSection::ShowDpiMenu()
{
    std::vector<LocalMenuItem> items;
    // Each entry captures its own resolution by value, since the loop variable is gone when the
    // user chooses. The number serves as the entry's key and the caption as its text, so 0 reads
    // as the automatic choice with its current density.
    for (const std::int32_t dpi : BarcodeStatusResolutions) {
        items.push_back({std::to_string(dpi), QString::fromStdString(DpiCaption(dpi)), [this, dpi] { SetQualityDpi(dpi); }});
    }
    // Open may give no menu, and then there is nothing to name.
    if (QMenu* menu = LocalMenu::Open(
            services_.Context(), services_.Window(), *dpi_, "editor.barcode.dpi.menu", std::move(items), {}, true)) {
        menu->setObjectName(QStringLiteral("editor.barcode.dpi.menu"));
    }
}

// The order matters: the resolution is kept before Notify, so whatever refreshes on that call
// reads the new setting. Nothing is edited on the label here, hence the explicit notification.
void BarcodeSection::SetQualityDpi(std::int32_t dpi)
{
    automaticDpi_.Forget();
    shell_.KeepQualityDpi(dpi);
    services_.Author().Notify();
}

std::string BarcodeSection::DpiCaption(std::int32_t dpi)
{
    if (dpi != 0) {
        return std::to_string(dpi);
    }
    // Only the word is translated. The number comes from the same Dpi() that RefreshStatus checks
    // with, so the caption names the resolution really used.
    return UiLanguage::Text("Авто") + " · " + std::to_string(automaticDpi_.Dpi());
}

}
