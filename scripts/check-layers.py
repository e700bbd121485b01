#!/usr/bin/env python3
"""Checks that the layers platform -> core -> ui -> subsystems -> apps hold in the build.

Rules (ARCHITECTURE.md, "What the build enforces"):
  link     a target under core/, one named *_rules, or a rules test (one that links
           kelvane_testsupport_core) links Qt6::Widgets (directly or through the libraries it links);
  core     a file under core/ includes a header of a layer above it (ui/, components/, apps/ or
           a subsystem);
  widgets  a file under core/, or a source of a *_rules target, includes a Qt Widgets header or
           platform/Dialogs.h / platform/Automation.h;
  window   a file of one subsystem includes another subsystem's window header: a header that
           declares a class derived from a Qt widget class (QWidget, QDialog, QMainWindow, ...)
           or from a class of the tree that is so derived.

Input: the source tree (--root) and the build description that the configure step writes
(--targets, one line per target: name, folder, linked libraries, sources; tab-separated, lists
separated by ';'). Lines of --allow name violations that are known and not yet mended (one per
line as "file includes header" or "target links Qt6::Widgets"; '#' starts a comment).
Prints one line per violation and exits 1 when one is not allowed; --report-only always exits 0.
"""
import argparse
import os
import re
import sys

SUBSYSTEMS = {"assets", "editor", "hydraulics", "jobs", "mail", "planconv", "reports", "utilities"}
ABOVE_CORE = SUBSYSTEMS | {"ui", "components", "apps"}
PLATFORM_WIDGET_HEADERS = {"platform/Dialogs.h", "platform/Automation.h"}
# Qt classes a window derives from; a class of the tree derived from one of these (or from such
# a class of the tree) is a window class too.
QT_WINDOW_BASES = {
    "QWidget", "QDialog", "QMainWindow", "QFrame", "QAbstractScrollArea", "QScrollArea", "QTabWidget",
    "QStackedWidget", "QGroupBox", "QSplitter", "QAbstractItemView", "QTableView", "QTableWidget", "QTreeView",
    "QTreeWidget", "QListView", "QListWidget", "QTextEdit", "QPlainTextEdit", "QTextBrowser", "QLabel",
    "QLineEdit", "QComboBox", "QAbstractButton", "QPushButton", "QToolButton", "QCheckBox", "QRadioButton",
    "QMenu", "QMenuBar", "QToolBar", "QStatusBar", "QWizard", "QWizardPage", "QDockWidget", "QMdiArea",
    "QMdiSubWindow", "QAbstractSpinBox", "QSpinBox", "QDoubleSpinBox", "QDateEdit", "QDateTimeEdit",
    "QProgressBar", "QProgressDialog", "QMessageBox", "QFileDialog", "QInputDialog", "QColorDialog",
    "QGraphicsView", "QSplashScreen", "QPrintPreviewWidget", "QPrintPreviewDialog", "QPrintDialog", "QChartView",
    "QCalendarWidget", "QSlider", "QScrollBar", "QTabBar", "QHeaderView",
}
# Used when --qt-widgets-dir is not given or not found.
QT_WIDGET_HEADERS_FALLBACK = QT_WINDOW_BASES | {
    "QApplication", "QLayout", "QBoxLayout", "QVBoxLayout", "QHBoxLayout", "QGridLayout", "QFormLayout",
    "QDialogButtonBox", "QStyle", "QStyledItemDelegate", "QItemDelegate", "QCompleter", "QSizePolicy",
    "QButtonGroup", "QToolTip", "QStyleOption", "QSpacerItem", "QtWidgets",
}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CLASS_RE = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{", re.S)
BASE_RE = re.compile(r"(?:public|protected|private)?\s*(?:virtual\s+)?((?:\w+::)*\w+)")
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")


def top(path):
    return path.split("/", 1)[0]


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == ".":
            # The tests, the benchmarks and build folders are not layered code.
            dirs[:] = [d for d in dirs if d not in ("tests", "bench") and not d.startswith((".", "build"))]
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_EXT):
                yield os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/")


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def window_headers(root, files):
    """Headers that declare a window class (see the module comment)."""
    declared = {}  # class name -> (header, bases)
    for path in files:
        if not path.endswith((".h", ".hpp")):
            continue
        text = re.sub(r"//[^\n]*|/\*.*?\*/", "", read(root, path), flags=re.S)
        for m in CLASS_RE.finditer(text):
            bases = [b.split("::")[-1] for b in BASE_RE.findall(m.group(2)) if b not in ("public", "protected", "private")]
            declared.setdefault(m.group(1), []).append((path, bases))
    windows = set(QT_WINDOW_BASES)
    changed = True
    while changed:
        changed = False
        for name, decls in declared.items():
            if name not in windows and any(b in windows for _, bases in decls for b in bases):
                windows.add(name)
                changed = True
    return {path for name, decls in declared.items() if name in windows for path, _ in decls}


