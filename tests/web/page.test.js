// The page in headless Chromium: it starts, shows the program's picture
// exactly as the headless runner draws it, hands taps and keys to the program
// as clicks and keystrokes, keeps the digit pad off the picture, and says in
// one line what is wrong when it cannot run.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const web = require('./support.js');

let session;
test.before(async () => { session = await web.startBrowser(); });
test.after(async () => { await session.close(); });

// The logo stands fully faded in from about tick 20 to 40.
const logo = web.headlessShots(['ticks 23', 'shot logo']).logo;
const effects = [150, 176];  // the options screen's "effekte aus" sign

test('measures: the page shows the logo, then a tap on "start" reaches the menu', async () => {
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options',
                                       `click ${web.places.start.join(' ')}`, 'wait', 'ticks 1', 'shot menu']);
  const view = await web.openPage(session, { device: 'phonePortrait' });
  await web.waitForPicture(view, logo, 'the logo');
  // The fade in has 17 steps, each waiting for a retrace of its own: the
  // page shows most of them, not just the first and the last.
  const frames = await view.page.evaluate(() => zottelTiming.frames);
  assert.ok(frames >= 10, `the logo faded in with ${frames} frames`);
  await web.waitForPicture(view, reference.options, 'the options screen');
  await web.tap(view, web.places.start);
  await web.waitForPicture(view, reference.menu, 'the menu');
  await view.context.close();
});

// A fade's passes each wait for a retrace, and one in progress is not a new
// one to wait for: in the page too the logo fades in within about the ticks
// it takes in the headless trace, not a browser frame or more per pass.
test('the logo fades in about as fast as in the headless trace', async () => {
  // The fade in's 18 passes: the first two black, the last the full palette.
  const passes = web.headlessTrace(['ticks 10']).filter((line) => / dac 0 256$/.test(line)).slice(0, 18);
  const traceTicks = Number(passes[17].trim().split(' ')[0]) - Number(passes[2].trim().split(' ')[0]);
  const view = await web.openPage(session);
  await web.waitForPicture(view, logo, 'the logo');
  const [frames, yields] = await view.page.evaluate(() => [zottelTiming.frameTimes, zottelTiming.frameYields]);
  const firstLit = frames.indexOf(await view.page.evaluate(() => zottelTiming.firstPictureMs));
  let last = firstLit;
  while (last + 1 < frames.length && frames[last + 1] - frames[last] < 500) ++last;
  const pageTicks = (frames[last] - frames[firstLit]) * 18.2065 / 1000;
  const steps = last - firstLit + 1;
  assert.ok(steps >= 10, `the fade showed ${steps} steps`);
  // Each pass gives the browser its frame once or twice (before, a missed
  // retrace meant waiting again: some fifteen times a pass).
  const yielded = yields[last] - yields[firstLit];
  assert.ok(yielded <= 3 * steps, `the fade gave the thread back ${yielded} times in ${steps} steps`);
  assert.ok(pageTicks <= 3 * (traceTicks + 1), `the fade took ${pageTicks.toFixed(1)} ticks, ${traceTicks} headless`);
  await view.context.close();
});

// The options screen does not forget clicks: a tap that came as two clicks
// would switch the effects on and off again; one at another place would
// show the pointer elsewhere.
test('a tap is one click at the tapped picture pixel', async () => {
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot before', `click ${effects.join(' ')}`,
                                       'wait', 'ticks 1', 'shot after']);
  assert.notStrictEqual(web.differingPixels(reference.before, reference.after), 0);
  const view = await web.openPage(session, { device: 'tabletLandscape' });
  await web.waitForPicture(view, reference.before, 'the options screen');
  await web.tap(view, effects);
  await web.waitForPicture(view, reference.after, '"effekte an" with the pointer on it');
  await view.context.close();
});

// Without a mouse the keys 2, 4, 6, 8 move the pointer by 8 pixels and Enter
// clicks: top-row and keypad digits both count.
test('keys of a physical keyboard reach the program', async () => {
  const right = '6'.repeat(9), down = '2'.repeat(23);  // to (72, 184), on "start"
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options', `type ${right}`, `type ${down}`,
                                       'key enter', 'wait', 'ticks 1', 'shot menu'],
                                      { options: ['--no-mouse'] });
  const view = await web.openPage(session, { query: '?no-mouse' });
  await web.waitForPicture(view, reference.options, 'the options screen');
  for (const key of right) await view.page.keyboard.press('Digit' + key);
  for (const key of down) await view.page.keyboard.press('Numpad' + key);
  await view.page.keyboard.press('Enter');
  await web.waitForPicture(view, reference.menu, 'the menu, reached by keys');
  await view.context.close();
});

