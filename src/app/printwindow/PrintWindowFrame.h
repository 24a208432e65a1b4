// The open print window as its parts share it: the caller's call and services, the rules' state,
// the prepared labels and their pictures, and the controls the live update writes to.
#pragma once

#include "appcore/printwindow/PrintWindowState.h"
#include "printwindow/PrintWindow.h"
#include "printwindow/PrintWindowCall.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/kit/DesignKit.h"

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QLabel;

namespace Tamsel {

class DialogWindow;
class UButton;
class UField;
class UiContext;

// UI thread only; shared by the window's controls, dropped when the window closed.
struct PrintWindowFrame {
    using DocumentPtr = PrintWindow::DocumentPtr;

    PrintWindowFrame(UiContext& context, PrintWindowCall call, PrintWindow::Services services)
        : Context(context)
        , Call(std::move(call))
        , Services(std::move(services))
    {
    }

    UiContext& Context;
    PrintWindowCall Call;
    PrintWindow::Services Services;
    PrintWindowState Rules;
    // The labels of the current flat plan, numbered once per plan.
    std::shared_ptr<PreparedLabels> Prepared;
    std::map<std::int32_t, DocumentPtr> RowDocuments;
    std::string PreviewKey;
    // The pictures of the plan made so far, by label index: a flip back shows one at once.
    std::map<std::int32_t, QImage> Pictures;
    bool NeighboursQueued = false;
    std::string StatusText;

    QPointer<DialogWindow> Window;
    QPointer<QLabel> Picture;
    QPointer<DesignKit::TokenText> PagerTitle;
    QPointer<DesignKit::TokenText> Caption;
    QPointer<UButton> Previous;
    QPointer<UButton> Next;
    QPointer<QWidget> Column;
    QPointer<DesignKit::TokenText> Dot;
    QPointer<DesignKit::TokenText> ErrorLine;
    QPointer<UButton> Media;
    QPointer<DesignKit::TokenText> MediaWarning;
    QPointer<UField> From;
    QPointer<UField> To;
    QPointer<QWidget> Paper;
    QPointer<QWidget> DownOnly;
    QPointer<DesignKit::TokenText> QualitySummary;
    QPointer<DesignKit::TokenText> LayoutSummary;
    QPointer<DesignKit::TokenText> PaperSummary;
    QPointer<DesignKit::TokenText> Summary;
    QPointer<DesignKit::TokenText> SummaryPrinter;
    QPointer<UButton> Go;
    QPointer<DesignKit::TokenText> Status;

    // The rules' state shown: plans, prepares the labels of a new plan, and writes every control.
    void Update();
    // The label of the row, made once.
    DocumentPtr RowDocument(std::int32_t row);
    const QImage& PictureAt(std::int32_t index);
    // The pictures beside the one shown.
    void MakeNeighbours();
};

using SharedFrame = std::shared_ptr<PrintWindowFrame>;

// The printer check of the chosen target on a worker, its answer applied while it is still chosen.
void StartPrinterCheck(const SharedFrame& frame);
// The settings column built anew once the control that asks for it has finished its click.
void Refill(const SharedFrame& frame);
// The settings column built anew now.
void FillSettings(const SharedFrame& frame);

}
