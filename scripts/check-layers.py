#!/usr/bin/env python3
"""Checks that the layers platform -> core -> ui -> components -> subsystems -> apps hold in the build.

It reads what the compiler read, not what the include lines say: Ninja's record of the headers
each object was compiled from (`ninja -t deps`), the include folders of its compile command
(compile_commands.json), the link lines CMake generated (build.ninja) and the symbols of the
subsystems' objects (nm). A header reached through an include_directories folder, a symlink, an
.inc file, a macro or a header written at configure time is seen where the compiler found it;
the line of an include written as a macro is found in the preprocessor's output of the objects
that read one. Which classes are widgets is read from Qt's headers, not from a list of names.

Rules (ARCHITECTURE.md, "What the build enforces"), for every object of a target of the layered
folders (the rules of its target's folder and of its source's folder):
  platform    an object of platform/ reads a header of core/, ui/, components/, a subsystem or apps/;
  core        an object of core/ reads a header of ui/, components/, a subsystem or apps/;
  ui          an object of ui/ reads a header of components/, a subsystem or apps/;
  components  an object of components/ reads a header of a subsystem or apps/;
  subsystem   an object of a subsystem reads a header of apps/;
  resources   an object of resources/ reads a header of a layer above core/;
              (no layered object reads a header of tests/ or bench/: rule of its layer)
  widgets     an object of core/ or of a *_rules target reads a Qt Widgets header (the QtWidgets
              folder, whichever header led there) or platform/Dialogs.h / platform/Automation.h;
  window      an object of one subsystem reads another subsystem's window header (one that
              declares a class derived from a Qt widget class, or from a class of the tree so
              derived, or names one: an alias, a typedef, an instance of a class template of the
              tree derived from its argument; or whose code builds a Qt widget: a dialog of an
              inline function);
  opener      an object of one subsystem calls a function of another subsystem's window code
              (an object of that subsystem that reads one of its window headers, constructs a Qt
              widget, or calls such code): one subsystem opens another's window only through an
              opener;
  linked      a target reads a header of the tree that belongs to a library it neither links
              nor reaches through the PUBLIC links of what it links (or to no target at all);
  qt          a target reads a header of a Qt module whose include folder it does not get (it
              does not link that module): Qt's top include folder comes with every module;
  link        a target under core/, one named *_rules, or a rules test (one whose link line holds
              kelvane_testsupport_core) has Qt Widgets, or a Qt module that links it in, on the
              link line CMake generated for it (a link option's -Wl, and -Xlinker words too);
  folder      code, a target or an object lies in a folder the layers do not know;
  record      an object of a layered target has no record of what it read, or a file it read
              changed since (build first);
  cycle       two folders of one layer, or two subsystems, read each other's headers, directly or
              around a circle, by the include lines and by what the record shows;
  internal    an object whose source or target lies outside a folder reads that folder's internal
              header (`Internals.h`: the folder's own files and those of the folders below it
              share it, whichever header of the tree brings it along).

A precompiled header counts for its target as an object does (the objects compiled with it name
none of its headers in their record); it holds no code, and the opener rule does not read it.

A violation is named where it can be mended: the last file of the tree on the way from the
compiled source to the header, with the line that includes it ("which reads" the header reached
further in, "read by" the source compiled). A file of the layered folders that no object read
is checked by its include lines, resolved as the compiler would (a quoted include first beside
the including file, then from the root; an angle include from the root).

The link rule reads the link lines CMake resolved, not the names a CMakeLists.txt spells: an
executable's own, and for a library that of its probe, an executable that links the library
alone and is never built (cmake/Layers.cmake), and for a shared library its own too, the only
one that holds what it links PRIVATE.

Input: the source tree (--root) and a configured, built Ninja build folder (--build) holding
layer-targets.txt (cmake/Layers.cmake), compile_commands.json, build.ninja and the .ninja_deps
record, and Qt's headers: those the build's compile commands name, else the QtWidgets folder
--qt-widgets-dir names (without either the check stops with exit 2). Lines of --allow name
violations that are known and not yet mended ("file includes header", "file calls function",
"target links Qt6::Widgets", '#' starts a comment). Prints one line per violation and exits 1
when one is not allowed; --report-only always exits 0. Without --build only the include lines
are read.
"""
import argparse
import collections
import json
import os
import re
import shlex
import subprocess
import sys

SUBSYSTEMS = {"assets", "editor", "hydraulics", "jobs", "mail", "planconv", "reports", "utilities"}
# The rule each folder keeps, and the folders whose headers it must not read: every layer above
# it. The component libraries (Varnel, Tornet) sit between ui/ and the subsystems: a subsystem
# embeds their controls. resources/ holds the program that builds the installed resources at
# build time, on core/. No layered code reads the tests or the benchmarks.
LAYER_OF = {"platform": "platform", "core": "core", "ui": "ui", "components": "components", "apps": "apps",
            "resources": "resources"} | {s: "subsystem" for s in SUBSYSTEMS}
NOT_LAYERED = {"tests", "bench"}
ABOVE = {
    "platform": {"core", "ui", "components", "apps", "resources"} | SUBSYSTEMS,
    "core": {"ui", "components", "apps", "resources"} | SUBSYSTEMS,
    "resources": {"ui", "components", "apps"} | SUBSYSTEMS,
    "ui": {"components", "apps", "resources"} | SUBSYSTEMS,
    "components": {"apps", "resources"} | SUBSYSTEMS,
    "subsystem": {"apps", "resources"},
    "apps": {"resources"},
}
for _above in ABOVE.values():
    _above |= NOT_LAYERED
PLATFORM_WIDGET_HEADERS = {"platform/Dialogs.h", "platform/Automation.h"}
# A header of this name is what the files of its folder share among themselves: only code of that
# folder, or of a folder below it, reads it (core/db/Internals.h).
INTERNAL_HEADER = "Internals.h"
# A window class is a class derived from QWidget: Qt's own are read from the headers of its
# widget modules (a class of QtWidgets derived from QDateTimeEdit, QTimeEdit, is one as its base
# is), and a class of the tree derived from one of them (or from such a class of the tree) is a
# window class too, as is a name the tree gives one (an alias, a typedef) and an instance of a
# class template of the tree that derives from its argument (`Framed<QTimeEdit>`).
QT_WIDGET_ROOT = "QWidget"
QT_WIDGET_MODULES = re.compile(r"Qt\w*Widgets|QtPrintSupport|QtCharts")
# Qt Widgets among the arguments a generated link line hands the linker (linker_arguments): the
# library file (any version suffix), a -l flag or a -l: file name, of Widgets or of a module
# that links it in (Print Support, Charts, OpenGL Widgets).
QT_WIDGETS_LIBRARY = r"Qt\d*(?:\w*Widgets|PrintSupport|Charts)"
WIDGETS_ON_LINK_LINE = re.compile(rf"(?:^|/)lib{QT_WIDGETS_LIBRARY}(?:_\w+)?\.(?:so|a)\b"
                                  rf"|^-l{QT_WIDGETS_LIBRARY}\b|^-l:lib{QT_WIDGETS_LIBRARY}")

