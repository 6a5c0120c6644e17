// A gallery of each installed style built with the command's defaults for a new gallery, from
// photos of 320 px to 6000 px, opened in headless Chromium at a phone's 390 x 844 (device pixel
// ratio 3), 1366 x 768, 1440 x 900 (ratio 2) and 2560 x 1440 (ratio 2):
// - every thumbnail in view and the photo are drawn from a file with at least the device pixels
//   they cover (up to the photo's own size), and never from a file smaller than they are drawn,
//   in the file's shape; each photo fills its view's width or height, or is at its own size;
// - the pages do not shift as their images arrive (layout shift 0);
// - a long name is shown whole where its cell has the room;
// - the arrow key reaches the next photo as soon as a page or frame set has loaded, and on the
//   phone a swipe does too; the folder's address of a frame style opens its frame set;
// - with prefers-color-scheme dark the default colours turn dark, text at 4.5:1 or more, and a
//   gallery's own colours stay.
//
// Environment: VITRINE_BUILD_DIR (the build tree), VITRINE_TEST_LOG_DIR (where screenshots go),
// CHROMIUM (default /usr/bin/chromium).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const buildDir = process.env.VITRINE_BUILD_DIR ?? path.resolve("build");
const vitrine = path.join(buildDir, "bin", "vitrine");
const stylesDir = path.join(buildDir, "share", "vitrine", "styles");
const logDir = process.env.VITRINE_TEST_LOG_DIR ?? path.join(buildDir, "Testing", "browser");
const photos = [
  { name: "a-small", width: 320, height: 256 },
  { name: "b-huge", width: 6000, height: 4000 },
  { name: "c-portrait", width: 1000, height: 1500 },
  { name: "d-a-wide-photo-with-a-long-name", width: 2400, height: 1600 },
];
const screens = [
  { name: "phone", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "laptop", viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 },
  { name: "retina", viewport: { width: 1440, height: 900 }, deviceScaleFactor: 2 },
  { name: "large", viewport: { width: 2560, height: 1440 }, deviceScaleFactor: 2 },
];

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

// In the page: for each image in view that has loaded, the CSS pixels it covers, the width of
// the file it was drawn from (from its srcset's candidate, or its own pixels) and the widest
// candidate it could have had.
function drawnImages(selector) {
  const out = [];
  for (const img of document.querySelectorAll(selector)) {
    const box = img.getBoundingClientRect();
    if (!img.complete || box.width === 0 || box.bottom < 0 || box.top > innerHeight) continue;
    const candidates = (img.getAttribute("srcset") || "")
      .split(",")
      .map((c) => c.trim().split(/\s+/))
      .filter((c) => c.length === 2 && c[1].endsWith("w"))
      .map((c) => ({ url: new URL(c[0], document.baseURI).href, width: Number(c[1].slice(0, -1)) }));
    const used = candidates.find((c) => c.url === img.currentSrc);
    out.push({
      src: img.currentSrc,
      cssWidth: box.width,
      fileWidth: used ? used.width : img.naturalWidth,
      widest: candidates.length ? Math.max(...candidates.map((c) => c.width)) : img.naturalWidth,
      sized: img.hasAttribute("width") && img.hasAttribute("height"),
      ownWidth: Number(img.getAttribute("width")),
      shape: box.width / box.height,
      fileShape: img.naturalWidth / img.naturalHeight,
      box: { width: box.width, height: box.height },
      view: (({ width, height }) => ({ width, height }))(img.parentElement.getBoundingClientRect()),
    });
  }
  return out;
}

