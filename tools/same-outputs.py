#!/usr/bin/env python3
"""Runs the batch program of two trees side by side and checks that they write the same files.

    tools/same-outputs.py OLD_PROGRAM NEW_PROGRAM PAGES_DIR [--runs N]

Both programs run the same local runs against engines served here on 127.0.0.1: every phrase gets ten
results of each engine (Google's and Yandex's result-page markup), each a page of PAGES_DIR (any folder of
saved .html pages), picked so that phrases share some of their results (the clusters have something to
group) and with the phrase's words highlighted in the snippets (the terms have highlights). Each run is
made under several settings; every file it writes (CSV export, workbook, brief, report, terms, clusters,
the stored run's export and comparison) is compared byte for byte between the two programs, the workbook
after unzip and without docProps/core.xml (it holds the time of writing). The phrase order, the page
contents and the settings are the same for both programs; nothing reaches beyond 127.0.0.1.

Prints one line per run and file, and exits 1 when any file differs or is missing on one side.
"""
import argparse
import hashlib
import html
import os
import re
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import zipfile
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

YANDEX_TITLE = "organic__title-wrapper typo typo_text_l typo_line_m"
YANDEX_TEXT = "text-container typo typo_text_m typo_line_m organic__text"

PHRASES = [
    "купить слона", "слон цена", "rent a bike", "bike rental city", "javascript code coverage",
    "code coverage tools", "ремонт квартир", "ремонт квартир недорого", "how to bake bread",
    "bread recipe", "погода москва", "weather moscow",
]