# The Ninja rules that link an executable or a shared library (a static library has no link line).
LINK_RULE = re.compile(r"_(?:EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)_LINKER__")
OBJECT_OF_TARGET = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/")

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CLASS_RE = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{", re.S)
# What is not code that builds something: comments, texts and include lines.
CODE_NOISE_RE = re.compile(r"//[^\n]*|/\*.*?\*/"  # comments
                           r'|"(?:\\.|[^"\\\n])*"'  # texts
                           r"|'(?:\\.|[^'\\\n])*'"  # characters
                           r"|^[ \t]*#[ \t]*include\b[^\n]*", re.S | re.M)
WIDGET_NAME_RE = re.compile(r"(?<![\w~])(Q\w+)\b")
# The names a header gives a type: `using TimeBox = Framed<QTimeEdit>;` (an alias template when a
# template's parameters come before it), `typedef Framed<QDial> DepthKnob, *DepthKnobPointer;`.
ALIAS_RE = re.compile(r"\busing\s+(\w+)\s*(?:\[\[[^\]]*\]\]\s*)?=([^;]*);")
TYPEDEF_RE = re.compile(r"\btypedef\b([^;{}]*);")
TEMPLATE_RE = re.compile(r"\btemplate\s*<")
BLANKS_RE = re.compile(r"\s*")
# The words of a type as written: names, `::`, and single signs (`>>` is two closing brackets).
TYPE_TOKEN_RE = re.compile(r"::|[A-Za-z_]\w*|\d\w*|\S")
TYPE_WORDS = {"const", "volatile", "typename", "class", "struct", "union", "enum"}
BASE_WORDS = {"public", "protected", "private", "virtual"}
# What the compiler may read as code: a file of the layered folders with one of these endings is
# checked by its include lines when no object read it, and makes an unknown folder a folder of code.
SOURCE_EXT = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".inc", ".tcc", ".c", ".cpp", ".cc", ".cxx")
HEADER_EXT = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".inc", ".tcc")
# A line marker of the preprocessor's output: line, file, flags (1 a file entered, 2 left for it).
LINE_MARKER_RE = re.compile(r'^# (\d+) "((?:[^"\\]|\\.)*)"((?: \d+)*)$')
# An include line that names its header through a macro: `#include JOB_HEADER`.
MACRO_INCLUDE_RE = re.compile(r"^\s*#\s*include\s+([A-Za-z_]\w*)")
# Strong definitions in nm's output (text, data, bss, read-only data).
DEFINED = set("TDBR")
# What the compiler writes for a precompiled header (GCC's, Clang's): the headers it read count
# for its target as an object's do, but it holds no code to link, and nm cannot read it. The
# objects compiled with it name none of those headers in their own record.
PRECOMPILED_EXT = (".gch", ".pch")


def top(path):
    return path.split("/", 1)[0]


def internal_owner(path):
    """The folder whose internal header `path` is, or None."""
    return os.path.dirname(path) if os.path.basename(path) == INTERNAL_HEADER and "/" in path else None


def inside(path, folder):
    """Whether the file `path` lies in `folder` or a folder below it."""
    return path.startswith(folder + "/")


def internal_explained(owner):
    return f"rule internal: {owner}/{INTERNAL_HEADER} is for the code of {owner} alone"


def is_build_folder(path):
    return os.path.exists(os.path.join(path, "CMakeCache.txt"))


def tree_files(root, skip):
    """Every file of the tree outside hidden folders and build folders, as a path from the root."""
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and os.path.realpath(os.path.join(folder, d)) not in skip
                         and not is_build_folder(os.path.join(folder, d)))
        rel = os.path.relpath(folder, root)
        for name in sorted(files):
            yield os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


_include_cache = {}


def include_lines(path):
    """[(line number, quoted, header as written)] of one file (any file the compiler read)."""
    if path not in _include_cache:
        found = []
        try:
            text = read(path)
        except OSError:
            text = ""
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE_RE.match(line)
            if m:
                found.append((number, m.group(1) == '"', m.group(2).strip()))
        _include_cache[path] = found
    return _include_cache[path]


_macro_cache = {}


def macro_include_lines(path):
    """[(line number, macro)] of the include lines of one file that name their header through a
    macro."""
    if path not in _macro_cache:
        try:
            text = read(path)
        except OSError:
            text = ""
        _macro_cache[path] = [(number, m.group(1)) for number, line in enumerate(text.splitlines(), 1)
                              if (m := MACRO_INCLUDE_RE.match(line))]
    return _macro_cache[path]


def read_by_include(including, quoted, header, quotes, includes, present):
    """The file of `present` (what the compiler read) that an include line of `including` names,
    looked for where the compiler looks: a quoted header beside the including file, then in the
    -iquote folders `quotes`; any header in the include folders `includes`. None when the line
    names none of them (a header of the compiler's own folders)."""
    folders = ([os.path.dirname(including)] + quotes if quoted else []) + includes
    return next((p for p in (os.path.normpath(os.path.join(d, header)) for d in folders) if p in present), None)


class Tree:
    """The code files of the tree and what each includes, resolved as the compiler resolves them."""

    def __init__(self, root, skip):
        self.root = root
        self.all_files = list(tree_files(root, skip))
        self.files = [p for p in self.all_files if p.endswith(SOURCE_EXT) and top(p) in LAYER_OF]
        self.known = set(self.files)
        self.includes = {}  # path -> [(line number, as written, quoted, resolved tree path or None)]
        for path in self.files:
            self.includes[path] = [(number, header, quoted, self.resolve(path, header, quoted))
                                   for number, quoted, header in include_lines(os.path.join(root, path))]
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


def is_name(token):
    return bool(re.match(r"[A-Za-z_]", token))


def parse_type(tokens, i=0):
    """The type written from tokens[i], and the index after it: (name, arguments), the name
    without its namespaces and its template arguments as parse_list reads them; None for a
    member of an instance (`Framed<W>::Inner`), whose kind the instance decides. What follows
    the type (a `*`, a declarator) is left to the caller."""
    while i < len(tokens) and tokens[i] in TYPE_WORDS:
        i += 1
    if i < len(tokens) and tokens[i] == "::":
        i += 1
    node, in_instance = None, False
    while i < len(tokens) and is_name(tokens[i]):
        name, arguments = tokens[i], ()
        i += 1
        if i < len(tokens) and tokens[i] == "<":
            arguments, i = parse_list(tokens, i + 1, ">")
        node = None if in_instance else (name, arguments)
        if i + 1 < len(tokens) and tokens[i] == "::" and is_name(tokens[i + 1]):
            in_instance = in_instance or bool(arguments)
            i += 1
            continue
        break
    while i < len(tokens) and tokens[i] in ("const", "volatile"):
        i += 1
    return node, i


def parse_list(tokens, i, close):
    """The items of a list that `close` ends (">" for template arguments, None for a base list
    that runs to the end), and the index after it: each a type (parse_type) where the item is a
    type alone, else None (a pointer, a number, an expression)."""
    items = []
    while i < len(tokens) and tokens[i] != close:
        while i < len(tokens) and tokens[i] in BASE_WORDS:
            i += 1
        node, i = parse_type(tokens, i)
        depth, alone = 0, True
        while i < len(tokens) and not (depth == 0 and tokens[i] in (",", close)):
            depth += {"<": 1, "(": 1, "[": 1, ">": -1, ")": -1, "]": -1}.get(tokens[i], 0)
            alone = False
            i += 1
        items.append(node if alone else None)
        if i < len(tokens) and tokens[i] == ",":
            i += 1
    return tuple(items), i + 1


def type_tokens(text):
    return TYPE_TOKEN_RE.findall(text)