def widget_headers(qt_dir):
    if qt_dir and os.path.isdir(qt_dir):
        return {n for n in os.listdir(qt_dir) if re.fullmatch(r"Q\w+", n)} | {"QtWidgets"}
    return QT_WIDGET_HEADERS_FALLBACK


def read_targets(path):
    targets = {}
    if not path:
        return targets
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 3 or line.startswith("#"):
                continue
            name, folder, links = parts[0], parts[1], parts[2]
            sources = parts[3] if len(parts) > 3 else ""
            clean = []
            for link in filter(None, links.split(";")):
                link = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", link)
                if not link.startswith("::@") and "$<" not in link:
                    clean.append(link)
            targets[name] = (folder, clean, [s for s in sources.split(";") if s])
    return targets


def layer_below_widgets(name, folder, links):
    """The layer that must not reach Qt6::Widgets, or None."""
    if folder == "core" or folder.startswith("core/"):
        return "core"
    if name.endswith("_rules"):
        return "rules"
    if "kelvane_testsupport_core" in links:  # a rules test, run without QApplication
        return "core test"
    return None


def link_violations(targets):
    out = []
    for name in sorted(targets):
        folder = targets[name][0]
        layer = layer_below_widgets(name, folder, targets[name][1])
        if not layer:
            continue
        # Breadth-first, so the message names the shortest way in.
        parent = {name: None}
        queue = [name]
        found = None
        while queue and not found:
            current = queue.pop(0)
            for link in targets.get(current, ("", [], []))[1]:
                if link in parent:
                    continue
                parent[link] = current
                if link == "Qt6::Widgets":
                    found = link
                    break
                queue.append(link)
        if found:
            chain = []
            step = parent[found]
            while step != name:
                chain.append(step)
                step = parent[step]
            via = " through " + " -> ".join(reversed(chain)) if chain else ""
            out.append((f"{name} links Qt6::Widgets", f"{name} ({layer}, {folder}): links Qt6::Widgets{via} (rule link)"))
    return out


def rules_sources(root, targets):
    files = set()
    for name, (folder, _, sources) in targets.items():
        if not name.endswith("_rules"):
            continue
        for s in sources:
            full = s if os.path.isabs(s) else os.path.join(root, folder, s)
            rel = os.path.relpath(os.path.normpath(full), root).replace(os.sep, "/")
            if not rel.startswith(".."):
                files.add(rel)
    return files


def include_violations(root, files, targets, qt_dir):
    windows = window_headers(root, files)
    widgets = widget_headers(qt_dir)
    in_rules = rules_sources(root, targets)
    out = []
    for path in files:
        layer = top(path)
        below_widgets = layer == "core" or path in in_rules
        if not (below_widgets or layer in SUBSYSTEMS):
            continue
        for number, line in enumerate(read(root, path).splitlines(), 1):
            m = INCLUDE_RE.match(line)
            if not m:
                continue
            quoted, header = m.group(1) == '"', m.group(2)
            where = f"{path}:{number}: includes {header}"
            key = f"{path} includes {header}"
            if layer == "core" and quoted and top(header) in ABOVE_CORE and "/" in header:
                out.append((key, f"{where} (rule core: core includes a layer above it)"))
            if below_widgets and ((not quoted and (header in widgets or header.startswith("QtWidgets/")))
                                  or (quoted and header in PLATFORM_WIDGET_HEADERS)):
                what = "core" if layer == "core" else "rules"
                out.append((key, f"{where} (rule widgets: {what} code includes a widget header)"))
            if (layer in SUBSYSTEMS and quoted and header in windows and top(header) in SUBSYSTEMS
                    and top(header) != layer):
                out.append((key, f"{where} (rule window: {layer} includes a window of {top(header)})"))
    return out


def read_allowed(path):
    allowed = set()
    if path:
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    allowed.add(line)
    return allowed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True, help="source tree to check")
    parser.add_argument("--targets", help="build description written by the configure step")
    parser.add_argument("--qt-widgets-dir", help="folder of the QtWidgets headers")
    parser.add_argument("--allow", help="file of known violations")
    parser.add_argument("--report-only", action="store_true", help="print the violations, never fail")
    args = parser.parse_args()

    root = os.path.abspath(args.root)
    files = list(source_files(root))
    targets = read_targets(args.targets)
    if args.targets and not targets:
        print(f"layers: {args.targets} names no target")
        return 2
    found = link_violations(targets) + include_violations(root, files, targets, args.qt_widgets_dir)
    allowed = read_allowed(args.allow)

    failed = 0
    for key, message in found:
        if key in allowed:
            print(f"allowed: {message}")
        else:
            print(message)
            failed += 1
    for key in sorted(allowed - {k for k, _ in found}):
        print(f"note: the allowed violation '{key}' is gone: remove it from {args.allow}")
    print(f"layers: {len(files)} files, {len(targets)} targets, {len(found)} violations, "
          f"{len(found) - failed} allowed, {failed} not allowed")
    return 0 if args.report_only or failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
