// The installer script, its rescue entry and the old release's file list.
#include "appcore/updates/InstallerScript.h"

#include "appcore/updates/UpdateIdentity.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"

#include <cctype>
#include <utility>

namespace Tamsel::InstallerScript {

namespace {

using Orvane::Platform::PathText::Join;

// Renames go through GNU mv -T: a plain mv into an existing folder would move into it instead.
// sed and grep compare bytes (LC_ALL=C on each call, not exported, so the restarted program keeps
// the user's locale). The words in @…@ are filled in by Script().
constexpr std::string_view Text = R"sh(#!/bin/sh
# Installs a downloaded update of Ziver Quorin once the program has ended; started detached, with
# its output on /dev/null. Arguments: the program's process id, the program folder, the new
# program folder, "1" to start the program afterwards, the staging folder, the failure marker and
# the seconds to wait for the process.
pid=$1
program=$2
new=$3
restart=$4
staging=$5
marker=$6
wait=${7:-120}

list=$staging/@RELEASE_LIST@
config=${XDG_CONFIG_HOME:-}
case $config in /*) ;; *) config=$HOME/.config ;; esac
data=${XDG_DATA_HOME:-}
case $data in /*) ;; *) data=$HOME/.local/share ;; esac
entry=$config/autostart/@AUTOSTART@
q="'"
nl='
'

# Whether the process still runs: a zombie has ended, only its parent has not looked yet, and one
# reaped between the two looks has no state left to read.
running() {
	kill -0 "$pid" 2>/dev/null || return 1
	state=$(LC_ALL=C sed -n 's/^.*) \(.\).*$/\1/p' "/proc/$pid/stat" 2>/dev/null)
	[ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# Leaves the failure marker for the next start and ends without the staging folder.
fail() {
	rm -f -- "$marker"
	: > "$marker"
	rm -rf -- "$staging"
	exit 1
}

# The text as one single-quoted sh word, every ' in it written as '\''.
quoted() {
	rest=$1
	printf '%s' "$q"
	while :; do
		case $rest in
		*"$q"*)
			printf '%s' "${rest%%"$q"*}$q\\$q$q"
			rest=${rest#*"$q"}
			;;
		*)
			break
			;;
		esac
	done
	printf '%s' "$rest$q"
}

# The path percent-encoded byte by byte as Trash info files hold it; "/" and the unreserved
# characters stay as they are.
encoded() {
	printf '%s' "$1" | od -An -v -tx1 | LC_ALL=C tr a-f A-F | while read -r line; do
		for byte in $line; do
			case $byte in
			2[DEF] | 3[0-9] | 4[1-9A-F] | 5[0-9A] | 5F | 6[1-9A-F] | 7[0-9A] | 7E)
				printf "\\$(printf %03o "0x$byte")"
				;;
			*)
				printf '%%%s' "$byte"
				;;
			esac
		done
	done
}

# Sends the old folder to the user's Trash (the freedesktop layout) under a name not taken there.
trash() {
	files=$data/Trash/files
	info=$data/Trash/info
	(umask 077 && mkdir -p -- "$files" "$info") || return 1
	name=${old##*/}
	n=1
	while [ -e "$files/$name" ] || [ -L "$files/$name" ] || ! (set -C && : > "$info/$name.trashinfo") 2>/dev/null; do
		[ "$n" -lt 100 ] || return 1
		n=$((n + 1))
		name=${old##*/}.$n
	done
	if {
		printf '[Trash Info]\nPath='
		encoded "$old"
		printf '\nDeletionDate=%s\n' "$(date +%Y-%m-%dT%H:%M:%S)"
	} > "$info/$name.trashinfo" && mv -T -- "$old" "$files/$name"; then
		return 0
	fi
	rm -f -- "$info/$name.trashinfo"
	return 1
}

# Whether the relative path is one of the old release's own files.
released() {
	case $1 in *"$nl"*) return 1 ;; esac
	LC_ALL=C grep -Fxq -e "$1" -- "$list"
}

