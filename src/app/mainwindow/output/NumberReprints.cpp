// The reprint of counter numbers: the form, then the label printer or the system print dialog.
#include "mainwindow/output/NumberReprints.h"

#include "appcore/runs/NumberReprint.h"
#include "core/document/DocumentFields.h"
#include "core/json/ValueRules.h"
#include "mainwindow/output/OutputNumbering.h"
#include "mainwindow/output/OutputScene.h"
#include "printentry/PrintScenes.h"
#include "printqueue/DirectPrintProgress.h"
#include "rendering/scene/model/Scene.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/valueforms/ValueForms.h"

#include <utility>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// Reprints a chosen range of one counter's numbers from a draft of the open label. Reprint rules
// out labels that take marking codes and labels with several counters, asks for the range, and
// builds label i on request by fixing the counter at the matching number. With a printer route it
// asks for confirmation and hands the scenes to the direct print; without one it builds all scenes
// first and passes them to the system dialog. The range is read twice with the same limit, once to
// check the form and once to use it.
constexpr const char* NumberReprintTitle = "Повторная печать";

// A missing key or a value that is not a string becomes "", which leaves the judgement to
// NumberReprint::Read.
std::string NumberFieldText(const Json& values, const char* key)
{
    const auto found = values.find(key);
    return found != values.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Made outside the coroutine: g++ 12 mishandles braced lists and capturing lambdas written in one.
std::vector<ValueField> NumberRangeFields() { return {{"first", "С номера", "text"}, {"last", "По номер", "text"}}; }

// Both ends start at the same number, so accepting the form unchanged asks for one label.
Json NumberRangeInitial(const std::string& number) { return Json {{"first", number}, {"last", number}}; }

// Read is called only for its check and its range is dropped. The lambda returns nothing, so a
// refusal can reach the form only as an exception.
ValueForms::Validator NumberRangeCheck(const Json& counter, std::int64_t most)
{
    return [counter, most](const Json& values) {
        NumberReprint::Read(counter, NumberFieldText(values, "first"), NumberFieldText(values, "last"), most);
    };
}

// Label i of the range: the document with its counter fixed at that number.
std::function<DocumentFields::DocumentPtr(std::int64_t)> NumberRangeLabels(
    DocumentFields::DocumentPtr document, std::string counterId, NumberReprint::Range range, std::int64_t step)
{
    // With First 10 and step 5, index 2 fixes the counter at 10 + 2 * 5 = 20.
    return [document = std::move(document), counterId = std::move(counterId), range, step](std::int64_t index) {
        return DocumentFields::FixCounters(document, {{counterId, range.First + index * step}});
    };
}

// A scene is built only when its index is asked for. The lambda owns the label function and a
// share of the shaper.
DirectPrintScenes::SceneOf NumberRouteScenes(
    std::function<DocumentFields::DocumentPtr(std::int64_t)> labels, std::int32_t dpi, std::shared_ptr<TextShaper> shaper)
{
    return [labels = std::move(labels), dpi, shaper = std::move(shaper)](std::int32_t index) {
        return OutputScene::Build(labels(index), dpi, shaper.get());
    };
}

}

NumberReprints::NumberReprints(UiContext& context, PrintEntry& entry, Services services)
    : context_(context), entry_(entry), services_(std::move(services))
{
}

QCoro::Task<> NumberReprints::Reprint(std::string variableId)
{
    QWidget* window = services_.Window;
    const std::optional<Json> draft = services_.SaveDraft();
    if (!draft) {
        co_return;
    }
    const auto document = std::make_shared<const Json>(*draft);
    std::optional<Json> counter;
    std::int32_t counters = 0;
    // One pass finds the requested field and counts the counters in the whole label.
    for (const Json& variable : DocumentFields::List(*document)) {
        if (Orvane::Core::ValueRules::S(variable, "id") == variableId) {
            counter = variable;
        }
        counters += DocumentFields::IsCounter(variable) ? 1 : 0;
    }
    if (!counter) {
        co_return;
    }
    // Labels with marking codes go to the reprint history instead, before any numbers are asked
    // for.
    const std::unique_ptr<OutputNumbering> numbering = services_.NewNumbering();
    if (numbering->Run().HasMarks(*document)) {
        co_await services_.ShowReprint(window);
        co_return;
    }
    // NumberRangeLabels fixes only the one counter, so a second one would have no chosen number.
    if (counters > 1) {
        std::string message = NumberReprint::SeveralCounters;
        std::optional<std::string> title = std::string(NumberReprintTitle);
        std::string close = "Понятно";
        co_await Dialogs::Message(context_, window, std::move(message), std::move(title), std::move(close));
        co_return;
    }
    const Json& size = document->at("ziver");
    const std::optional<ZiverPrinterRoute> route
        = services_.FindRoute(size.value("widthMM", 0.0), size.value("heightMM", 0.0));
    // The limit depends on whether a printer was found for the label's size, so the route is
    // looked up before the form is shown.
    const std::int64_t most = route ? NumberReprint::MostWithPrinter : NumberReprint::MostWithoutPrinter;
    const std::string start = std::to_string(NumberReprint::DefaultNumber(*counter, services_.Shown(*counter)));
    const std::optional<Json> entered = co_await ValueForms::Edit(context_, window, "reprint-numbers",
        NumberReprint::FormTitle(*counter), NumberRangeInitial(start), NumberRangeFields(),
        NumberRangeCheck(*counter, most));
    if (!entered) {
        co_return;
    }
    const NumberReprint::Range range = NumberReprint::Read(*counter, NumberFieldText(*entered, "first"), NumberFieldText(*entered, "last"), most);
    const auto labels = NumberRangeLabels(document, variableId, range, DocumentFields::Step(*counter));
    // The first check saw the draft before its counter was fixed, so each numbered label is asked
    // again. The first one with marks ends the reprint before anything is printed.
    for (std::int64_t index = 0; index < range.Count; ++index) {
        if (numbering->Run().HasMarks(*labels(index))) {
            co_await services_.ShowReprint(window);
            co_return;
        }
    }
    // No extra confirmation is asked on this path.
    if (!route) {
        std::vector<std::unique_ptr<Scene>> scenes;
        scenes.reserve(std::size_t(range.Count));
        for (std::int64_t i = 0; i < range.Count; ++i) {
            scenes.push_back(OutputScene::Build(labels(i), 0, services_.Shaper.get()));
        }
        co_await PrintScenes::Print(entry_, window, scenes, "reprint");
        co_return;
    }
    std::string id = "reprint-numbers.confirm";
    std::string question = NumberReprint::Question(*counter, range, route->DisplayName);
    std::string yes = "Напечатать";
    std::optional<std::string> title = std::string(NumberReprintTitle);
    if (!co_await Dialogs::Confirm(context_, window, std::move(id), std::move(question), std::move(yes), false, std::move(title))) {
        co_return;
    }
    DirectPrintProgress::Commands commands {.Total = std::int32_t(range.Count), .JobPrefix = "reprint"};
    // The run is not awaited, so the scene function gets its own copy of the labels and does not
    // rely on this coroutine's frame.
    DirectPrintProgress::Run(context_, window, *route, std::move(commands),
        NumberRouteScenes(labels, route->Profile.Dpi(), services_.Shaper), false);
}

}
