// The canvas's context menus: over a guide under the pointer the guide menu, anywhere else the
// object menu "editor.objects.context" with the object's own actions and the clipboard, order and
// lock commands; and one variable taken out of one object, as that menu and the data panel ask.
// A part of the main window: it reaches the label, the canvas and the commands through the
// window's services and works with the parts whose actions its entries run.
#pragma once

#include <QPointF>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

namespace Tamsel {

class BarcodeSection;
class InlineTyping;
class LabelGuides;
class PropertyInspector;
class QrTemplates;
class ShellServices;
class TextFrames;

// UI thread only; the services and the parts outlive it.
class ObjectMenu {
public:
    // Whose menu a context request opens: the object under the point, selected alone unless it
    // is already selected, or the selection as it stands (the Menu key).
    enum class Target { Pointed, Selection };

    // Hears the canvas's context requests; `guides` answers those over a guide, the other parts
    // run the object's own entries.
    ObjectMenu(ShellServices& services, BarcodeSection& barcodes, QrTemplates& qrTemplates, InlineTyping& typing,
        LabelGuides& guides, PropertyInspector& inspector, TextFrames& frames);

    // The object menu at the canvas point: the object's own actions, then the clipboard, order and
    // lock commands. Nothing without a document, while typed inspector values hold the canvas or
    // while typing on the label stays open. Its entries do nothing once the label or the
    // selection changed.
    void Open(QPointF point, Target target = Target::Pointed);
    // Tests hear the menu's barcode value edits here instead of the dialog.
    void SetBarcodeValueEditor(std::function<QCoro::Task<>(std::string)> editor) { barcodeValueEditor_ = std::move(editor); }
    // The variable's token taken out of the element's value as one edit (a barcode keeps the
    // variable's value in its place), the variable dropped when no object uses it any more, and
    // the status line says so. Nothing without a document, for a variable not there, or when
    // typing on the label cannot end; "STALE_TEXT" when the element is gone.
    void RemoveTokenFromObject(const std::string& elementId, const std::string& variableId);
    // Who hears of a field taken out (the data panel, to rebuild and word it); else the status line.
    void SetFieldRemoved(std::function<void(const std::string& message)> removed) { fieldRemoved_ = std::move(removed); }

private:
    // The canvas asked for a context menu: the guide menu over a guide under the pointer, else
    // the object menu.
    void OpenContextMenu(QPointF point, Target target);

    ShellServices& services_;
    BarcodeSection& barcodes_;
    QrTemplates& qrTemplates_;
    InlineTyping& typing_;
    LabelGuides& guides_;
    PropertyInspector& inspector_;
    TextFrames& frames_;
    std::function<QCoro::Task<>(std::string)> barcodeValueEditor_;
    std::function<void(const std::string& message)> fieldRemoved_;
};

}
