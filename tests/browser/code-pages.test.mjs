// A gallery built in the Western single-byte code page (--code-page 1252), served over HTTP with
// the character set its pages declare and opened from the disk, in headless Chromium: the
// visitor reads "Tom & Jerry © café €" and the accented photo names as written, and every link
// and image of the index and of a photo's page reaches its file (the files have UTF-8 names on
// disk, whatever the code page).
//
// Environment: VITRINE_BUILD_DIR (the build tree), CHROMIUM (default /usr/bin/chromium).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const buildDir = process.env.VITRINE_BUILD_DIR ?? path.resolve("build");
const vitrine = path.join(buildDir, "bin", "vitrine");
const siteName = "Tom & Jerry © café €";
const photoNames = ["café €", "Zoë’s boat"];

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

// The character set a page declares in its META line.
function declaredCharset(bytes) {
  const match = /charset=["']?([\w-]+)/i.exec(bytes.toString("latin1"));
  return match ? match[1] : null;
}

const types = { ".jpg": "image/jpeg", ".gif": "image/gif", ".css": "text/css" };

// Serves root on 127.0.0.1 only, at a free port; a page goes out with the charset it declares.
function serve(root) {
  const server = http.createServer((request, response) => {
    const relative = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(root, relative);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const bytes = fs.readFileSync(file);
    const type = path.extname(file) === ".htm"
      ? `text/html; charset=${declaredCharset(bytes) ?? "utf-8"}`
      : types[path.extname(file)] ?? "application/octet-stream";
    response.writeHead(200, { "Content-Type": type });
    response.end(bytes);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Every image of the page shown, and every link of it answering: over HTTP by its status, from
// the disk by the file it names.
async function checkReachable(page, where) {
  const images = await page.evaluate(() =>
    [...document.images].map((i) => ({ src: i.src, loaded: i.complete && i.naturalWidth > 0 })));
  for (const image of images) check(image.loaded, `${where}: the image ${image.src} does not load`);
  const links = await page.evaluate(() => [...document.links].map((a) => a.href));
  check(links.length > 0, `${where}: no links`);
  for (const link of links) {
    const url = new URL(link);
    if (url.protocol === "file:") {
      check(fs.existsSync(decodeURIComponent(url.pathname)), `${where}: ${link} names no file`);
    } else if (url.protocol === "http:") {
      const response = await page.request.get(link);
      check(response.status() === 200, `${where}: ${link} answers ${response.status()}`);
    }
  }
}

async function checkGallery(page, index, where) {
  await page.goto(index, { waitUntil: "load" });
  const text = await page.evaluate(() => document.body.innerText);
  check(text.includes(siteName), `${where}: the index shows ${JSON.stringify(text.slice(0, 80))}`);
  for (const name of photoNames) check(text.includes(name), `${where}: the index lacks ${name}`);
  check((await page.title()).includes(siteName), `${where}: the title is ${await page.title()}`);
  await checkReachable(page, `${where} index`);

  const link = page.locator(`a[href*="${encodeURIComponent(photoNames[0])}"]`).first();
  if (!check((await link.count()) === 1, `${where}: no link to the page of ${photoNames[0]}`)) return;
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), link.click()]);
  const pageText = await page.evaluate(() => document.body.innerText);
  check(pageText.includes(photoNames[0]) || pageText.includes(siteName),
    `${where}: the photo's page shows ${JSON.stringify(pageText.slice(0, 80))}`);
  await checkReachable(page, `${where} photo page`);
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-western-"));
  let server;
  let browser;
  try {
    const config = path.join(work, "config");
    execFileSync(vitrine, ["demo", path.join(work, "demo"), "--config", config, "--quiet"]);
    const photos = path.join(work, "photos");
    fs.mkdirSync(photos);
    for (const name of photoNames) {
      fs.copyFileSync(path.join(work, "demo", "photos", "alpine-lake.jpg"), path.join(photos, `${name}.jpg`));
    }
    // The shipped styles have Chinese names, which the code page cannot hold.
    const styles = path.join(work, "styles");
    fs.cpSync(path.join(buildDir, "share", "vitrine", "styles", "简单"), path.join(styles, "Simple"),
      { recursive: true });
    const site = path.join(work, "site");
    execFileSync(vitrine, ["build", photos, site, "--code-page", "1252", "--styles", styles,
      "--site-name", siteName, "--config", config, "--quiet"]);
    const indexBytes = fs.readFileSync(path.join(site, "index.htm"));
    check(declaredCharset(indexBytes) === "iso-8859-1",
      `the index declares ${declaredCharset(indexBytes)}`);
    check(![...indexBytes].some((b) => b >= 0x80), "the index holds bytes from 128 up, not entities");

    browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      args: ["--no-sandbox", "--allow-file-access-from-files"],
    });
    const page = await browser.newPage();
    server = await serve(site);
    await checkGallery(page, `http://127.0.0.1:${server.address().port}/index.htm`, "served");
    await checkGallery(page, pathToFileURL(path.join(site, "index.htm")).href, "from disk");
  } finally {
    await browser?.close();
    server?.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  for (const failure of failures) console.error(`FAIL: ${failure}`);
  console.log(`${failures.length} failures`);
  process.exitCode = failures.length ? 1 : 0;
}

await main();
