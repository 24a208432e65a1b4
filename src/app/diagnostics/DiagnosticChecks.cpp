// The series of self-checks, the line each gives, and the barcode, PDF and template-folder checks.
#include "diagnostics/DiagnosticChecks.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/BarcodeRules.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "editor/DocumentSession.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"
#include "rendering/pdf/OutputFormats.h"

#include <array>
#include <exception>

namespace Tamsel {

using Orvane::Core::Json;

std::string DiagnosticChecks::Line(const std::string& title, const Check& check)
{
    // An empty Check also ends up as a failed line, because calling an empty std::function throws.
    // Catching everything here lets the later checks run after one has failed.
    try {
        return (check() ? "✓ " : "✗ ") + title;
    } catch (...) {
        return "✗ " + title + " — " + R::Error(std::current_exception());
    }
}

std::vector<std::string> DiagnosticChecks::Lines(const Json& sample, const std::shared_ptr<TextShaper>& shaper)
{
    // Called only inside the check lambdas, so an element missing from the sample throws from at()
    // within Line and fails that one check, not the whole report.
    const auto element = [&sample](std::size_t index) -> const Json& { return sample.at("elements").at(index); };
    std::vector<std::string> lines;
    // The lambdas may capture by reference because Line runs its check before it returns.
    lines.push_back(Line(UiLanguage::Text("Сохранение и открытие"), [&] { return DiagnosticRoundTrip(sample, shaper); }));
    lines.push_back(Line(UiLanguage::Text("Генерация Code 128"), [&] { return Encodes(element(0)); }));
    lines.push_back(Line(UiLanguage::Text("Генерация QR"), [&] { return Encodes(element(1)); }));
    lines.push_back(Line(UiLanguage::Text("Экспорт PDF"), [&] { return WritesPdf(sample, shaper); }));
    lines.push_back(Line(UiLanguage::Text("Папка шаблонов доступна"), [] { return TemplatesWritable(); }));
    return lines;
}

bool DiagnosticChecks::Encodes(const Json& element)
{
    // A symbol without modules gives false; an exception from encoding passes through to Line,
    // which adds its text.
    return Orvane::Barcode::BarcodeRules::Encode(BarcodePolicy::Shown(element)).Modules() > 0;
}

bool DiagnosticChecks::WritesPdf(const Json& document, const std::shared_ptr<TextShaper>& shaper)
{
    const DocumentSession session(shaper);
    // The handle disposes of the scene when it goes, also when writing fails.
    const std::unique_ptr<Scene> scene = session.BuildLabelScene(std::make_shared<const Json>(document));
    // The array holds a bare pointer, so the scene's owner must outlive the PDF call.
    const std::array<const Scene*, 1> pages {scene.get()};
    const std::vector<unsigned char> bytes = OutputFormats::PDF(pages);
    // The size test comes first so that indexes 0 to 3 exist. Only the signature is compared, not
    // the rest of the PDF.
    return bytes.size() > 3 && bytes[0] == '%' && bytes[1] == 'P' && bytes[2] == 'D' && bytes[3] == 'F';
}

bool DiagnosticChecks::TemplatesWritable()
{
    namespace Platform = Orvane::Platform;
    const std::string folder = Paths::At("runtime/profile/templates");
    // Checked before anything is created, so that no folder is made through a link, and again
    // afterwards, when folders that were missing are on the path.
    Paths::NoLinks(folder);
    Platform::FolderCreation::CreateMissingChain(folder);
    Paths::NoLinks(folder);
    const std::string probe = Platform::PathText::Join(folder, ".diagnostic-" + Orvane::Core::GuidText::NewCompact());
    // Creating the file is the test itself. The method never returns false, so a failure can reach
    // the report only as an exception. The new GUID in the name keeps it from clashing with an
    // existing file.
    Platform::OutputFile file = Platform::OutputFile::CreateNew(probe);
    // Linux deletes no file as it closes: the probe's name goes first, then its descriptor.
    Platform::FileSystem::Remove(probe);
    file.Close();
    return true;
}

}
