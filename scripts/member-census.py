#!/usr/bin/env python3
"""Finds data members that the program's own code reads but never writes, or writes but never reads.

Runs clang-query over every translation unit of a build's compile_commands.json that is not a test or
a benchmark, and keeps, for each data member declared in the tree (fields and static members), whether
any of that code writes it and whether any of it reads it:

  write: the left side of an assignment or compound assignment, ++/--, an overloaded assignment's
         left side, a constructor's written initializer, a non-empty brace initializer of its class,
         its address taken, a non-const reference bound to it, a non-const method called on it;
  read:  every other use, except that an update of itself (`x += y`, `x |= bit`, `++x`, `x = {}`)
         is only a write: a read only to change or clear it counts as none.

A class none of whose members is written one by one (a byte layout a file reader fills, a copy) is
listed once, by name, after the members. A member written only through a pointer to member, or read
only through one, shows up falsely. The member's default initializer is not a write; constants are
left out.

  scripts/member-census.py [--build build/linux-debug] [--jobs 4] [--hooks] [--only PATH_PART]

--hooks lists instead every hook: a member or static variable of function-pointer or std::function
type, as "Class.member file:line", the census the wiring check is compared against.
"""
import argparse
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIPPED_FOLDERS = ("tests/", "bench/", "build/", "third_party/")

# The member the match is about, bound as "f": a field, or a static data member.
FIELD = 'fieldDecl(unless(isExpansionInSystemHeader()), unless(hasType(isConstQualified()))).bind("f")'
STATIC = ('varDecl(hasDeclContext(cxxRecordDecl()), unless(isExpansionInSystemHeader()), unless(isConstexpr()), '
          'unless(hasType(isConstQualified()))).bind("f")')


def designates(depth):
    """An lvalue that is the member or a part of it (an element, a sub-object's member, `depth` deep)."""
    member = f"eachOf(memberExpr(member({FIELD})), declRefExpr(to({STATIC})))"
    if depth == 0:
        return f"ignoringParenImpCasts({member})"
    part = designates(depth - 1)
    # eachOf, not anyOf: `a.b.c = x` writes c and the b it is part of.
    return (f"ignoringParenImpCasts(eachOf({member}, arraySubscriptExpr(hasBase({part})), "
            f"memberExpr(hasObjectExpression({part}))))")


LVALUE = designates(3)
NON_CONST_REF = "lValueReferenceType(pointee(unless(isConstQualified())))"

WRITES = [
    f"binaryOperator(isAssignmentOperator(), hasLHS({LVALUE}))",
    f'unaryOperator(hasAnyOperatorName("++", "--", "&"), hasUnaryOperand({LVALUE}))',
    f"cxxOperatorCallExpr(isAssignmentOperator(), hasArgument(0, {LVALUE}))",
    f'cxxOperatorCallExpr(hasAnyOverloadedOperatorName("++", "--", "[]"), hasArgument(0, {LVALUE}))',
    # An accessor that hands out a non-const reference, and a registered parameter (`Parm<T> x{this, ...}`)
    # that the parameter reader fills.
    f"returnStmt(hasReturnValue({LVALUE}), forFunction(functionDecl(returns({NON_CONST_REF}))))",
    f"fieldDecl(hasInClassInitializer(hasDescendant(cxxThisExpr()))).bind(\"f\")",
    f"cxxConstructorDecl(forEachConstructorInitializer(cxxCtorInitializer(isWritten(), forField({FIELD}))))",
    f"initListExpr(hasInit(0, expr()), hasType(hasCanonicalType(recordType(hasDeclaration("
    f"cxxRecordDecl(forEach({FIELD})))))))",
    f"callExpr(forEachArgumentWithParam({LVALUE}, parmVarDecl(hasType({NON_CONST_REF}))))",
    f"cxxConstructExpr(forEachArgumentWithParam({LVALUE}, parmVarDecl(hasType({NON_CONST_REF}))))",
    f'implicitCastExpr(hasCastKind("CK_ArrayToPointerDecay"), hasSourceExpression({LVALUE}), '
    f"unless(hasParent(arraySubscriptExpr())))",
    f"varDecl(hasType({NON_CONST_REF}), hasInitializer({LVALUE}))",
    f"cxxMemberCallExpr(on({LVALUE}), unless(callee(cxxMethodDecl(isConst()))))",
]