def closing_bracket(text, i):
    """The index after the `>` that closes the `<` before text[i], or None."""
    depth = 1
    for j in range(i, min(len(text), i + 1000)):
        c = text[j]
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
            if depth == 0:
                return j + 1
        elif c in ";{}":
            return None
    return None


def template_parameters(text):
    """{position of the declaration after a `template <…>`: [(parameter, its default type or None)]}."""
    found = {}
    for m in TEMPLATE_RE.finditer(text):
        end = closing_bracket(text, m.end())
        if end is None:
            continue
        tokens, parameters, i = type_tokens(text[m.end():end - 1]), [], 0
        while i < len(tokens):
            depth, j = 0, i
            while j < len(tokens) and not (depth == 0 and tokens[j] == ","):
                depth += {"<": 1, ">": -1, "(": 1, ")": -1}.get(tokens[j], 0)
                j += 1
            one = tokens[i:j]
            default = None
            if "=" in one:
                default = parse_type(one[one.index("=") + 1:])[0]
                one = one[:one.index("=")]
            names = [t for t in one if is_name(t) and t not in TYPE_WORDS]
            parameters.append((names[-1] if names and one[-1] == names[-1] else None, default))
            i = j + 1
        found[BLANKS_RE.match(text, end).end()] = parameters
    return found


def type_declarations(text):
    """(name, its template's parameters or None, [what it stands on]) of each class and alias that
    a header's code (comments and texts taken out) declares: a class stands on its bases, an
    alias or a typedef on the type it names."""
    parameters = template_parameters(text)
    for m in CLASS_RE.finditer(text):
        yield m.group(1), parameters.get(m.start()), list(parse_list(type_tokens(m.group(2)), 0, None)[0])
    for m in ALIAS_RE.finditer(text):
        tokens = type_tokens(m.group(2))
        node, i = parse_type(tokens)
        yield m.group(1), parameters.get(m.start()), [node if i == len(tokens) else None]
    for m in TYPEDEF_RE.finditer(text):
        tokens = type_tokens(m.group(1))
        node, i = parse_type(tokens)
        # Each declarator after the type: a bare name is the type itself, `*p` or `f()` another.
        for declarator in " ".join(tokens[i:]).split(","):
            words = declarator.split()
            if len(words) == 1 and is_name(words[0]):
                yield words[0], None, [node]


def substitute(node, binding):
    """`node` with the template's arguments in place of its parameters."""
    if node is None:
        return None
    name, arguments = node
    arguments = tuple(substitute(a, binding) for a in arguments)
    if name in binding:
        bound = binding[name]
        if bound is None:
            return None
        return (bound[0], arguments) if arguments else bound
    return (name, arguments)


class WindowClasses:
    """Which types are windows: a Qt widget class, a class of the tree on one (its base), a name
    the tree gives one (an alias, a typedef, an alias template), and an instance of a class
    template of the tree whose bases are windows once its arguments stand for its parameters
    (`Framed<QTimeEdit>` of `template <class W> class Framed : public W`). A template of outside
    the tree is no window over a widget (`QList<QTimeEdit*>`, `QPointer<QDialog>`)."""

    def __init__(self, widgets):
        self.widgets = widgets
        self.declared = collections.defaultdict(list)  # name -> [(parameters or None, [what it stands on])]
        self.templates = set()
        self._known = {}

    def add(self, name, parameters, types):
        self.declared[name].append((parameters, types))
        if parameters is not None:
            self.templates.add(name)

    def is_window(self, node):
        if node not in self._known:
            self._known[node] = self._reaches(node, set(), 0)
        return self._known[node]

    def _reaches(self, node, seen, depth):
        if node is None or node in seen or depth > 64:
            return False
        seen.add(node)
        name, arguments = node
        if name in self.widgets:
            return True
        for parameters, types in self.declared.get(name, ()):
            binding = {p: arguments[i] if i < len(arguments) else default
                       for i, (p, default) in enumerate(parameters or []) if p}
            if any(self._reaches(substitute(t, binding), seen, depth + 1) for t in types):
                return True
        return False


def built_widget(code, widgets, classes=None):
    """The first class of `widgets` that `code` (comments, texts and include lines taken out)
    builds or calls: `new QDialog`, an object `QDialog dialog;`, a temporary `QDialog(parent)`,
    `std::make_unique<QDialog>(…)`, a function of the class `QMessageBox::question(…)`, or an
    instance of a template of the tree that `classes` (WindowClasses) knows for a window
    (`Framed<QSpinBox> box;`); None when it builds none. Naming a class as a base or through a
    pointer or a reference builds none."""
    found = [(m.start(), m.end(), m.group(1)) for m in WIDGET_NAME_RE.finditer(code) if m.group(1) in widgets]
    if classes is not None and classes.templates:
        for m in re.finditer(r"(?<![\w~])(\w+)\s*<", code):
            if m.group(1) not in classes.templates:
                continue
            end = closing_bracket(code, m.end())
            if end is not None and classes.is_window(parse_type(type_tokens(code[m.start():end]))[0]):
                found.append((m.start(), end, re.sub(r"\s+", " ", code[m.start():end])))
    for start, end, cls in sorted(found):
        before = code[:start]
        while True:  # a namespace before the class: QtCharts::QChartView
            qualified = re.search(r"\w+\s*::\s*$", before)
            if not qualified:
                break
            before = before[:qualified.start()]
        before = before.rstrip()
        after = code[end:]
        if re.search(r"\bnew$", before) or (before.endswith("<") and re.match(r"\s*>\s*\(", after)):
            return cls
        if re.search(r"(?:\b(?:public|protected|private|virtual|class|struct|friend|operator)|[:,~])$", before):
            continue
        if re.match(r"\s*::\s*[a-z]\w*\s*\(|\s*[({]|\s*(?:<[^<>;]*>)?\s*[A-Za-z_]\w*\s*[;({=\[]", after):
            return cls
    return None


def window_headers(tree, widgets):
    """The headers that hold a window (see the module comment): header -> None when it declares
    a window class (a class, an alias or a typedef), else the widget class its code builds."""
    classes = WindowClasses(widgets)
    declared_in = collections.defaultdict(set)  # name -> the headers that declare it
    code = {}
    for path in tree.files:
        if not path.endswith(HEADER_EXT):
            continue
        code[path] = CODE_NOISE_RE.sub(" ", read(os.path.join(tree.root, path)))
        for name, parameters, types in type_declarations(code[path]):
            classes.add(name, parameters, types)
            declared_in[name].add(path)
    built = {}
    for path, text in code.items():
        cls = built_widget(text, widgets, classes)
        if cls:
            built[path] = cls
    return built | {path: None for name, paths in declared_in.items() if classes.is_window((name, ()))
                    for path in paths}


def qt_widget_classes(qt_root):
    """The classes of Qt's widget modules derived from QWidget, read from their headers under
    `qt_root` (Qt's top include folder); None when it holds no QtWidgets folder."""
    if not qt_root or not os.path.isdir(os.path.join(qt_root, "QtWidgets")):
        return None
    classes = WindowClasses({QT_WIDGET_ROOT})
    for module in sorted(os.listdir(qt_root)):
        folder = os.path.join(qt_root, module)
        if not QT_WIDGET_MODULES.fullmatch(module) or not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith(".h"):
                code = CODE_NOISE_RE.sub(" ", read(os.path.join(folder, name)))
                for cls, parameters, types in type_declarations(code):
                    classes.add(cls, parameters, types)
    return {QT_WIDGET_ROOT} | {name for name in classes.declared if classes.is_window((name, ()))}