// The picture at the largest whole scale, centred, 4:3 unless square pixels
// are asked for in the address; the pad beside or below it, never on it,
// keys of at least 48 CSS pixels, and it can be hidden.
for (const [device, query, shownHeight] of [['phonePortrait', '', 240], ['tabletLandscape', '', 240],
                                             ['tabletLandscape', '?square-pixels', 200]]) {
  test(`layout: ${device} ${query || '4:3'}`, async () => {
    const view = await web.openPage(session, { device, query });
    await web.waitForPicture(view, logo, 'the logo');
    const r = await web.pictureRect(view);
    assert.strictEqual(r.h * 320, r.w * shownHeight);
    assert.ok(r.w + 320 > r.canvas[0] || r.h + shownHeight > r.canvas[1], 'not the largest whole scale');
    assert.ok(Math.abs(2 * r.x + r.w - r.canvas[0]) <= 1 && Math.abs(2 * r.y + r.h - r.canvas[1]) <= 1, 'not centred');
    const picture = {
      x: r.box.x + r.x / view.dpr, y: r.box.y + r.y / view.dpr, width: r.w / view.dpr, height: r.h / view.dpr,
    };
    const viewport = view.page.viewportSize();
    const keys = await view.page.locator('#pad button').evaluateAll((buttons) =>
      buttons.map((b) => { const k = b.getBoundingClientRect(); return { x: k.x, y: k.y, width: k.width, height: k.height }; }));
    assert.strictEqual(keys.length, 12);
    for (const key of keys) {
      assert.ok(key.width >= 48 && key.height >= 48, `a key of ${key.width} x ${key.height}`);
      assert.ok(key.x >= 0 && key.y >= 0 && key.x + key.width <= viewport.width && key.y + key.height <= viewport.height,
                'a key off the screen');
      const overlaps = key.x < picture.x + picture.width && picture.x < key.x + key.width &&
                       key.y < picture.y + picture.height && picture.y < key.y + key.height;
      assert.ok(!overlaps, 'a key lies on the picture');
    }
    await view.page.locator('#pad-toggle').tap();
    assert.strictEqual(await view.page.locator('#pad').isVisible(), false);
    await web.waitForPicture(view, logo, 'the logo with the pad hidden', 5000);
    await view.context.close();
  });
}

// Spiel 4's places take a space ("counts as nothing"): the pad has a key
// for it, and the game takes it as the space bar.
test('spiel 4 answered on the pad with a space', async () => {
  const game4 = [80, 100];
  const typed = ['leer', '1', 'leer', '2'];
  const script = ['wait', 'ticks 1', 'shot options', `click ${web.places.start.join(' ')}`, 'wait', 'ticks 1', 'shot menu',
                  `click ${game4.join(' ')}`, 'wait', 'ticks 1', 'shot task'];
  typed.forEach((key, i) => script.push(`key ${key === 'leer' ? 'space' : key}`, 'wait', 'ticks 1', `shot place${i}`));
  const reference = web.headlessShots(script, { seed: 5 });
  assert.notStrictEqual(web.differingPixels(reference.task, reference.place0), 0, 'the space shows');
  const view = await web.openPage(session, { device: 'phonePortrait', query: '?seed=5' });
  await web.waitForPicture(view, reference.options, 'the options screen');
  await web.tap(view, web.places.start);
  await web.waitForPicture(view, reference.menu, 'the menu', 30000);
  await web.tap(view, game4);
  await web.waitForPicture(view, reference.task, 'spiel 4, first task', 30000);
  for (const [i, key] of typed.entries()) {
    await web.padKey(view, key);
    await web.waitForPicture(view, reference[`place${i}`], `spiel 4 after "${key}"`, 30000);
  }
  await view.context.close();
});

test('on a computer without touch the pad starts hidden', async () => {
  const view = await web.openPage(session);
  assert.strictEqual(await view.page.locator('#pad').isVisible(), false);
  await view.page.locator('#pad-toggle').click();
  assert.strictEqual(await view.page.locator('#pad').isVisible(), true);
  await view.context.close();
});