def results_for(phrase_index, engine, pages):
    # Neighbouring phrases share half of their pages, so the clusters have something to join.
    base = (phrase_index // 2) * 7 + engine * 3
    return [(base + i + (phrase_index % 2) * 5) % len(pages) for i in range(10)]


def results_page(engine, phrase, phrase_index, base_url, pages):
    words = phrase.split()
    items = []
    for pos, page in enumerate(results_for(phrase_index, engine, pages)):
        url = "%s/page/%d/%d" % (base_url, page, pos)
        title = "%s %s" % (html.escape(pages[page].name), "".join("<b>%s</b> " % html.escape(w) for w in words))
        snippet = "About <b>%s</b> and more, page %d." % (html.escape(phrase), page)
        if engine == 0:
            items.append("<div class=g><h3 class=r><a href='%s'>%s</a></h3><span class=st>%s</span></div>"
                         % (url, title, snippet))
        else:
            items.append("<li class=serp-item><h2 class='%s'><a href='%s'>%s</a></h2>"
                         "<div class=organic__content><div class='%s'>%s</div></div></li>"
                         % (YANDEX_TITLE, url, title, YANDEX_TEXT, snippet))
    body = "<div id=res>%s</div>" % "".join(items) if engine == 0 else "<ul>%s</ul>" % "".join(items)
    return "<html><head><title>%s</title></head><body>%s</body></html>" % (html.escape(phrase), body)


def serve(pages):
    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            url = urlsplit(self.path)
            base = "http://%s:%d" % self.server.server_address
            query = parse_qs(url.query)
            if url.path in ("/search", "/yandsearch"):
                engine = 0 if url.path == "/search" else 1
                phrase = query.get("q" if engine == 0 else "text", [""])[0]
                index = PHRASES.index(phrase) if phrase in PHRASES else len(phrase)
                body = results_page(engine, phrase, index, base, pages).encode()
                ctype = "text/html; charset=utf-8"
            elif url.path.startswith("/page/"):
                page = int(url.path.split("/")[2])
                if page % 17 == 16:  # a failed page now and then
                    self.send_response(404)
                    self.end_headers()
                    return
                body = pages[page].read_bytes()
                ctype = "text/html"
            else:
                self.send_response(404)
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# Each setting: a name, config.ini lines, and the runs' options (OUT is the output folder).
SETTINGS = [
    ("csv-1251", "", ["--export", "OUT/all.csv", "--brief", "OUT/brief.csv", "--terms", "OUT/terms.csv",
                      "--cluster", "OUT/clusters.csv", "--report", "OUT/report.html"]),
    ("csv-utf8-unguarded", "[Export]\nCsvEncoding=utf-8\nCsvFormulaGuard=0\n",
     ["--export", "OUT/tab.csv", "--tab", PHRASES[2], "--terms", "OUT/terms.csv"]),
    ("workbook", "", ["--export", "OUT/all.xlsx", "--cluster", "OUT/clusters.csv", "--brief", "OUT/brief.csv"]),
    ("my-pages", "[Clusters]\nMode=hard\nThreshold=2\n",
     ["--export", "OUT/all.xlsx", "--my-pages", "MYPAGES", "--brief", "OUT/brief.csv", "--terms",
      "OUT/terms.csv", "--report", "OUT/report.html", "--cluster", "OUT/clusters.csv"]),
]


def files_of(folder):
    """Each output file's comparable content: a workbook becomes its parts (without core.xml)."""
    out = {}
    for path in sorted(pathlib.Path(folder).iterdir()):
        if path.suffix == ".xlsx":
            with zipfile.ZipFile(path) as z:
                for name in sorted(z.namelist()):
                    if name != "docProps/core.xml":
                        out["%s!%s" % (path.name, name)] = z.read(name)
        else:
            out[path.name] = path.read_bytes()
    return out


def unordered(key, data):
    """The rows of a file as a sorted list, without what only says where a row stands: an export lists a
    tab's rows in the order their pages were measured, which differs from one run to the next."""
    text = data.decode("latin-1")
    if key.endswith(".csv"):
        lines = text.split("\r\n")
        return lines[:1] + sorted(lines[1:])
    if key.endswith(".rels"):
        return sorted(re.sub(r' Id="rId\d+"', "", m) for m in re.findall(r"<Relationship [^>]*/>", text))
    if re.search(r"worksheets/sheet\d+\.xml$", key):
        rows = re.findall(r"<row [^>]*>.*?</row>|<hyperlink [^>]*/>", text)
        rest = re.sub(r"<row [^>]*>.*?</row>|<hyperlink [^>]*/>", "", text)
        strip = lambda r: re.sub(r' (r|ref|r:id)="[^"]*"', "", r)
        return [strip(rest)] + sorted(strip(r) for r in rows)
    return None


def run(program, home, args, config, phrases_file):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_QPA_PLATFORM="offscreen", LANG="C", LC_ALL="C")
    cmd = [program, "--config", config] + args
    if phrases_file:
        cmd[1:1] = ["--batch", phrases_file]
    done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("pages")
    parser.add_argument("--runs", type=int, default=len(SETTINGS))
    parser.add_argument("--strict", action="store_true",
                        help="rows in another order count as a difference (exports that follow the grid's order)")
    parser.add_argument("--keep", action="store_true", help="keep the output folders and name them")
    opts = parser.parse_args()
    pages = sorted(p for p in pathlib.Path(opts.pages).iterdir() if p.suffix in (".html", ".htm"))
    server = serve(pages)
    domain = "127.0.0.1:%d" % server.server_address[1]
    work = tempfile.mkdtemp(prefix="same-outputs.")
    phrases_file = os.path.join(work, "phrases.txt")
    pathlib.Path(phrases_file).write_text("\n".join(PHRASES) + "\n", encoding="utf-8")
    mine = os.path.join(work, "mine.txt")
    pathlib.Path(mine).write_text("%s\thttp://%s/page/3/0\n%s\thttp://%s/page/40/0\n"
                                  % (PHRASES[0], domain, PHRASES[4], domain), encoding="utf-8")
    failed = 0
    compared = 0
    try:
        for name, ini, args in SETTINGS[:opts.runs]:
            results = {}
            for side, program in (("old", opts.old), ("new", opts.new)):
                out = os.path.join(work, name, side)
                home = os.path.join(work, name, side + "-home")
                os.makedirs(out)
                os.makedirs(home)
                config = os.path.join(home, "config.ini")
                pathlib.Path(config).write_text(
                    "[General]\nFreqRequests=0\nThreradCount=4\n[Google]\nDomain=%s\n[Yandex]\nDomain=%s\n%s"
                    % (domain, domain, ini), encoding="utf-8")
                filled = [a.replace("OUT", out).replace("MYPAGES", mine) for a in args]
                status, _ = run(program, home, filled, config, phrases_file)
                # The stored run again, as --run exports it, and compared with itself.
                stored = [a.replace("OUT", out) for a in ("--run", "1", "--export", "OUT/stored.csv")]
                status2, _ = run(program, home, stored, config, None)
                status3, _ = run(program, home, ["--compare", "1", "1", "--export",
                                                 os.path.join(out, "compare.csv")], config, None)
                results[side] = (status, status2, status3, files_of(out))
            old, new = results["old"], results["new"]
            if old[:3] != new[:3]:
                print("%s: exit statuses differ: old %s, new %s" % (name, old[:3], new[:3]))
                failed += 1
            for key in sorted(set(old[3]) | set(new[3])):
                a, b = old[3].get(key), new[3].get(key)
                compared += 1
                if a is None or b is None:
                    print("%s: %s only in the %s tree" % (name, key, "old" if b is None else "new"))
                    failed += 1
                elif a != b:
                    ua, ub = unordered(key, a), unordered(key, b)
                    if not opts.strict and ua is not None and ua == ub:
                        print("%s: %s same rows, in another order" % (name, key))
                    else:
                        print("%s: %s differs" % (name, key))
                        failed += 1
                else:
                    print("%s: %s same (%d bytes, sha1 %s)" % (name, key, len(a), hashlib.sha1(a).hexdigest()[:12]))
    finally:
        server.shutdown()
        if opts.keep:
            print("outputs kept in %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("%d runs, %d files compared, %d differences" % (min(opts.runs, len(SETTINGS)), compared, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