def constructed_class(symbol):
    """The class whose constructor a mangled name is ('_ZN7QDialogC1EP7QWidget…' is QDialog's,
    '_ZN9QtCharts10QChartViewC2E…' QChartView's), or None."""
    if not symbol.startswith("_ZN"):
        return None
    i, last = 3, None
    while i < len(symbol):
        m = re.match(r"\d+", symbol[i:])
        if m:
            i += len(m.group())
            last = symbol[i:i + int(m.group())]
            i += int(m.group())
        elif symbol.startswith(("C1", "C2", "C3", "CI1", "CI2"), i):
            return last
        else:
            return None
    return None


def widget_headers(qt_dir):
    return {n for n in os.listdir(qt_dir) if re.fullmatch(r"Q\w+", n)} | {"QtWidgets"}


def unlink_only(link):
    return re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", link)


class Target:
    def __init__(self, name, kind, folder, links, interface, sources, probe):
        self.name, self.kind, self.folder, self.probe = name, kind, folder, probe
        self.links = [l for l in links.split(";") if l and not l.startswith("::@")]
        # What a user of the target gets: its PUBLIC links ($<LINK_ONLY:…> is a static library's
        # PRIVATE link, which only its link line needs).
        interface = [l for l in interface.split(";") if l and not l.startswith("::@")]
        self.public = [l for l in interface if not l.startswith("$<LINK_ONLY:")]
        self.closure_links = list(dict.fromkeys([unlink_only(l) for l in self.links + interface]))
        self.sources = [s for s in sources.split(";") if s]

    @property
    def layer(self):
        return LAYER_OF.get(top(self.folder))