function checkSharp(images, ratio, where) {
  check(images.length > 0, `${where}: no image in view`);
  for (const image of images) {
    const needed = Math.min(Math.ceil(image.cssWidth * ratio), image.widest);
    check(image.sized, `${where}: ${image.src} has no width and height`);
    check(image.fileWidth + 1 >= needed,
      `${where}: ${image.src} is ${image.fileWidth} px wide, drawn over ${needed} device px`);
    check(image.fileWidth + 1 >= image.cssWidth,
      `${where}: ${image.src} (${image.fileWidth} px) is drawn at ${image.cssWidth} CSS px`);
    check(Math.abs(image.shape / image.fileShape - 1) < 0.01,
      `${where}: ${image.src} is drawn ${image.shape.toFixed(3)} wide to high, its file ${image.fileShape.toFixed(3)}`);
  }
}

// The photo fills its view's width or height, whichever binds, or is at its own size.
function checkFits(images, where) {
  check(images.length === 1, `${where}: ${images.length} photos in view`);
  for (const { box, view, ownWidth, src } of images) {
    const fits = Math.abs(box.width - view.width) <= 1.5 || Math.abs(box.height - view.height) <= 1.5 ||
      Math.abs(box.width - ownWidth) <= 1;
    check(fits, `${where}: ${src} is drawn ${box.width}x${box.height} in a view of ${view.width}x${view.height}`);
  }
}

// Waits until every image of the page and of its frames has arrived, but for lazy ones out of
// view.
function arrived() {
  return [...document.images].every((img) => {
    if (img.complete) return true;
    const box = img.getBoundingClientRect();
    return img.loading === "lazy" && (box.top > innerHeight || box.left > innerWidth);
  });
}

async function settled(page) {
  for (const frame of page.frames()) {
    await frame.waitForLoadState("load");
    await frame.waitForFunction(arrived);
  }
}

// Waits until the frame (or page) shows another address than before.
async function leaves(frame, before) {
  await frame.waitForURL((url) => url.href !== before, { timeout: 3000 }).catch(() => {});
}

async function layoutShift(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let total = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) total += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
    setTimeout(() => resolve(total), 300);
  }));
}

// The relative luminance contrast of the body's text against its background.
async function bodyContrast(page) {
  return page.evaluate(() => {
    const parse = (c) => c.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
    const lum = ([r, g, b]) => {
      const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
    };
    const style = getComputedStyle(document.body);
    const a = lum(parse(style.color));
    const b = lum(parse(style.backgroundColor));
    return { ratio: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05), background: b };
  });
}

async function swipeLeft(page, screen) {
  const session = await page.context().newCDPSession(page);
  const y = screen.viewport.height / 2;
  const points = (x) => [{ x, y }];
  await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(300) });
  await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(200) });
  await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(80) });
  await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-sharp-"));
