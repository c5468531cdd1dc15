"use strict";
// The web game as a player meets it, in Debian's Chromium, headless,
// driven by puppeteer-core: the menu, ENTER, walking as long as W is held,
// looking around under pointer lock, ESC and back, the sound, and a
// screenshot whose cells are the native headless runner's.
//
//     node page_test.js URL MENU_CELLS GLYPHS
//
// MENU_CELLS: the headless runner's dump of the settled start menu;
// GLYPHS: the page's glyph set. Every wait is bounded and says what it
// waited for; the browser is closed on every way out.

const fs = require("fs");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const [url, menuCellsFile, glyphsFile] = process.argv.slice(2);
const CELL_WIDTH = 8, CELL_HEIGHT = 16;
const WAIT_MS = 30000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const results = [];

function check(name, ok, detail) {
  results.push(ok);
  console.log((ok ? "ok     " : "FAILED ") + name + (detail ? ": " + detail : ""));
}

async function waitFor(page, what, predicate, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout: WAIT_MS, polling: 50 }, ...args);
    return true;
  } catch (error) {
    console.log("timed out waiting for " + what);
    return false;
  }
}

function readCells(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString("latin1", 0, 8) !== "MMCELLS1") throw new Error(file + " is not a cell dump");
  const width = bytes.readUInt32LE(8), height = bytes.readUInt32LE(12);
  const cells = [];
  for (let i = 0; i < width * height; i++) cells.push(bytes.readUInt32LE(16 + 4 * i));
  return { width, height, cells };
}

// An 8-bit RGB or RGBA PNG without interlace, as Chromium writes them.
function decodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), type = png[25];
  const channels = type === 6 ? 4 : 3;
  const parts = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), kind = png.toString("latin1", at + 4, at + 8);
    if (kind === "IDAT") parts.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(parts)), stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = left + up - upLeft, a = Math.abs(p - left), b = Math.abs(p - up), c = Math.abs(p - upLeft);
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
      };
      const predicted = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      pixels[y * stride + x] = (value + predicted) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// The cells a screenshot shows that differ from the dump's: each pixel a
// glyph covers fully must be the foreground's colour, each it leaves bare
// the background's (the blends at letters' edges are left alone).
function differingCells(shot, dump, glyphs, palette) {
  const differing = [];
  for (let i = 0; i < dump.cells.length; i++) {
    const cell = dump.cells[i], cx = (i % dump.width) * CELL_WIDTH, cy = Math.floor(i / dump.width) * CELL_HEIGHT;
    const fg = palette[(cell >>> 16) & 15], bg = palette[(cell >>> 20) & 15];
    let same = true;
    for (let y = 0; y < CELL_HEIGHT && same; y++)
      for (let x = 0; x < CELL_WIDTH && same; x++) {
        const cover = glyphs[(cell & 0xff) * CELL_WIDTH * CELL_HEIGHT + y * CELL_WIDTH + x];
        if (cover !== 0 && cover !== 255) continue;
        const want = cover ? fg : bg, at = ((cy + y) * shot.width + cx + x) * shot.channels;
        same = shot.pixels[at] === want[0] && shot.pixels[at + 1] === want[1] && shot.pixels[at + 2] === want[2];
      }
    if (!same) differing.push(i);
  }
  return differing;
}

const screenText = (page) => page.evaluate(() => (window.murkmoorText ? window.murkmoorText() : []));
const showsMenu = () => window.murkmoorText && window.murkmoorText().some((row) => row.includes("ENTER - START"));
const showsHud = () => window.murkmoorText && /^HP:/.test(window.murkmoorText()[0] || "");

async function position(page) {
  const hud = (await screenText(page))[0] || "";
  const found = /x=(-?\d+) y=(-?\d+)/.exec(hud);
  if (!found) throw new Error("no position in the HUD: " + hud);
  return [Number(found[1]), Number(found[2])];
}

// W held for about `holdMs`: how far and which way the player went, how
// long the page saw the key held, and whether the walk had ended a moment
// after the release.
async function walk(page, holdMs) {
  await page.evaluate(() => {
    window.heldW = {};
    for (const kind of ["keydown", "keyup"])
      window.addEventListener(kind, (event) => {
        if (event.code === "KeyW" && !event.repeat) window.heldW[kind] = event.timeStamp;
      });
  });
  const start = await position(page);
  await page.keyboard.down("KeyW");
  await sleep(holdMs);
  await page.keyboard.up("KeyW");
  await sleep(300);
  const end = await position(page);
  await sleep(500);
  const later = await position(page);
  const held = await page.evaluate(() => window.heldW.keyup - window.heldW.keydown);
  const dx = end[0] - start[0], dy = end[1] - start[1];
  return { distance: Math.hypot(dx, dy), angle: Math.atan2(dy, dx), heldMs: held, stopped: later.join() === end.join() };
}

