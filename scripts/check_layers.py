#!/usr/bin/env python3
"""Checks that every include in the layered folders points down the layers.

The layers are the table in docs/architecture.md (the one with the columns
"Layer", "Folder" and "May include"): a file of a folder may include its own
folder and the folders its row names under "May include", nothing else of the
repository. Each of those must stand on a lower layer than the folder itself.
A folder may be a room of another (`search/fetch/` in `search/`): a file, or
an include, belongs to the deepest folder of the table that holds it.
Runs with every build (CMakeLists.txt); a file that breaks the table fails the
build with its name and line.

    check_layers.py [ROOT]     ROOT: the repository (default: this script's parent's parent)
"""
import os
import re
import sys

DOC = os.path.join("docs", "architecture.md")
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FOLDER = re.compile(r"`([A-Za-z0-9_]+(?:/[A-Za-z0-9_]+)*)/`")


class TableError(Exception):
    pass


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def read_layers(doc_path):
    """{folder: (layer, set of folders it may include)} from the doc's table."""
    with open(doc_path, encoding="utf-8") as doc:
        lines = doc.read().splitlines()
    for at, line in enumerate(lines):
        if not line.startswith("|"):
            continue
        header = cells(line)
        if "Layer" in header and "Folder" in header and "May include" in header:
            break
    else:
        raise TableError(f"{doc_path}: no table with the columns Layer, Folder and May include")
    layer_col, folder_col, include_col = (header.index(name) for name in ("Layer", "Folder", "May include"))
    layers = {}
    for number, line in enumerate(lines[at + 2:], start=at + 3):
        if not line.startswith("|"):
            break
        row = cells(line)
        folders = FOLDER.findall(row[folder_col])
        if len(folders) != 1 or not row[layer_col].isdigit():
            raise TableError(f"{doc_path}:{number}: a row needs one folder (`name/`) and a layer number")
        layers[folders[0]] = (int(row[layer_col]), set(FOLDER.findall(row[include_col])), number)
    for folder, (layer, allowed, number) in layers.items():
        for below in allowed:
            if below not in layers:
                raise TableError(f"{doc_path}:{number}: {folder}/ may include {below}/, which has no row")
            if layers[below][0] >= layer:
                raise TableError(f"{doc_path}:{number}: {folder}/ (layer {layer}) may include {below}/ "
                                 f"(layer {layers[below][0]}), which is not below it")
    return {folder: (layer, allowed) for folder, (layer, allowed, _) in layers.items()}


def repository_folders(root):
    return {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name)) and not name.startswith(".")}


def folder_of(path, layers):
    """The deepest folder of the table that holds `path` ("a/b/c.h"), or None."""
    parts = path.split("/")[:-1]
    for depth in range(len(parts), 0, -1):
        folder = "/".join(parts[:depth])
        if folder in layers:
            return folder
    return None


def faults(root, layers):
    """Every include that breaks the table, as "file:line: what" texts."""
    found = []
    folders = repository_folders(root)
    for folder in sorted(layers):
        layer, allowed = layers[folder]
        for directory, _, names in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                shown = os.path.relpath(path, root).replace(os.sep, "/")
                if folder_of(shown, layers) != folder:
                    continue  # a room of its own, checked by its own row
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, start=1):
                        match = INCLUDE.match(line)
                        if not match or "/" not in match.group(1):
                            continue
                        if match.group(1).split("/")[0] not in folders:
                            continue
                        target = folder_of(match.group(1), layers) or match.group(1).split("/")[0]
                        if target == folder or target in allowed:
                            continue
                        if target in layers:
                            where = f"{target}/ is layer {layers[target][0]}"
                        else:
                            where = f"{target}/ is no layer of the program"
                        may = ", ".join(f"{f}/" for f in sorted(allowed, key=lambda f: layers[f][0])) or "nothing else"
                        found.append(f'{shown}:{number}: includes "{match.group(1)}", but {folder}/ (layer {layer}) '
                                     f"may include only {may}; {where}")
    return found


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    try:
        layers = read_layers(os.path.join(root, DOC))
    except (OSError, TableError) as error:
        print(f"layer check: {error}", file=sys.stderr)
        return 2
    found = faults(root, layers)
    for fault in found:
        print(f"layer check: {fault}", file=sys.stderr)
    if found:
        print(f"layer check: {len(found)} include(s) break the layers of {DOC}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
