// The barcode kind picker "Тип штрихкода", each kind shown with a sample drawn by the program's own
// encoder and made ahead once the window has opened, and the tool column's barcode tool built on
// it. A part of the main window: it reaches the label and the window through the services.
#pragma once

#include <QImage>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class QrTemplates;
class ShellServices;

// UI thread only; the services and the QR templates outlive the part.
class BarcodeKindPicker {
public:
    // `qr` makes the QR code by template the picker offers.
    BarcodeKindPicker(ShellServices& services, QrTemplates& qr);

    // The picker over the window, for a new barcode without a current kind (then also offering the
    // QR code by template) or for a barcode of the current kind, whose row is selected and focused.
    // Completes with the chosen kind, "qrTemplate", or none when closed without a choice.
    QCoro::Task<std::optional<std::string>> Pick(std::optional<std::string> current);

    // The kind's 224 × 96 sample from the process's cache, drawn first when missing; a kind that
    // does not encode at 58 × 24 mm gets the "Неверный код" card.
    static const QImage& Sample(const std::string& kind);
    static bool SampleCached(const std::string& kind);
    // Once the window has opened: every kind's sample made ahead, one per idle pass after 3 s, until
    // all are made or the window is found hidden. A second call does nothing.
    void MakeSamplesAhead();

    // The barcode tool: the picker for a new barcode, then the QR template dialog, the refusal of
    // "opc", or a barcode of the kind centred on the label and selected.
    QCoro::Task<> RunTool();

private:
    ShellServices& services_;
    QrTemplates& qr_;
    // The queue of the samples made ahead, a child of the window once started.
    QPointer<QObject> samplesAhead_;
    // Expires with the part: a tool that awaits the picker stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
