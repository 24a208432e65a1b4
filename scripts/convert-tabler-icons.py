#!/usr/bin/env python3
"""Converts Tabler icons (MIT, npm package @tabler/icons) into the program's interface icons.

The program reads a strict subset of SVG (svg, g, path, rect, circle, ellipse; plain hexadecimal
colours; no class or other unknown attributes), so each Tabler file is rewritten once into it:
lines and polylines become paths, the invisible 24 x 24 spacer path is dropped, class goes, and
currentColor becomes the theme's icon colour (the program recolours icons when it draws them; the
colour matters only to callers that draw an icon in its own colours).

Rerun after changing NAMES (Python 3 standard library only):
    mkdir -p /tmp/tabler && cd /tmp/tabler && npm pack @tabler/icons && tar xzf tabler-icons-*.tgz
    scripts/convert-tabler-icons.py /tmp/tabler/package
It writes resources/InterfaceIcons/{light,dark}/<name>.svg and resources/InterfaceIcons/LICENSE-tabler.txt.
resources/AppIcon.ico is drawn from the converted "ziver" icon by the icon sheet (tests/look).
"""
import re
import shutil
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

# The program's icon name -> (Tabler style, Tabler icon name).
NAMES = {
    "add": ("outline", "plus"),
    "align-bottom": ("outline", "layout-align-bottom"),
    "align-center": ("outline", "layout-align-center"),
    "align-left": ("outline", "layout-align-left"),
    "align-middle": ("outline", "layout-align-middle"),
    "align-right": ("outline", "layout-align-right"),
    "align-top": ("outline", "layout-align-top"),
    "background-diagonal-fill": ("outline", "background"),
    "barcode": ("outline", "barcode"),
    "bold": ("outline", "bold"),
    "center-sheet-x": ("outline", "layout-distribute-vertical"),
    "center-sheet-y": ("outline", "layout-distribute-horizontal"),
    "check": ("outline", "check"),
    "chevron-down": ("outline", "chevron-down"),
    "chevron-right": ("outline", "chevron-right"),
    "chevron-up": ("outline", "chevron-up"),
    "close": ("outline", "x"),
    "delete": ("outline", "trash"),
    "deselect": ("outline", "deselect"),
    "distribute-x": ("outline", "box-align-left"),
    "distribute-y": ("outline", "box-align-top"),
    "document": ("outline", "file-text"),
    "drag-horizontal": ("outline", "grip-horizontal"),
    "drag-vertical": ("outline", "grip-vertical"),
    "empty-rows": ("outline", "inbox"),
    "erase": ("outline", "eraser"),
    "export": ("outline", "file-export"),
    "favorite-active": ("filled", "star"),
    "file-new": ("outline", "file-plus"),
    "folder-open": ("outline", "folder-open"),
    "grid": ("outline", "grid-dots"),
    "guides": ("outline", "border-inner"),
    "hidden": ("outline", "eye-off"),
    "image": ("outline", "photo"),
    "import": ("outline", "file-import"),
    "info-outline": ("outline", "info-circle"),
    "italic": ("outline", "italic"),
    "line": ("outline", "line"),
    "lock-filled": ("filled", "lock"),
    "more": ("outline", "dots"),
    "open-in-editor": ("outline", "pencil"),
    "oval": ("outline", "oval"),
    "place": ("outline", "layout-grid-add"),
    "placement-columns-left": ("outline", "arrow-autofit-down"),
    "placement-columns-right": ("outline", "arrow-autofit-up"),
    "placement-rows-left": ("outline", "arrow-autofit-left"),
    "placement-rows-right": ("outline", "arrow-autofit-right"),
    "previous": ("outline", "chevron-left"),
    "print": ("outline", "printer"),
    "print-express": ("outline", "bolt"),
    "print-prepare": ("outline", "layout-grid"),
    "rectangle": ("outline", "square"),
    "refresh-dual": ("outline", "refresh"),
    "reset": ("outline", "arrow-back-up"),
    "resize-diagonal": ("outline", "arrows-diagonal-2"),
    "resize-horizontal": ("outline", "arrows-horizontal"),
    "rotate-left": ("outline", "rotate"),
    "rotate-right": ("outline", "rotate-clockwise"),
    "rulers": ("outline", "ruler"),
    "save": ("outline", "device-floppy"),
    "search": ("outline", "search"),
    "select": ("outline", "pointer"),
    "select-all": ("outline", "select-all"),
    "select-free": ("outline", "square-dashed"),
    "settings": ("outline", "settings"),
    "sheet-add": ("outline", "new-section"),
    "sheet-duplicate": ("outline", "copy"),
    "sheet-format": ("outline", "layout-board-split"),
    "sidebar-left": ("outline", "layout-sidebar"),
    "sidebar-right": ("outline", "layout-sidebar-right"),
    "source-file": ("outline", "file-spreadsheet"),
    "source-honest": ("outline", "qrcode"),
    "source-market": ("outline", "building-store"),
    "strike": ("outline", "strikethrough"),
    "symbols-library": ("outline", "icons"),
    "templates": ("outline", "template"),
    "text": ("outline", "typography"),
    "text-center": ("outline", "align-center"),
    "text-justify": ("outline", "menu"),
    "text-left": ("outline", "align-left"),
    "text-right": ("outline", "align-right"),
    "theme-dark": ("outline", "moon"),
    "underline": ("outline", "underline"),
    "unlock": ("outline", "lock-open"),
    "validation-error": ("outline", "alert-circle"),
    "validation-success": ("outline", "circle-check"),
    "validation-warning": ("outline", "alert-triangle"),
    "variable": ("outline", "variable"),
    "visible": ("outline", "eye"),
    "zoom-fit": ("outline", "zoom-scan"),
    "zoom-in": ("outline", "zoom-in"),
    "zoom-out": ("outline", "zoom-out"),
    "ziver": ("outline", "tag"),
    "ziver-sheet": ("outline", "file"),
}

