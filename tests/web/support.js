// What the browser tests share: the built folder served on 127.0.0.1, the
// browser engine of ZOTTEL_ENGINE (engines.js), the picture read back from the
// page as 320 x 200 pixels, and the headless runner's screenshots to compare
// it with.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const engines = require('./engines.js');
const { decodePng } = require('./png.js');

const root = path.resolve(__dirname, '../..');
const webDir = process.env.ZOTTEL_WEB_DIR || path.join(root, 'build/web');
const nativeZottel = process.env.ZOTTEL_NATIVE || path.join(root, 'build/release/zottel');
const answersTool = process.env.ZOTTEL_GAME1_ANSWERS || path.join(root, 'build/asan/game1-answers');

// The languages the game speaks: German and those of po/.
const spoken = ['de', ...fs.readFileSync(path.join(root, 'po', 'LINGUAS'), 'utf8').replace(/#.*/g, '').split(/\s+/).filter(Boolean)];

// The places the tests click, in picture pixels.
const places = { start: [70, 184], musicSign: [60, 147], game1: [95, 45], exitCorner: [10, 5] };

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
// session.address serves the folder as it is, for tests that open pages by
// themselves (Chromium: session.browser is playwright's).
async function startBrowser(extraArgs = [], options = {}) {
  const server = await engines.startServer(webDir);
  const browser = await engines.launch(webDir, extraArgs, options);
  return {
    ...browser,
    address: server.address,
    async close() {
      await browser.close();
      await server.stop();
    },
  };
}

// A view of the page (engines.js): device is one of engines.devices; init a
// function run before the page's scripts. The browser speaks German unless
// told (the page follows navigator.languages): set by a script first in the
// page, the same in every engine.
async function openPage(session, { init = null, locale = 'de-DE', inject = '', ...options } = {}) {
  const languages = `Object.defineProperty(navigator, 'languages', { get: () => [${JSON.stringify(locale)}] });` +
                    `Object.defineProperty(navigator, 'language', { get: () => ${JSON.stringify(locale)} });`;
  const view = await session.open({ ...options, locale, inject: languages + (init ? `(${init})();` : '') + inject });
  view.squarePixels = new URLSearchParams(options.query || '').getAll('square-pixels')
    .some((value) => !/^(0|false|no|off)$/i.test(value));
  return view;
}

// The test's name, with what this engine's driver cannot do said in it.
function named(name, { noTouch = '', noOffline = '' } = {}) {
  const cannot = [];
  if (!engines.engine.touch && noTouch) cannot.push(noTouch);
  if (!engines.engine.offlineSwitch && noOffline) cannot.push(noOffline);
  // Tests that measure time keep their prefix first (tests/web/run.sh).
  const [, measures, rest] = /^(measures: )?(.*)$/s.exec(name);
  return `${measures || ''}${engines.engine.name}: ${rest}${cannot.length ? ` (${cannot.join('; ')})` : ''}`;
}

function box(view, selector) {
  return view.evaluate((s) => {
    const element = document.querySelector(s);
    if (!element) return null;
    const r = element.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, selector);
}

function visible(view, selector) {
  return view.evaluate((s) => {
    const element = document.querySelector(s);
    return !!element && !element.hidden && element.getClientRects().length > 0 &&
           getComputedStyle(element).visibility !== 'hidden';
  }, selector);
}

// Waits until fn(arg) is true in the page; throws after timeoutMs.
async function waitUntil(view, fn, arg, what, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (await view.evaluate(fn, arg)) return;
    await sleep(50);
  }
  throw new Error(`the page never got to ${what}\n${view.log.slice(-5).join('\n')}`);
}

// Text typed into a field, as the page sees typing.
function fill(view, selector, text) {
  return view.evaluate(([where, value]) => {
    const field = document.querySelector(where);
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, [selector, text]);
}

// The page's one line (what went wrong), once it shows.
async function messageOf(view) {
  await waitUntil(view, () => !document.getElementById('message').hidden, null, 'a message', 15000);
  return view.evaluate(() => document.getElementById('message').textContent);
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Where the program puts the picture inside the canvas (device pixels): the
// largest whole scale that fits, centred; the largest fit instead where the
// whole scale is less than five sixths of it.
async function pictureRect(view) {
  const where = await box(view, '#canvas');
  const size = await view.evaluate(() => [canvas.width, canvas.height]);
  const shown = view.squarePixels ? 200 : 240;
  const scale = Math.floor(Math.min(size[0] / 320, size[1] / shown));
  let [w, h] = size[0] * shown <= size[1] * 320 ? [size[0], Math.floor(size[0] * shown / 320)] :
    [Math.floor(size[1] * 320 / shown), size[1]];
  const whole = scale >= 1 && 6 * 320 * scale >= 5 * w;
  if (whole) [w, h] = [320 * scale, shown * scale];
  if (w < 320) throw new Error(`canvas ${size} too small for the picture`);
  return { box: where, canvas: size, whole, x: Math.floor((size[0] - w) / 2), y: Math.floor((size[1] - h) / 2), w, h };
}

// The page coordinates (CSS pixels) of a picture pixel: a whole number inside
// it, since some drivers round what they are given (the nearest to its
// middle, its first edge only when no other is inside), else its middle.
function inside(start, size) {
  const whole = Math.round(start + size / 2);
  if (whole > start + 0.01 && whole < start + size - 0.01) return whole;
  const edge = Math.ceil(start - 1e-6);
  return edge < start + size - 0.01 ? edge : start + size / 2;
}

async function pagePoint(view, [px, py]) {
  const r = await pictureRect(view);
  const fx = r.box.width / r.canvas[0], fy = r.box.height / r.canvas[1];
  return {
    x: inside(r.box.x + (r.x + px * r.w / 320) * fx, r.w / 320 * fx),
    y: inside(r.box.y + (r.y + py * r.h / 200) * fy, r.h / 200 * fy),
  };
}

// The picture as the page shows it, read back as 320 x 200 RGB: the middle
// of each shown pixel (never blended: the upscale blends only at seams).
// With rows [top, bottom) only those are read (the others stay black): a
// smaller shot, sooner there.
async function shownPicture(view, rows = null) {
  const r = await pictureRect(view);
  const [top, bottom] = rows || [0, 200];
  // The shot's first row and its size, in canvas pixels.
  let first = 0, span = r.canvas[1], png;
  if (!rows) {
    png = decodePng(await view.elementShot('#canvas'));
  } else {
    const cssPerPixel = r.box.height / r.canvas[1];
    const from = Math.floor(r.box.y + (r.y + top * r.h / 200) * cssPerPixel);
    const to = Math.ceil(r.box.y + (r.y + bottom * r.h / 200) * cssPerPixel);
    png = decodePng(await view.areaShot({ x: r.box.x, y: from, width: r.box.width, height: to - from }));
    first = (from - r.box.y) / cssPerPixel;
    span = (to - from) / cssPerPixel;
  }
  const fx = png.width / r.canvas[0], fy = png.height / span;
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let y = top; y < bottom; ++y) {
    const sy = Math.min(png.height - 1, Math.floor((r.y + (y + 0.5) * r.h / 200 - first) * fy));
    for (let x = 0; x < 320; ++x) {
      const sx = Math.floor((r.x + (x + 0.5) * r.w / 320) * fx);
      png.rgb.copy(rgb, (y * 320 + x) * 3, (sy * png.width + sx) * 3, (sy * png.width + sx) * 3 + 3);
    }
  }
  return { width: 320, height: 200, rgb };
}

// For each device pixel along one side of the picture, the picture pixels
// the program's upscale reads there: the nearest neighbour to a whole
// multiple of the picture (k device pixels a pixel), then one linear step
// to the picture's size, which reads two neighbouring texels unless a device
// pixel's middle falls on one (t = (d + 0.5) K / length - 0.5, exact).
function upscaleReads(length, pixels) {
  const k = Math.max(1, Math.ceil(length / pixels)), K = k * pixels;
  return Array.from({ length }, (_, d) => {
    const numerator = (2 * d + 1) * K - length;  // t times 2 length
    const t = Math.floor(numerator / (2 * length));
    const first = Math.min(pixels - 1, Math.floor(t / k));
    if (numerator % (2 * length) === 0) return [first, first];
    return [first, Math.min(pixels - 1, Math.floor(Math.min(K - 1, t + 1) / k))];
  });
}

// The picture compared at full resolution, every device pixel of it: the
// canvas shown in exactly its drawing buffer's pixels, each where the
// program's upscale reads one picture pixel exactly its colour, and where it
// blends two, a colour between theirs. A browser that scales the box once
// more (a box of fractional device pixels) blends where the program does not.
async function sharpProblems(view, expected) {
  const r = await pictureRect(view);
  const png = decodePng(await view.elementShot('#canvas'));
  if (png.width !== r.canvas[0] || png.height !== r.canvas[1])
    return [`the canvas shows ${png.width} x ${png.height} device pixels for a buffer of ${r.canvas.join(' x ')}`];
  const columns = upscaleReads(r.w, 320), rows = upscaleReads(r.h, 200);
  const problems = [];
  for (let y = 0; y < r.h && problems.length < 5; ++y) {
    for (let x = 0; x < r.w && problems.length < 5; ++x) {
      const at = ((r.y + y) * png.width + r.x + x) * 3;
      const read = [];
      for (const py of new Set(rows[y])) for (const px of new Set(columns[x])) read.push((py * 320 + px) * 3);
      for (let c = 0; c < 3; ++c) {
        const values = read.map((i) => expected.rgb[i + c]);
        if (png.rgb[at + c] < Math.min(...values) || png.rgb[at + c] > Math.max(...values)) {
          problems.push(`device pixel (${x}, ${y}) of the picture is ${[...png.rgb.subarray(at, at + 3)]}, ` +
                        `reading picture pixels ${columns[x]} x ${rows[y]}`);
          break;
        }
      }
    }
  }
  return problems;
}

// Chromium's rule for sound as on a desktop (the suite's own lets a page's
// sound start without a gesture).
const firstGestureArgs = engines.engine.name === 'chromium' ? ['--autoplay-policy=document-user-activation-required'] : [];

// Playwright runs every script it is given as a gesture (Chromium then lets
// sound start without one): until the tap, Chromium's page is read through
// the DevTools protocol, which does not. Puppeteer does the same in Firefox,
// which then starts the sound by itself, and offers no way around it: there
// the test cannot see that the sound waits for the tap.
async function withoutGestures(view) {
  if (engines.engine.name !== 'chromium') return view;
  const devtools = await view.context.newCDPSession(view.page);
  const evaluate = async (fn, arg) => {
    const { result, exceptionDetails } = await devtools.send('Runtime.evaluate', {
      expression: `(${fn})(${JSON.stringify(arg)})`, awaitPromise: true, returnByValue: true, userGesture: false });
    if (exceptionDetails) throw new Error(exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text);
    return result.value;
  };
  return { ...view, evaluate };
}

// What the program plays, listened to at its sound node: afterwards
// zottelLoudest() in the page gives the loudest sample now (0 to 1).
function listenToSound(view) {
  return view.evaluate(() => {
    const analyser = Module.SDL2.audioContext.createAnalyser();
    Module.soundNode().connect(analyser);
    window.zottelLoudest = () => {
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      return samples.reduce((loudest, s) => Math.max(loudest, Math.abs(s)), 0);
    };
  });
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < 320 * 200; ++i)
    if (a.rgb[i * 3] !== b.rgb[i * 3] || a.rgb[i * 3 + 1] !== b.rgb[i * 3 + 1] || a.rgb[i * 3 + 2] !== b.rgb[i * 3 + 2]) ++n;
  return n;
}

// Waits until the page shows exactly this picture (a screen that stands
// still while the program waits); throws with the last difference otherwise.
async function waitForPicture(view, expected, what, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  let differing = -1;
  while (Date.now() < until) {
    // Until the page has laid out the canvas there is no picture to read.
    differing = await shownPicture(view).then((shown) => differingPixels(shown, expected), () => -1);
    if (differing === 0) return;
    await sleep(50);
  }
  const shot = path.join(os.tmpdir(), `zottel-web-${engines.engine.name}-${what.replace(/\W+/g, '-')}.png`);
  fs.writeFileSync(shot, await view.elementShot('body'));
  throw new Error(`the page never showed ${what}: ${differing} pixels differ at the end (page: ${shot})\n` +
                  view.log.slice(-5).join('\n'));
}

async function tap(view, place) {
  const p = await pagePoint(view, place);
  await view.tap(p.x, p.y);
}

async function click(view, place) {
  const p = await pagePoint(view, place);
  await view.click(p.x, p.y);
}

// A tap in the middle of the element.
async function tapElement(view, selector) {
  const r = await box(view, selector);
  if (!r) throw new Error(`no ${selector} on the page`);
  await view.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// The pad is shown first where it starts hidden (a browser without touch).
async function padKey(view, key) {
  if (!(await visible(view, '#pad'))) await tapElement(view, '#pad-toggle');
  const code = key === 'weiter' ? 13 : key === 'leer' ? 32 : key.charCodeAt(0);
  await tapElement(view, `#pad button[data-key="${code}"]`);
}

module.exports = {
  firstGestureArgs, withoutGestures, listenToSound,
  places, decodePng, headlessShots, headlessTrace, game1Tasks, startBrowser, openPage, pictureRect, pagePoint,
  shownPicture, sharpProblems, differingPixels, waitForPicture, tap, click, tapElement, padKey, webDir, nativeZottel,
  engine: engines.engine, named, box, visible, waitUntil, messageOf, fill, sleep, spoken,
};
