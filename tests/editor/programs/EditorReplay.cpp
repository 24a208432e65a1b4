// Opens a label, runs a script of editor operations on it and saves the result:
//   editor_replay LABEL.ov SCRIPT.json RESULT.ov
// The script is {"steps": [...]} (see EditorScript.h). Exit code 0 when saved, 1 on any failure,
// 2 for wrong arguments.
#include "EditorScript.h"

#include "appcore/host/start/Program.h"
#include "appcore/services/ProgramServices.h"
#include "core/json/Json.h"
#include "documents/paths/Paths.h"
#include "editor/StageEditor.h"
#include "localization/R.h"
#include "rendering/session/TextShaper.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: editor_replay LABEL.ov SCRIPT.json RESULT.ov\n";
        return 2;
    }
    try {
        const Tamsel::ProgramServices services;
        Tamsel::Program::LoadCoreDefinitions(Tamsel::Program::CoreDefinitionsPath());
        Tamsel::StageEditor stage(std::make_shared<Tamsel::TextShaper>());
        stage.Document()->Load(Tamsel::Paths::Selection(argv[1], false));

        std::ifstream scriptFile(argv[2], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(scriptFile)), std::istreambuf_iterator<char>());
        const Orvane::Core::Json script = Orvane::Core::Json::parse(text);
        EditorTests::RunEditorScript(stage, script.at("steps"));

        // The result is a new file of its own: saving under its name gives the copy a new id.
        stage.Document()->Save(Tamsel::Paths::Selection(argv[3], true));
        std::cout << "saved " << stage.Elements().size() << " elements after " << script.at("steps").size()
                  << " steps, " << stage.Document()->UndoCount() << " undo steps\n";
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << Tamsel::R::Error(failure) << " (" << failure.what() << ")\n";
        return 1;
    }
}
