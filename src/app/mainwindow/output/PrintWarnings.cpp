// The warnings before a print, one pattern for all three.
#include "mainwindow/output/PrintWarnings.h"

#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/fitting/TextFit.h"
#include "toolkit/dialogs/Dialogs.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;

PrintWarnings::PrintWarnings(UiContext& context, Services services)
    : context_(context)
    , services_(std::move(services))
{
}

std::string PrintWarnings::Listed(const std::string& message, const std::vector<std::string>& texts)
{
    std::string text = message;
    // Eight texts are listed without a closing line; ten give eight lines and a last one that
    // counts 2.
    for (std::size_t i = 0; i < std::min(texts.size(), ListedTexts); ++i) {
        text += "\n" + texts[i];
    }
    if (texts.size() > ListedTexts) {
        text += "\nи ещё " + std::to_string(texts.size() - ListedTexts);
    }
    return text;
}

std::vector<std::string> PrintWarnings::TextFitProblems(const std::vector<DocumentPtr>& documents) const
{
    std::vector<std::string> texts;
    // Two sets for two kinds of repeat: `seen` drops a text that several documents report,
    // `checked` drops a document that occurs again.
    std::set<std::string, std::less<>> seen;
    std::set<const Orvane::Core::Json*> checked;
    for (const DocumentPtr& document : documents) {
        // The limit counts distinct documents, not places in the list: 600 labels sharing one
        // document use up 1 of the 500.
        if (checked.size() >= MostCheckedDocuments) {
            break;
        }
        // Documents are compared by address, so two with equal content but separate objects are
        // both checked.
        if (!checked.insert(document.get()).second) {
            continue;
        }
        // A document that throws one of the three errors caught below adds no texts and the loop
        // goes on to the next; texts already gathered stay. Any other exception leaves the method.
        try {
            // Fields are filled before fitting, because whether a text fits depends on the value
            // that will be printed.
            const DocumentPtr resolved = DocumentFields::Resolve(document, PrintClock::Now(),
                [](const Orvane::Core::Json& counter) { return FieldCounterStore::ShownInProfile(counter); });
            TextShaper* shaper = services_.Shaper.get();
            // The inner call runs first: automatic texts grow, then fixed ones shrink. Only what
            // is still a problem after both is reported.
            const DocumentPtr fitted = TextFit::ShrinkFixed(TextFit::GrowAuto(resolved, shaper), shaper);
            for (std::string& text : TextFit::Problems(*fitted, *shaper).Rest()) {
                // The set takes a copy, so the text is still whole when it is moved into the
                // result.
                if (seen.insert(text).second) {
                    texts.push_back(std::move(text));
                }
            }
        } catch (const TamselError&) {
        } catch (const InvalidDataError&) {
        } catch (const std::invalid_argument&) {
        }
    }
    return texts;
}

QCoro::Task<bool> PrintWarnings::ConfirmTextFit(std::vector<DocumentPtr> documents)
{
    // Asked before the check, so with warnings off no document is resolved or fitted.
    if (!services_.Enabled()) {
        co_return true;
    }
    std::vector<std::string> texts = TextFitProblems(documents);
    std::string id = "text-fit";
    std::string message = "Часть текста не напечатается. Продолжить печать?";
    std::string yes = "Продолжить печать";
    co_return co_await Ask(std::move(id), std::move(message), std::move(yes), std::move(texts));
}

QCoro::Task<bool> PrintWarnings::ConfirmDuplicateBarcodes(DocumentPtr document)
{
    if (!services_.Enabled()) {
        co_return true;
    }
    // The document is dereferenced here, so it must not be null once warnings are on.
    std::vector<std::string> texts = services_.DuplicateNotes(*document);
    std::string id = "duplicate-barcodes";
    std::string message = "Одинаковые штрихкоды у разных товаров.\nПродолжить печать?";
    std::string yes = "Продолжить";
    co_return co_await Ask(std::move(id), std::move(message), std::move(yes), std::move(texts));
}

QCoro::Task<bool> PrintWarnings::ConfirmEmptyValues(DocumentPtr document)
{
    if (!services_.Enabled()) {
        co_return true;
    }
    std::vector<std::string> texts = services_.EmptyNotes(*document);
    std::string id = "empty-values";
    std::string message = "Пустые значения полей.\nПродолжить печать?";
    std::string yes = "Продолжить печать";
    co_return co_await Ask(std::move(id), std::move(message), std::move(yes), std::move(texts));
}

QCoro::Task<bool> PrintWarnings::Ask(std::string id, std::string message, std::string yes, std::vector<std::string> texts)
{
    // The pointer is used again after the dialog closes, so the accepted set has to stay alive
    // while the question is open. Null means no queue run, and then each text is asked about.
    OutputIssues::Accepted* accepted = services_.QueueRun ? services_.QueueRun() : nullptr;
    std::vector<std::string> left;
    for (const std::string& text : texts) {
        // Texts are matched exactly and without the warning's id, so a text that changes between
        // two labels of the run is asked about again.
        if (accepted == nullptr || !accepted->contains(text)) {
            left.push_back(text);
        }
    }
    // Covers both cases that need no question: nothing was found, or the run has accepted all of
    // it.
    if (left.empty()) {
        co_return true;
    }
    std::string question = Listed(message, left);
    QWidget* owner = services_.Owner();
    const bool confirmed = co_await Dialogs::Confirm(context_, owner, std::move(id), std::move(question), std::move(yes));
    // A refusal stores nothing, so the same texts bring the question up again next time.
    if (confirmed && accepted != nullptr) {
        accepted->insert(texts.begin(), texts.end());
    }
    co_return confirmed;
}

}
