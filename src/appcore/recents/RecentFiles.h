// The two recent-documents files read strictly, a damaged one set aside, and the list's rule for
// putting a document first: what the home window's store and the static operations share.
#pragma once

#include "appcore/recents/RecentDocuments.h"

#include <exception>
#include <optional>
#include <string>

namespace Tamsel::RecentFiles {

// None when the file is missing. Refuses links (TamselError "SYMLINK_REFUSED"); a file over its
// limit, JSON that breaks the rules or a value that is not valid is damage (IsDamage).
std::optional<Recents> ReadList(const std::string& path);
std::optional<RecentDocuments::OpenDates> ReadDates(const std::string& path);

// The file's content is unusable, as opposed to a link, an I/O or an access failure.
bool IsDamage(const std::exception_ptr& failure);

// Moves a file that still fails `read` to a fresh ".unreadable-" name beside it.
void SetAside(const std::string& path, const std::function<void(const std::string&)>& read);

// Removes every entry of the path and puts it first: the earlier entry's id when there was one,
// else a new GUID; at most 12 entries stay.
void PutFirst(Recents& list, const std::string& fullPath);

// A fully qualified Linux path is an absolute one; no control character (C0, DEL or C1) in it.
bool UsablePath(const std::string& path);

// The path can be kept in the lists and read back: usable (UsablePath) and writable as JSON (a Linux
// file name need not be UTF-8). One path the reading refuses would have a whole list set aside.
bool Storable(const std::string& path);

}
