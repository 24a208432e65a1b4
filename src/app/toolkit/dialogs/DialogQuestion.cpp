// The pieces every question dialog is made of: its window over the message body, and the footer
// buttons that answer it.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QPointer>

namespace Tamsel {

// Builds the parts of a question. Ask wraps the message label in a body and hands the window's
// ownership to the caller in Question, while AnswerButton makes buttons that close that window
// with a fixed answer.
Dialogs::Question Dialogs::Ask(UiContext& context, const std::string& id, const std::string& title,
    const std::string& message, const std::string& kind)
{
    Question question;
    question.Window = Create(context, id, title, 460, 240);
    UZiver* label = context.Ziver(id + ".message", QString::fromStdString(message), "", std::nullopt, "caption");
    question.Body = Body(context, label, kind, {});
    return question;
}

UButton* Dialogs::AnswerButton(UiContext& context, DialogWindow& window, const std::string& elementId,
    const std::string& caption, const std::string& answer, const std::string& role)
{
    // The answer is copied into the callback. The QPointer turns null once the window is
    // destroyed, so a press after that does nothing.
    return context.Button(
        elementId, QString::fromStdString(caption),
        [dialog = QPointer<DialogWindow>(&window), answer] {
            if (dialog) {
                dialog->Answer(answer);
            }
        },
        std::nullopt, "button", role, 32);
}

}
