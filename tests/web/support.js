// What the browser tests share: the built folder served on 127.0.0.1, Debian's
// Chromium driven by playwright-core, the picture read back from the page as
// 320 x 200 pixels, and the headless runner's screenshots to compare it with.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('../../web/serve.js');

const root = path.resolve(__dirname, '../..');
const webDir = process.env.ZOTTEL_WEB_DIR || path.join(root, 'build/web');
const nativeZottel = process.env.ZOTTEL_NATIVE || path.join(root, 'build/release/zottel');
const answersTool = process.env.ZOTTEL_GAME1_ANSWERS || path.join(root, 'build/asan/game1-answers');

// The places the tests click, in picture pixels.
const places = { start: [70, 184], musicSign: [60, 147], game1: [95, 45], exitCorner: [10, 5] };

// ---- PNG, as far as screenshots need it: 8-bit RGB or RGBA, not interlaced.
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(`unexpected PNG kind: depth ${depth}, colour ${colour}, interlace ${interlace}`);
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x)
      line.copy(rgb, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return { width, height, rgb };
}

// ---- The headless runner: the same program in virtual time.
function headlessShots(script, { seed = 1, options = [] } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zottel-web-'));
  const scriptFile = path.join(dir, 'run.script');
  fs.writeFileSync(scriptFile, script.join('\n') + '\n');
  execFileSync(nativeZottel, ['--headless', '--seed', String(seed), '--script', scriptFile,
                              '--shots', dir, ...options], { stdio: 'pipe' });
  const shots = {};
  for (const name of fs.readdirSync(dir))
    if (name.endsWith('.png')) shots[name.slice(0, -4)] = decodePng(fs.readFileSync(path.join(dir, name)));
  fs.rmSync(dir, { recursive: true, force: true });
  return shots;
}

// The trace of a headless run, one line a list entry ("  TICK event ...").
function headlessTrace(script, { seed = 1 } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zottel-web-'));
  fs.writeFileSync(path.join(dir, 'run.script'), script.join('\n') + '\n');
  execFileSync(nativeZottel, ['--headless', '--seed', String(seed), '--script', path.join(dir, 'run.script'),
                              '--trace', path.join(dir, 'run.trace')], { stdio: 'pipe' });
  const lines = fs.readFileSync(path.join(dir, 'run.trace'), 'latin1').split('\n');
  fs.rmSync(dir, { recursive: true, force: true });
  return lines;
}

function game1Tasks(seed) {
  return execFileSync(answersTool, [String(seed)], {
    env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' },
  }).toString().trim().split('\n').map((line) => {
    const [answer, puzzle] = line.split(' ');
    return { answer, puzzle };
  });
}

// ---- The browser and the page.
async function startBrowser(extraArgs = []) {
  const server = await new Promise((resolve) => serve(webDir, 0, (s, address) => resolve({ s, address })));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--autoplay-policy=user-gesture-required', ...extraArgs],
  });
  return {
    browser,
    address: server.address,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.s.close(resolve));
    },
  };
}

// A phone held upright and a tablet lying, as touch devices; a desktop with
// mouse and keyboard.
const devices = {
  phonePortrait: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  tabletLandscape: { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  desktop: { viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1 },
};

// The browser speaks German unless told (the page follows navigator.languages).
async function openPage(session, { device = 'desktop', query = '', serviceWorkers = 'block', init = null,
                                   locale = 'de-DE' } = {}) {
  const context = await session.browser.newContext({ ...devices[device], serviceWorkers, locale });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  await page.goto(session.address + query);
  return { context, page, log, squarePixels: /square-pixels/.test(query), dpr: devices[device].deviceScaleFactor || 1 };
}

// Where the program puts the picture inside the canvas (device pixels): the
// largest whole scale that fits, centred.
async function pictureRect(view) {
  const box = await view.page.locator('#canvas').boundingBox();
  const size = await view.page.evaluate(() => [canvas.width, canvas.height]);
  const shown = view.squarePixels ? 200 : 240;
  const scale = Math.floor(Math.min(size[0] / 320, size[1] / shown));
  if (scale < 1) throw new Error(`canvas ${size} too small for a whole scale`);
  const w = 320 * scale, h = shown * scale;
  return { box, canvas: size, scale, x: Math.floor((size[0] - w) / 2), y: Math.floor((size[1] - h) / 2), w, h };
}

// The page coordinates (CSS pixels) of the middle of a picture pixel.
async function pagePoint(view, [px, py]) {
  const r = await pictureRect(view);
  const fx = r.box.width / r.canvas[0], fy = r.box.height / r.canvas[1];
  return {
    x: r.box.x + (r.x + (px + 0.5) * r.w / 320) * fx,
    y: r.box.y + (r.y + (py + 0.5) * r.h / 200) * fy,
  };
}

// The picture as the page shows it, read back as 320 x 200 RGB: the middle
// of each shown pixel. Only a whole-scale picture is read back exactly.
async function shownPicture(view) {
  const r = await pictureRect(view);
  const png = decodePng(await view.page.locator('#canvas').screenshot({ scale: 'device' }));
  const fx = png.width / r.canvas[0], fy = png.height / r.canvas[1];
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let y = 0; y < 200; ++y) {
    const sy = Math.floor((r.y + (y + 0.5) * r.h / 200) * fy);
    for (let x = 0; x < 320; ++x) {
      const sx = Math.floor((r.x + (x + 0.5) * r.w / 320) * fx);
      png.rgb.copy(rgb, (y * 320 + x) * 3, (sy * png.width + sx) * 3, (sy * png.width + sx) * 3 + 3);
    }
  }
  return { width: 320, height: 200, rgb };
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < 320 * 200; ++i)
    if (a.rgb[i * 3] !== b.rgb[i * 3] || a.rgb[i * 3 + 1] !== b.rgb[i * 3 + 1] || a.rgb[i * 3 + 2] !== b.rgb[i * 3 + 2]) ++n;
  return n;
}

// Waits until the page shows exactly this picture (a screen that stands
// still while the program waits); throws with the last difference otherwise.
async function waitForPicture(view, expected, what, timeoutMs = 15000) {
  const until = Date.now() + timeoutMs;
  let differing = -1;
  while (Date.now() < until) {
    differing = differingPixels(await shownPicture(view), expected);
    if (differing === 0) return;
    await view.page.waitForTimeout(50);
  }
  const shot = path.join(os.tmpdir(), `zottel-web-${what.replace(/\W+/g, '-')}.png`);
  await view.page.screenshot({ path: shot });
  throw new Error(`the page never showed ${what}: ${differing} pixels differ at the end (page: ${shot})\n` +
                  view.log.slice(-5).join('\n'));
}

async function tap(view, place) {
  const p = await pagePoint(view, place);
  await view.page.touchscreen.tap(p.x, p.y);
}

async function click(view, place) {
  const p = await pagePoint(view, place);
  await view.page.mouse.click(p.x, p.y);
}

async function padKey(view, key) {
  const code = key === 'weiter' ? 13 : key === 'leer' ? 32 : key.charCodeAt(0);
  await view.page.locator(`#pad button[data-key="${code}"]`).tap();
}

module.exports = {
  places, decodePng, headlessShots, headlessTrace, game1Tasks, startBrowser, openPage, pictureRect, pagePoint,
  shownPicture, differingPixels, waitForPicture, tap, click, padKey, webDir, nativeZottel,
};