fs.mkdirSync(logDir, { recursive: true });
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium" });
try {
  const source = path.join(work, "photos");
  fs.mkdirSync(source);
  for (const photo of photos) {
    execFileSync("vips", ["black", path.join(source, `${photo.name}.jpg`), String(photo.width),
      String(photo.height), "--bands", "3"]);
  }
  const styles = fs.readdirSync(stylesDir).filter((name) => !name.startsWith(".")).sort();
  for (const style of styles) {
    const gallery = path.join(work, style);
    execFileSync(vitrine, ["build", source, gallery, "--style", style, "--site-name", "Sharp",
      "--config", path.join(work, "config"), "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
    const isFrameSet = fs.existsSync(path.join(gallery, "FrameSet.htm"));
    const folder = `file://${gallery}/`;
    for (const screen of screens) {
      const where = `${style} ${screen.name}`;
      const context = await browser.newContext(screen);
      const page = await context.newPage();

      // The folder's own page: the index, or a frame style's frame set with its first photo.
      await page.goto(`${folder}index.htm`, { waitUntil: "load" });
      if (isFrameSet) await page.waitForURL(/FrameSet\.htm/, { timeout: 3000 }).catch(() => {});
      await settled(page);
      let strip = page.mainFrame();
      let photoFrame = page.mainFrame();
      if (isFrameSet) {
        check(page.url().includes("FrameSet.htm"), `${where}: index.htm stayed ${page.url()}`);
        strip = page.frame({ name: "strip" }) ?? strip;
        photoFrame = page.frame({ name: "photo" }) ?? photoFrame;
      }
      checkSharp(await strip.evaluate(drawnImages, "img[srcset*='thumbnails/']"), screen.deviceScaleFactor,
        `${where} thumbnails`);
      await page.screenshot({ path: path.join(logDir, `sharp-${style}-${screen.name}-index.png`) });
      check((await layoutShift(page)) < 0.001, `${where}: the index page shifts`);
      // A long name is shown whole where its cell has the room: on the grid styles' wide screens.
      const long = photos[photos.length - 1].name;
      const caption = await strip.evaluate((name) => {
        const cell = [...document.querySelectorAll(".caption")].find((c) => c.textContent.startsWith(name.slice(0, 16)));
        return cell && { text: cell.textContent, clipped: cell.scrollHeight > cell.clientHeight + 1 };
      }, long);
      if (check(caption, `${where}: no caption for ${long}`)) {
        check(caption.text.includes(long), `${where}: the caption reads ${caption.text}`);
        if (!isFrameSet && !screen.isMobile) check(!caption.clipped, `${where}: the caption of ${long} is cut`);
      }

      if (!isFrameSet) await page.goto(`${folder}pages/b-huge.htm`, { waitUntil: "load" });
      await settled(page);
      checkSharp(await photoFrame.evaluate(drawnImages, "img[srcset*='images']"), screen.deviceScaleFactor,
        `${where} photo`);
      await page.screenshot({ path: path.join(logDir, `sharp-${style}-${screen.name}-photo.png`) });
      check((await layoutShift(page)) < 0.001, `${where}: the photo page shifts`);

      // Each shape of photo, large and small, on its own page.
      const alone = await context.newPage();
      for (const photo of photos) {
        await alone.goto(`${folder}pages/${photo.name}.htm`, { waitUntil: "load" });
        await alone.waitForFunction(arrived);
        const images = await alone.evaluate(drawnImages, "img[srcset*='images']");
        checkSharp(images, screen.deviceScaleFactor, `${where} ${photo.name}`);
        checkFits(images, `${where} ${photo.name}`);
      }
      await alone.close();

      // The arrow key at once, without a click.
      const before = photoFrame.url();
      await page.keyboard.press("ArrowRight");
      await leaves(photoFrame, before);
      check(photoFrame.url() !== before, `${where}: the arrow key stayed on ${before}`);
      if (screen.hasTouch) {
        const shown = photoFrame.url();
        await swipeLeft(page, screen);
        await leaves(photoFrame, shown);
        check(photoFrame.url() !== shown, `${where}: a swipe stayed on ${shown}`);
      }
      await context.close();
    }

    // Dark screens, with the default colours.
    const dark = await browser.newContext({ colorScheme: "dark", viewport: { width: 1366, height: 768 } });
    const page = await dark.newPage();
    await page.goto(`${folder}pages/a-small.htm`, { waitUntil: "load" });
    const contrast = await bodyContrast(page);
    check(contrast.background < 0.1, `${style}: the page stays light in dark mode`);
    check(contrast.ratio >= 4.5, `${style}: dark mode contrast ${contrast.ratio.toFixed(2)}`);
    // Colours of the user's own win over the dark screen.
    const own = path.join(work, `${style}-own`);
    execFileSync(vitrine, ["build", source, own, "--style", style, "--text-color", "#303030",
      "--config", path.join(work, "config-own"), "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
    await page.goto(`file://${own}/pages/a-small.htm`, { waitUntil: "load" });
    const kept = await bodyContrast(page);
    check(kept.background > 0.8, `${style}: a gallery's own text colour turns dark with the screen`);
    await dark.close();
  }
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}

if (failures.length > 0) {
  for (const failure of failures) console.error(`FAIL ${failure}`);
  process.exit(1);
}
console.log("every style is sharp, steady and reachable by key and swipe on every screen");
