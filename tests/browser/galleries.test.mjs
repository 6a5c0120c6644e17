// Opens a gallery of each installed style in headless Chromium, as a visitor would: every image
// must load, and the next, previous and home links must lead across the index pages and the
// image pages. A screenshot of each gallery goes to the test log folder.
//
// Environment: VITRINE_BUILD_DIR (the build tree), VITRINE_TEST_LOG_DIR (where screenshots go),
// CHROMIUM (the browser, default /usr/bin/chromium).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const buildDir = process.env.VITRINE_BUILD_DIR ?? path.resolve("build");
const logDir = process.env.VITRINE_TEST_LOG_DIR ?? path.join(buildDir, "Testing", "browser");
const vitrine = path.join(buildDir, "bin", "vitrine");
const stylesDir = path.join(buildDir, "share", "vitrine", "styles");
// Ten demo photos over pages of six: two index pages.
const columns = 3;
const rows = 2;

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

function run(args) {
  return execFileSync(vitrine, args, { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] });
}

// In the page: the address of the navigation link of a kind (next, prev, home), or null. Looks
// at rel attributes first, then at the arrow images, then at the link texts.
function findLink(kind) {
  const rels = { next: ["next"], prev: ["prev", "previous"], home: ["home", "index", "up", "start"] };
  const arrows = { next: "next.gif", prev: "previous.gif", home: "home.gif" };
  const words = {
    next: ["下一个", "下一页", "next", "›", "»", "→"],
    prev: ["上一个", "上一页", "previous", "prev", "‹", "«", "←"],
    home: ["主页", "首页", "索引", "home", "index"],
  };
  const anchors = [...document.querySelectorAll("a[href]")];
  const hasRel = (el) =>
    (el.getAttribute("rel") || "").toLowerCase().split(/\s+/).some((r) => rels[kind].includes(r));
  for (const a of anchors) if (hasRel(a)) return a.href;
  const named = (el) => el.id === kind || el.classList.contains(kind);
  for (const a of anchors) if (named(a) || (a.parentElement && named(a.parentElement))) return a.href;
  for (const a of anchors) {
    if ([...a.querySelectorAll("img")].some((img) => img.getAttribute("src")?.endsWith(arrows[kind]))) {
      return a.href;
    }
  }
  for (const link of document.querySelectorAll("link[href]")) if (hasRel(link)) return link.href;
  for (const a of anchors) {
    const text = (a.textContent || "").trim().toLowerCase();
    if (text && words[kind].some((w) => text === w || text.startsWith(w) || text.endsWith(w))) return a.href;
  }
  return null;
}

// Every image of the frame and its subframes, loaded with a natural width above zero. Lazy
// images are brought into view first, as a visitor's scrolling would.
async function expectImagesLoaded(frame, where) {
  const images = await frame.evaluate(async () => {
    const results = [];
    for (const img of document.images) {
      img.scrollIntoView();
      if (!img.complete) {
        await new Promise((resolve) => {
          img.addEventListener("load", resolve, { once: true });
          img.addEventListener("error", resolve, { once: true });
          setTimeout(resolve, 5000);
        });
      }
      results.push({ src: img.currentSrc || img.src, width: img.naturalWidth });
    }
    return results;
  });
  for (const image of images) check(image.width > 0, `${where}: image did not load: ${image.src}`);
  let count = images.length;
  for (const child of frame.childFrames()) count += await expectImagesLoaded(child, `${where} > ${child.url()}`);
  return count;
}