# The icon colour of each theme (the style engine's "icon" part on a plain button).
THEME_COLOURS = {"light": "#233747", "dark": "#BCC2CB"}

SVG_NAMESPACE = "http://www.w3.org/2000/svg"
KEPT_ROOT_ATTRIBUTES = ["width", "height", "viewBox", "fill", "stroke", "stroke-width", "stroke-linecap", "stroke-linejoin"]
KEPT_SHAPE_ATTRIBUTES = {
    "path": ["d"],
    "rect": ["x", "y", "width", "height", "rx", "ry"],
    "circle": ["cx", "cy", "r"],
    "ellipse": ["cx", "cy", "rx", "ry"],
}
PAINT_ATTRIBUTES = ["fill", "stroke", "stroke-width", "stroke-linecap", "stroke-linejoin", "fill-rule", "opacity"]


def local(tag):
    return tag.rsplit("}", 1)[-1]


def paint(value, colour):
    return colour if value == "currentColor" else value


def convert_shape(element, colour):
    """The element as (tag, attributes) of the subset, or None for Tabler's invisible spacer."""
    tag = local(element.tag)
    given = element.attrib
    if given.get("stroke") == "none" and given.get("fill") == "none":
        return None
    if tag == "line":
        tag, attributes = "path", {"d": f"M{given['x1']} {given['y1']}L{given['x2']} {given['y2']}"}
    elif tag in ("polyline", "polygon"):
        numbers = re.split(r"[\s,]+", given["points"].strip())
        pairs = [f"{numbers[i]} {numbers[i + 1]}" for i in range(0, len(numbers) - 1, 2)]
        attributes = {"d": "M" + "L".join(pairs) + ("Z" if tag == "polygon" else "")}
        tag = "path"
    elif tag in KEPT_SHAPE_ATTRIBUTES:
        attributes = {name: given[name] for name in KEPT_SHAPE_ATTRIBUTES[tag] if name in given}
    else:
        raise ValueError(f"no conversion for <{tag}>")
    for name in PAINT_ATTRIBUTES:
        if name in given:
            attributes[name] = paint(given[name], colour)
    unknown = set(given) - set(KEPT_SHAPE_ATTRIBUTES.get(local(element.tag), [])) - set(PAINT_ATTRIBUTES) \
        - {"x1", "y1", "x2", "y2", "points", "class"}
    if unknown:
        raise ValueError(f"<{local(element.tag)}> carries {sorted(unknown)}")
    return tag, attributes


def convert(source, colour):
    root = ElementTree.parse(source).getroot()
    lines = [f'<svg xmlns="{SVG_NAMESPACE}"']
    for name in KEPT_ROOT_ATTRIBUTES:
        if name in root.attrib:
            lines[0] += f' {name}="{paint(root.attrib[name], colour)}"'
    lines[0] += ">"
    for element in root:
        shape = convert_shape(element, colour)
        if shape is not None:
            tag, attributes = shape
            lines.append(f"  <{tag} " + " ".join(f'{k}="{v}"' for k, v in attributes.items()) + "/>")
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    package = Path(sys.argv[1])
    resources = Path(__file__).resolve().parent.parent / "resources"
    icons = resources / "InterfaceIcons"
    for theme, colour in THEME_COLOURS.items():
        folder = icons / theme
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        for name, (style, tabler) in sorted(NAMES.items()):
            text = convert(package / "icons" / style / f"{tabler}.svg", colour)
            (folder / f"{name}.svg").write_text(text, encoding="utf-8")
    shutil.copyfile(package / "LICENSE", icons / "LICENSE-tabler.txt")


if __name__ == "__main__":
    main()
