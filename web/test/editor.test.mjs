// The editor page in headless Chromium, driven through the DevTools protocol by puppeteer-core:
// it opens, takes a typed document, redraws the picture, marks a misspelled member, shows a
// slice's caption and value on hover and by keyboard, and downloads a PNG.
//
// Environment: PLOTWICK_COMMAND (the plotwick program), PLOTWICK_WEB_NODE_MODULES (the build's
// node_modules), PLOTWICK_CHROMIUM (the browser), PLOTWICK_ARTIFACTS (a folder for screenshots).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const require = createRequire(join(process.env.PLOTWICK_WEB_NODE_MODULES, "noop.js"));
const puppeteer = require("puppeteer-core");

const artifacts = process.env.PLOTWICK_ARTIFACTS ?? mkdtempSync(join(tmpdir(), "plotwick-editor-"));
mkdirSync(artifacts, { recursive: true });

let server;
let browser;
let page;
let origin;
const profile = mkdtempSync(join(tmpdir(), "plotwick-chromium-"));
const downloads = mkdtempSync(join(tmpdir(), "plotwick-downloads-"));

// Starts `plotwick serve` on a free port and resolves with its address from its first line.
function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.env.PLOTWICK_COMMAND, ["serve", "--listen", "127.0.0.1:0", "--jobs", "2"], {
      stdio: ["ignore", "ignore", "pipe"],
    });
    let text = "";
    child.stderr.on("data", (chunk) => {
      text += chunk;
      const match = text.match(/serving on (http:\/\/127\.0\.0\.1:\d+)\//);
      if (match) resolve({ child, origin: match[1] });
    });
    child.on("exit", (code) => reject(new Error(`plotwick serve ended with ${code}: ${text}`)));
  });
}

before(async () => {
  ({ child: server, origin } = await startServer());
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ];
  // Chromium's sandbox cannot run as root; everywhere else it stays on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({
    executablePath: process.env.PLOTWICK_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args,
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  page.on("pageerror", (error) => assert.fail(`the page threw: ${error.message}`));
  // Nothing but the server itself is asked for.
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (request.url().startsWith(origin) || request.url().startsWith("blob:") || request.url().startsWith("data:"))
      request.continue();
    else request.abort();
  });
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
});

after(async () => {
  await browser?.close();
  server?.kill("SIGTERM");
  rmSync(profile, { recursive: true, force: true });
  rmSync(downloads, { recursive: true, force: true });
});