# A use whose parent changes the member itself is no read (the right side of such a change is).
SAME = 'ignoringParens(anyOf(memberExpr(member(equalsBoundNode("f"))), declRefExpr(to(equalsBoundNode("f")))))'
MUTATORS = '"clear", "push_back", "emplace_back", "pop_back", "resize", "reset", "assign", "fill", "append"'
SELF_UPDATE = (f"anyOf(binaryOperator(isAssignmentOperator(), hasLHS({SAME})), "
               f'unaryOperator(hasAnyOperatorName("++", "--")), '
               f"cxxOperatorCallExpr(isAssignmentOperator(), hasArgument(0, {SAME})), "
               f"memberExpr(hasParent(binaryOperator(isAssignmentOperator(), hasLHS(memberExpr())))), "
               f"memberExpr(hasParent(cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName({MUTATORS})))))))")
READS = [
    f"memberExpr(member({FIELD}), unless(hasParent({SELF_UPDATE})))",
    f"declRefExpr(to({STATIC}), unless(hasParent({SELF_UPDATE})))",
]

CALLABLE = ("anyOf(hasCanonicalType(pointerType(pointee(functionType()))), "
            "hasCanonicalType(recordType(hasDeclaration(classTemplateSpecializationDecl(hasName(\"::std::function\"))))))")
HOOKS = [
    f"fieldDecl(hasType({CALLABLE}), unless(isExpansionInSystemHeader())).bind(\"f\")",
    f"varDecl(hasType({CALLABLE}), hasDeclContext(anyOf(cxxRecordDecl(), namespaceDecl(), translationUnitDecl())), "
    f"unless(isExpansionInSystemHeader()), unless(parmVarDecl())).bind(\"f\")",
]

END_OF_MATCHES = re.compile(r"^\d+ match(es)?\.$")
DECL_LINE = re.compile(r"^(FieldDecl|VarDecl) 0x[0-9a-f]+ (?:\w+ 0x[0-9a-f]+ )*<([^:<>]+):(\d+):(\d+)[,>].*?> \S+ (.*)$")


def member_of(rest):
    """The member's name in the rest of a declaration's dump line ("referenced name 'type' ...")."""
    words = rest.split("'", 1)[0].split()
    return words[-1] if words else ""


class Declarations:
    """The class a member belongs to, from the lines of its header before it."""

    def __init__(self):
        self.texts = {}

    def owner(self, path, line):
        if path not in self.texts:
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    self.texts[path] = f.read().split("\n")
            except OSError:
                self.texts[path] = []
        depth = 0
        for text in reversed(self.texts[path][: line - 1]):
            depth += text.count("}") - text.count("{")
            found = re.match(r"^\s*(?:struct|class|union)\s+(?:\[\[[^]]*\]\]\s*)?(\w+)[^;]*$", text)
            if found and depth < 0:
                return found.group(1)
            if re.match(r"^\s*namespace\b", text) and depth < 0:
                return ""
        return ""