# Moves one of the old folder's files to its place in the program folder unless it is no file of
# the user's; fails when it has to stay behind.
carry_file() {
	case $1 in
	.stage1-data/* | @CODE_FILES@) return 0 ;;
	esac
	released "$1" && return 0
	if [ -e "$program/$1" ] || [ -L "$program/$1" ]; then
		return 1
	fi
	case $1 in */*) mkdir -p -- "$program/${1%/*}" || return 1 ;; esac
	mv -T -- "$old/$1" "$program/$1"
}

# Carries the user's files below the old folder's relative folder given ("" or ending in "/"),
# hidden ones included; fails when any stays behind or a folder can't be read.
carry() {
	local path kept=0
	for path in "$old/$1"* "$old/$1".[!.]* "$old/$1"..?*; do
		[ -e "$path" ] || [ -L "$path" ] || continue
		if [ -d "$path" ] && [ ! -L "$path" ]; then
			if [ -r "$path" ] && [ -x "$path" ]; then
				carry "${path#"$old/"}/" || kept=1
			else
				kept=1
			fi
		else
			carry_file "${path#"$old/"}" || kept=1
		fi
	done
	return $kept
}

deadline=$(($(date +%s) + wait))
while running && [ "$(date +%s)" -lt "$deadline" ]; do
	sleep 0.1
done
if running; then
	fail
fi
sleep 0.3

old=
while [ -z "$old" ] || [ -e "$old" ] || [ -L "$old" ]; do
	old=$program.previous-$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')
done

# The rescue puts a program folder back at the next login should the swap stop half-way. Its
# script and the autostart folder are made closed to other users whatever umask was inherited.
(
	umask 077
	{
		printf '#!/bin/sh\n# Puts a program folder back after an update stopped half-way; runs once.\n'
		printf 'program='
		quoted "$program"
		printf '\nold='
		quoted "$old"
		printf '\nnew='
		quoted "$new"
		printf '\nentry='
		quoted "$entry"
		printf '\n'
		cat <<'RESCUE'
rm -f -- "$entry"
if [ ! -e "$program" ] && [ ! -L "$program" ]; then
	if [ -d "$old" ]; then
		mv -T -- "$old" "$program"
	else
		mv -T -- "$new" "$program"
	fi
fi
RESCUE
	} > "$staging/@RESCUE_SCRIPT@"
	mkdir -p -- "${entry%/*}" && cp -- "$staging/@RESCUE_ENTRY@" "$entry"
) 2>/dev/null

if ! mv -T -- "$program" "$old"; then
	rm -f -- "$entry"
	fail
fi
if ! mv -T -- "$new" "$program"; then
	mv -T -- "$old" "$program"
	rm -f -- "$entry"
	fail
fi
if [ -e "$old/.stage1-data" ] || [ -L "$old/.stage1-data" ]; then
	if ! mv -T -- "$old/.stage1-data" "$program/.stage1-data"; then
		mv -T -- "$program" "$new"
		mv -T -- "$old" "$program"
		rm -f -- "$entry"
		fail
	fi
fi
rm -f -- "$entry"

if carry ""; then
	trash
fi
rm -rf -- "$staging"
if [ "$restart" = 1 ]; then
	(cd "$program" && exec setsid -- "$program/@PROGRAM_FILE@" </dev/null >/dev/null 2>&1) &
fi
exit 0
)sh";

// "*.[dD][lL][lL] | *.[sS][oO] | …": sh's case patterns have no letter-case option.
std::string CodeFilePatterns()
{
    std::string patterns;
    for (const std::string_view extension : CodeExtensions) {
        // Only the first pattern goes without the bar, since an alternation that starts or ends
        // with one would be a syntax error in sh.
        patterns += patterns.empty() ? "*" : " | *";
        for (const char c : extension) {
            // The cast is needed because isalpha and toupper are undefined for a negative char.
            // The bracket pairs the letter as listed with its upper case, so both cases match only
            // while CodeExtensions is kept in lower case: ".so" becomes "*.[sS][oO]".
            if (std::isalpha(static_cast<unsigned char>(c))) {
                patterns += {'[', c, static_cast<char>(std::toupper(static_cast<unsigned char>(c))), ']'};
            } else {
                patterns += c;
            }
        }
    }
    return patterns;
}

