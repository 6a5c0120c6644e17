// A photo whose name reads like an address of a scheme ("javascript:alert(1).jpg", a legal file
// name) in a gallery of every installed style and of the built-in pages, opened in headless
// Chromium: the arrow keys of its neighbours' pages, a click on their next and previous links
// and on its thumbnail never run a script, and each reaches the photo's own page, whose image
// loads.
//
// Environment: VITRINE_BUILD_DIR (the build tree), CHROMIUM (default /usr/bin/chromium).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const buildDir = process.env.VITRINE_BUILD_DIR ?? path.resolve("build");
const vitrine = path.join(buildDir, "bin", "vitrine");
const stylesDir = path.join(buildDir, "share", "vitrine", "styles");
const hostile = "javascript:alert(1)";
// Sorted around the hostile name: its page is the next of the first and the previous of the last.
const names = ["a-before", hostile, "z-after"];

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

function run(args) {
  return execFileSync(vitrine, args, { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] });
}

// The page (or frame) shows the hostile photo's own page with its image loaded.
async function showsHostilePage(page, where) {
  await page.waitForLoadState("load");
  for (const frame of page.frames()) {
    if (!decodeURIComponent(frame.url()).endsWith(`/pages/${hostile}.htm`)) continue;
    const loaded = await frame.evaluate(() =>
      [...document.images].some((img) => img.complete && img.naturalWidth > 0 &&
        decodeURIComponent(img.src).endsWith("/javascript:alert(1).jpg")));
    check(loaded, `${where}: the photo's page shows no image of the photo`);
    return;
  }
  check(false, `${where}: arrived at ${page.frames().map((f) => f.url()).join(", ")}, not the photo's page`);
}

// The frame of the page that is an image page, or the page itself.
function imageFrame(page) {
  return page.frames().find((f) => /\/pages\//.test(f.url())) ?? page.mainFrame();
}

async function testGallery(context, gallery) {
  const page = await context.newPage();
  const alerts = [];
  page.on("dialog", async (dialog) => {
    alerts.push(dialog.message());
    await dialog.dismiss();
  });
  const pageOf = (name) => new URL(`pages/${encodeURIComponent(name)}.htm`, `file://${gallery.folder}/`).href;
  const moves = [
    { from: names[0], key: "ArrowRight", rel: "next" },
    { from: names[2], key: "ArrowLeft", rel: "prev" },
  ];
  for (const move of moves) {
    // The built-in pages have no script of their own, so no keys.
    if (!gallery.isBuiltIn) {
      const where = `${gallery.style}: ${move.key} on ${move.from}`;
      await page.goto(pageOf(move.from), { waitUntil: "load" });
      await Promise.all([page.waitForNavigation({ timeout: 5000 }).catch(() => null), page.keyboard.press(move.key)]);
      await showsHostilePage(page, where);
    }

    const clickWhere = `${gallery.style}: the ${move.rel} link of ${move.from}`;
    await page.goto(pageOf(move.from), { waitUntil: "load" });
    const frame = imageFrame(page);
    const link = await frame.evaluateHandle((rel) => {
      const arrow = rel === "next" ? "next.gif" : "previous.gif";
      return [...document.querySelectorAll("a[href]")].find((a) =>
        (a.getAttribute("rel") || "").split(/\s+/).includes(rel) ||
        [...a.querySelectorAll("img")].some((img) => (img.getAttribute("src") || "").endsWith(arrow)) ||
        decodeURIComponent(a.href).endsWith("/javascript:alert(1).htm")) ?? null;
    }, move.rel);
    if (!check(link.asElement() !== null, `${clickWhere}: no such link`)) continue;
    await Promise.all([page.waitForNavigation({ timeout: 5000 }).catch(() => null), link.asElement().click()]);
    await showsHostilePage(page, clickWhere);
  }
  // The index's thumbnail of the photo.
  const start = new URL(gallery.isFrameSet ? "FrameSet.htm" : "index.htm", `file://${gallery.folder}/`).href;
  await page.goto(start, { waitUntil: "load" });
  let thumbnail = null;
  for (const frame of page.frames()) {
    const handle = await frame.evaluateHandle(() => [...document.querySelectorAll("a[href]")].find((a) =>
      decodeURIComponent(a.href).endsWith("/pages/javascript:alert(1).htm")) ?? null);
    if (handle.asElement()) thumbnail = handle.asElement();
  }
  if (check(thumbnail !== null, `${gallery.style}: no link to the photo's page in the index`)) {
    await thumbnail.click();
    await page.waitForLoadState("load");
    await new Promise((resolve) => setTimeout(resolve, 300));
    const reached = page.frames().some((f) => decodeURIComponent(f.url()).endsWith(`/pages/${hostile}.htm`));
    check(reached, `${gallery.style}: the thumbnail's link does not reach the photo's page`);
  }
  check(alerts.length === 0, `${gallery.style}: a script ran: ${alerts.join("; ")}`);
  // Every link of every page is relative and keeps the colon escaped.
  for (const file of fs.readdirSync(gallery.folder, { recursive: true })) {
    if (!file.endsWith(".htm")) continue;
    const text = fs.readFileSync(path.join(gallery.folder, file), "latin1");
    for (const match of text.matchAll(/(?:href|src)\s*=\s*"([^"]*)"/gi)) {
      check(!/^[a-z][a-z0-9+.-]*:/i.test(match[1]) || /^(https?|file|mailto):/i.test(match[1]),
        `${gallery.style}: ${file} links to ${match[1]}`);
    }
  }
  await page.close();
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-names-"));
  try {
    const config = path.join(work, "config");
    run(["demo", path.join(work, "demo"), "--config", config, "--quiet"]);
    const demoPhotos = path.join(work, "demo", "photos");
    const sample = fs.readdirSync(demoPhotos).filter((n) => n.endsWith(".jpg")).sort()[0];
    const photos = path.join(work, "photos");
    fs.mkdirSync(photos);
    for (const name of names) fs.copyFileSync(path.join(demoPhotos, sample), path.join(photos, `${name}.jpg`));
    // A style without templates: the built-in pages.
    const styles = path.join(work, "styles");
    fs.cpSync(stylesDir, styles, { recursive: true });
    const builtIn = "built-in";
    fs.mkdirSync(path.join(styles, builtIn));
    const galleries = fs.readdirSync(styles).map((style, i) => {
      const folder = path.join(work, `gallery-${i}`);
      run(["build", photos, folder, "--styles", styles, "--style", style, "--yes", "--config", config, "--quiet"]);
      return { style, folder, isBuiltIn: style === builtIn, isFrameSet: fs.existsSync(path.join(folder, "FrameSet.htm")) };
    });
    const browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      // The tests may run as root, where Chromium's sandbox cannot start.
      args: ["--no-sandbox", "--allow-file-access-from-files"],
    });
    try {
      const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
      for (const gallery of galleries) {
        await testGallery(context, gallery);
        console.log(`style ${gallery.style}: checked`);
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
  console.log("browser tests passed");
}

await main();
