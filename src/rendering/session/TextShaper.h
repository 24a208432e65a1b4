// The application's owner of one rendering session and its text engine, with the program's
// resource folder and fonts.
#pragma once

#include "rendering/session/RenderingSession.h"
#include "rendering/text/TextEngine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tamsel {

// Not a single instance: the main window and short-lived tasks (barcode checks, previews) each make
// their own shaper and dispose it. The shaper is how callers reach their session: its caches go
// with the shaper.
class TextShaper {
public:
    // Fails as the engine's construction fails: a missing or damaged font file or digest list. A
    // shaper of a batch's worker thread names how many work through the batch (RenderingSession).
    explicit TextShaper(std::int32_t batchSessions = 1);

    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    Orvane::Rendering::RenderingSession& Session() noexcept { return session_; }
    Orvane::Rendering::TextEngine& Engine() noexcept { return session_.Engine(); }
    // Disposes the engine.
    void Dispose() { session_.Engine().Dispose(); }

    // What the inspector offers.
    static std::vector<std::string> Families();
    static std::vector<Orvane::Rendering::TextEngine::FamilyFace> Faces(const std::string& family);

    // All bytes of the file named so inside the folder "Resources" beside the program.
    static std::vector<unsigned char> ReadResourceBytes(const std::string& fileName);
    // The UTF-8 text of the file at that path relative to the program's folder.
    static std::string ReadResourceText(const std::string& relativePath);
    // The system's fonts; one source per process, made at the first call.
    static std::shared_ptr<const Orvane::Rendering::SystemFontSource> AcquireFontManager();
    // A fresh budget of 128 MiB.
    static std::unique_ptr<ITextBudget> CreateBudget();
    // The program's default and fallback font files, read once and shared by every shaper alive;
    // read again once no shaper holds them.
    static std::shared_ptr<const Orvane::Rendering::TextEngine::BuiltInFonts> SharedBuiltInFonts();

private:
    Orvane::Rendering::RenderingSession session_;
};

}
