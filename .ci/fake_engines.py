#!/usr/bin/env python3
"""Stand-ins for both search engines and two result pages, on 127.0.0.1 for .ci/package-check.

Listens on a port the system chooses and writes it to the file named by the first argument.
GET /search (Google markup) and /yandsearch (Yandex markup) answer every phrase with the same
two organic results, /pages/a.html and /pages/b.html on this server.
"""
import html
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

YANDEX_TITLE = "organic__title-wrapper typo typo_text_l typo_line_m"
YANDEX_TEXT = "text-container typo typo_text_m typo_line_m organic__text"
PAGES = {
    "/pages/a.html": "<!DOCTYPE html><html><head><title>Page A</title>"
    '<meta name="description" content="About A"></head>'
    "<body><h1>Alpha</h1><p>Some visible text of page A.</p></body></html>",
    "/pages/b.html": "<!DOCTYPE html><html><head><title>Page B</title></head>"
    "<body><h2>Beta</h2><p>Другой текст страницы B.</p></body></html>",
}


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        url = urlsplit(self.path)
        base = "http://%s:%d" % self.server.server_address
        query = parse_qs(url.query)
        if url.path == "/search":
            phrase = query.get("q", [""])[0]
            items = "".join(
                "<div class=g><h3 class=r><a href='%s%s'>Result %s</a></h3>"
                "<span class=st>Snippet of %s.</span></div>" % (base, path, path[-6], path[-6])
                for path in PAGES)
            body = "<html><head><title>%s</title></head><body><div id=res>%s</div></body></html>" % (
                html.escape(phrase), items)
        elif url.path == "/yandsearch":
            items = "".join(
                "<li class=serp-item><h2 class='%s'><a href='%s%s'>Result %s</a></h2>"
                "<div class=organic__content><div class='%s'>Snippet of %s.</div></div></li>"
                % (YANDEX_TITLE, base, path, path[-6], YANDEX_TEXT, path[-6]) for path in PAGES)
            body = "<html><body><ul class=serp-list>%s</ul></body></html>" % items
        elif url.path in PAGES:
            body = PAGES[url.path]
        else:
            self.send_error(404)
            return
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(sys.argv[1], "w") as port_file:
        port_file.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
