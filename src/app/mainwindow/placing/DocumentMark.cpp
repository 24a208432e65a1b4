/*
 * Takes a mark from the editor and later compares it with the editor's present state; a missing id
 * is read alike both times, so a label without one still matches itself.
 */
#include "mainwindow/placing/DocumentMark.h"

#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"

namespace Tamsel {

DocumentMark DocumentMark::Of(const StageEditor& author)
{
    const std::shared_ptr<DocumentSession>& session = author.Document();
    return {session, session->LoadGeneration(), session->DocumentID().value_or("")};
}

bool DocumentMark::Current(const StageEditor& author) const
{
    const std::shared_ptr<DocumentSession>& session = author.Document();
    return session == Session && session->CurrentShared() && session->LoadGeneration() == Generation
        && session->DocumentID().value_or("") == Id;
}

}