// Replaces the editor's text by typing it, as a user would (the editor closes brackets and
// quotes itself; typing the closing one steps over it).
async function typeDocument(text) {
  await page.click(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  await page.keyboard.type(text);
}

const editorText = () => page.$eval(".cm-content", (e) => e.innerText.replace(/\u200b/g, "").trim());
const pictureSvg = () => page.$eval("#picture", (e) => e.innerHTML);

const kTyped =
  '{"Chart": "CChartPie", "Title": {"Caption": "Typed here"}, "Slices": {"Items": [{"Caption": "Rent", "Percent": 45}, {"Caption": "Food", "Percent": 55}]}}';

test("the page opens with an example drawn, loading nothing from elsewhere", async () => {
  const failed = [];
  page.on("requestfailed", (request) => failed.push(request.url()));
  await page.goto(origin + "/", { waitUntil: "networkidle0" });
  await page.waitForSelector("#picture svg", { timeout: 15000 });
  assert.deepEqual(failed, []);
  assert.match(await page.title(), /Plotwick/);
  await page.screenshot({ path: join(artifacts, "opened.png") });
});

test("a typed document redraws the picture", async () => {
  const before = await pictureSvg();
  await typeDocument(kTyped);
  assert.equal(await editorText(), kTyped);
  await page.waitForFunction(() => document.querySelector("#picture svg title")?.textContent === "Typed here", {
    timeout: 15000,
  });
  const after = await pictureSvg();
  assert.notEqual(after, before);
  assert.match(await page.$eval("#message", (e) => e.textContent), /^Drawn in \d+ ms\.$/);
  await page.screenshot({ path: join(artifacts, "typed.png") });
});

test("a misspelled member gets an error mark where it is written", async () => {
  await typeDocument(kTyped.replace('"Title"', '"Titel"'));
  await page.waitForFunction(() => document.querySelector("#message.error"), { timeout: 15000 });
  assert.match(await page.$eval("#message", (e) => e.textContent), /^\/Titel \(line 1, column 33\): unknown member of CChartPie \(did you mean "Title"\?\)/);
  await page.screenshot({ path: join(artifacts, "misspelled.png") });
  // The server's mark lies on the member's name.
  await page.waitForFunction(
    () => [...document.querySelectorAll(".cm-lintRange-error")].some((e) => e.textContent.includes("Titel")),
    { timeout: 15000 },
  );
  await page.screenshot({ path: join(artifacts, "misspelled.png") });
});

test("hovering the first slice shows its caption and value, and so does reaching it by keyboard", async () => {
  await typeDocument(kTyped);
  await page.waitForFunction(() => document.querySelector("#picture svg title")?.textContent === "Typed here" &&
    !document.querySelector("#message.error"), { timeout: 15000 });
  await page.waitForSelector('#picture [data-name="Slice1"]');
  // A point inside the slice's own shape, in the page's coordinates.
  const point = await page.$eval('#picture [data-name="Slice1"] path', (path) => {
    const box = path.getBBox();
    const svg = path.ownerSVGElement;
    for (let i = 1; i < 20; ++i)
      for (let j = 1; j < 20; ++j) {
        const p = new DOMPoint(box.x + (box.width * i) / 20, box.y + (box.height * j) / 20);
        if (!path.isPointInFill(p)) continue;
        // Where the slice shows: the pie's rings cover its corners beyond the circle.
        const screen = p.matrixTransform(svg.getScreenCTM());
        if (document.elementFromPoint(screen.x, screen.y)?.closest("[data-name='Slice1']"))
          return { x: screen.x, y: screen.y };
      }
    return null;
  });
  assert.ok(point, "the first slice has an inside");
  await page.mouse.move(point.x, point.y);
  await page.waitForSelector("#tooltip:not([hidden])", { timeout: 5000 });
  assert.equal(await page.$eval("#tooltip", (e) => e.textContent), "Rent: 45 %");
  await page.screenshot({ path: join(artifacts, "hover.png") });
  await page.mouse.move(5, 5);
  await page.waitForSelector("#tooltip[hidden]", { timeout: 5000 });

  // By keyboard: Tab leaves the editor for the picture, whose first stop is the first slice.
  await page.focus(".cm-content");
  await page.keyboard.press("Tab");
  const label = await page.evaluate(() =>
    document.activeElement?.dataset?.name === "Slice1" ? document.activeElement.getAttribute("aria-label") : null,
  );
  assert.equal(label, "Rent: 45 %");
  assert.equal(await page.$eval("#tooltip", (e) => (e.hidden ? "" : e.textContent)), "Rent: 45 %");
});

test("the download button saves the picture as a PNG", async () => {
  await page.select("#format", "png");
  await page.click("#download");
  let saved = null;
  for (let i = 0; i < 100 && !saved; ++i) {
    await new Promise((r) => setTimeout(r, 100));
    saved = readdirSync(downloads).find((name) => name === "chart.png");
  }
  assert.equal(saved, "chart.png");
  const bytes = readFileSync(join(downloads, saved));
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  // The image URL is the GET form of the same picture.
  const url = await page.$eval("#image-url", (e) => e.value);
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/render\?doc64=[A-Za-z0-9_-]+&format=png$/);
  const fetched = Buffer.from(await (await fetch(url)).arrayBuffer());
  assert.ok(fetched.equals(bytes), "the URL gives the downloaded picture");
});
