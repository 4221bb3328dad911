#!/usr/bin/env python3
"""Compares the page measures of two builds, page by page and field by field (not part of CI).

Each input is the JSON lines that tools/page_measures prints for the same pages, e.g. the build
before a change and after it:

    OLD_BUILD/tools/page_measures ../shared/corpus/pages/*.html > old.jsonl
    NEW_BUILD/tools/page_measures ../shared/corpus/pages/*.html > new.jsonl
    tools/compare_measures.py old.jsonl new.jsonl [--show N]

Prints how many pages differ in each field and, for the first N differences of each field, the
page and where the two values part (texts with the characters around the first difference).

usage: tools/compare_measures.py OLD.jsonl NEW.jsonl [--show N]
"""
import argparse
import json
import sys


def load(path):
    pages = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                page = json.loads(line)
                pages[page["page"]] = page
    return pages


def where_they_part(a, b, context=40):
    """The first place two texts differ, with some characters around it."""
    at = 0
    while at < len(a) and at < len(b) and a[at] == b[at]:
        at += 1
    start = max(0, at - context)
    return at, a[start:at + context], b[start:at + context]


def describe(field, old, new):
    if isinstance(old, str) and isinstance(new, str):
        at, a, b = where_they_part(old, new)
        return f"at {at} of {len(old)}/{len(new)}: old {a!r} new {b!r}"
    if isinstance(old, list) and isinstance(new, list):
        if field in ("terms", "pairs"):
            old_keys = {t[0]: t for t in old}
            new_keys = {t[0]: t for t in new}
            gone = sorted(set(old_keys) - set(new_keys))[:5]
            came = sorted(set(new_keys) - set(old_keys))[:5]
            changed = [k for k in old_keys if k in new_keys and old_keys[k] != new_keys[k]][:5]
            return (f"{len(old)} against {len(new)}; only old {gone}, only new {came}, "
                    f"counted differently {[(k, old_keys[k][1:], new_keys[k][1:]) for k in changed]}")
        for i, (x, y) in enumerate(zip(old, new)):
            if x != y:
                return f"{len(old)} against {len(new)} entries; first difference at {i}: old {x!r} new {y!r}"
        return f"{len(old)} against {len(new)} entries; old ends {old[len(new):][:3]!r} new ends {new[len(old):][:3]!r}"
    return f"old {old!r} new {new!r}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--show", type=int, default=5, help="differences listed per field")
    args = ap.parse_args()
    old, new = load(args.old), load(args.new)
    missing = sorted(set(old) ^ set(new))
    if missing:
        print(f"pages in one file only: {missing}", file=sys.stderr)
    names = sorted(set(old) & set(new))
    fields = [k for k in next(iter(old.values())).keys() if k != "page"] if old else []
    by_field = {f: [] for f in fields}
    pages_differing = set()
    for name in names:
        for field in fields:
            if old[name].get(field) != new[name].get(field):
                by_field[field].append(name)
                pages_differing.add(name)
    print(f"pages compared: {len(names)}; pages with any field different: {len(pages_differing)}")
    print(f"fields per page: {len(fields)}; page fields different: {sum(len(v) for v in by_field.values())}")
    for field in fields:
        differing = by_field[field]
        print(f"  {field}: {len(differing)}")
    for field in fields:
        for name in by_field[field][:args.show]:
            print(f"{field} {name}: {describe(field, old[name][field], new[name][field])}")


if __name__ == "__main__":
    main()