def query(build, path, matchers):
    """Per matcher, the members it binds as "f" in one translation unit: sets of (path, line, name)."""
    args = ["clang-query-14", "-p", build, "--extra-arg=-w", "--extra-arg=-Wno-unknown-warning-option", path,
            "-c", "set bind-root false", "-c", "set output dump"]
    for m in matchers:
        args += ["-c", "match " + m]
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, errors="replace")
    results = [set()]
    for line in proc.stdout.split("\n"):
        if END_OF_MATCHES.match(line):
            results.append(set())
            continue
        d = DECL_LINE.match(line)
        if not d:
            continue
        file = os.path.realpath(d.group(2))
        if not file.startswith(ROOT + os.sep):
            continue
        rel = os.path.relpath(file, ROOT)
        if rel.startswith(SKIPPED_FOLDERS):
            continue
        name = member_of(d.group(5))
        if d.group(1) == "VarDecl":  # a static member: its declaration and its definition are one
            types = d.group(5).split("'")
            kind = types[3] if len(types) > 4 and types[2] == ":" else types[1]
            results[-1].add(("static", kind, name, rel, int(d.group(3))))
        else:
            results[-1].add((rel, int(d.group(3)), name))
    if len(results) != len(matchers) + 1:
        print(f"clang-query failed on {path}", file=sys.stderr)
    return results[: len(matchers)] + [set()] * (len(matchers) - len(results[: len(matchers)]))


def units(build, only):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    seen = []
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        rel = os.path.relpath(path, ROOT)
        if rel.startswith(SKIPPED_FOLDERS) or not rel.endswith((".cpp", ".cc")) or path in seen:
            continue
        if only and only not in rel:
            continue
        seen.append(path)
    return sorted(seen)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build/linux-debug"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--hooks", action="store_true", help="list every hook instead")
    parser.add_argument("--only", default="", help="only the translation units whose path holds this")
    opts = parser.parse_args()
    if not os.path.exists(os.path.join(opts.build, "compile_commands.json")):
        sys.exit(f"no compile_commands.json in {opts.build}: configure the build first")
    todo = units(opts.build, opts.only)
    names = Declarations()
    done = 0

    def progress():
        nonlocal done
        done += 1
        if done % 50 == 0 or done == len(todo):
            print(f"  {done}/{len(todo)} translation units", file=sys.stderr, flush=True)

    def canonical(found):
        """Static members by name and type, shown where the header declares them."""
        keys, places = set(), {}
        for key in found:
            if key[0] != "static":
                keys.add(key)
                continue
            _, kind, name, path, line = key
            place = places.get((kind, name))
            if place is None or (place[0].endswith(".cpp") and not path.endswith(".cpp")):
                places[(kind, name)] = (path, line)
        for (kind, name), (path, line) in places.items():
            keys.add(("static", kind, name))
            statics[("static", kind, name)] = (path, line, name)
        return keys

    statics = {}

    def label(key):
        path, line, name = statics.get(key, key)
        owner = names.owner(os.path.join(ROOT, path), line)
        return f"{owner + '.' if owner else ''}{name} {path}:{line}"

    with ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        if opts.hooks:
            hooks = set()
            for found in pool.map(lambda p: query(opts.build, p, HOOKS), todo):
                for f in found:
                    hooks |= canonical(f)
                progress()
            for key in sorted(hooks, key=lambda k: statics.get(k, k)):
                print(label(key))
            return
        writes, reads = set(), set()

        for found in pool.map(lambda p: query(opts.build, p, WRITES + READS), todo):
            for f in found[: len(WRITES)]:
                writes |= canonical(f)
            for f in found[len(WRITES) :]:
                reads |= canonical(f)
            progress()
    # A class none of whose members is written one by one is filled whole (a byte layout read from
    # a file or the console's memory, a copy): its members are named once, by their class.
    def record(key):
        path, line, _ = statics.get(key, key)
        return (path, names.owner(os.path.join(ROOT, path), line))

    written_records = {record(key) for key in writes}
    def place(key):
        return statics.get(key, key)

    unwritten = sorted((key for key in reads - writes if record(key) in written_records), key=place)
    whole = sorted({record(key) for key in reads - writes if record(key) not in written_records})
    print(f"# read, never written ({len(unwritten)})")
    for key in unwritten:
        print(label(key))
    print(f"# written, never read ({len(writes - reads)})")
    for key in sorted(writes - reads, key=place):
        print(label(key))
    print(f"# classes whose members are read but never written one by one ({len(whole)}): filled whole")
    for path, owner in whole:
        print(f"{owner or '(unnamed)'} {path}")

if __name__ == "__main__":
    main()
