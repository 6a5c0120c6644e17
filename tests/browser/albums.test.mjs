// Builds a tree of albums with `vitrine build --albums` in each installed style and walks it in
// headless Chromium, as a visitor would, in a desktop window and on a phone: from the top album
// to an album, to the album in it, to a photo there (three levels down), which loads, then back
// up by the pages' own links ("up", rel="up") to the album above and to the top. Every album
// page on the way shows its covers and does not scroll sideways. A screenshot of the top and of
// the deepest album page at each size goes to the test log folder.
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
const sizes = [
  { name: "desktop", options: { viewport: { width: 1366, height: 900 } } },
  {
    name: "phone",
    options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  },
];
// The walk: the album of the top, the album in it, the photo there.
const first = "春 Lisbon #1";
const second = "day 2 100%";
const photo = "harbour";
const tree = {
  "": ["top.jpg"],
  [first]: ["a.jpg"],
  [`${first}/${second}`]: [`${photo}.jpg`, "b.jpg"],
  "only albums": [],
  "only albums/inner": ["c.jpg"],
};

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

// The frame of page whose document holds selector, or null.
async function frameWith(page, selector) {
  for (const frame of page.frames()) {
    if ((await frame.locator(selector).count()) > 0) return frame;
  }
  return null;
}

// Clicks the first link of selector in whichever frame holds it and waits for the page (or the
// frame the link opens in) to have loaded the address that ends with want.
async function follow(page, selector, want, where) {
  const frame = await frameWith(page, selector);
  if (!check(frame !== null, `${where}: no link ${selector} on ${page.url()}`)) return false;
  await frame.locator(selector).first().click();
  // A frame style names the photo it shows after a "#"; the page is the same.
  const decoded = () => page.frames().some((f) => decodeURIComponent(f.url().split("#")[0]).endsWith(want));
  for (let i = 0; i < 100 && !decoded(); ++i) await page.waitForTimeout(50);
  await page.waitForLoadState("load");
  return check(decoded(), `${where}: ${selector} led to ${decodeURIComponent(page.url())}, not …${want}`);
}

// Every image of every frame has loaded (lazy ones asked for at once), and nothing scrolls
// sideways.
async function checkShown(page, where) {
  for (const frame of page.frames()) {
    const problems = await frame.evaluate(async () => {
      const found = [];
      for (const img of document.images) {
        img.loading = "eager";
        if (!img.complete) {
          await new Promise((resolve) => {
            img.addEventListener("load", resolve, { once: true });
            img.addEventListener("error", resolve, { once: true });
            setTimeout(resolve, 5000);
          });
        }
        if (img.naturalWidth === 0) found.push(`image did not load: ${img.src}`);
      }
      const overflow = document.documentElement.scrollWidth - document.documentElement.clientWidth;
      if (overflow > 0) found.push(`scrolls ${overflow}px sideways`);
      return found;
    });
    for (const problem of problems) check(false, `${where} ${decodeURIComponent(frame.url())}: ${problem}`);
  }
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-albums-browser-"));
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium" });
  try {
    const config = path.join(work, "config");
    execFileSync(vitrine, ["demo", path.join(work, "demo"), "--config", config, "--quiet"]);
    const demo = path.join(work, "demo", "photos");
    const samples = fs.readdirSync(demo).filter((n) => n.endsWith(".jpg")).sort();
    const photos = path.join(work, "photos");
    let n = 0;
    for (const [folder, names] of Object.entries(tree)) {
      fs.mkdirSync(path.join(photos, folder), { recursive: true });
      for (const name of names) fs.copyFileSync(path.join(demo, samples[n++ % samples.length]), path.join(photos, folder, name));
    }
    fs.mkdirSync(logDir, { recursive: true });
    const styles = fs.readdirSync(stylesDir).filter((s) => !s.startsWith(".")).sort();
    check(styles.length >= 4, `only ${styles.length} styles are installed`);
    for (const [index, style] of styles.entries()) {
      const site = path.join(work, "site", String(index));
      execFileSync(vitrine, ["build", photos, site, "--albums", "--style", style, "--config", config, "--quiet"]);
      const frames = fs.existsSync(path.join(stylesDir, style, "FrameSet.htm"));
      const entry = frames ? "FrameSet.htm" : "index.htm";
      for (const size of sizes) {
        const where = `${style} (${size.name})`;
        const context = await browser.newContext(size.options);
        const page = await context.newPage();
        await page.goto(`file://${site}/${entry}`);
        await checkShown(page, where);
        await page.screenshot({ path: path.join(logDir, `albums-${index}-${size.name}-top.png`) });
        // Down: the album, the album in it, a photo there.
        const down =
          (await follow(page, `a.album[href^="${encodeURIComponent(first)}/"]`, `${first}/${entry}`, where)) &&
          (await follow(page, `a.album[href^="${encodeURIComponent(second)}/"]`, `${first}/${second}/${entry}`, where));
        if (down) {
          await checkShown(page, where);
          await page.screenshot({ path: path.join(logDir, `albums-${index}-${size.name}-deep.png`) });
        }
        if (down && (await follow(page, `a[href*="pages/${photo}.htm"]`, `${second}/pages/${photo}.htm`, where))) {
          await checkShown(page, `${where} photo`);
          // Up: from the photo to the album above its own, then to the top.
          (await follow(page, 'a[rel="up"]', `${first}/${entry}`, `${where} up from the photo`)) &&
            (await follow(page, 'a[rel="up"]', `site/${index}/${entry}`, `${where} up to the top`));
        }
        await context.close();
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  for (const failure of failures) console.log("FAIL:", failure);
  console.log(`${failures.length} failures`);
  process.exitCode = failures.length ? 1 : 0;
}

await main();
