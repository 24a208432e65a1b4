// The inspector's barcode section beyond its typed rows: the kind chooser "Тип штрихкода" and
// "Сбросить", the check resolution, the quality status strip of the selected barcode with its info
// popover, and the value dialog "Изменить штрихкод" with the question before a counter goes back.
// A part of the main window: it reaches the label and the window through the services.
#pragma once

#include "appcore/printersettings/AutomaticDensity.h"
#include "core/json/JsonFwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class BarcodeKindPicker;
class InspectorDraft;
class QrTemplates;
class ShellServices;
class UButton;
class UZiver;

// UI thread only; the services and the picker outlive the part. Its controls are the window's,
// which deletes them before the part.
class BarcodeSection {
public:
    // What the part needs of the main window.
    struct Shell {
        // The typed inspector values applied as one edit; fails as the inspector's apply does.
        std::function<void()> ApplyFields;
        // The tab and load generation of the label the editor shows.
        std::function<std::string()> WorkspaceId;
        // The check resolution (0: automatic) put in force and saved in settings.json.
        std::function<void(std::int32_t dpi)> KeepQualityDpi;
    };
    // What the kind chooser asks in place of the picker once a test set it.
    using KindPicking = std::function<QCoro::Task<std::optional<std::string>>(std::optional<std::string> current)>;

    // `qr` makes a QR code's text again when the value dialog asks for its template.
    BarcodeSection(ShellServices& services, BarcodeKindPicker& picker, QrTemplates& qr, Shell shell);

    // The kind row and "Сбросить" added to the stack of rows the inspector built for the barcode
    // section and its rows put in their order, then the resolution row and the status strip last.
    void Build(const InspectorDraft& inspector);
    // Every control of the section brought into line with the selection; the status strip follows
    // a change of the interface language on its own.
    void Refresh();

    // The barcode with the id made a code of the kind as one edit; nothing for a missing, locked or
    // non-barcode element. Fails as the frame of the new kind does.
    void ChangeKind(const std::string& id, const std::string& kind);
    void SetKindPicker(KindPicking picker) { kindPicking_ = std::move(picker); }

    // The value dialog "Изменить штрихкод" for the barcode with the id, then its outcome: the bound
    // counter's next number, then the value, each one edit, dropped when the label or the barcode
    // changed while the dialog stood. Nothing for a barcode that may not be edited.
    QCoro::Task<> EditValue(std::string id);

    // The strip's info popover while it is open.
    QWidget* Info() const { return info_ && info_->isVisible() ? info_.data() : nullptr; }

    // True at once when `next` is not below `current`; otherwise the answer to "counter-back".
    QCoro::Task<bool> CounterBackAllowed(Orvane::Core::Json counter, std::int64_t next, std::int64_t current);

private:
    // A property row of the section: the caption "editor.barcode.<key>.caption" beside the control.
    QWidget* PopupRow(const std::string& key, const QString& caption, QWidget* control);
    QCoro::Task<> ChooseKind();
    // "Сбросить": the primary barcode's custom sizes back to their defaults, as one edit.
    void ResetSizes();
    void RefreshControls();

    void BuildStatus(QWidget& container);
    void RefreshStatus();
    void UpdateDisclosure();
    void ToggleInfo();
    void CloseInfo();
    void ShowDpiMenu();
    void SetQualityDpi(std::int32_t dpi);
    // "300" for 300 dpi, "Авто · 203" for 0 (automatic).
    std::string DpiCaption(std::int32_t dpi);

    ShellServices& services_;
    BarcodeKindPicker& picker_;
    QrTemplates& qr_;
    Shell shell_;
    KindPicking kindPicking_;
    // The label printer's density for the checks at the automatic resolution.
    AutomaticDensity automaticDpi_;

    UButton* kind_ = nullptr;
    UButton* reset_ = nullptr;
    QWidget* resetRow_ = nullptr;

    UButton* dpi_ = nullptr;
    QWidget* strip_ = nullptr;
    UButton* icon_ = nullptr;
    UZiver* title_ = nullptr;
    UButton* infoButton_ = nullptr;
    UButton* disclosure_ = nullptr;
    QWidget* issues_ = nullptr;
    UZiver* printNote_ = nullptr;
    QPointer<QWidget> info_;
    // The tab and load generation of the label, "/" and the barcode's id; none without a selected
    // barcode.
    std::optional<std::string> key_;
    std::int64_t shown_ = 0;
    bool errors_ = false;
    bool expanded_ = false;
    // Expires with the part: a choice or an edit that awaits a dialog stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