// The frame that holds the thumbnails (links into the pages folder): the page or one of its
// frames, but not an image page (which links to its neighbours in the same folder).
async function indexFrame(page) {
  for (const frame of page.frames()) {
    if (/\/pages\//.test(frame.url())) continue;
    const count = await frame.evaluate(
      () => [...document.querySelectorAll("a[href]")].filter((a) => /\/pages\//.test(a.href)).length,
    );
    if (count > 0) return frame;
  }
  return null;
}

async function imagePageLinks(frame) {
  return frame.evaluate(() => [
    ...new Set([...document.querySelectorAll("a[href]")].map((a) => a.href).filter((h) => /\/pages\//.test(h))),
  ]);
}

// Follows the links of one kind from url until there is none or a page comes back; gives the
// addresses in order.
async function follow(page, url, kind, where) {
  const seen = [url];
  for (;;) {
    await page.goto(url, { waitUntil: "load" });
    await expectImagesLoaded(page.mainFrame(), `${where} ${url}`);
    const next = (await page.evaluate(findLink, kind))?.split("#")[0];
    if (!next || seen.includes(next)) return seen;
    seen.push(next);
    url = next;
  }
}

// The index pages the build wrote: index.htm and its numbered followers.
function indexPageCount(gallery) {
  return fs.readdirSync(gallery).filter((n) => /^index.*\.htm$/.test(n)).length;
}

async function testGallery(browser, style, address, imageCount, indexCount) {
  const where = `style ${style}`;
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(address, { waitUntil: "load" });
  const shown = await expectImagesLoaded(page.mainFrame(), `${where} first page`);
  check(shown > 0, `${where}: the first page shows no image`);
  fs.mkdirSync(logDir, { recursive: true });
  await page.screenshot({ path: path.join(logDir, `gallery-${style}.png`), fullPage: true });

  const index = await indexFrame(page);
  if (!check(index !== null, `${where}: no page links to the image pages`)) return page.close();
  const firstIndex = index.url();
  const indexPages = await follow(page, firstIndex, "next", `${where} index`);
  check(indexPages.length === indexCount,
    `${where}: ${indexPages.length} index pages by the next links, expected ${indexCount}`);
  const backwards = await follow(page, indexPages.at(-1), "prev", `${where} index`);
  check(backwards.at(-1) === firstIndex, `${where}: previous links from the last index page end at ${backwards.at(-1)}`);

  await page.goto(firstIndex, { waitUntil: "load" });
  const first = (await imagePageLinks(page.mainFrame()))[0];
  const imagePages = await follow(page, first, "next", `${where} image pages`);
  check(imagePages.length === imageCount,
    `${where}: ${imagePages.length} image pages by the next links, expected ${imageCount}`);
  const back = await follow(page, imagePages.at(-1), "prev", `${where} image pages`);
  check(back.length === imageCount, `${where}: ${back.length} image pages by the previous links`);
  await page.goto(imagePages.at(-1), { waitUntil: "load" });
  await page.screenshot({ path: path.join(logDir, `image-page-${style}.png`) });
  const home = (await page.evaluate(findLink, "home"))?.split("#")[0];
  if (check(home, `${where}: the last image page has no home link`)) {
    await page.goto(home, { waitUntil: "load" });
    const homeIndex = await indexFrame(page);
    check(homeIndex !== null, `${where}: the home link leads to ${home}, which shows no thumbnails`);
  }
  check(errors.length === 0, `${where}: script errors: ${errors.join("; ")}`);
  await page.close();
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-browser-"));
  try {
    const config = path.join(work, "config");
    run(["demo", path.join(work, "demo"), "--config", config, "--quiet"]);
    const photos = path.join(work, "demo", "photos");
    const imageCount = fs.readdirSync(photos).filter((n) => !n.startsWith(".")).length;
    const styles = fs.readdirSync(stylesDir).filter((n) => fs.statSync(path.join(stylesDir, n)).isDirectory());
    check(styles.length >= 4, `only ${styles.length} styles installed`);

    const browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      // The tests may run as root, where Chromium's sandbox cannot start.
      args: ["--no-sandbox", "--allow-file-access-from-files"],
    });
    try {
      for (const [i, style] of styles.entries()) {
        const gallery = path.join(work, `gallery-${i}`);
        const out = run(["build", photos, gallery, "--style", style, "--columns", String(columns),
          "--rows", String(rows), "--config", config]);
        const address = out.trim().split("\n")[0];
        check(address.startsWith("file:///"), `style ${style}: no address printed (${out})`);
        // A grid style splits ten photos over two index pages; a frame style may show them all.
        const indexCount = indexPageCount(gallery);
        const isFrameSet = fs.existsSync(path.join(gallery, "FrameSet.htm"));
        check(isFrameSet ? indexCount >= 1 : indexCount === Math.ceil(imageCount / (columns * rows)),
          `style ${style}: ${indexCount} index pages written`);
        await testGallery(browser, style, address || pathToFileURL(path.join(gallery, "index.htm")).href,
          imageCount, indexCount);
        console.log(`style ${style}: checked`);
      }
    } finally {
      await browser.close();
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  if (failures.length > 0) {
    console.error(failures.map((f) => `FAIL ${f}`).join("\n"));
    process.exit(1);
  }
  console.log(`browser tests passed; screenshots in ${logDir}`);
}

await main();
