#!/usr/bin/env python3
"""Checks that the layers platform -> core -> ui -> components -> subsystems -> apps hold in the build.

Rules (ARCHITECTURE.md, "What the build enforces"):
  platform   a file under platform/ includes a header of a layer above it (core/, ui/,
             components/, a subsystem, apps/);
  core       a file under core/ includes a header of a layer above it (ui/, components/, a
             subsystem, apps/);
  ui         a file under ui/ includes a header of components/, a subsystem or apps/;
  components a file under components/ includes a header of a subsystem or of apps/;
  subsystem  a file of a subsystem includes a header of apps/;
  widgets    a file under core/, or a source of a *_rules target, includes a Qt Widgets header or
             platform/Dialogs.h / platform/Automation.h, itself or through a header of the tree;
  window     a file of one subsystem includes another subsystem's window header (a header that
             declares a class derived from a Qt widget class, or from a class of the tree so
             derived), itself or through a plain header of another subsystem;
  link       a target under core/, one named *_rules, or a rules test (one whose link line holds
             kelvane_testsupport_core) has Qt Widgets on the link line that CMake generated for it.

Includes are resolved as the compiler finds them: a quoted include first beside the including
file, then from the root of the tree (the one include folder of every target); an angle include
from the root. So "../editor/JobWindow.h" and <editor/JobWindow.h> name the same header as
"editor/JobWindow.h".

The link rule does not read the names a CMakeLists.txt spells (Qt6::PrintSupport and Qt6::Charts
bring Widgets in, Qt::Widgets is another name for it, a generator expression or a raw -l flag
hides it): it reads the link lines CMake resolved. An executable has its own; for a library the
configure step adds a probe executable that links it and nothing else (cmake/Layers.cmake,
never built), whose link line is the library's whole link closure.

Input: the source tree (--root) and a configured build folder (--build) holding
layer-targets.txt (one line per target: name, folder, linked libraries as spelled, sources,
probe; tab-separated, lists separated by ';') and the generated build files (build.ninja, or
the link.txt files of the Makefile generator). Lines of --allow name violations that are known
and not yet mended (one per line as "file includes header" or "target links Qt6::Widgets";
'#' starts a comment). Prints one line per violation and exits 1 when one is not allowed;
--report-only always exits 0.
"""
import argparse
import glob
import os
import re
import shlex
import sys

SUBSYSTEMS = {"assets", "editor", "hydraulics", "jobs", "mail", "planconv", "reports", "utilities"}
# What each layer must not include: every layer above it. The component libraries (Varnel,
# Tornet) sit between ui/ and the subsystems: a subsystem embeds their controls.
ABOVE = {
    "platform": {"core", "ui", "components", "apps"} | SUBSYSTEMS,
    "core": {"ui", "components", "apps"} | SUBSYSTEMS,
    "ui": {"components", "apps"} | SUBSYSTEMS,
    "components": {"apps"} | SUBSYSTEMS,
    "subsystem": {"apps"},
}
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
# Qt Widgets on a generated link line: the library file (any version suffix) or a -l flag.
WIDGETS_ON_LINK_LINE = re.compile(r"(?:^|/)libQt\d*Widgets(?:_\w+)?\.(?:so|a)\b|^-lQt\d*Widgets\b|^-l:libQt\d*Widgets")

# The Ninja rules that link an executable or a shared library (a static library has no link line).
LINK_RULE = re.compile(r"_(?:EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)_LINKER__")

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CLASS_RE = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{", re.S)
BASE_RE = re.compile(r"(?:public|protected|private)?\s*(?:virtual\s+)?((?:\w+::)*\w+)")
ALIAS_RE = re.compile(r"\busing\s+(\w+)\s*=\s*(?:typename\s+)?((?:\w+::)*\w+)\s*;|\btypedef\s+((?:\w+::)*\w+)\s+(\w+)\s*;")
SOURCE_EXT = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".cpp", ".cc", ".cxx")
HEADER_EXT = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp")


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


