// Opens a gallery of each installed style in headless Chromium, as a visitor would, in a desktop
// window (1366 x 900) and on a phone (390 x 844 at device pixel ratio 3):
// - without script, every image loads and the next, previous and home links lead across the
//   index pages and the image pages;
// - every index page is linked from the first, and titled with the site name and its number;
// - a portrait and a landscape photo larger than the window are shown whole inside the window
//   (clear of a frame style's strip), never above their own size;
// - no page scrolls sideways, every text has a contrast of at least 4.5:1 against what it is
//   drawn on, and thumbnails show at their chosen size where the window holds them;
// - a long caption leaves the columns of the table style their share of the width;
// - a frame style names the photo shown in its address, which reloads the same photo, marks it
//   in the strip, and the arrow keys move on after a click in the strip.
// A screenshot of each style's first page and of a photo page at each size goes to the test log
// folder.
//
// Environment: VITRINE_BUILD_DIR (the build tree), VITRINE_TEST_LOG_DIR (where screenshots go),
// CHROMIUM (the browser, default /usr/bin/chromium).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const buildDir = process.env.VITRINE_BUILD_DIR ?? path.resolve("build");
const logDir = process.env.VITRINE_TEST_LOG_DIR ?? path.join(buildDir, "Testing", "browser");
const vitrine = path.join(buildDir, "bin", "vitrine");
const stylesDir = path.join(buildDir, "share", "vitrine", "styles");
// Eleven photos over pages of four: three index pages in a grid style.
const columns = 2;
const rows = 2;
const thumbSize = 160;
const siteName = "山水 Gallery";
// Demo photos larger than the desktop window, kept at their size (--no-resize).
const portrait = { name: "forest-path", width: 1000, height: 1500 };
const landscape = { name: "sunset-over-the-bay", width: 1600, height: 1067 };
const longCaptionPhoto = "long-caption";
const longCaption = "A caption of two hundred characters: "
  .concat("the harbour at dawn, boats leaving one by one, gulls over the breakwater, ".repeat(3))
  .slice(0, 200);
const sizes = [
  { name: "desktop", options: { viewport: { width: 1366, height: 900 } } },
  {
    name: "phone",
    options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  },
];

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

function run(args) {
  return execFileSync(vitrine, args, { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] });
}

// A copy of a JPEG with an EXIF image description, which the host reads as the photo's caption:
// a little-endian TIFF block whose first directory holds the one ASCII entry.
function writeCaptionedCopy(source, target, caption) {
  const jpeg = fs.readFileSync(source);
  const text = Buffer.from(`${caption}\0`, "latin1");
  const tiff = Buffer.alloc(26);
  tiff.write("II", 0, "latin1");
  tiff.writeUInt16LE(42, 2);
  tiff.writeUInt32LE(8, 4); // the first directory
  tiff.writeUInt16LE(1, 8); // one entry
  tiff.writeUInt16LE(0x010e, 10); // ImageDescription
  tiff.writeUInt16LE(2, 12); // ASCII
  tiff.writeUInt32LE(text.length, 14);
  tiff.writeUInt32LE(26, 18); // the text follows the directory
  tiff.writeUInt32LE(0, 22); // no further directory
  const packet = Buffer.concat([Buffer.from("Exif\0\0", "latin1"), tiff, text]);
  const marker = Buffer.from([0xff, 0xe1, (packet.length + 2) >> 8, (packet.length + 2) & 0xff]);
  fs.writeFileSync(target, Buffer.concat([jpeg.subarray(0, 2), marker, packet, jpeg.subarray(2)]));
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

// In the page: the texts whose contrast against what they are drawn on is below 4.5:1. The
// background is every ancestor's background colour laid over white, the text colour is laid
// over it with the opacity of its ancestors.
function lowContrastTexts() {
  const parse = (text) => {
    const m = /rgba?\(([^)]+)\)/.exec(text);
    if (!m) return null;
    const p = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
    return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
  };
  const over = (top, bottom, alpha = top[3]) => [0, 1, 2].map((i) => top[i] * alpha + bottom[i] * (1 - alpha));
  const luminance = (rgb) => {
    const channel = (c) => ((c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
    return 0.2126 * channel(rgb[0]) + 0.7152 * channel(rgb[1]) + 0.0722 * channel(rgb[2]);
  };
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.data.trim() || element.closest("script, style, noscript")) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    if (range.getClientRects().length === 0 || getComputedStyle(element).visibility !== "visible") continue;
    const layers = [];
    let opacity = 1;
    for (let e = element; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      opacity *= Number(style.opacity);
      const color = parse(style.backgroundColor);
      if (color && color[3] > 0 && layers.at(-1)?.[3] !== 1) layers.push(color);
    }
    let background = [255, 255, 255];
    for (const layer of layers.reverse()) background = over(layer, background);
    const ink = parse(getComputedStyle(element).color);
    const text = over(ink, background, ink[3] * opacity);
    const [light, dark] = [luminance(text), luminance(background)].sort((a, b) => b - a);
    const ratio = (light + 0.05) / (dark + 0.05);
    if (ratio < 4.5) found.push(`"${node.data.trim().slice(0, 30)}" ${ratio.toFixed(2)}:1`);
  }
  return found;
}

