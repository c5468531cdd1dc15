"use strict";
// The page around the game: fetches the data, starts the game (which runs
// on a thread of its own), hands it keys and pointer-lock movement as they
// happen, and draws the cells it presents into the canvas, 8 x 16 pixels a
// cell, with the glyph set of the game's generator.

const CELL_WIDTH = 8;
const CELL_HEIGHT = 16;
const GLYPH_BYTES = CELL_WIDTH * CELL_HEIGHT;
const VK_ESCAPE = 0x1b;
// Windows virtual-key codes of the keys that are not a letter or a digit.
const VIRTUAL_KEYS = {
  Enter: 0x0d, NumpadEnter: 0x0d, Escape: VK_ESCAPE, Space: 0x20, Tab: 0x09, Backspace: 0x08,
  ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11, AltLeft: 0x12, AltRight: 0x12,
  ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
};

const canvas = document.getElementById("screen");
const status = document.getElementById("status");
const context = canvas.getContext("2d", { alpha: false });
// What the tests and the player's curiosity read: when the first frame
// came, and how many frames the game made and the canvas drew.
const stats = {
  started: performance.now(), firstFrameMs: null, canvasFrames: 0, gameFrames: 0, audio: "off", audioPeak: 0,
};
window.murkmoorStats = stats;

function virtualKey(code) {
  if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
  if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
  return VIRTUAL_KEYS[code] || 0;
}

function listenForInput(game) {
  const locked = () => document.pointerLockElement === canvas;
  window.addEventListener("keydown", (event) => {
    const key = virtualKey(event.code);
    if (!key) return;
    event.preventDefault();
    // Under pointer lock the browser takes ESC to end the lock: that end
    // is the game's ESC (below), so the key itself is not passed on twice.
    if (event.repeat || (key === VK_ESCAPE && locked())) return;
    game._WebKeyDown(key);
  });
  window.addEventListener("keyup", (event) => {
    const key = virtualKey(event.code);
    if (key) game._WebKeyUp(key);
  });
  window.addEventListener("blur", () => game._WebReleaseKeys());
  canvas.addEventListener("click", () => {
    if (!locked()) canvas.requestPointerLock();
    if (stats.audio !== "off") return;
    startAudio(game).catch((error) => {
      stats.audio = "off";
      console.warn("no sound: " + error);
    });
  });
  let wasLocked = false;
  document.addEventListener("pointerlockchange", () => {
    if (wasLocked && !locked() && document.hasFocus()) {
      game._WebKeyDown(VK_ESCAPE);
      game._WebKeyUp(VK_ESCAPE);
    }
    wasLocked = locked();
  });
  document.addEventListener("mousemove", (event) => {
    if (locked()) game._WebMouseMove(event.movementX, event.movementY);
  });
}

