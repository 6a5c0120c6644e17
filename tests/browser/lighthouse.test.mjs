// Lighthouse on an index page and a photo page of each installed style, built with the command's
// defaults for a new gallery and served over HTTP, on its mobile profile: accessibility and best
// practices 100, SEO at least 95. Performance is written to the report and printed, not
// checked: its blocking time is that of whatever else the machine runs (Lighthouse slows the
// page's processor four times over on top of it). A frame style's folder page is its frame set,
// whose top document paints nothing of its own, so Lighthouse measures no performance there.
// The reports go to VITRINE_TEST_LOG_DIR beside the screenshots.
//
// Environment: VITRINE_BUILD_DIR (the build tree), VITRINE_TEST_LOG_DIR (where reports go),
// CHROMIUM (default /usr/bin/chromium).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";

const buildDir = process.env.VITRINE_BUILD_DIR ?? path.resolve("build");
const vitrine = path.join(buildDir, "bin", "vitrine");
const stylesDir = path.join(buildDir, "share", "vitrine", "styles");
const logDir = process.env.VITRINE_TEST_LOG_DIR ?? path.join(buildDir, "Testing", "browser");
const types = { ".htm": "text/html", ".css": "text/css", ".jpg": "image/jpeg", ".svg": "image/svg+xml",
  ".gif": "image/gif", ".txt": "text/plain" };

const work = fs.mkdtempSync(path.join(os.tmpdir(), "vitrine-lighthouse-"));
const server = http.createServer((request, response) => {
  const file = path.join(work, decodeURIComponent(new URL(request.url, "http://x").pathname));
  if (!file.startsWith(work) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const failures = [];
const chrome = await chromeLauncher.launch({
  chromePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  chromeFlags: ["--headless=new", "--no-sandbox"],
});
try {
  // Photos with something to see: a smooth pattern in colour, landscape, portrait and small.
  const source = path.join(work, "photos");
  fs.mkdirSync(source);
  for (const [name, width, height] of [["湖边", 3000, 2000], ["portrait", 1200, 1800], ["small", 320, 240]]) {
    execFileSync("vips", ["perlin", path.join(work, "noise.v"), String(width), String(height), "--cell-size", "64"]);
    execFileSync("vips", ["linear", path.join(work, "noise.v"), path.join(source, `${name}.jpg`),
      "90 120 60", "120 90 140", "--uchar"]);
  }
  fs.rmSync(path.join(work, "noise.v"));
  fs.mkdirSync(logDir, { recursive: true });
  const styles = fs.readdirSync(stylesDir).filter((name) => !name.startsWith(".")).sort();
  for (const [index, style] of styles.entries()) {
    const gallery = path.join(work, `g${index}`);
    execFileSync(vitrine, ["build", source, gallery, "--style", style, "--site-name", "湖光山色",
      "--config", path.join(work, "config"), "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
    for (const page of ["index.htm", "pages/portrait.htm"]) {
      const where = `${style} ${page}`;
      const result = await lighthouse(`${origin}/g${index}/${page}`, {
        port: chrome.port, output: "html", logLevel: "error",
        onlyCategories: ["performance", "accessibility", "best-practices", "seo"],
      });
      fs.writeFileSync(path.join(logDir, `lighthouse-${style}-${path.basename(page, ".htm")}.html`), result.report);
      const score = (category) => result.lhr.categories[category].score;
      const failed = (category) => Object.values(result.lhr.audits)
        .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode === "binary")
        .map((audit) => audit.id)
        .filter((id) => result.lhr.categories[category].auditRefs.some((ref) => ref.id === id && ref.weight > 0));
      console.log(`${where}: performance ${score("performance")}, accessibility ${score("accessibility")}, ` +
        `best practices ${score("best-practices")}, SEO ${score("seo")}`);
      if (score("accessibility") !== 1) failures.push(`${where}: accessibility ${failed("accessibility")}`);
      if (score("best-practices") !== 1) failures.push(`${where}: best practices ${failed("best-practices")}`);
      if (!(score("seo") >= 0.95)) failures.push(`${where}: SEO ${score("seo")} ${failed("seo")}`);
    }
  }
} finally {
  await chrome.kill();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}

if (failures.length > 0) {
  for (const failure of failures) console.error(`FAIL ${failure}`);
  process.exit(1);
}
console.log("every style scores 100 for accessibility and best practices and 95 or more for SEO");