def read_targets(build):
    """name -> Target from the build folder's layer-targets.txt."""
    targets = {}
    with open(os.path.join(build, "layer-targets.txt"), encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 3 or line.startswith("#"):
                continue
            parts += [""] * (7 - len(parts))
            targets[parts[0]] = Target(*parts[:7])
    return targets


def read_link_lines(build):
    """target name -> the words of the link command CMake generated for it."""
    lines = {}
    block = None  # the variables of the link statement being read
    with open(os.path.join(build, "build.ninja"), encoding="utf-8", errors="replace") as f:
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


def link_line(targets, link_lines, name):
    """The words of the link lines CMake generated for a target, or None: an executable's own;
    for a library its probe's, its whole link closure, and for a shared library its own beside
    it, the only one that holds what it links PRIVATE."""
    target = targets.get(name)
    if target is None:
        return None
    lines = [link_lines[n] for n in (name, target.probe) if n and n in link_lines]
    return [w for line in lines for w in line] if lines else None


def linker_arguments(words):
    """The arguments that the words of a link line hand the linker: `-Wl,a,b` is a and b,
    `-Xlinker a` is a, and a library flag apart from its name (`-l Qt6Widgets`,
    `--library=Qt6Widgets`) is written as one (`-lQt6Widgets`)."""
    split, i = [], 0
    while i < len(words):
        if words[i].startswith("-Wl,"):
            split += [a for a in words[i][4:].split(",") if a]
        elif words[i] == "-Xlinker" and i + 1 < len(words):
            i += 1
            split.append(words[i])
        else:
            split.append(words[i])
        i += 1
    out, i = [], 0
    while i < len(split):
        if split[i] in ("-l", "--library") and i + 1 < len(split):
            i += 1
            out.append("-l" + split[i])
        elif split[i].startswith("--library="):
            out.append("-l" + split[i][len("--library="):])
        else:
            out.append(split[i])
        i += 1
    return out


def link_violations(targets, link_lines):
    def line_of(name):
        return link_line(targets, link_lines, name)

    def brings_widgets(name):
        line = line_of(name)
        return line is not None and any(WIDGETS_ON_LINK_LINE.search(a) for a in linker_arguments(line))

    out = []
    for name in sorted(targets):
        folder = targets[name].folder
        line = line_of(name)
        if line is None:
            continue
        layer = layer_below_widgets(name, folder, line)
        if not layer or not brings_widgets(name):
            continue
        # Name the way in: follow the libraries it links that bring Widgets too.
        chain, current, seen = [], name, {name}
        while True:
            step = next((l for l in targets[current].closure_links
                         if l in targets and l not in seen and brings_widgets(l)), None)
            if step is None:
                break
            chain.append(step)
            seen.add(step)
            current = step
        via = " through " + " -> ".join(chain) if chain else ""
        out.append((f"{name} links Qt6::Widgets", f"{name} ({layer}, {folder}): links Qt6::Widgets{via} (rule link)"))
    return out


def library_of(word):
    """The target a word of a link line names by its file (lib<target>.a, lib<target>.so…), or None."""
    m = re.search(r"(?:^|/)lib([^/]+?)\.(?:a|so)(?:\.[\d.]+)?$", word)
    return m.group(1) if m else None


def link_layer_violations(targets, link_lines):
    """Libraries of a layer above on the link line of a layered target."""
    def linked(name):
        line = link_line(targets, link_lines, name) or []
        return {library_of(a) for a in linker_arguments(line)} - {None, name}

    out = []
    for name in sorted(targets):
        target = targets[name]
        layer = target.layer
        if layer is None or layer not in ABOVE:
            continue
        for library in sorted(linked(name)):
            if library not in targets or top(targets[library].folder) not in ABOVE[layer]:
                continue
            # Named once, where it is linked: not again in each user of that library.
            if any(library in linked(d) for d in target.closure_links if d in targets and d != library):
                continue
            out.append((f"{name} links {library}", f"{name} ({layer}, {target.folder}): links {library} "
                                                    f"({targets[library].folder}) (rule {layer}: {layer} links a layer above it)"))
    return out


def rules_sources(root, targets):
    files = set()
    for name, target in targets.items():
        if not name.endswith("_rules"):
            continue
        for s in target.sources:
            full = s if os.path.isabs(s) else os.path.join(root, target.folder, s)
            rel = os.path.relpath(os.path.normpath(full), root).replace(os.sep, "/")
            if not rel.startswith(".."):
                files.add(rel)
    return files


def window_built(windows, header):
    """What a window rule's message says of a window header that declares no window class."""
    return f": its code builds a {windows[header]}" if windows.get(header) else ""


def include_violations(tree, targets, qt_dir, read_files, windows):
    """The rules read from the include lines of every file: each line as written, and for a file no
    object read (`read_files` holds the others), the headers of the tree it reaches; `windows` holds
    the headers that declare a window class."""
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
        unread = path not in read_files
        for number, header, quoted, target in tree.includes[path]:
            where = f"{path}:{number}: includes {header}"
            key = f"{path} includes {header}"
            named = target or os.path.normpath(header).replace(os.sep, "/")
            rule = LAYER_OF.get(layer)
            if rule and "/" in named and top(named) in ABOVE[rule]:
                out.append((key, f"{where} (rule {rule}: {layer} includes a layer above it)"))
            if below_widgets:
                what = "core" if layer == "core" else "rules"
                if is_widget_header(header, quoted) or (target in PLATFORM_WIDGET_HEADERS):
                    out.append((key, f"{where} (rule widgets: {what} code includes a widget header)"))
                elif target and unread:
                    hidden = sorted(h for h, (q, _) in tree.outside_headers(target).items() if is_widget_header(h, q))
                    hidden += sorted(h for h in tree.reach(target) if h in PLATFORM_WIDGET_HEADERS)
                    if hidden:
                        out.append((key, f"{where}, which includes {hidden[0]} "
                                         f"(rule widgets: {what} code includes a widget header)"))
            if target and (owner := internal_owner(target)) and not inside(path, owner):
                out.append((key, f"{where} ({internal_explained(owner)})"))
            elif target and unread:
                # A header of the folder that brings its internal header along.
                reached = sorted(h for h in tree.reach(target) if (o := internal_owner(h)) and not inside(path, o))
                if reached:
                    out.append((key, f"{where}, which includes {reached[0]} "
                                     f"({internal_explained(internal_owner(reached[0]))})"))
            if layer in SUBSYSTEMS and target and top(target) in SUBSYSTEMS and top(target) != layer:
                if target in windows:
                    out.append((key, f"{where} (rule window: {layer} includes a window of {top(target)}"
                                     f"{window_built(windows, target)})"))
                elif unread:
                    # A plain header of another subsystem that brings one of its windows along.
                    reached = sorted(h for h in tree.reach(target) if h in windows and top(h) in SUBSYSTEMS
                                     and top(h) != layer)
                    if reached:
                        out.append((key, f"{where}, which includes {reached[0]} "
                                         f"(rule window: {layer} includes a window of {top(reached[0])}"
                                         f"{window_built(windows, reached[0])})"))
    return out


def rule_weight(rule):
    """A header that breaks a lighter rule (a library or Qt module not linked) may lead to one
    that breaks a weightier one (a layer, a window, a widget): both are named."""
    return 0 if rule in ("linked", "qt") else 1


class Build:
    """What the compiler read and linked, from a configured and built Ninja build folder."""

    def __init__(self, root, build, targets):
        self.root, self.build, self.targets = root, build, targets
        self.objects = {}  # object path (absolute) -> (target, source, include folders, quote folders)
        self.commands = {}  # object path (absolute) -> (the words of its compile command, its folder)
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
            for entry in json.load(f):
                if "arguments" in entry:
                    words = entry["arguments"]
                else:  # split by blanks unless something is quoted
                    command = entry["command"]
                    words = shlex.split(command) if re.search(r"[\\'\"]", command) else command.split()
                directory = entry["directory"]
                output = entry.get("output") or (words[words.index("-o") + 1] if "-o" in words else None)
                if output is None:
                    continue
                output = os.path.normpath(os.path.join(directory, output))
                m = OBJECT_OF_TARGET.search(os.path.relpath(output, build).replace(os.sep, "/"))
                includes, quotes = [], []
                i = 0
                while i < len(words):
                    word = words[i]
                    for flag, where in (("-iquote", quotes), ("-isystem", includes), ("-idirafter", includes),
                                        ("-I", includes)):
                        if word.startswith(flag):
                            value = word[len(flag):] or (words[i + 1] if i + 1 < len(words) else "")
                            if not word[len(flag):]:
                                i += 1
                            where.append(os.path.normpath(os.path.join(directory, value)))
                            break
                    i += 1
                source = os.path.normpath(os.path.join(directory, entry["file"]))
                self.objects[output] = (m.group(1) if m else None, source, includes, quotes)
                self.commands[output] = (words, directory)
        self.deps = self._read_deps()
        qt_core = [d for _, _, includes, _ in self.objects.values() for d in includes if os.path.basename(d) == "QtCore"]
        self.qt_root = os.path.realpath(os.path.dirname(qt_core[0])) if qt_core else None

    def included_lines(self, obj):
        """{(file, line): file it included} for every include line the compiler followed when it
        compiled `obj`, read from its preprocessor's line markers (a file entered, then left for
        the line after the include line): an include written as a macro shows there alone."""
        words, directory = self.commands[obj]
        command, skip = [], 0
        for i, word in enumerate(words):
            if skip:
                skip -= 1
            elif word in ("-o", "-MF", "-MT", "-MQ"):
                skip = 1  # neither the object nor the dependency file is written again
            elif word not in ("-c", "-MD", "-MMD", "-MP") and not word.startswith(("-o", "-MF", "-MT", "-MQ")):
                command.append(word)
        run = subprocess.run(command + ["-E"], cwd=directory, capture_output=True, text=True, errors="replace")
        if run.returncode != 0:
            raise RuntimeError(f"the preprocessor failed on {self.objects[obj][1]}: {run.stderr.strip()[:500]}")
        included, stack = {}, []
        for line in run.stdout.splitlines():
            m = LINE_MARKER_RE.match(line)
            if not m:
                continue
            name = os.path.normpath(os.path.join(directory, re.sub(r"\\(.)", r"\1", m.group(2))))
            flags = m.group(3).split()
            if "1" in flags:
                stack.append(name)
            elif "2" in flags and stack:
                left = stack.pop()
                if stack:
                    stack[-1] = name
                included.setdefault((name, int(m.group(1)) - 1), left)
            elif stack:
                stack[-1] = name
            else:
                stack.append(name)
        return included

    def _ninja(self):
        cache = os.path.join(self.build, "CMakeCache.txt")
        if os.path.exists(cache):
            for line in read(cache).splitlines():
                if line.startswith("CMAKE_MAKE_PROGRAM:"):
                    return line.split("=", 1)[1]
        return "ninja"

    def _read_deps(self):
        """object path (absolute) -> [the files the compiler read, as it named them (absolute)], for
        the objects of the targets of the layered folders."""
        wanted = [os.path.relpath(o, self.build) for o, (name, _, _, _) in self.objects.items()
                  if name in self.targets and self.targets[name].layer]
        deps, current = {}, None
        for start in range(0, len(wanted), 2000):
            run = subprocess.run([self._ninja(), "-C", self.build, "-t", "deps"] + wanted[start:start + 2000],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                raise RuntimeError(f"ninja -t deps failed: {run.stderr.strip()}")
            for line in run.stdout.splitlines():
                if line.startswith("    "):
                    if current is not None:
                        current.append(os.path.normpath(os.path.join(self.build, line.strip())))
                elif ": #deps " in line:
                    path = os.path.normpath(os.path.join(self.build, line.split(": #deps ")[0]))
                    current = deps.setdefault(path, [])
                else:
                    current = None
        return deps


class Checker:
    """The rules read from the compiler's record, one object at a time."""

    def __init__(self, root, build, targets, tree, windows, widgets):
        self.root, self.tree, self.targets = root, tree, targets
        self.build = build
        self.build_real = os.path.realpath(build.build)
        self.windows = windows
        self.widgets = widgets
        self.owners = collections.defaultdict(set)  # tree path -> targets that list it
        for name, target in targets.items():
            for s in target.sources:
                full = os.path.realpath(s if os.path.isabs(s) else os.path.join(root, target.folder, s))
                self.owners[full].add(name)
        self._usage = {}
        self._mtime = {}
        self._kind = {}
        self.read_files = set()  # tree paths some object of a layered target read
        self.found = {}  # (site, line, rule) -> [key, message, readers]
        self.window_objects = {}  # subsystem -> objects that are its window code
        self.subsystem_objects = []  # (object, source, subsystem)
        self.checked_objects = []  # objects of layered targets read

    # What a path is: ("tree", path from the root), ("build", path from the build folder),
    # ("qt", module, path from Qt's include folder) or ("system", path).
    def classify(self, path):
        if path not in self._kind:
            self._kind[path] = self._classify(path)
        return self._kind[path]

    def _classify(self, path):
        real = os.path.realpath(path)
        if real == self.build_real or real.startswith(self.build_real + os.sep):
            return ("build", os.path.relpath(real, self.build_real).replace(os.sep, "/"))
        if real.startswith(self.root + os.sep):
            return ("tree", os.path.relpath(real, self.root).replace(os.sep, "/"))
        qt = self.build.qt_root
        if qt and real.startswith(qt + os.sep):
            rel = os.path.relpath(real, qt).replace(os.sep, "/")
            return ("qt", top(rel), rel)
        return ("system", real)

    def display(self, path):
        kind = self.classify(path)
        if kind[0] == "tree":
            return kind[1]
        if kind[0] == "build":
            return "<build>/" + kind[1]
        if kind[0] == "qt":
            return kind[2]
        return kind[1]

    def usage(self, name):
        """The targets whose headers `name` may read: itself, what it links, and what those link PUBLIC."""
        if name not in self._usage:
            seen = {name}
            todo = [unlink_only(l) for l in self.targets[name].links]
            while todo:
                current = todo.pop()
                if current in seen or current not in self.targets:
                    continue
                seen.add(current)
                todo.extend(self.targets[current].public)
            self._usage[name] = seen
        return self._usage[name]

    def mtime(self, path):
        if path not in self._mtime:
            try:
                self._mtime[path] = os.stat(path).st_mtime_ns
            except OSError:
                self._mtime[path] = None
        return self._mtime[path]

    def include_edges(self):
        """[(file, line, header as written, file reached, through a macro)]: the include lines
        between files of the tree, as the compiler resolved them in the files it read for each
        object checked (an include folder, a symlink or a header of the build folder's mirror
        counts as it does for the other rules). An include line written as a macro is resolved
        by the compiler's preprocessor, run again for the objects that read one."""
        edges = set()
        for obj in self.checked_objects:
            _, _, includes, quotes = self.build.objects[obj]
            present = set(self.build.deps[obj])
            macros = {}  # (file read, line) -> (its tree path, the macro as written)
            for dep in self.build.deps[obj]:
                here = self.classify(dep)
                if here[0] != "tree":
                    continue
                for number, quoted, header in include_lines(dep):
                    reached = read_by_include(dep, quoted, header, quotes, includes, present)
                    if reached is None:
                        continue
                    there = self.classify(reached)
                    if there[0] == "tree":
                        edges.add((here[1], number, header, there[1], False))
                for number, macro in macro_include_lines(dep):
                    macros[(os.path.realpath(dep), number)] = (here[1], macro)
            if not macros:
                continue
            for (including, number), reached in self.build.included_lines(obj).items():
                here = macros.get((os.path.realpath(including), number))
                there = self.classify(reached)
                if here and there[0] == "tree":
                    edges.add((here[0], number, here[1], there[1], True))
        return sorted(edges)

    def way(self, obj, source, goal, deps):
        """The includes from `source` to `goal` among the files the compiler read for `obj`:
        [(file, line, header as written, file reached)], or None when no include line leads there."""
        _, _, includes, quotes = self.build.objects[obj]
        present = set(deps)
        by_suffix = collections.defaultdict(list)
        for d in deps:
            by_suffix[os.path.basename(d)].append(d)
        before = {source: None}
        queue = collections.deque([source])
        while queue:
            current = queue.popleft()
            if current == goal:
                steps = []
                while before[current] is not None:
                    previous, number, header = before[current]
                    steps.append((previous, number, header, current))
                    current = previous
                return steps[::-1]
            for number, quoted, header in include_lines(current):
                reached = read_by_include(current, quoted, header, quotes, includes, present)
                if reached is None:  # a folder of the compiler's own (the system's)
                    tail = "/" + os.path.normpath(header)
                    reached = next((d for d in by_suffix.get(os.path.basename(header), []) if d.endswith(tail)), None)
                if reached is not None and reached not in before:
                    before[reached] = (current, number, header)
                    queue.append(reached)
        return None

    def report(self, name, obj, source, deps, offending, rule, explain, breaking):
        """One violation per include line to mend: `offending` maps each header the compiler read
        that breaks `rule` to what the message says of it; `breaking` maps every header that
        breaks a rule for this object to the weight of that rule."""
        weight = rule_weight(rule)
        # A precompiled header is compiled from a file CMake writes (cmake_pch.hxx.cxx), which
        # includes the header it lists (cmake_pch.hxx) by a flag; that header is mended where its
        # target lists its headers, unless a header of the tree on the way is to blame.
        precompiled = obj.endswith(PRECOMPILED_EXT)
        start = os.path.splitext(source)[0] if precompiled else source
        for header in offending:
            steps = self.way(obj, start, header, deps)
            if steps and any(breaking.get(s[3], -1) >= weight for s in steps[:-1]):
                continue  # reached through a header that breaks as weighty a rule: that one is named
            reader = f"the precompiled header of {name}" if precompiled else self.display(source)
            # Reached through no header of the tree: the list of precompiled headers is to mend.
            listed = precompiled and not any(self.classify(s[0])[0] == "tree" for s in steps or [])
            if listed:
                site, line, further = f"{self.targets[name].folder or '.'}/CMakeLists.txt", None, ""
                reader = site
                written = steps[0][2] if steps else self.display(header)
                if steps and steps[-1][3] != steps[0][3]:
                    further = f", which reads {self.display(header)}"
            elif steps is None:
                site, line, written, further = reader, None, self.display(header), ""
            elif not steps:  # the source itself
                site, line, written, further = reader, None, None, ""
            else:
                # The last file of the tree on the way: where the include can be mended.
                index = max((i for i, s in enumerate(steps) if self.classify(s[0])[0] == "tree"), default=0)
                site_path, line, written, reached = steps[index]
                site = self.display(site_path)
                further = ""
                if reached != header:
                    further = f", which reads {self.display(header)}"
                elif os.path.realpath(reached) != reached and self.classify(reached) != ("tree", written):
                    further = f", which is {self.display(header)}"
            if listed:
                where, key = f"{site}: the precompiled header of {name} includes {written}", \
                    f"{site} precompiles {written}"
            elif written is None:
                where, key = f"{site}: compiled in {name}", f"{site} compiled in {name}"
            elif line:
                where, key = f"{site}:{line}: includes {written}", f"{site} includes {written}"
            else:
                where, key = f"{site}: reads {written}", f"{site} reads {written}"
            slot = self.found.setdefault((site, line, rule, str(offending[header])),
                                         [key, f"{where}{further}", [], explain(header)])
            if reader not in slot[2]:
                slot[2].append(reader)

    def check_object(self, obj):
        name, source, includes, _ = self.build.objects[obj]
        target = self.targets[name]
        deps = self.build.deps[obj]
        source_kind = self.classify(source)
        source_top = top(source_kind[1]) if source_kind[0] in ("tree", "build") else None
        layers = {target.layer} | ({LAYER_OF[source_top]} if source_top in LAYER_OF else set())
        below_widgets = "core" in layers or name.endswith("_rules")
        subsystem = top(target.folder) if top(target.folder) in SUBSYSTEMS else None
        own_dirs = {os.path.realpath(d) for d in includes}
        # The files an internal header may serve: the source, and the folder its target lies in.
        own_files = [source_kind[1] if source_kind[0] in ("tree", "build") else source,
                     f"{target.folder}/CMakeLists.txt"]
        built = self.mtime(obj)
        offending = collections.defaultdict(dict)  # (rule, layer) -> header -> what it is
        reads_own_window = False
        for dep in deps:
            kind = self.classify(dep)
            if kind[0] == "tree" and built is not None and (self.mtime(dep) or 0) > built:
                self.add_record(name, f"{self.display(source)}: {kind[1]} changed after it was compiled")
            # A header that breaks a layer is named for that alone: linking its library would not mend it.
            broken = False
            if kind[0] in ("tree", "build"):
                path = kind[1]
                folder = top(path) if "/" in path else ""
                if kind[0] == "tree":
                    self.read_files.add(path)
                    if dep.startswith(self.root + os.sep):
                        self.read_files.add(os.path.relpath(dep, self.root).replace(os.sep, "/"))
                if folder not in LAYER_OF and folder not in NOT_LAYERED:
                    offending[("folder", None)][dep] = folder
                    broken = True
                for layer in layers:
                    if layer in ABOVE and folder in ABOVE[layer]:
                        offending[(layer, layer)][dep] = folder
                        broken = True
                owner = internal_owner(path)
                if owner and not all(inside(f, owner) for f in own_files):
                    offending[("internal", None)][dep] = owner
                    broken = True
                if kind[0] == "tree":
                    if below_widgets and path in PLATFORM_WIDGET_HEADERS:
                        offending[("widgets", None)][dep] = path
                        broken = True
                    if subsystem and folder in SUBSYSTEMS and path in self.windows:
                        if folder != subsystem:
                            offending[("window", None)][dep] = folder
                            broken = True
                        else:
                            reads_own_window = True
                    owners = self.owners.get(os.path.realpath(dep), set())
                    if not broken and not owners & self.usage(name):
                        offending[("linked", None)][dep] = ", ".join(sorted(owners))
                elif "_autogen/" in path and not broken:
                    owner = re.search(r"([^/]+)_autogen/", path).group(1)
                    if owner in self.targets and owner not in self.usage(name):
                        offending[("linked", None)][dep] = owner
            elif kind[0] == "qt":
                module = kind[1]
                if below_widgets and module == "QtWidgets":
                    offending[("widgets", None)][dep] = module
                elif os.path.join(self.build.qt_root, module) not in own_dirs:
                    offending[("qt", None)][dep] = module
        if subsystem and not obj.endswith(PRECOMPILED_EXT):
            self.subsystem_objects.append((obj, source, subsystem))
            if reads_own_window:
                self.window_objects.setdefault(subsystem, set()).add(obj)
        what = "core" if "core" in layers else "rules"
        breaking = {}
        for (rule, _), headers in offending.items():
            for header in headers:
                breaking[header] = max(breaking.get(header, -1), rule_weight(rule))
        for (rule, layer), headers in sorted(offending.items(), key=lambda item: str(item[0])):
            if rule == "folder":
                explain = lambda h: f"rule folder: {self.display(h)} lies outside the folders the layers know"
            elif rule == "widgets":
                explain = lambda h: f"rule widgets: {what} code includes a widget header"
            elif rule == "window":
                explain = lambda h: (f"rule window: {subsystem} includes a window of {headers[h]}"
                                     f"{window_built(self.windows, self.classify(h)[1])}")
            elif rule == "linked":
                explain = lambda h: (f"rule linked: {name} reads a header of {headers[h]} without linking it"
                                     if headers[h] else f"rule linked: no target holds {self.display(h)}")
            elif rule == "qt":
                explain = lambda h: f"rule qt: {name} reads a header of {headers[h]} without linking it"
            elif rule == "internal":
                explain = lambda h: internal_explained(headers[h])
            else:
                explain = lambda h, layer=layer: f"rule {layer}: {layer} includes a layer above it"
            self.report(name, obj, source, deps, headers, rule, explain, breaking)

    def add_record(self, name, text):
        """Once per target: what the check cannot see until the target is built again."""
        self.found.setdefault((name, None, "record", ""), [f"{name} record", f"{name}: {text} (rule record)", [], ""])

    def check_openers(self):
        """Calls from one subsystem into another's window code, from the symbols of their objects."""
        objects = [o for o, _, _ in self.subsystem_objects]
        if not objects:
            return
        run = subprocess.run(["nm", "-A", "-P", "-g"] + objects, capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"nm failed: {run.stderr.strip()}")
        defined, undefined = {}, collections.defaultdict(set)
        for line in run.stdout.splitlines():
            where, _, rest = line.partition(": ")
            words = rest.split()
            if len(words) < 2:
                continue
            if words[1] == "U":
                undefined[where].add(words[0])
            elif words[1] in DEFINED:
                defined.setdefault(words[0], where)
        subsystem_of = {o: s for o, _, s in self.subsystem_objects}
        # Window code: an object that reads a window header of its subsystem, one that constructs
        # a Qt widget (a dialog built inside a function, a class of its own .cpp derived from
        # one), or one that calls such code of its own subsystem.
        window_code = set().union(*self.window_objects.values()) if self.window_objects else set()
        window_code |= {o for o in objects if any(constructed_class(s) in self.widgets for s in undefined[o])}
        changed = True
        while changed:
            changed = False
            for obj in objects:
                if obj in window_code:
                    continue
                if any(defined.get(s) in window_code and subsystem_of[defined[s]] == subsystem_of[obj]
                       for s in undefined[obj]):
                    window_code.add(obj)
                    changed = True
        calls = []
        for obj, source, subsystem in self.subsystem_objects:
            for symbol in sorted(undefined[obj]):
                owner = defined.get(symbol)
                if owner in window_code and subsystem_of[owner] != subsystem:
                    calls.append((obj, source, symbol, owner))
        names = {}
        if calls:
            symbols = sorted({c[2] for c in calls})
            run = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True)
            names = dict(zip(symbols, run.stdout.splitlines())) if run.returncode == 0 else {}
        for obj, source, symbol, owner in calls:
            function = names.get(symbol, symbol)
            reader, definer = self.display(source), self.display(self.build.objects[owner][1])
            declared = self.declaring_header(obj, function, subsystem_of[owner])
            through = f" (declared in {declared})" if declared else ""
            bare = re.sub(r"\(.*", "", function).split("::")[-1]
            line = next((n for n, text in enumerate(read(source).splitlines(), 1)
                         if re.search(rf"\b{re.escape(bare)}\s*\(", text)), None)
            site = f"{reader}:{line}" if line else reader
            self.found.setdefault((reader, None, "opener", function), [
                f"{reader} calls {function}",
                f"{site}: calls {function}{through}, window code of {subsystem_of[owner]} in {definer} "
                f"(rule opener: {subsystem_of[obj]} opens a window of {subsystem_of[owner]} only through an opener)",
                [], ""])

    def declaring_header(self, obj, function, subsystem):
        """The header of `subsystem` read by `obj` that names the function called."""
        bare = re.sub(r"\(.*", "", function).split("::")[-1]
        for dep in self.build.deps.get(obj, []):
            kind = self.classify(dep)
            if kind[0] == "tree" and top(kind[1]) == subsystem and re.search(rf"\b{re.escape(bare)}\b", read(dep)):
                return kind[1]
        return None

    def check(self):
        objects = sorted(self.build.objects)
        for obj in objects:
            name, source, _, _ = self.build.objects[obj]
            if name is None or name not in self.targets:
                if name is None or not name.startswith("layer_probe_"):
                    self.found.setdefault((obj, None, "folder", ""), [
                        f"{self.display(obj)} unknown",
                        f"{self.display(obj)}: an object of {name or 'no target'}, which the layers do not know "
                        f"(rule folder)", [], ""])
                continue
            target = self.targets[name]
            if target.layer is None:
                continue
            if obj not in self.build.deps:
                self.add_record(name, f"{self.display(source)} has no record of what it read (build it first)")
                continue
            self.checked_objects.append(obj)
            self.check_object(obj)
        self.check_openers()

    def violations(self):
        out = []
        for (site, line, rule, _), (key, where, readers, explain) in sorted(
                self.found.items(), key=lambda item: (item[0][0], item[0][1] or 0, item[0][2], item[0][3])):
            if not explain:
                out.append((key, where))
                continue
            by = ""
            others = [r for r in readers if r != site]
            if others:
                more = f" and {len(others) - 1} more" if len(others) > 1 else ""
                by = f"; read by {others[0]}{more}"
            out.append((key, f"{where} ({explain}{by})"))
        return out


def circles(edges):
    """The groups of nodes that reach each other along `edges` (node -> node -> …), by Tarjan's
    strongly connected components: each group of two or more is a circle of arrows."""
    index, low, stack, on, groups, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(set(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return groups


def cycle_violations(tree, record_edges=()):
    """Folders of one layer that read each other's headers: inside a layer the arrows run one
    way. Inside one top folder the arrows join its folders, except a subsystem's folder and the
    folders below it, which are one whole (the window that places the pages and the pages that
    read its job data), and are not compared. Between subsystems they join the subsystems, each
    one whole. The arrows are the include lines of every file of the tree, resolved as the
    compiler would, and those the compiler resolved (`record_edges`, Checker.include_edges: an
    include folder or a symlink that the include line does not name, a macro)."""
    folders = collections.defaultdict(dict)  # folder -> folder -> first (file, line, header, what it is)
    subsystems = collections.defaultdict(dict)  # subsystem -> subsystem -> first (file, line, header, what it is)
    lines = [(path, number, header, target, False) for path in tree.files
             for number, header, _, target in tree.includes[path] if target and target in tree.known]
    for path, number, header, target, macro in lines + list(record_edges):
        here, there = os.path.dirname(path), os.path.dirname(target)
        if not here or not there:
            continue
        line = (path, number, header, f", which is {target}" if macro else "")
        if top(here) != top(there):
            if top(here) in SUBSYSTEMS and top(there) in SUBSYSTEMS:
                subsystems[top(here)].setdefault(top(there), line)
            continue
        if here == there or (here + "/").startswith(there + "/") or (there + "/").startswith(here + "/"):
            continue
        folders[here].setdefault(there, line)
    out = []
    for edges in (folders, subsystems):
        for group in circles(edges):
            names = ", ".join(sorted(group))
            for here in sorted(group):
                for there, (path, number, header, which) in sorted(edges[here].items()):
                    if there in group:
                        out.append((f"{path} includes {header}",
                                    f"{path}:{number}: includes {header}{which} (rule cycle: {here} reads {there}, "
                                    f"which leads back to it: the arrows among {names} run in a circle)"))
    return out


def folder_violations(tree, targets):
    """Code and targets outside the folders the layers know."""
    out = []
    code_folders = sorted({top(p) for p in tree.all_files if "/" in p and (p.endswith(SOURCE_EXT) or
                                                                           p.endswith("/CMakeLists.txt"))})
    for folder in code_folders:
        if folder not in LAYER_OF and folder not in NOT_LAYERED:
            out.append((f"{folder}/", f"{folder}/: holds code, in a folder the layers do not know (rule folder)"))
    for path in tree.all_files:
        if "/" not in path and path.endswith(SOURCE_EXT):
            out.append((path, f"{path}: code at the root, outside every layer (rule folder)"))
    for name in sorted(targets):
        folder = targets[name].folder
        if top(folder) not in LAYER_OF and top(folder) not in NOT_LAYERED:
            out.append((f"{name} target", f"{name} ({folder or '.'}): a target in a folder the layers do not know "
                                          f"(rule folder)"))
    return out


def rule_of(message):
    m = re.search(r"\(rule (\w+)", message)
    return m.group(1) if m else None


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
    parser.add_argument("--build", help="configured and built Ninja build folder of that tree")
    parser.add_argument("--qt-widgets-dir", help="folder of the QtWidgets headers")
    parser.add_argument("--allow", help="file of known violations")
    parser.add_argument("--report-only", action="store_true", help="print the violations, never fail")
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    build_dir = os.path.realpath(args.build) if args.build else None
    tree = Tree(root, {build_dir} if build_dir else set())
    targets, found, objects, record_edges = {}, [], 0, []
    read_files = set()
    build = None
    if build_dir:
        for needed in ("layer-targets.txt", "build.ninja", "compile_commands.json"):
            if not os.path.exists(os.path.join(build_dir, needed)):
                print(f"layers: {args.build} holds no {needed} (configure it with -G Ninja first)")
                return 2
        targets = read_targets(build_dir)
        link_lines = read_link_lines(build_dir)
        if not targets or not link_lines:
            print(f"layers: {args.build} names no target or no generated link line")
            return 2
        unprobed = sorted(n for n, t in targets.items() if t.probe and t.probe not in link_lines)
        if unprobed:
            print(f"layers: no generated link line for the probe of {', '.join(unprobed)}")
            return 2
        try:
            build = Build(root, build_dir, targets)
        except RuntimeError as e:
            print(f"layers: {e}")
            return 2
    # Which classes are widgets is read from Qt's headers: those the build compiled with, else
    # those of --qt-widgets-dir.
    qt_root = build.qt_root if build and build.qt_root else None
    if qt_root is None and args.qt_widgets_dir:
        qt_root = os.path.dirname(os.path.realpath(args.qt_widgets_dir))
    widgets = qt_widget_classes(qt_root)
    if widgets is None:
        print("layers: Qt's widget headers were not found: name their folder with --qt-widgets-dir "
              "(Qt's include folder QtWidgets)")
        return 2
    qt_widgets_dir = args.qt_widgets_dir if args.qt_widgets_dir and os.path.isdir(args.qt_widgets_dir) \
        else os.path.join(qt_root, "QtWidgets")
    windows = window_headers(tree, widgets)
    if build:
        try:
            checker = Checker(root, build, targets, tree, windows, widgets)
            checker.check()
            record_edges = checker.include_edges()
        except RuntimeError as e:
            print(f"layers: {e}")
            return 2
        objects = len(checker.checked_objects)
        found = link_violations(targets, link_lines) + link_layer_violations(targets, link_lines) + checker.violations()
        read_files = checker.read_files
    # An include line the record already named for a rule is named once.
    named = {(key, rule_of(message)) for key, message in found}
    found += folder_violations(tree, targets)
    found += cycle_violations(tree, record_edges)
    found += [(key, message) for key, message in include_violations(tree, targets, qt_widgets_dir, read_files, windows)
              if (key, rule_of(message)) not in named]
    allowed = read_allowed(args.allow)
    found.sort(key=lambda item: [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", item[1])])

    failed = 0
    for key, message in found:
        if key in allowed:
            print(f"allowed: {message}")
        else:
            print(message)
            failed += 1
    for key in sorted(allowed - {k for k, _ in found}):
        print(f"note: the allowed violation '{key}' is gone: remove it from {args.allow}")
    record = f", {objects} objects" if build_dir else ""
    print(f"layers: {len(tree.files)} files, {len(targets)} targets{record}, {len(found)} violations, "
          f"{len(found) - failed} allowed, {failed} not allowed")
    return 0 if args.report_only or failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