async function play(page, dump, glyphs) {
  check("the menu shows", await waitFor(page, "the start menu", showsMenu));
  const canvas = await page.$("canvas");
  const shot = decodePng(Buffer.from(await canvas.screenshot({ type: "png" })));
  const palette = await page.evaluate(() => {
    const rgb = new Uint8Array(Module.HEAPU8.buffer, Module._WebPalette(), 48);
    return Array.from({ length: 16 }, (_, i) => [rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]]);
  });
  const sized = shot.width === dump.width * CELL_WIDTH && shot.height === dump.height * CELL_HEIGHT;
  const differing = sized ? differingCells(shot, dump, glyphs, palette) : [];
  check("a screenshot's cells are the headless runner's", sized && differing.length === 0,
        sized ? differing.length + " cells differ" + (differing.length ? ", the first " + differing[0] : "") : "a " + shot.width + " x " +
        shot.height + " screenshot of " + dump.width + " x " + dump.height + " cells");

  await canvas.click();
  check("a click captures the pointer", await waitFor(page, "pointer lock", () => !!document.pointerLockElement));
  check("the click starts the sound", await waitFor(page, "the audio context to run",
                                                     () => window.murkmoorStats.audio === "running"));
  await page.keyboard.press("Enter");
  check("ENTER starts a game", await waitFor(page, "the HUD", showsHud));
  await sleep(500);

  const short = await walk(page, 2000), long = await walk(page, 4000);
  const speeds = [short.distance / short.heldMs, long.distance / long.heldMs];
  check("W walks as long as it is held", short.distance > 0 && Math.abs(speeds[0] - speeds[1]) < 0.2 * speeds[1],
        "units per second " + speeds.map((s) => (1000 * s).toFixed(2)).join(" and "));
  check("the walk stops at the release", short.stopped && long.stopped);

  // Focus lost with W held: no key up comes, the walk ends all the same.
  const before = await position(page);
  await page.keyboard.down("KeyW");
  await sleep(500);
  await page.evaluate(() => window.dispatchEvent(new Event("blur")));
  await sleep(300);
  const atBlur = await position(page);
  await sleep(700);
  const afterBlur = await position(page);
  await page.keyboard.up("KeyW");
  check("focus loss releases the keys", atBlur.join() !== before.join() && afterBlur.join() === atBlur.join());

  // Pointer-lock movement is the moves' differences, wherever the pointer is.
  for (let sweep = 0; sweep < 2; sweep++) {
    await page.mouse.move(0, 400);
    for (let x = 0; x <= 600; x += 50) await page.mouse.move(x, 400);
  }
  const turned = await walk(page, 1500);
  const turn = Math.abs(Math.atan2(Math.sin(turned.angle - short.angle), Math.cos(turned.angle - short.angle)));
  check("pointer-lock movement turns the view", turn > 0.26, "turned " + (turn * 180 / Math.PI).toFixed(0) + " degrees");

  // What the browser does on ESC under pointer lock; a headless one does
  // not end the lock on a key it is sent.
  await page.evaluate(() => document.exitPointerLock());
  const escaped = await waitFor(page, "the menu after the lock's end", showsMenu);
  await page.keyboard.press("Enter");
  check("ESC opens the menu and ENTER returns", escaped && (await waitFor(page, "the HUD again", showsHud)));

  // 80 x 25 chosen in the menu: a canvas of that many cells, as large as
  // the window lets it be.
  await page.keyboard.press("Escape");
  await waitFor(page, "the menu after ESC", showsMenu);
  // The menu looks at the keys between rests: ENTER in the same look as
  // the 1 would start before the size is taken.
  const looks = await page.evaluate(() => window.murkmoorStats.gameFrames);
  await page.keyboard.press("Digit1");
  await waitFor(page, "the menu's next looks", (n) => window.murkmoorStats.gameFrames >= n + 2, looks);
  await page.keyboard.press("Enter");
  const resized = await waitFor(page, "an 80 x 25 canvas", (w, h) => {
    const canvas = document.querySelector("canvas"), shown = canvas.getBoundingClientRect();
    const fits = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
    return canvas.width === w && canvas.height === h && Math.abs(shown.width - canvas.width * fits) <= 1 &&
           Math.abs(shown.height - canvas.height * fits) <= 1;
  }, 80 * CELL_WIDTH, 25 * CELL_HEIGHT);
  check("the menu's frame size sizes the canvas, scaled to the window", resized);

  await page.keyboard.down("Space");
  await sleep(200);
  await page.keyboard.up("Space");
  await page.evaluate(() => { window.murkmoorStats.audioPeak = 0; });
  check("the mix is not silent after a bomb", await waitFor(page, "sound", () => window.murkmoorStats.audioPeak > 0.01));
}

async function main() {
  const dump = readCells(menuCellsFile), glyphs = fs.readFileSync(glyphsFile);
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium", headless: true,
    args: ["--no-sandbox", "--no-first-run", "--disable-gpu"],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: dump.width * CELL_WIDTH, height: dump.height * CELL_HEIGHT });
    page.on("pageerror", (error) => console.log("page error: " + error.message));
    await page.goto(url, { waitUntil: "load", timeout: WAIT_MS });
    await play(page, dump, glyphs);
  } catch (error) {
    check("the page plays", false, error.message);
  } finally {
    await browser.close();
  }
  const failed = results.filter((ok) => !ok).length;
  console.log("page test: " + (results.length - failed) + " passed, " + failed + " failed");
  process.exitCode = failed ? 1 : 0;
}

main();
