// The barcode section's resolution row and the status strip of the selected barcode: its quality
// check at the chosen resolution, the findings behind a disclosure, and the printing note.
#include "mainwindow/TamselShell.h"

#include "appcore/preflight/BarcodePreflight.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "localization/UiLanguage.h"
#include "mainwindow/barcodes/BarcodeStatusText.h"
#include "mainwindow/tabs/EditorWorkspace.h"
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
// 0 means automatic: RefreshBarcodeStatus then asks AutomaticDpi for the value to check at.
constexpr std::array<std::int32_t, 4> BarcodeStatusResolutions {0, 203, 300, 600};

QString BarcodeStatusShown(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

// Ends the strip's language subscription with the window's controls, and closes the info popover
// when the window goes.
class BarcodeStatusWatch final : public QObject {
public:
    // Being a child of the owner, the watch is destroyed with it, and that moment ends the
    // subscription behind the token.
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
        // A closing window can deliver both events, so closeInfo_ has to tolerate being called
        // twice in a row.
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

// Appends the resolution row and the strip to the section's stack and creates the widgets that
// RefreshBarcodeStatus later fills. The texts set here are placeholders until that first refresh,
// which is why the strip starts hidden.
void TamselShell::BuildBarcodeStatus(QWidget* container)
{
    auto* section = qobject_cast<QVBoxLayout*>(container->layout());
    barcodeDpi_ = context_.Button("editor.barcode.dpi", QString(), [this] { Run([this] { ShowBarcodeDpiMenu(); }); },
        std::nullopt, "button", "", BarcodeStatusRowHeight);
    section->addWidget(BarcodePopupRow("dpi", QStringLiteral("Разрешение принтера, dpi"), barcodeDpi_));

    auto* strip = new QWidget;
    auto* stack = new QVBoxLayout(strip);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(BarcodeStatusGap);

    auto* header = new QWidget;
    header->setFixedHeight(BarcodeStatusRowHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // A button used as a picture: its action is empty, and it takes neither focus nor mouse input.
    // As a button it lets the refresh swap its icon and role together with the title's.
    barcodeIcon_ = context_.Button("editor.barcode.status.icon", QStringLiteral("Проверка пройдена"), [] {},
        "validation-success", "icon", "barcodeSuccess", BarcodeStatusIconWidth);
    barcodeIcon_->setFixedSize(BarcodeStatusIconWidth, BarcodeStatusIconWidth);
    barcodeIcon_->NoBacking = true;
    barcodeIcon_->setFocusPolicy(Qt::NoFocus);
    barcodeIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(barcodeIcon_);
    barcodeTitle_ = context_.Ziver("editor.barcode.status.title", QStringLiteral("Проверка пройдена"), "barcodeSuccess",
        std::nullopt, "caption");
    row->addWidget(barcodeTitle_, 1);
    barcodeInfoButton_ = context_.Button("editor.barcode.info", QStringLiteral("О проверке штрихкода"),
        [this] { Run([this] { ToggleBarcodeInfo(); }); }, "info-outline", "icon", "", BarcodeStatusRowHeight);
    barcodeInfoButton_->setFixedWidth(BarcodeStatusRowHeight);
    barcodeInfoButton_->setToolTip(QStringLiteral("О проверке штрихкода"));
    row->addWidget(barcodeInfoButton_);
    stack->addWidget(header);

    barcodeDisclosure_ = context_.Button("editor.barcode.status.disclosure", QString(), [this] {
        // Flips only the flag; the update reuses the stored count and error state, so opening the
        // list does not run the check again.
        barcodeExpanded_ = !barcodeExpanded_;
        UpdateBarcodeDisclosure();
    }, "chevron-right", "button", "", BarcodeStatusRowHeight);
    barcodeDisclosure_->NoBacking = true;
    barcodeDisclosure_->NoOutline = true;
    stack->addWidget(barcodeDisclosure_, 0, Qt::AlignLeft);

    barcodeIssues_ = new QWidget;
    auto* issues = new QVBoxLayout(barcodeIssues_);
    issues->setContentsMargins(0, 0, 0, 0);
    issues->setSpacing(BarcodeStatusGap);
    barcodeIssues_->hide();
    stack->addWidget(barcodeIssues_);

    barcodePrintNote_ = context_.Ziver("editor.barcode.status.printNote", QString(), "", std::nullopt, "secondary");
    barcodePrintNote_->SetWrapping(true);
    barcodePrintNote_->hide();
    stack->addWidget(barcodePrintNote_);
    barcodeStrip_ = strip;
    section->addWidget(strip);

    authoringRefreshes_.push_back([this] { RefreshBarcodeStatus(); });
    // The handler posts the refresh to the application's dispatcher instead of touching the
    // widgets itself while the language change is being announced.
    const UiLanguage::HandlerToken token = UiLanguage::AddChanged([this](const std::string&) {
        UiDispatcher::Application().Post(UiPriority::Normal, context_, this, [this] { RefreshBarcodeStatus(); });
    });
    // Tied to the strip, so the language handler, which captures this window, is removed when the
    // strip is destroyed.
    new BarcodeStatusWatch(*strip, *this, token, [this] { CloseBarcodeInfo(); });
    // Shown by the first refresh, once the window's services exist.
    strip->hide();
}

// Recomputes the whole strip for the selected element: first which barcode it is, then its
// findings, then title, icon, note and lines. Without a selected barcode it stops after hiding the
// strip, so everything below the early return may dereference the element.
void TamselShell::RefreshBarcodeStatus()
{
    barcodeDpi_->SetZiver(QString::fromStdString(DpiCaption(settings_.qualityDpi)));
    const Orvane::Editor::ElementRef element = author_.Element();
    std::optional<std::string> key;
    std::string id;
    if (element && Orvane::Core::DocumentValues::Barcode(element->value("kind", std::string()))) {
        id = Orvane::Core::ValueRules::S(*element, "id");
        // The workspace is part of the key, so barcodes with the same id in two workspaces count
        // as different ones.
        key = WorkspaceId() + "/" + id;
    }
    // Only a change of barcode closes the popover and folds the findings. A refresh of the same
    // barcode, after an edit for example, leaves the list as the user had it.
    if (key != barcodeKey_) {
        CloseBarcodeInfo();
        barcodeKey_ = key;
        barcodeExpanded_ = false;
    }
    barcodeStrip_->setVisible(key.has_value());
    if (!key) {
        return;
    }
    const auto& document = author_.Document()->CurrentShared();
    const std::int32_t dpi = settings_.qualityDpi != 0 ? settings_.qualityDpi : AutomaticDpi();
    BarcodeStatusIssues issues;
    try {
        issues = BarcodeStatusText::Select(*BarcodePreflight::Issues(document, dpi, author_.Shaper()), id);
    } catch (const std::exception& failure) {
        // A check that could not run is no pass: its reason is shown as the barcode's error.
        issues.Shown.emplace_back(BarcodeIssue::Fields {
            .ElementId = id, .Level = "error", .Message = TamselError::PlainReason(failure)});
        issues.HasErrors = true;
    }
    // Kept in members because UpdateBarcodeDisclosure also runs from the button's press, when the
    // findings themselves are no longer at hand.
    barcodeErrors_ = issues.HasErrors;
    barcodeShown_ = static_cast<std::int64_t>(issues.Shown.size());

    const BarcodeStatusLook look = BarcodeStatusText::Look(issues);
    const QString title = BarcodeStatusShown(look.Title);
    barcodeTitle_->SetText(title);
    barcodeTitle_->Binding().SetRole(styles_, look.Role);
    barcodeIcon_->Binding().SetRole(styles_, look.Role);
    barcodeIcon_->SetIcon(look.Icon);
    barcodeIcon_->SetZiver(title);

    const std::optional<std::string> note = BarcodePrintNote(*element, *document);
    barcodePrintNote_->SetText(note ? BarcodeStatusShown(*note) : QString());
    barcodePrintNote_->setVisible(note.has_value());

    QLayout& lines = *barcodeIssues_->layout();
    // takeAt hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted here. Without this the lines of the previous check would remain
    // above the new ones.
    while (QLayoutItem* item = lines.takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t index = 0; index < issues.Shown.size(); ++index) {
        UZiver* line = context_.Ziver("editor.barcode.status.issue." + std::to_string(index),
            QStringLiteral("• ") + BarcodeStatusShown(issues.Shown[index].Message()), "", std::nullopt, "secondary");
        line->SetWrapping(true);
        lines.addWidget(line);
    }
    UpdateBarcodeDisclosure();
}

// Shows the findings only when there are some and the list is open. With a count of 0 the open
// state is dropped too, so findings that appear later start folded; with 3 findings the button is
// visible and its chevron follows the flag.
void TamselShell::UpdateBarcodeDisclosure()
{
    if (barcodeShown_ == 0) {
        barcodeExpanded_ = false;
    }
    barcodeDisclosure_->setVisible(barcodeShown_ > 0);
    barcodeIssues_->setVisible(barcodeShown_ > 0 && barcodeExpanded_);
    barcodeDisclosure_->SetIcon(barcodeExpanded_ ? "chevron-down" : "chevron-right");
    barcodeDisclosure_->SetZiver(QString::fromStdString(BarcodeStatusText::Count(barcodeShown_, barcodeErrors_)));
}

void TamselShell::ShowBarcodeDpiMenu()
{
    std::vector<LocalMenuItem> items;
    for (const std::int32_t dpi : BarcodeStatusResolutions) {
        items.push_back({std::to_string(dpi), QString::fromStdString(DpiCaption(dpi)), [this, dpi] { SetQualityDpi(dpi); }});
    }
    // Open may give no menu, so the object name is set only when there is one.
    if (QMenu* menu = LocalMenu::Open(context_, *this, *barcodeDpi_, "editor.barcode.dpi.menu", std::move(items), {}, true)) {
        menu->setObjectName(QStringLiteral("editor.barcode.dpi.menu"));
    }
}

// The new value is stored and the automatic one forgotten before Notify, so whatever reacts to the
// notification already reads the new choice.
void TamselShell::SetQualityDpi(std::int32_t dpi)
{
    settings_.qualityDpi = dpi;
    ForgetAutomaticDpi();
    SettingsSave();
    author_.Notify();
}

}
