#!/usr/bin/env python3
"""Builds a gallery of photos with Chinese, accented and awkward names in every installed style,
serves it from 127.0.0.1 the way the common static hosts do (every page sent with
"Content-Type: text/html; charset=utf-8", whatever its META line says), and fetches every link
and image of every page: each must answer 200, and each page must be valid UTF-8 that declares
charset=utf-8. A second gallery built with --code-page 936 shows what the check catches.

Environment: VITRINE_BUILD_DIR (the build tree).
"""
import html.parser
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.error
import urllib.parse
import urllib.request

BUILD = os.environ.get("VITRINE_BUILD_DIR", os.path.abspath("build"))
VITRINE = os.path.join(BUILD, "bin", "vitrine")
STYLES = os.path.join(BUILD, "share", "vitrine", "styles")
NAMES = ["海边的假期", "Crème brûlée", "a&b #1 (2)+3%4", "it's \"quoted\"", "空 格 ・ テスト"]
SITE = "山水 画廊 & Friends"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".htm": "text/html; charset=utf-8", ".html": "text/html; charset=utf-8"}

    def log_message(self, *args):
        pass


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value:
                self.links.append(value)


def serve(root):
    handler = lambda *a, **k: Handler(*a, directory=root, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as response:
            return response.status, response.headers.get("Content-Type", ""), response.read()
    except urllib.error.HTTPError as error:
        return error.code, "", b""


def check_site(base, start):
    """Crawls from start; gives the problems found and the number of pages."""
    problems, seen, queue, pages = [], set(), [start], 0
    while queue:
        url = queue.pop()
        if url in seen:
            continue
        seen.add(url)
        status, kind, body = fetch(url)
        if status != 200:
            problems.append(f"{urllib.parse.unquote(url[len(base):])}: HTTP {status}")
            continue
        if not kind.startswith("text/html"):
            continue
        pages += 1
        try:
            text = body.decode("utf-8")
        except UnicodeDecodeError as error:
            problems.append(f"{url[len(base):]}: not UTF-8 ({error})")
            continue
        if "charset=utf-8" not in text.lower().replace('"', "").replace("'", ""):
            problems.append(f"{url[len(base):]}: declares no charset=utf-8")
        if SITE.replace("&", "&amp;") not in text and SITE not in text:
            problems.append(f"{url[len(base):]}: the site name is not in the page")
        parser = Links()
        parser.feed(text)
        for link in parser.links:
            target = urllib.parse.urljoin(url, link)
            if target.startswith(base):
                queue.append(target.split("#")[0])
    return problems, pages


def main():
    work = tempfile.mkdtemp(prefix="vitrine-http-")
    failures = []
    try:
        config = os.path.join(work, "config")
        subprocess.run([VITRINE, "demo", os.path.join(work, "demo"), "--config", config,
                        "--quiet"], check=True)
        photos = os.path.join(work, "photos")
        os.makedirs(photos)
        samples = sorted(n for n in os.listdir(os.path.join(work, "demo", "photos"))
                         if n.endswith(".jpg"))
        for name, sample in zip(NAMES, samples):
            shutil.copy(os.path.join(work, "demo", "photos", sample),
                        os.path.join(photos, name + ".jpg"))
        styles = sorted(n for n in os.listdir(STYLES) if not n.startswith("."))
        if len(styles) < 4:
            failures.append(f"only {len(styles)} styles are installed")
        site = os.path.join(work, "site")
        for style in styles:
            gallery = os.path.join(site, style)
            subprocess.run([VITRINE, "build", photos, gallery, "--style", style, "--site-name",
                            SITE, "--columns", "2", "--rows", "2", "--config", config, "--quiet"],
                           check=True)
        legacy = os.path.join(work, "legacy")
        subprocess.run([VITRINE, "build", photos, os.path.join(legacy, "old"), "--code-page",
                        "936", "--site-name", SITE, "--config", config, "--quiet"], check=True)

        server = serve(site)
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        for style in styles:
            problems, pages = check_site(base, base + urllib.parse.quote(style) + "/index.htm")
            failures += [f"{style}: {p}" for p in problems]
            if pages < 1 + len(NAMES):
                failures.append(f"{style}: only {pages} pages were reached")
        server.shutdown()

        # The pages of older builds are what such a host garbles: the check must see it.
        server = serve(legacy)
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        problems, _ = check_site(base, base + "old/index.htm")
        server.shutdown()
        if not any("not UTF-8" in p for p in problems):
            failures.append("the 936 gallery passed for UTF-8: the check sees nothing")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