// The Exec argument in double quotes with ", `, $ and \ escaped by a backslash, % doubled, then
// the escapes of a desktop entry's string value applied on top: four backslashes stand for one.
std::string ExecArgument(std::string_view path)
{
    // The quotes keep spaces in the path from splitting it into several arguments, so the loop
    // leaves spaces alone.
    std::string quoted = "\"";
    for (const char c : path) {
        switch (c) {
        case '"':
        case '`':
        case '$':
            // The literal is two backslashes in the file. Reading the string value makes them one,
            // and reading the quoted argument then takes that one as the escape of the character:
            // a$b is written as a\\$b, read as a\$b and passed on as a$b.
            quoted += "\\\\";
            quoted += c;
            break;
        case '\\':
            // Eight in the literal are four in the file, two after the string value is read, and
            // one in the argument.
            quoted += "\\\\\\\\";
            break;
        case '%':
            // A single % would start a field code such as %f, which the launcher replaces or
            // drops.
            quoted += "%%";
            break;
        case '\n':
            // A raw line break would end the Exec line and turn the rest of the path into a line
            // of its own. Control characters need only the string value's escape, a single
            // backslash, because they have no special meaning inside the quotes.
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + '"';
}

// Nothing is caught here, so an exception from any step ends Write() as well and the files after
// this one are not written.
void WriteNew(const std::string& path, std::string_view text)
{
    Orvane::Platform::OutputFile file = Orvane::Platform::OutputFile::CreateOwnerOnly(path);
    file.Write(text);
    file.Flush();
    file.Close();
}

}

// Fills the template by plain text replacement. The values go in as raw sh text, some of them
// outside quotes (the list and autostart names), so they must be names the shell reads literally,
// without spaces or special characters. Paths that depend on the user are therefore script
// arguments instead.
std::string Script()
{
    // Each word must be spelled exactly as in Text. One that is missing here would stay in the
    // script as it stands, with its @ signs.
    const std::pair<std::string_view, std::string> words[] {
        {"@RELEASE_LIST@", std::string(ReleaseListName)},
        {"@AUTOSTART@", std::string(AutostartName)},
        {"@RESCUE_SCRIPT@", std::string(RescueScriptName)},
        {"@RESCUE_ENTRY@", std::string(RescueEntryName)},
        {"@PROGRAM_FILE@", std::string(UpdateIdentity::ProgramFile)},
        {"@CODE_FILES@", CodeFilePatterns()},
    };
    std::string script(Text);
    for (const auto& [word, value] : words) {
        // The search goes on behind the inserted value, not at its start, so a value that held its
        // own word could not loop forever. For "@RESCUE_SCRIPT@", 15 characters replaced by the 9
        // of "rescue.sh", it resumes at at + 9.
        for (std::size_t at = script.find(word); at != std::string::npos; at = script.find(word, at + value.size())) {
            script.replace(at, word.size(), value);
        }
    }
    return script;
}

// The path should be absolute, because at login a relative one would be looked up from whatever
// folder the session starts in. The script need not exist yet: install.sh writes it just before it
// copies this entry to the autostart folder.
std::string RescueEntry(const std::string& rescueScript)
{
    // The script is handed to /bin/sh as an argument, so it needs no execute permission, which the
    // redirection that creates it in install.sh does not give.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Ziver Quorin update rescue\n"
           "Exec=/bin/sh "
        + ExecArgument(rescueScript)
        + "\n"
          "NoDisplay=true\n"
          "Terminal=false\n";
}

// install.sh looks for the list and the entry in its staging argument under the names Script()
// filled in, so the same constants must be used here. The entry has no effect in this folder; it
// runs at login only once install.sh has copied it.
void Write(const std::string& staging, const std::vector<std::string>& oldReleaseFiles)
{
    WriteNew(Join(staging, ScriptName), Script());
    // One path per line, relative to the program folder with "/" between its parts. released()
    // compares whole lines byte by byte, so "docs/a.txt" matches neither "./docs/a.txt" nor
    // "docs/a.txt.bak". An empty vector gives an empty list: every file that is not code then
    // counts as the user's, and one that the new release also has keeps the old folder out of the
    // Trash.
    std::string list;
    for (const std::string& file : oldReleaseFiles) {
        list += file + '\n';
    }
    WriteNew(Join(staging, ReleaseListName), list);
    WriteNew(Join(staging, RescueEntryName), RescueEntry(Join(staging, RescueScriptName)));
}

}
