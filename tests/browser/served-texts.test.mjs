// A gallery with Chinese texts and file names, served over HTTP the way the common static hosts
// serve pages ("Content-Type: text/html; charset=utf-8" whatever the page declares), opened in
// headless Chromium: the visitor reads the Chinese site name, captions and title as written
// (no mojibake), and the link and image of a Chinese file name load.
//
// Environment: VITRINE_BUILD_DIR (the build tree), CHROMIUM (default /usr/bin/chromium).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const buildDir = process.env.VITRINE_BUILD_DIR ?? path.resolve("build");
const vitrine = path.join(buildDir, "bin", "vitrine");
const siteName = "山水画廊";
const photoName = "海边的假期";

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

const types = { ".htm": "text/html; charset=utf-8", ".jpg": "image/jpeg", ".gif": "image/gif",
  ".css": "text/css; charset=utf-8", ".js": "text/javascript; charset=utf-8" };

// Serves root on 127.0.0.1 only, at a free port.
function serve(root) {
  const server = http.createServer((request, response) => {
    const relative = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(root, relative);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-served-"));
  let server;
  let browser;
  try {
    const config = path.join(work, "config");
    execFileSync(vitrine, ["demo", path.join(work, "demo"), "--config", config, "--quiet"]);
    const photos = path.join(work, "photos");
    fs.mkdirSync(photos);
    fs.copyFileSync(path.join(work, "demo", "photos", "alpine-lake.jpg"), path.join(photos, `${photoName}.jpg`));
    const site = path.join(work, "site");
    execFileSync(vitrine, ["build", photos, site, "--site-name", siteName, "--config", config, "--quiet"]);

    server = await serve(site);
    const base = `http://127.0.0.1:${server.address().port}/`;
    browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      args: ["--no-sandbox"],
    });
    const page = await browser.newPage();
    await page.goto(`${base}index.htm`, { waitUntil: "load" });
    const text = await page.evaluate(() => document.body.innerText);
    check(text.includes(siteName), `the index page shows ${JSON.stringify(text.slice(0, 80))}, not ${siteName}`);
    check(text.includes(photoName), `the index page does not show the caption ${photoName}`);
    check((await page.title()).includes(siteName), `the title is ${JSON.stringify(await page.title())}`);

    const link = page.locator(`a[href*="${encodeURIComponent(photoName)}"]`).first();
    if (check((await link.count()) === 1, `no link to the page of ${photoName}`)) {
      const response = await Promise.all([page.waitForNavigation({ waitUntil: "load" }), link.click()]).then(([r]) => r);
      check(response?.status() === 200, `the page of ${photoName} answers ${response?.status()}`);
      const image = await page.evaluate(() => {
        const img = [...document.images].find((i) => i.src.includes("/images/"));
        return img ? { loaded: img.complete && img.naturalWidth > 0, src: img.src } : null;
      });
      check(image?.loaded, `the image of ${photoName} does not load: ${JSON.stringify(image)}`);
      const pageText = await page.evaluate(() => document.body.innerText);
      check(pageText.includes(siteName) || pageText.includes(photoName),
        `the image page shows ${JSON.stringify(pageText.slice(0, 80))}`);
    }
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
