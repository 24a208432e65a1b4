// One opening of the QR template dialog: the values of every template, the current template, the
// form redrawn for it, the preview after every change, the marks on the fields and confirming.
#pragma once

#include "appcore/qr/QrTemplates.h"
#include "barcode/BarcodeRecord.h"
#include "authoring/QrTemplateFields.h"
#include "authoring/QrTemplateTiles.h"
#include "toolkit/kit/DesignKit.h"
#include "core/json/Json.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class DialogWindow;
class QrPreviewEncoding;
class QrTemplatePreview;
class UButton;
class UZiver;
class UiContext;

// Lives as long as its window, which it lays out when made. Confirming answers the window with the
// built text. UI thread only.
class QrTemplateEditing final : public QObject {
public:
    QrTemplateEditing(UiContext& context, DialogWindow& window, const std::optional<std::string>& initialText,
        const std::string& confirmText, Orvane::Core::Json qrElement);

private:
    QWidget* FormColumn();
    QWidget* FooterRow(const std::string& confirmText);

    // The form made again for the current template, then the preview.
    void Redraw();
    // For choices made inside the form, whose controls the redraw replaces.
    void RedrawSoon();
    QWidget* Form(const QrTemplates::Template& shown);
    std::vector<QrTemplates::Field> FormFields(const QrTemplates::Template& shown) const;
    QWidget* SecurityRow();
    QWidget* HiddenCheck();
    void AddPasswordWarning(QVBoxLayout& rows);

    void Choose(const std::string& templateKey);
    void Typed(const std::string& key, const std::string& text);
    // The caption at once, the code and the marks once its symbol is encoded.
    void DrawPreview();
    void ShowSymbol(const std::string& text, const std::optional<BarcodeRecord>& symbol);
    void Confirm();

    QrTemplates::Values& Values() { return values_[current_]; }
    // The raw value, empty when absent.
    std::string Raw(const std::string& key) const;
    bool WithoutPassword() const;

    UiContext& context_;
    QPointer<DialogWindow> window_;
    const Orvane::Core::Json qrElement_;

    std::string current_;
    std::map<std::string, QrTemplates::Values> values_;
    std::optional<std::string> flagged_;
    std::optional<std::string> lastEdited_;
    bool doesNotFit_ = false;

    QrTemplateTiles tiles_;
    QrTemplateFields fields_;
    DesignKit::TokenText* title_ = nullptr;
    UZiver* action_ = nullptr;
    QWidget* formHost_ = nullptr;
    QrTemplatePreview* preview_ = nullptr;
    QrPreviewEncoding* encoding_ = nullptr;
    UButton* confirm_ = nullptr;
};

}