// In the page: how far the document reaches beyond the window's width, in CSS pixels.
function sidewaysOverflow() {
  return document.documentElement.scrollWidth - document.documentElement.clientWidth;
}

// Every image of the frame and its subframes, loaded with a natural width above zero. Lazy
// images are asked for at once, as a visitor's scrolling would.
async function expectImagesLoaded(frame, where) {
  const images = await frame.evaluate(async () => {
    const results = [];
    for (const img of document.images) {
      img.loading = "eager";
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

// The page and all its frames: no sideways scrolling, every text readable.
async function checkReadable(page, where) {
  for (const frame of page.frames()) {
    const overflow = await frame.evaluate(sidewaysOverflow);
    check(overflow <= 0, `${where} ${frame.url()}: scrolls ${overflow}px sideways`);
    const low = await frame.evaluate(lowContrastTexts);
    check(low.length === 0, `${where} ${frame.url()}: contrast below 4.5:1: ${low.slice(0, 3).join(", ")}`);
  }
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
// addresses in order. With withImages, every image of every page visited must load.
async function follow(page, url, kind, where, withImages) {
  const seen = [url];
  for (;;) {
    await page.goto(url, { waitUntil: withImages ? "load" : "domcontentloaded" });
    if (withImages) await expectImagesLoaded(page.mainFrame(), `${where} ${url}`);
    const next = (await page.evaluate(findLink, kind))?.split("#")[0];
    if (!next || seen.includes(next)) return seen;
    seen.push(next);
    url = next;
  }
}

async function until(condition, what) {
  for (let i = 0; i < 100; ++i) {
    if (await condition()) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return check(false, `timed out waiting until ${what}`);
}

// Without script: the links lead across every index page and every image page, and back.
async function testLinks(browser, gallery) {
  const where = `style ${gallery.style} without script`;
  const page = await browser.newPage({ javaScriptEnabled: false, viewport: { width: 1366, height: 900 } });
  await page.goto(gallery.address, { waitUntil: "load" });
  const shown = await expectImagesLoaded(page.mainFrame(), `${where} first page`);
  check(shown > 0, `${where}: the first page shows no image`);
  const index = await indexFrame(page);
  if (!check(index !== null, `${where}: no page links to the image pages`)) return page.close();
  const firstIndex = index.url();
  const indexPages = await follow(page, firstIndex, "next", `${where} index`, true);
  check(indexPages.length === gallery.indexPages.length,
    `${where}: ${indexPages.length} index pages by the next links, expected ${gallery.indexPages.length}`);
  const backwards = await follow(page, indexPages.at(-1), "prev", `${where} index`);
  check(backwards.at(-1) === firstIndex, `${where}: previous links from the last index page end at ${backwards.at(-1)}`);

  await page.goto(firstIndex, { waitUntil: "load" });
  const first = (await imagePageLinks(page.mainFrame()))[0];
  const imagePages = await follow(page, first, "next", `${where} image pages`, true);
  check(imagePages.length === gallery.imageCount,
    `${where}: ${imagePages.length} image pages by the next links, expected ${gallery.imageCount}`);
  const back = await follow(page, imagePages.at(-1), "prev", `${where} image pages`);
  check(back.length === gallery.imageCount, `${where}: ${back.length} image pages by the previous links`);
  const home = (await page.evaluate(findLink, "home"))?.split("#")[0];
  if (check(home, `${where}: the last image page has no home link`)) {
    await page.goto(home, { waitUntil: "load" });
    check((await indexFrame(page)) !== null, `${where}: the home link leads to ${home}, which shows no thumbnails`);
  }
  await page.close();
}

// The index pages at one size: reachable from the first, titled, readable, thumbnails at their
// size, and in the table style columns that keep their share.
async function testIndexPages(page, gallery, size) {
  const where = `style ${gallery.style} (${size.name})`;
  await page.goto(gallery.address, { waitUntil: "load" });
  await expectImagesLoaded(page.mainFrame(), `${where} first page`);
  await checkReadable(page, `${where} first page`);
  await page.screenshot({ path: path.join(logDir, `${gallery.style}-${size.name}-index.png`), fullPage: true });
  const first = await indexFrame(page);
  if (!check(first !== null, `${where}: no page links to the image pages`)) return;
  const linked = await first.evaluate(() => [...document.querySelectorAll("a[href]")].map((a) => a.href));
  const titles = new Set();
  for (const [i, address] of gallery.indexPages.entries()) {
    if (i > 0) check(linked.includes(address), `${where}: the first index page has no link to ${address}`);
    await page.goto(address, { waitUntil: "load" });
    await expectImagesLoaded(page.mainFrame(), `${where} ${address}`);
    await checkReadable(page, `${where} ${address}`);
    const title = await page.title();
    check(title.includes(siteName), `${where} ${address}: the title "${title}" lacks the site name`);
    if (gallery.indexPages.length > 1) {
      check(title.includes(String(i + 1)), `${where} ${address}: the title "${title}" lacks the page number`);
    }
    titles.add(title);
    const layout = await page.evaluate(() => {
      const thumbnails = [...document.querySelectorAll('img[src^="thumbnails/"]')].map((img) => ({
        src: img.getAttribute("src"), shown: img.getBoundingClientRect().width, natural: img.naturalWidth,
      }));
      // The cells of the thumbnail table by the row they are drawn in.
      const cells = [...document.querySelectorAll("table td")].filter((td) => td.querySelector('a[href^="pages/"]'));
      const table = cells[0]?.closest("table").getBoundingClientRect().width ?? 0;
      const rows = new Map();
      for (const cell of cells) {
        const box = cell.getBoundingClientRect();
        const top = Math.round(box.top);
        rows.set(top, [...(rows.get(top) ?? []), box.width]);
      }
      return { thumbnails, table, rows: [...rows.values()] };
    });
    if (size.name === "desktop") {
      for (const t of layout.thumbnails) {
        check(Math.abs(t.shown - t.natural) <= 1, `${where} ${address}: ${t.src} shown ${t.shown}px wide, not its ${t.natural}px`);
      }
    }
    if (gallery.style === "表格") {
      const perRow = Math.max(...layout.rows.map((r) => r.length));
      for (const row of layout.rows) {
        for (const width of row) {
          check(width <= layout.table / perRow + 1,
            `${where} ${address}: a column ${width}px wide, over its share ${layout.table / perRow}px`);
        }
      }
    }
  }
  check(titles.size === gallery.indexPages.length, `${where}: index pages share their titles: ${[...titles]}`);
}

// In the frame: the box of the photo of the page (the image of the images folder) and its sizes.
function photoBox() {
  const img = [...document.images].find((i) => /\/images\/[^/]+\.jpg$/.test(i.src));
  if (!img) return null;
  const box = img.getBoundingClientRect();
  // A page that offers copies through srcset names the image's own width in its width
  // attribute; the browser's natural width is then that of the copy it chose, in CSS pixels.
  const natural = img.hasAttribute("srcset") ? Number(img.getAttribute("width")) : img.naturalWidth;
  return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, natural };
}

// A portrait and a landscape photo larger than the window: shown whole inside the window, and
// inside the photo frame of a frame style, never above their own size.
async function testPhotoPages(page, gallery, size) {
  const where = `style ${gallery.style} (${size.name})`;
  const { width, height } = size.options.viewport;
  for (const photo of [portrait, landscape]) {
    const address = gallery.isFrameSet ? `${gallery.frameSet}#${encodeURIComponent(photo.name)}` : gallery.imagePage(photo.name);
    await page.goto("about:blank");
    await page.goto(address, { waitUntil: "load" });
    const frame = gallery.isFrameSet ? page.frame({ name: "photo" }) : page.mainFrame();
    if (!(await until(() => frame.url().endsWith(`/pages/${photo.name}.htm`), `${where} shows ${photo.name}`))) continue;
    await frame.waitForLoadState("load");
    await expectImagesLoaded(page.mainFrame(), `${where} ${address}`);
    let offset = { left: 0, top: 0, right: width, bottom: height };
    if (gallery.isFrameSet) offset = await (await frame.frameElement()).evaluate((f) => f.getBoundingClientRect().toJSON());
    const box = await frame.evaluate(photoBox);
    if (!check(box !== null, `${where} ${address}: no photo`)) continue;
    const inside = offset.left + box.left >= -0.5 && offset.top + box.top >= -0.5 &&
      offset.left + box.right <= Math.min(width, offset.right) + 0.5 &&
      offset.top + box.bottom <= Math.min(height, offset.bottom) + 0.5;
    check(inside, `${where} ${address}: the photo (${JSON.stringify(box)}) reaches out of the window or its frame`);
    check(box.natural === photo.width, `${where} ${address}: the photo is ${box.natural}px wide, expected ${photo.width}px`);
    check(box.width <= box.natural + 0.5, `${where} ${address}: the photo is shown above its own size`);
    check((await page.title()).includes(siteName) && (await page.title()).includes(photo.name),
      `${where} ${address}: the title "${await page.title()}" lacks the site name or the photo`);
    await checkReadable(page, `${where} ${address}`);
    if (photo === portrait) {
      await page.screenshot({ path: path.join(logDir, `${gallery.style}-${size.name}-photo.png`) });
    }
  }
}

// A frame style: the strip holds its thumbnails at their size, a click in it shows the photo and
// names it in the address, the strip marks it in view, the arrow keys move on from the strip, and a reload shows the same photo.
async function testFrames(page, gallery, size) {
  const where = `style ${gallery.style} (${size.name})`;
  await page.goto("about:blank");
  await page.goto(gallery.frameSet, { waitUntil: "load" });
  const strip = page.frame({ name: "strip" });
  const photo = page.frame({ name: "photo" });
  if (!check(strip && photo, `${where}: no strip and photo frames`)) return;
  if (size.name === "desktop") {
    await until(() => strip.evaluate(() => [...document.querySelectorAll('a[href^="pages/"] img')]
      .filter((img) => img.naturalWidth > 0)
      .every((img) => Math.abs(img.getBoundingClientRect().width - img.naturalWidth) <= 1)),
    `${where}: the strip shows its thumbnails at their own size`);
  }
  const cells = strip.locator('a[href^="pages/"]');
  const names = await cells.evaluateAll((links) => links.map((a) => a.pathname.split("/").pop().replace(/\.htm$/, "")));
  const shows = (i) => until(() => photo.url().endsWith(`/pages/${names[i]}.htm`), `${where} shows ${names[i]}`);
  await cells.nth(2).click();
  if (!(await shows(2))) return;
  await until(() => page.url().endsWith(`#${names[2]}`), `${where}: the address names ${names[2]}`);
  await page.keyboard.press("ArrowRight");
  if (!(await shows(3))) return;
  await until(() => page.url().endsWith(`#${names[3]}`), `${where}: the address names ${names[3]}`);
  const marked = await strip.evaluate(() => {
    const current = document.querySelectorAll('[aria-current="page"]');
    if (current.length !== 1) return { count: current.length };
    const box = current[0].getBoundingClientRect();
    const inView = box.left >= 0 && box.top >= 0 && box.right <= innerWidth + 0.5 && box.bottom <= innerHeight + 0.5;
    return { count: 1, href: current[0].pathname, inView };
  });
  check(marked.count === 1 && marked.href?.endsWith(`/${names[3]}.htm`) && marked.inView,
    `${where}: the strip marks ${JSON.stringify(marked)}, not ${names[3]} in view`);
  await page.reload({ waitUntil: "load" });
  await shows(3);
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-browser-"));
  try {
    const config = path.join(work, "config");
    run(["demo", path.join(work, "demo"), "--config", config, "--quiet"]);
    const photos = path.join(work, "demo", "photos");
    writeCaptionedCopy(path.join(photos, "alpine-lake.jpg"), path.join(photos, `${longCaptionPhoto}.jpg`), longCaption);
    const imageCount = fs.readdirSync(photos).filter((n) => !n.startsWith(".")).length;
    const styles = fs.readdirSync(stylesDir).filter((n) => fs.statSync(path.join(stylesDir, n)).isDirectory());
    check(styles.length >= 4, `only ${styles.length} styles installed`);

    const galleries = styles.map((style, i) => {
      const folder = path.join(work, `gallery-${i}`);
      const out = run(["build", photos, folder, "--style", style, "--no-resize", "--info-caption",
        "--thumb-size", String(thumbSize), "--columns", String(columns), "--rows", String(rows),
        "--site-name", siteName, "--config", config, "--quiet"]);
      const isFrameSet = fs.existsSync(path.join(folder, "FrameSet.htm"));
      const url = (name) => new URL(name, `file://${folder}/`).href;
      const indexPages = fs.readdirSync(folder).filter((n) => /^index(_\d+)?\.htm$/.test(n))
        .sort((a, b) => (Number(/\d+/.exec(a)?.[0] ?? 1) - Number(/\d+/.exec(b)?.[0] ?? 1))).map(url);
      check(isFrameSet ? indexPages.length === 1 : indexPages.length === Math.ceil(imageCount / (columns * rows)),
        `style ${style}: ${indexPages.length} index pages written`);
      const address = out.trim().split("\n")[0] || url(isFrameSet ? "FrameSet.htm" : "index.htm");
      return { style, folder, isFrameSet, indexPages, imageCount, address, frameSet: url("FrameSet.htm"),
        imagePage: (name) => url(`pages/${encodeURIComponent(name)}.htm`) };
    });

    fs.mkdirSync(logDir, { recursive: true });
    const browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      // The tests may run as root, where Chromium's sandbox cannot start.
      args: ["--no-sandbox", "--allow-file-access-from-files"],
    });
    try {
      for (const gallery of galleries) await testLinks(browser, gallery);
      for (const size of sizes) {
        const context = await browser.newContext(size.options);
        const page = await context.newPage();
        const errors = [];
        page.on("pageerror", (e) => errors.push(e.message));
        for (const gallery of galleries) {
          await testIndexPages(page, gallery, size);
          await testPhotoPages(page, gallery, size);
          if (gallery.isFrameSet) await testFrames(page, gallery, size);
          console.log(`style ${gallery.style} (${size.name}): checked`);
        }
        check(errors.length === 0, `${size.name}: script errors: ${errors.join("; ")}`);
        await context.close();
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