class Tree:
    """The files of the tree and what each includes, resolved as the compiler resolves them."""

    def __init__(self, root):
        self.root = root
        self.files = list(source_files(root))
        self.known = set(self.files)
        self.includes = {}  # path -> [(line number, as written, quoted, resolved tree path or None)]
        for path in self.files:
            found = []
            for number, line in enumerate(read(root, path).splitlines(), 1):
                m = INCLUDE_RE.match(line)
                if m:
                    quoted, header = m.group(1) == '"', m.group(2).strip()
                    found.append((number, header, quoted, self.resolve(path, header, quoted)))
            self.includes[path] = found
        self._reach = {}

    def resolve(self, including, header, quoted):
        candidates = []
        if quoted:
            candidates.append(os.path.join(os.path.dirname(including), header))
        candidates.append(header)
        for candidate in candidates:
            path = os.path.normpath(candidate).replace(os.sep, "/")
            if path in self.known:
                return path
        # A header the tree lacks (a fixture, a file not yet written) still names its layer when
        # its path climbs into one of the tree's folders.
        if quoted and header.startswith(("../", "./")):
            path = os.path.normpath(os.path.join(os.path.dirname(including), header)).replace(os.sep, "/")
            if not path.startswith("..") and "/" in path:
                return path
        return None

    def reach(self, path):
        """Every header of the tree that including `path` brings in, with the way to it."""
        if path in self._reach:
            return self._reach[path]
        self._reach[path] = {}  # an include cycle ends here
        reached = {}
        for _, _, _, target in self.includes.get(path, []):
            if not target or target in reached:
                continue
            reached[target] = [target]
            for further, way in self.reach(target).items():
                if further not in reached:
                    reached[further] = [target] + way
        self._reach[path] = reached
        return reached

    def outside_headers(self, path):
        """The headers outside the tree (Qt, the system) that `path` and its tree headers include."""
        out = {}
        for source, way in [(path, [])] + [(p, w) for p, w in self.reach(path).items()]:
            for _, header, quoted, target in self.includes.get(source, []):
                if target is None and header not in out:
                    out[header] = (quoted, way)
        return out


def window_headers(tree):
    """Headers that declare a window class (see the module comment)."""
    declared = {}  # class name -> [(header, bases)]
    for path in tree.files:
        if not path.endswith(HEADER_EXT):
            continue
        text = re.sub(r"//[^\n]*|/\*.*?\*/", "", read(tree.root, path), flags=re.S)
        for m in CLASS_RE.finditer(text):
            bases = [b.split("::")[-1] for b in BASE_RE.findall(m.group(2)) if b not in ("public", "protected", "private")]
            declared.setdefault(m.group(1), []).append((path, bases))
        for m in ALIAS_RE.finditer(text):
            name, base = (m.group(1), m.group(2)) if m.group(1) else (m.group(4), m.group(3))
            declared.setdefault(name, []).append((path, [base.split("::")[-1]]))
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


