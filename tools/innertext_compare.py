#!/usr/bin/env python3
"""Compares our innerText with headless Chromium's on the corpus pages (not part of CI).

For every page of the corpus, Chromium's document.body.innerText and ours (tools/innertext_dump,
the build folder's target of that name) are split on white space (HTML's: space, tab, line feed,
form feed, carriage return; Python's own split would also cut at control characters such as
U+001C and U+0085, which innerText keeps as they are) and their word counts compared. Chromium
runs with page scripts blocked by a Content-Security-Policy (scripting stays on, so noscript
content is hidden as it is for us) and one script of ours that replaces the document with the
text. By default the page's own styles (style elements, linked style sheets,
style attributes) are removed first, since our innerText is that of an unstyled page; --styled
keeps them. Needs: apt-get install chromium.

usage: tools/innertext_compare.py [BUILD_DIR] [--pages DIR] [--show N] [--styled] [--jobs N]
"""
import argparse
import concurrent.futures
import html
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARK = "pk-innertext"
# The policy goes first, so that no script of the page runs; our script goes where the page
# names its charset (see insertion_point).
POLICY = b'<meta http-equiv="Content-Security-Policy" content="script-src \'nonce-pkit\'">'
INJECT = (
    '<script nonce="pkit">document.addEventListener("DOMContentLoaded",function(){'
    'var t=document.body?document.body.innerText:"";'
    'var p=document.createElement("pre");p.id="' + MARK + '";p.textContent=t;'
    'document.documentElement.innerHTML="";document.documentElement.appendChild(p);});</script>'
).encode("ascii")


def dump_tool(build_dir):
    exe = os.path.join(build_dir, "tools", "innertext_dump")
    subprocess.run(["cmake", "--build", build_dir, "--target", "innertext_dump"], check=True,
                   stdout=subprocess.DEVNULL)
    return exe


def split_words(text):
    return [w for w in re.split(r"[ \t\n\f\r]+", text) if w]


def start_point(data):
    """After the doctype (a doctype must come first), else after a byte-order mark."""
    m = re.match(rb"(\xef\xbb\xbf)?\s*<!doctype[^>]*>", data[:4096], re.I)
    if m:
        return m.end()
    return 3 if data.startswith(b"\xef\xbb\xbf") else 0


def insertion_point(data):
    """After the meta that names the charset (so it stays within the bytes browsers scan for
    it), else at the start."""
    m = re.search(rb"<meta[^>]*charset[^>]*>", data[:65536], re.I)
    return m.end() if m else start_point(data)


def unstyled(data):
    data = re.sub(rb"<style\b.*?</style\s*>", b"", data, flags=re.I | re.S)
    data = re.sub(rb"<link\b[^>]*stylesheet[^>]*>", b"", data, flags=re.I)
    return re.sub(rb"(<[a-zA-Z][^<>]*?)\sstyle\s*=\s*(\"[^\"]*\"|'[^']*')", rb"\1", data)


def chromium_text(chromium, page, work, styled=False):
    with open(page, "rb") as f:
        data = f.read()
    if not styled:
        data = unstyled(data)
    at = insertion_point(data)
    data = data[:at] + INJECT + data[at:]
    start = start_point(data)
    copy = os.path.join(work, os.path.basename(page))
    with open(copy, "wb") as f:
        f.write(data[:start] + POLICY + data[start:])
    profile = tempfile.mkdtemp(prefix="pk-chromium-", dir=work)
    try:
        out = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run", "--user-data-dir=" + profile,
             "--dump-dom", "file://" + copy],
            capture_output=True, timeout=120).stdout.decode("utf-8", "replace")
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    m = re.search(r'<pre id="' + MARK + r'">(.*?)</pre>', out, re.S)
    return html.unescape(m.group(1)) if m else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir", nargs="?", default=os.path.join(ROOT, "build"))
    ap.add_argument("--pages", default=os.path.join(ROOT, "..", "shared", "corpus", "pages"))
    ap.add_argument("--show", type=int, default=10, help="list the N pages that differ most")
    ap.add_argument("--styled", action="store_true", help="keep the pages' own styles")
    ap.add_argument("--jobs", type=int, default=2, help="Chromium processes at once")
    args = ap.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        sys.exit("chromium not found (apt-get install chromium)")
    pages = sorted(os.path.join(args.pages, p) for p in os.listdir(args.pages) if p.endswith(".html"))
    work = tempfile.mkdtemp(prefix="pk-innertext-")
    try:
        dump = dump_tool(os.path.abspath(args.build_dir))
        ours_dir = os.path.join(work, "ours")
        os.mkdir(ours_dir)
        subprocess.run([dump, ours_dir] + pages, check=True)
        rows = []
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            texts = list(pool.map(lambda p: chromium_text(chromium, p, work, args.styled), pages))
        for page, theirs in zip(pages, texts):
            name = os.path.basename(page)
            if theirs is None:
                print(f"{name}: no text from chromium", file=sys.stderr)
                continue
            with open(os.path.join(ours_dir, name + ".txt"), encoding="utf-8") as f:
                ours = f.read()
            a, b = split_words(ours), split_words(theirs)
            rows.append((abs(len(a) - len(b)) / max(len(b), 1), name, len(a), len(b), a == b))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    rows.sort(reverse=True)
    for diff, name, a, b, _ in rows[:args.show]:
        print(f"{diff * 100:7.2f} %  ours {a:6d}  chromium {b:6d}  {name}")
    diffs = [r[0] for r in rows]
    print(f"pages {len(rows)}: median {statistics.median(diffs) * 100:.2f} %, "
          f"mean {statistics.mean(diffs) * 100:.2f} %, worst {max(diffs) * 100:.2f} % ({rows[0][1]}); "
          f"same words in the same order on {sum(r[4] for r in rows)} pages")


if __name__ == "__main__":
    main()
