#!/usr/bin/env python3
"""Builds a three-level tree of albums with `vitrine build --albums` in every installed style
(photos at the top, an album of photos, an album of photos and an album, an album of albums
only, a photo of the same name in two albums, names with spaces, Chinese, '#' and '%'), serves
it from 127.0.0.1 with "charset=utf-8" as static hosts do, and walks every link and image from
the top: each must answer 200, each page must be UTF-8 that declares charset=utf-8, and every
album's page must be reached. Then, in one style: the covers are the albums' own pictures, a
rebuild with nothing changed exports nothing, an album whose folder is removed goes with its
pages, and a folder that cannot be an album is named and skipped. Also, in a frame-set style,
albums whose files do not open: named, the others built, every link still answering.

Environment: VITRINE_BUILD_DIR (the build tree).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

from served_galleries_test import BUILD, VITRINE, STYLES, check_site, serve

SITE = "山水 画廊 & Friends"
# Album folders (relative, '/' between levels) and the demo photos each holds, by index.
TREE = {
    "": ["top a.jpg", "top b.jpg"],
    "Lisbon #1 %": ["IMG_0001.jpg", "b.jpg"],
    "波尔图 乗": ["IMG_0001.jpg", "cover.jpg"],
    "波尔图 乗/day 1": ["x.jpg"],
    "Douro": [],
    "Douro/夏 #2": ["y.jpg"],
}


def make_tree(photos, samples):
    n = 0
    for folder, names in TREE.items():
        os.makedirs(os.path.join(photos, folder), exist_ok=True)
        for name in names:
            shutil.copy(samples[n % len(samples)], os.path.join(photos, folder, name))
            n += 1


def build(photos, site, config, *extra):
    run = subprocess.run([VITRINE, "build", photos, site, "--albums", "--site-name", SITE,
                          "--columns", "2", "--rows", "2", "--config", config, *extra],
                         capture_output=True, text=True)
    return run.returncode, run.stderr


def check_failing_albums(work, samples, config):
    """In a frame-set style: an album none of whose files opens still leads to the album in it,
    whose pages link up to it; an album with nothing that opens and no album in it is named and
    left out; the other albums are built, and the build ends with status 1. Gives failures."""
    failures = []
    style = next(n for n in sorted(os.listdir(STYLES))
                 if os.path.exists(os.path.join(STYLES, n, "FrameSet.htm")))
    photos = os.path.join(work, "failing")
    for relative, photo in [("top.jpg", True), ("notes/read me.txt", False),
                            ("notes/inner/in.jpg", True), ("broken/bad.jpg", False),
                            ("fine/fine.jpg", True)]:
        path = os.path.join(photos, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if photo:
            shutil.copy(samples[0], path)
        else:
            open(path, "w").write("no photo\n")
    site = os.path.join(work, "failing-site")
    status, err = build(photos, site, config, "--style", style)
    if status != 1:
        failures.append(f"the build with failing albums gave status {status}: {err}")
    for name, fails in [("notes", True), ("broken", True), ("fine", False), ("inner", False)]:
        if (f"the album {name} (" in err) != fails:
            failures.append(f"the album {name} is {'not ' if fails else ''}named as failed: {err}")
    top = open(os.path.join(site, "index.htm"), encoding="utf-8").read()
    if 'href="notes/index.htm"' not in top or "broken/" in top:
        failures.append("the top page should list notes (by its index page) and not broken")
    server = serve(site)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    problems, pages = check_site(base, base + "FrameSet.htm")
    server.shutdown()
    failures += [f"{style}, failing albums: {p}" for p in problems]
    # Top, notes, inner and fine: the frame sets, the index pages and the three photos' pages.
    if pages < 10:
        failures.append(f"{style}, failing albums: only {pages} pages were reached from the top")
    return failures


def main():
    work = tempfile.mkdtemp(prefix="vitrine-albums-")
    failures = []
    try:
        config = os.path.join(work, "config")
        subprocess.run([VITRINE, "demo", os.path.join(work, "demo"), "--config", config,
                        "--quiet"], check=True)
        demo = os.path.join(work, "demo", "photos")
        samples = sorted(os.path.join(demo, n) for n in os.listdir(demo) if n.endswith(".jpg"))
        photos = os.path.join(work, "photos")
        make_tree(photos, samples)
        styles = sorted(n for n in os.listdir(STYLES) if not n.startswith("."))
        site = os.path.join(work, "site")
        for style in styles:
            status, err = build(photos, os.path.join(site, style), config, "--style", style)
            if status != 0:
                failures.append(f"{style}: the album build failed ({status}): {err}")

        server = serve(site)
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        for style in styles:
            frames = os.path.exists(os.path.join(STYLES, style, "FrameSet.htm"))
            start = base + urllib.parse.quote(style) + ("/FrameSet.htm" if frames else "/index.htm")
            problems, pages = check_site(base, start)
            failures += [f"{style}: {p}" for p in problems]
            # Every album's index page, and every photo's page.
            photo_count = sum(len(names) for names in TREE.values())
            if pages < len(TREE) + photo_count:
                failures.append(f"{style}: only {pages} pages were reached from the top")
        server.shutdown()

        gallery = os.path.join(site, styles[0])
        # The same name in two albums gives two pictures.
        a = open(os.path.join(gallery, "Lisbon #1 %", "images", "IMG_0001.jpg"), "rb").read()
        b = open(os.path.join(gallery, "波尔图 乗", "images", "IMG_0001.jpg"), "rb").read()
        if a == b:
            failures.append("the two photos named IMG_0001 give the same picture")
        # Covers: a photo named cover, else the first photo in the gallery's order ("b" before
        # "IMG_0001"), else the first album's cover.
        top = open(os.path.join(gallery, "index.htm"), encoding="utf-8").read()
        for cover in ["%E6%B3%A2%E5%B0%94%E5%9B%BE%20%E4%B9%97/thumbnails/cover.jpg",
                      "Lisbon%20%231%20%25/thumbnails/b.jpg",
                      "Douro/%E5%A4%8F%20%232/thumbnails/y.jpg"]:
            if f'src="{cover}"' not in top:
                failures.append(f"the top page shows no cover {cover}")
        if "1 个相册" not in top or "2 张照片，1 个相册" not in top:
            failures.append("the top page does not count the albums' photos and albums")

        failures += check_failing_albums(work, samples, config)

        # Nothing changed: nothing is exported, in any album.
        status, err = build(photos, gallery, config)
        exported = re.findall(r"(\d+) exported", err)
        if status != 0 or exported != ["0", "0"]:
            failures.append(f"a rebuild with nothing changed exported {exported} ({status}): {err}")

        # A removed album goes with its pages; a folder that cannot be an album is named.
        shutil.rmtree(os.path.join(photos, "Lisbon #1 %"))
        os.makedirs(os.path.join(photos, "Images"))
        shutil.copy(samples[0], os.path.join(photos, "Images", "z.jpg"))
        status, err = build(photos, gallery, config)
        if status != 0:
            failures.append(f"the build after removing an album failed ({status}): {err}")
        if os.path.exists(os.path.join(gallery, "Lisbon #1 %")):
            failures.append("the removed album's folder is still there: "
                            + str(sorted(os.listdir(os.path.join(gallery, "Lisbon #1 %")))))
        if "Lisbon" in open(os.path.join(gallery, "index.htm"), encoding="utf-8").read():
            failures.append("the top page still lists the removed album")
        if "Images" not in err or "not an album" not in err:
            failures.append(f"the folder Images was not named as skipped: {err}")
        if os.path.exists(os.path.join(gallery, "Images")):
            failures.append("the folder Images became an album")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