// A page may start sound only on a gesture of the player's: the first
// click, which also captures the mouse.
async function startAudio(game) {
  stats.audio = "starting";
  const ring = game._WebSoundRingAddress();
  const header = new Uint32Array(game.HEAPU8.buffer, ring, 3);
  // The mix starts with the game's sound, shortly after its first frame.
  for (let waited = 0; !Atomics.load(header, 2); waited += 20) {
    if (waited > 2000) throw new Error("the game's mix did not start");
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const rate = Atomics.load(header, 2);
  const audio = new AudioContext({ sampleRate: rate });
  await audio.audioWorklet.addModule("audio.js");
  const player = new AudioWorkletNode(audio, "murkmoor-mix", {
    numberOfInputs: 0, outputChannelCount: [2], processorOptions: { memory: game.HEAPU8.buffer, ring },
  });
  player.port.onmessage = (message) => { stats.audioPeak = message.data; };
  player.connect(audio.destination);
  await audio.resume();
  stats.audio = audio.state;
  audio.onstatechange = () => { stats.audio = audio.state; };
}

// The canvas as large as the window lets it be, in the frame's proportions.
function fitCanvas() {
  const scale = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
  canvas.style.width = Math.floor(canvas.width * scale) + "px";
  canvas.style.height = Math.floor(canvas.height * scale) + "px";
}

// Draws each cell that changed since the last frame into an image of the
// canvas, and puts the rows that changed.
function makePainter(game, glyphs) {
  const palette = new Uint32Array(16);
  const rgb = new Uint8Array(game.HEAPU8.buffer, game._WebPalette(), 48).slice();
  for (let i = 0; i < 16; i++) palette[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
  let image = null, pixels = null, shown = null, width = 0, height = 0;

  function resize(newWidth, newHeight) {
    width = newWidth;
    height = newHeight;
    canvas.width = width * CELL_WIDTH;
    canvas.height = height * CELL_HEIGHT;
    image = context.createImageData(canvas.width, canvas.height);
    pixels = new Uint32Array(image.data.buffer);
    shown = new Uint32Array(width * height).fill(0xffffffff);
    fitCanvas();
  }

  function paintCell(index, cell) {
    const glyph = (cell & 0xff) * GLYPH_BYTES;
    const fg = palette[(cell >>> 16) & 15], bg = palette[(cell >>> 20) & 15];
    const stride = width * CELL_WIDTH;
    let at = Math.floor(index / width) * CELL_HEIGHT * stride + (index % width) * CELL_WIDTH;
    for (let y = 0; y < CELL_HEIGHT; y++, at += stride)
      for (let x = 0; x < CELL_WIDTH; x++) {
        const cover = glyphs[glyph + y * CELL_WIDTH + x];
        pixels[at + x] = cover === 0 ? bg : cover === 255 ? fg : blend(fg, bg, cover);
      }
  }

  // The characters drawn, row by row: what the tests read of the screen.
  window.murkmoorText = () => {
    const rows = [];
    for (let y = 0; y < height; y++)
      rows.push(String.fromCharCode(...Array.from(shown.subarray(y * width, (y + 1) * width), (c) => c & 0xff)));
    return rows;
  };

  return function paint(address) {
    const newWidth = game._WebFrameWidth(), newHeight = game._WebFrameHeight();
    if (newWidth !== width || newHeight !== height) resize(newWidth, newHeight);
    const cells = new Uint32Array(game.HEAPU8.buffer, address, width * height);
    let firstRow = height, lastRow = -1;
    for (let i = 0; i < cells.length; i++) {
      const cell = cells[i];
      if (cell === shown[i]) continue;
      shown[i] = cell;
      paintCell(i, cell);
      const row = Math.floor(i / width);
      if (row < firstRow) firstRow = row;
      lastRow = row;
    }
    if (lastRow >= 0)
      context.putImageData(image, 0, 0, 0, firstRow * CELL_HEIGHT, canvas.width, (lastRow - firstRow + 1) * CELL_HEIGHT);
  };
}

function blend(fg, bg, cover) {
  let out = 0xff000000;
  for (let shift = 0; shift < 24; shift += 8) {
    const f = (fg >>> shift) & 255, b = (bg >>> shift) & 255;
    out |= (((f * cover + b * (255 - cover)) / 255) & 255) << shift;
  }
  return out >>> 0;
}

function drawFrames(game, glyphs) {
  const paint = makePainter(game, glyphs);
  function frame() {
    requestAnimationFrame(frame);
    const address = game._WebTakeFrame();
    stats.gameFrames = game._WebFramesHandedOver();
    if (!address) return;
    paint(address);
    stats.canvasFrames++;
    if (stats.firstFrameMs === null) {
      stats.firstFrameMs = performance.now() - stats.started;
      status.hidden = true;
    }
  }
  requestAnimationFrame(frame);
}

async function fetchBytes(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error("cannot load " + name + ": " + response.status);
  return response;
}

// The data comes gzip-compressed whatever the host's own compression.
async function fetchData(name) {
  const response = await fetchBytes(name);
  return new Response(response.body.pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
}

function loadScript(name) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = name;
    script.onload = resolve;
    script.onerror = () => reject(new Error("cannot load " + name));
    document.body.appendChild(script);
  });
}

async function start() {
  if (!window.crossOriginIsolated) {
    status.textContent = "This page needs the headers Cross-Origin-Opener-Policy: same-origin and " +
      "Cross-Origin-Embedder-Policy: require-corp from its host (scripts/web-serve sends them).";
    return;
  }
  const [glyphs, data] = await Promise.all([
    fetchBytes("glyphs.bin").then((r) => r.arrayBuffer()).then((b) => new Uint8Array(b)),
    fetchData("murkmoor.data.gz"),
  ]);
  const output = [];
  window.Module = {
    getPreloadedPackage: () => data,
    print: (line) => output.push(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => {
      listenForInput(window.Module);
      drawFrames(window.Module, glyphs);
    },
    onExit: (code) => {
      status.hidden = false;
      status.textContent = (output.join("\n") + "\nThe game has ended (" + code + ").").trim();
    },
  };
  await loadScript("data.js");
  await loadScript("murkmoor.js");
}

window.addEventListener("resize", fitCanvas);
start().catch((error) => {
  status.textContent = String(error);
});
