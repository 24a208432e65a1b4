#!/usr/bin/env python3
"""Writes the key table of the command layer from xkb-data's evdev keycodes.

Every value of the command key enumeration (None 0 to 172) with its one name, the Qt::Key that
stands for it and the XKB keycode of its place on a US keyboard (0 where it has none). Rerun after
changing the rows below:

    scripts/generate-key-table.py            # reads /usr/share/X11/xkb/keycodes/evdev

It writes src/app/commands/Key.h, KeyRows.cpp (no Qt) and KeyQtRows.cpp (Qt::Key per key).
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
EVDEV = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/X11/xkb/keycodes/evdev")

# (name, Qt::Key name or None, evdev key name or None), in value order from 0. The keypad's keys and
# the shifted symbols are told apart in code, by the keypad flag and by folding back to the unshifted key.
ROWS = [
    ("None", None, None), ("Cancel", "Key_Cancel", None), ("Back", "Key_Backspace", "BKSP"),
    ("Tab", "Key_Tab", "TAB"), ("LineFeed", None, None), ("Clear", "Key_Clear", None),
    ("Return", "Key_Return", "RTRN"), ("Pause", "Key_Pause", "PAUS"), ("Capital", "Key_CapsLock", "CAPS"),
    ("KanaMode", "Key_Kana_Shift", None), ("JunjaMode", None, None), ("FinalMode", None, None),
    ("HanjaMode", "Key_Hangul_Hanja", None), ("Escape", "Key_Escape", "ESC"),
    ("ImeConvert", "Key_Henkan", None), ("ImeNonConvert", "Key_Muhenkan", None), ("ImeAccept", None, None),
    ("ImeModeChange", "Key_Mode_switch", None), ("Space", "Key_Space", "SPCE"), ("PageUp", "Key_PageUp", "PGUP"),
    ("Next", "Key_PageDown", "PGDN"), ("End", "Key_End", "END"), ("Home", "Key_Home", "HOME"),
    ("Left", "Key_Left", "LEFT"), ("Up", "Key_Up", "UP"), ("Right", "Key_Right", "RGHT"),
    ("Down", "Key_Down", "DOWN"), ("Select", "Key_Select", None), ("Print", "Key_Printer", None),
    ("Execute", "Key_Execute", None), ("Snapshot", "Key_Print", "PRSC"), ("Insert", "Key_Insert", "INS"),
    ("Delete", "Key_Delete", "DELE"), ("Help", "Key_Help", "HELP"),
] + [(f"D{d}", f"Key_{d}", "AE10" if d == 0 else f"AE{d:02d}") for d in range(10)] + [
    (chr(c), f"Key_{chr(c)}", None) for c in range(ord("A"), ord("Z") + 1)
] + [
    ("LWin", "Key_Super_L", "LWIN"), ("RWin", "Key_Super_R", "RWIN"), ("Apps", "Key_Menu", "COMP"),
    ("Sleep", "Key_Sleep", None),
] + [(f"NumPad{d}", None, f"KP{d}") for d in range(10)] + [
    ("Multiply", None, "KPMU"), ("Add", None, "KPAD"), ("Separator", None, None),
    ("Subtract", None, "KPSU"), ("Decimal", None, "KPDL"), ("Divide", None, "KPDV"),
] + [(f"F{n}", f"Key_F{n}", f"FK{n:02d}") for n in range(1, 25)] + [
    ("NumLock", "Key_NumLock", "NMLK"), ("Scroll", "Key_ScrollLock", "SCLK"),
    ("LeftShift", "Key_Shift", "LFSH"), ("RightShift", None, "RTSH"), ("LeftCtrl", "Key_Control", "LCTL"),
    ("RightCtrl", None, "RCTL"), ("LeftAlt", "Key_Alt", "LALT"), ("RightAlt", "Key_AltGr", "RALT"),
    ("BrowserBack", "Key_Back", None), ("BrowserForward", "Key_Forward", None),
    ("BrowserRefresh", "Key_Refresh", None), ("BrowserStop", "Key_Stop", None),
    ("BrowserSearch", "Key_Search", None), ("BrowserFavorites", "Key_Favorites", None),
    ("BrowserHome", "Key_HomePage", None), ("VolumeMute", "Key_VolumeMute", "MUTE"),
    ("VolumeDown", "Key_VolumeDown", "VOL-"), ("VolumeUp", "Key_VolumeUp", "VOL+"),
    ("MediaNextTrack", "Key_MediaNext", None), ("MediaPreviousTrack", "Key_MediaPrevious", None),
    ("MediaStop", "Key_MediaStop", None), ("MediaPlayPause", "Key_MediaTogglePlayPause", None),
    ("LaunchMail", "Key_LaunchMail", None), ("SelectMedia", "Key_LaunchMedia", None),
    ("LaunchApplication1", "Key_Launch0", None), ("LaunchApplication2", "Key_Launch1", None),
    ("OemSemicolon", "Key_Semicolon", "AC10"), ("OemPlus", "Key_Equal", "AE12"),
    ("OemComma", "Key_Comma", "AB08"), ("OemMinus", "Key_Minus", "AE11"), ("OemPeriod", "Key_Period", "AB09"),
    ("OemQuestion", "Key_Slash", "AB10"), ("OemTilde", "Key_QuoteLeft", "TLDE"), ("AbntC1", None, None),
    ("AbntC2", None, None), ("OemOpenBrackets", "Key_BracketLeft", "AD11"), ("OemPipe", "Key_Backslash", "BKSL"),
    ("OemCloseBrackets", "Key_BracketRight", "AD12"), ("OemQuotes", "Key_Apostrophe", "AC11"),
    ("Oem8", None, None), ("OemBackslash", None, "LSGT"), ("ImeProcessed", None, None), ("System", None, None),
    ("OemAttn", None, None), ("OemFinish", None, None), ("OemCopy", "Key_Copy", None), ("OemAuto", None, None),
    ("OemEnlw", None, None), ("OemBackTab", None, None), ("Attn", None, None), ("CrSel", None, None),
    ("ExSel", None, None), ("EraseEof", None, None), ("Play", "Key_Play", None), ("Zoom", "Key_Zoom", None),
    ("NoName", None, None), ("Pa1", None, None), ("OemClear", None, None), ("DeadCharProcessed", None, None),
]

# Letters sit on the three letter rows of a US keyboard.
US_LETTER_PLACES = {}
for row, letters in (("AD", "QWERTYUIOP"), ("AC", "ASDFGHJKL"), ("AB", "ZXCVBNM")):
    for index, letter in enumerate(letters, start=1):
        US_LETTER_PLACES[letter] = f"{row}{index:02d}"


def evdev_codes(text):
    codes, aliases = {}, {}
    for name, code in re.findall(r"^\s*<([^>]+)>\s*=\s*(\d+)\s*;", text, re.M):
        codes[name] = int(code)
    for alias, target in re.findall(r"^\s*alias\s*<([^>]+)>\s*=\s*<([^>]+)>\s*;", text, re.M):
        aliases[alias] = target
    return lambda name: codes.get(aliases.get(name, name))


def main():
    if len(ROWS) != 173:
        sys.exit(f"{len(ROWS)} rows, the enumeration has 173")
    code_of = evdev_codes(EVDEV.read_text())
    rows = []
    for value, (name, qt, place) in enumerate(ROWS):
        place = place or US_LETTER_PLACES.get(name)
        code = code_of(place) if place else 0
        if place and code is None:
            sys.exit(f"{place} is not in {EVDEV}")
        rows.append((value, name, qt, code or 0))

    folder = ROOT / "src/app/commands"
    note = f"// Generated by scripts/generate-key-table.py from {EVDEV}; do not edit.\n"
    enum_lines = "\n".join(f"    {name} = {value}," for value, name, _, _ in rows)
    (folder / "Key.h").write_text(
        "// The command key enumeration: one name per value, None 0 to 172.\n" + note +
        "#pragma once\n\n#include <cstdint>\n\nnamespace Tamsel {\n\n"
        "enum class Key : std::int32_t {\n" + enum_lines + "\n};\n\n"
        "constexpr std::int32_t KeyCount = 173;\n\n}\n")
    name_lines = "\n".join(f"    {{\"{name}\", {code}}}," for _, name, _, code in rows)
    (folder / "KeyRows.cpp").write_text(
        "// Each key's name and the XKB keycode of its place on a US keyboard (0: none).\n" + note +
        "#include \"commands/KeyRows.h\"\n\nnamespace Tamsel {\n\n"
        "const std::array<KeyRow, KeyCount> KeyRows = {{\n" + name_lines + "\n}};\n\n}\n")
    qt_lines = "\n".join(f"    {'Qt::' + qt if qt else 'Qt::Key_unknown'}, // {name}" for _, name, qt, _ in rows)
    (folder / "KeyQtRows.cpp").write_text(
        "// The Qt::Key that stands for each command key (Qt::Key_unknown: none of its own).\n" + note +
        "#include \"commands/KeyQtRows.h\"\n\nnamespace Tamsel {\n\n"
        "const std::array<Qt::Key, KeyCount> KeyQtRows = {\n" + qt_lines + "\n};\n\n}\n")


main()