def read_targets(build):
    """name -> (folder, spelled links, sources, probe) from the build folder's layer-targets.txt."""
    targets = {}
    with open(os.path.join(build, "layer-targets.txt"), encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 3 or line.startswith("#"):
                continue
            parts += [""] * (5 - len(parts))
            name, folder, links, sources, probe = parts[:5]
            clean = []
            for link in filter(None, links.split(";")):
                link = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", link)
                if not link.startswith("::@"):
                    clean.append(link)
            targets[name] = (folder, clean, [s for s in sources.split(";") if s], probe)
    return targets


def read_link_lines(build):
    """target name -> the words of the link command CMake generated for it."""
    lines = {}
    ninja = os.path.join(build, "build.ninja")
    if os.path.exists(ninja):
        block = None  # the variables of the link statement being read
        with open(ninja, encoding="utf-8", errors="replace") as f:
            for line in list(f) + ["build end: end\n"]:
                if block is not None and not line.startswith("  "):
                    name = os.path.basename(block.get("OBJECT_DIR", ""))
                    if name.endswith(".dir"):
                        lines[name[:-4]] = [w for key in ("LINK_FLAGS", "LINK_PATH", "LINK_LIBRARIES")
                                            for w in shlex.split(block.get(key, ""))]
                    block = None
                if line.startswith("build ") and LINK_RULE.search(line.split(":", 1)[-1].split(None, 1)[0]):
                    block = {}
                elif block is not None:
                    key, _, value = line.strip().partition(" = ")
                    block[key] = value
    for link_txt in glob.glob(os.path.join(build, "**", "CMakeFiles", "*.dir", "link.txt"), recursive=True):
        name = os.path.basename(os.path.dirname(link_txt))[:-4]
        with open(link_txt, encoding="utf-8", errors="replace") as f:
            lines.setdefault(name, shlex.split(f.read()))
    return lines


def layer_below_widgets(name, folder, line):
    """The layer that must not reach Qt Widgets, or None."""
    if folder == "core" or folder.startswith("core/"):
        return "core"
    if name.endswith("_rules"):
        return "rules"
    if any(re.search(r"(?:^|/)libkelvane_testsupport_core\.a$", w) for w in line):
        return "core test"  # a rules test, run without QApplication
    return None


def link_violations(targets, link_lines):
    def line_of(name):
        target = targets.get(name)
        if target is None:
            return None
        return link_lines.get(target[3] or name)

    def brings_widgets(name):
        line = line_of(name)
        return line is not None and any(WIDGETS_ON_LINK_LINE.search(w) for w in line)

    out = []
    for name in sorted(targets):
        folder = targets[name][0]
        line = line_of(name)
        if line is None:
            continue
        layer = layer_below_widgets(name, folder, line)
        if not layer or not brings_widgets(name):
            continue
        # Name the way in: follow the libraries it links that bring Widgets too.
        chain, current, seen = [], name, {name}
        while True:
            step = next((l for l in targets[current][1] if l in targets and l not in seen and brings_widgets(l)), None)
            if step is None:
                break
            chain.append(step)
            seen.add(step)
            current = step
        via = " through " + " -> ".join(chain) if chain else ""
        out.append((f"{name} links Qt6::Widgets", f"{name} ({layer}, {folder}): links Qt6::Widgets{via} (rule link)"))
    return out


def rules_sources(root, targets):
    files = set()
    for name, (folder, _, sources, _) in targets.items():
        if not name.endswith("_rules"):
            continue
        for s in sources:
            full = s if os.path.isabs(s) else os.path.join(root, folder, s)
            rel = os.path.relpath(os.path.normpath(full), root).replace(os.sep, "/")
            if not rel.startswith(".."):
                files.add(rel)
    return files


def include_violations(tree, targets, qt_dir):
    windows = window_headers(tree)
    widgets = widget_headers(qt_dir)
    in_rules = rules_sources(tree.root, targets)

    def is_widget_header(header, quoted):
        if quoted:
            return header in PLATFORM_WIDGET_HEADERS
        return header in widgets or header.startswith("QtWidgets/")

    out = []
    for path in tree.files:
        layer = top(path)
        below_widgets = layer == "core" or path in in_rules
        for number, header, quoted, target in tree.includes[path]:
            where = f"{path}:{number}: includes {header}"
            key = f"{path} includes {header}"
            named = target or os.path.normpath(header).replace(os.sep, "/")
            rule = layer if layer in ABOVE else "subsystem" if layer in SUBSYSTEMS else None
            if rule and "/" in named and top(named) in ABOVE[rule]:
                out.append((key, f"{where} (rule {rule}: {layer} includes a layer above it)"))
            if below_widgets:
                what = "core" if layer == "core" else "rules"
                if is_widget_header(header, quoted) or (target in PLATFORM_WIDGET_HEADERS):
                    out.append((key, f"{where} (rule widgets: {what} code includes a widget header)"))
                elif target:
                    hidden = sorted(h for h, (q, _) in tree.outside_headers(target).items() if is_widget_header(h, q))
                    hidden += sorted(h for h in tree.reach(target) if h in PLATFORM_WIDGET_HEADERS)
                    if hidden:
                        out.append((key, f"{where}, which includes {hidden[0]} "
                                         f"(rule widgets: {what} code includes a widget header)"))
            if layer in SUBSYSTEMS and target and top(target) in SUBSYSTEMS and top(target) != layer:
                if target in windows:
                    out.append((key, f"{where} (rule window: {layer} includes a window of {top(target)})"))
                else:
                    # A plain header of another subsystem that brings one of its windows along.
                    reached = sorted(h for h in tree.reach(target) if h in windows and top(h) in SUBSYSTEMS
                                     and top(h) != layer)
                    if reached:
                        out.append((key, f"{where}, which includes {reached[0]} "
                                         f"(rule window: {layer} includes a window of {top(reached[0])})"))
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
    parser.add_argument("--build", help="configured build folder of that tree")
    parser.add_argument("--qt-widgets-dir", help="folder of the QtWidgets headers")
    parser.add_argument("--allow", help="file of known violations")
    parser.add_argument("--report-only", action="store_true", help="print the violations, never fail")
    args = parser.parse_args()

    root = os.path.abspath(args.root)
    tree = Tree(root)
    targets, link_lines = {}, {}
    if args.build:
        if not os.path.exists(os.path.join(args.build, "layer-targets.txt")):
            print(f"layers: {args.build} holds no layer-targets.txt (configure it first)")
            return 2
        targets = read_targets(args.build)
        link_lines = read_link_lines(args.build)
        if not targets or not link_lines:
            print(f"layers: {args.build} names no target or no generated link line")
            return 2
        unprobed = sorted(n for n, t in targets.items() if t[3] and t[3] not in link_lines)
        if unprobed:
            print(f"layers: no generated link line for the probe of {', '.join(unprobed)}")
            return 2
    found = link_violations(targets, link_lines) + include_violations(tree, targets, args.qt_widgets_dir)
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
    print(f"layers: {len(tree.files)} files, {len(targets)} targets, {len(found)} violations, "
          f"{len(found) - failed} allowed, {failed} not allowed")
    return 0 if args.report_only or failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
