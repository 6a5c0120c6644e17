// Galleries built in the single- and double-byte code pages (--code-page 1252 and 936), served
// over HTTP with the character set their pages declare and opened from the disk, in headless
// Chromium: the visitor reads the site name and the photo names as written (in 936 also
// characters beyond GB2312, which the pages carry as GB18030 bytes under the label "gb2312"),
// and every link and image of the index and of a photo's page reaches its file (the files have
// UTF-8 names on disk, whatever the code page).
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
// What each code page's gallery holds and must give.
const codePages = [
  {
    codePage: "1252",
    siteName: "Tom & Jerry © café €",
    photoNames: ["café €", "Zoë’s boat"],
    charset: "iso-8859-1",
    // Every character from 128 up is written as an entity.
    asciiOnly: true,
    // The shipped styles have Chinese names, which the code page cannot hold.
    style: "简单",
  },
  {
    codePage: "936",
    siteName: "山水 & café € 𠀀",
    photoNames: ["海边 café", "山景 €", "𠀀 rare", "Zoë’s boat", "a&b #1"],
    charset: "gb2312",
    asciiOnly: false,
    style: null,
  },
];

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
  // Lazily loaded pictures below the window are fetched now, and waited for.
  const images = await page.evaluate(async () => {
    for (const image of document.images) image.loading = "eager";
    await Promise.all([...document.images].map((i) => (i.complete ? null
      : new Promise((done) => { i.onload = done; i.onerror = done; }))));
    return [...document.images].map((i) => ({ src: i.src, loaded: i.complete && i.naturalWidth > 0 }));
  });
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

async function checkGallery(page, index, gallery, where) {
  const { siteName, photoNames } = gallery;
  await page.goto(index, { waitUntil: "load" });
  const text = await page.evaluate(() => document.body.innerText);
  check(text.includes(siteName), `${where}: the index shows ${JSON.stringify(text.slice(0, 80))}`);
  for (const name of photoNames) check(text.includes(name), `${where}: the index lacks ${name}`);
  check((await page.title()).includes(siteName), `${where}: the title is ${await page.title()}`);
  await checkReachable(page, `${where} index`);

  // The browser encodes a link's path as UTF-8 whatever the page's character set.
  const links = await page.evaluate(() => [...document.links].map((a) => a.href));
  const link = links.find((href) => href.includes(encodeURIComponent(photoNames[0])));
  if (!check(link !== undefined, `${where}: no link to the page of ${photoNames[0]}`)) return;
  await page.goto(link, { waitUntil: "load" });
  const pageText = await page.evaluate(() => document.body.innerText);
  check(pageText.includes(photoNames[0]) || pageText.includes(siteName),
    `${where}: the photo's page shows ${JSON.stringify(pageText.slice(0, 80))}`);
  await checkReachable(page, `${where} photo page`);
}

// Builds the code page's gallery in work; gives its folder.
function build(work, config, gallery) {
  const photos = path.join(work, `photos-${gallery.codePage}`);
  fs.mkdirSync(photos);
  for (const name of gallery.photoNames) {
    fs.copyFileSync(path.join(work, "demo", "photos", "alpine-lake.jpg"), path.join(photos, `${name}.jpg`));
  }
  const site = path.join(work, `site-${gallery.codePage}`);
  const styleArguments = [];
  if (gallery.style) {
    const styles = path.join(work, `styles-${gallery.codePage}`);
    fs.cpSync(path.join(buildDir, "share", "vitrine", "styles", gallery.style),
      path.join(styles, "Simple"), { recursive: true });
    styleArguments.push("--styles", styles);
  }
  execFileSync(vitrine, ["build", photos, site, "--code-page", gallery.codePage, ...styleArguments,
    "--site-name", gallery.siteName, "--config", config, "--quiet"]);
  const where = `--code-page ${gallery.codePage}`;
  const indexBytes = fs.readFileSync(path.join(site, "index.htm"));
  check(declaredCharset(indexBytes) === gallery.charset,
    `${where}: the index declares ${declaredCharset(indexBytes)}`);
  if (gallery.asciiOnly) {
    check(![...indexBytes].some((b) => b >= 0x80), `${where}: the index holds bytes from 128 up`);
  }
  check(!indexBytes.includes(0x0d), `${where}: the index's lines do not end with LF alone`);
  return site;
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-code-pages-"));
  const servers = [];
  let browser;
  try {
    const config = path.join(work, "config");
    execFileSync(vitrine, ["demo", path.join(work, "demo"), "--config", config, "--quiet"]);
    browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      args: ["--no-sandbox", "--allow-file-access-from-files"],
    });
    const page = await browser.newPage();
    for (const gallery of codePages) {
      const site = build(work, config, gallery);
      const server = await serve(site);
      servers.push(server);
      const where = `--code-page ${gallery.codePage}`;
      await checkGallery(page, `http://127.0.0.1:${server.address().port}/index.htm`, gallery,
        `${where} served`);
      await checkGallery(page, pathToFileURL(path.join(site, "index.htm")).href, gallery,
        `${where} from disk`);
    }
  } finally {
    await browser?.close();
    for (const server of servers) server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  for (const failure of failures) console.error(`FAIL: ${failure}`);
  console.log(`${failures.length} failures`);
  process.exitCode = failures.length ? 1 : 0;
}

await main();