// A running sound costs a few per cent of a core even when it plays silence:
// it stops while the program makes none and comes back with the next song.
test('measures: the sound stops while nothing sounds and plays again with the next song', async () => {
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options']);
  const view = await web.openPage(session);
  await web.waitForPicture(view, reference.options, 'the options screen');
  const stateBecomes = (state) => view.page.waitForFunction(
    (wanted) => Module.SDL2.audioContext.state === wanted, state, { timeout: 10000 });
  await web.click(view, web.places.musicSign);  // music off after a fade of 4 s
  await stateBecomes('running');
  await stateBecomes('suspended');
  await view.page.evaluate(() => {
    const analyser = Module.SDL2.audioContext.createAnalyser();
    Module.SDL2.audio.scriptProcessorNode.connect(analyser);
    window.zottelLoudest = () => {
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      return samples.reduce((loudest, s) => Math.max(loudest, Math.abs(s)), 0);
    };
  });
  await web.click(view, web.places.musicSign);  // music on: the title song again
  await stateBecomes('running');
  await view.page.waitForFunction(() => zottelLoudest() > 0.01, null, { timeout: 5000 });
  // The device pulls evenly: the stream keeps its clock instead of following
  // bursts of callbacks (as it did 46 times a second when the script's
  // buffers were half the device's).
  const anchored = () => view.page.evaluate(() => Module._zottel_web_stream_anchored());
  const before = await anchored();
  await view.page.waitForTimeout(5000);
  const followed = (await anchored()) - before;
  assert.ok(followed <= 25, `the stream followed the device ${followed} times in 5 s`);
  await view.context.close();
});

// One friendly line, never a blank page.
async function messageOf(view) {
  const message = view.page.locator('#message');
  await message.waitFor({ state: 'visible', timeout: 15000 });
  return message.textContent();
}

test('a browser without WebAssembly gets one line saying so', async () => {
  const context = await session.browser.newContext();
  await context.addInitScript(() => { delete window.WebAssembly; });
  const page = await context.newPage();
  await page.goto(session.address);
  assert.match(await messageOf({ page }), /WebAssembly/);
  await context.close();
});

test('a file that cannot be downloaded is named in one line', async () => {
  for (const file of ['zottel.data', 'zottel.wasm', 'zottel.js']) {
    const context = await session.browser.newContext({ serviceWorkers: 'block', locale: 'de-DE' });
    await context.route(`**/${file}`, (route) => route.abort());
    const page = await context.newPage();
    await page.goto(session.address);
    assert.match(await messageOf({ page }), new RegExp(`konnte nicht geladen werden \\(${file.replace('.', '\\.')} fehlt\\)`));
    await context.close();
  }
});

// A link shared through a messenger gets parameters of its own; options that
// make no sense in a page are left out too: the game starts all the same.
test('parameters that are not the game\'s are left out and named in the console', async () => {
  const view = await web.openPage(session, { query: '?fbclid=abc&utm_source=chat&help&fullscreen&seed=2' });
  await web.waitForPicture(view, logo, 'the logo');
  assert.ok(view.log.some((line) => /left out: fbclid, utm_source, help, fullscreen$/.test(line)), view.log.join('\n'));
  await view.context.close();
});

test('an option the program refuses ends the run with its message on the page', async () => {
  const view = await web.openPage(session, { query: '?seed=x' });
  assert.match(await messageOf(view), /--seed needs a whole number/);
  await view.context.close();
});

test('the page installs and plays offline after the first visit', async () => {
  const context = await session.browser.newContext({ serviceWorkers: 'allow' });
  const page = await context.newPage();
  await page.goto(session.address);
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  const manifest = await (await page.request.get(session.address + 'manifest.webmanifest')).json();
  for (const icon of manifest.icons) {
    const png = await (await page.request.get(session.address + icon.src)).body();
    assert.strictEqual(png.toString('latin1', 12, 16), 'IHDR');
    assert.strictEqual(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes);
  }
  await context.setOffline(true);
  await page.reload();
  const view = { page, context, log: [], squarePixels: false, dpr: 1 };
  await web.waitForPicture(view, logo, 'the logo, offline');
  await context.close();
});
