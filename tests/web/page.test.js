// The page in each browser engine (engines.js): it starts, shows the program's picture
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

// The logo stands fully faded in from about tick 20 to 40; the options
// screen, which stands until a click, is what the tests wait for when they
// do not look at the logo (a busy machine may take seconds a picture).
const logo = web.headlessShots(['ticks 23', 'shot logo']).logo;
const options = web.headlessShots(['wait', 'ticks 1', 'shot options']).options;
const effects = [150, 176];  // the options screen's "effekte aus" sign

test(web.named('measures: the page shows the logo, then a tap on "start" reaches the menu', { noTouch: 'a click: the driver has no touch' }), async () => {
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options',
                                       `click ${web.places.start.join(' ')}`, 'wait', 'ticks 1', 'shot menu']);
  const view = await web.openPage(session, { device: 'phonePortrait' });
  await web.waitForPicture(view, logo, 'the logo');
  assert.strictEqual(await web.visible(view, '#loading'), false, 'the loading sign stays over the picture');
  // The fade in has 17 steps, each waiting for a retrace of its own: the
  // page shows most of them, not just the first and the last.
  const frames = await view.evaluate(() => zottelTiming.frames);
  assert.ok(frames >= 10, `the logo faded in with ${frames} frames`);
  await web.waitForPicture(view, reference.options, 'the options screen');
  await web.tap(view, web.places.start);
  await web.waitForPicture(view, reference.menu, 'the menu');
  await view.close();
});

// A fade's passes each wait for a retrace, and one in progress is not a new
// one to wait for: in the page each pass of the logo's fade in takes a frame
// of the browser's, as in the headless trace about a retrace, not two or
// more (with a clock in whole milliseconds, Firefox's and WebKit's, each
// retrace seemed over at once: four frames and steps a pass). Counted in
// steps and the browser's frames, not in time, which a busy machine
// stretches.
test(web.named('the logo fades in a browser frame a pass'), async () => {
  // The fade in's passes in the trace (the first two still black).
  const passes = web.headlessTrace(['ticks 10']).filter((line) => / dac 0 256$/.test(line)).length;
  const view = await web.openPage(session, { init: () => {
    window.zottelBrowserFrames = [];
    const frame = (now) => {
      zottelBrowserFrames.push(now);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  } });
  // Faded in: the logo stands, the program shows nothing new.
  await web.waitUntil(view, () => zottelTiming.firstPictureMs > 0 &&
                      performance.now() - zottelTiming.frameTimes[zottelTiming.frameTimes.length - 1] > 500,
                      null, 'the logo faded in', 30000);
  const [frames, yields, browserFrames] = await view.evaluate(
    () => [zottelTiming.frameTimes, zottelTiming.frameYields, zottelBrowserFrames]);
  const firstLit = frames.indexOf(await view.evaluate(() => zottelTiming.firstPictureMs));
  let last = firstLit;
  while (last + 1 < frames.length && frames[last + 1] - frames[last] < 500) ++last;
  const steps = last - firstLit + 1;
  assert.ok(steps >= 10 && steps <= passes, `the fade showed ${steps} steps, ${passes} passes headless`);
  // Each pass gives the browser its frame once or twice (before, a missed
  // retrace meant waiting again: some fifteen times a pass).
  const yielded = yields[last] - yields[firstLit];
  assert.ok(yielded <= 3 * steps, `the fade gave the thread back ${yielded} times in ${steps} steps`);
  const took = browserFrames.filter((t) => t > frames[firstLit] && t <= frames[last]).length;
  const ms = frames[last] - frames[firstLit];
  assert.ok(took <= 2 * steps, `the fade's ${steps} steps took ${took} browser frames (${ms.toFixed(0)} ms)`);
  await view.close();
});

// The options screen does not forget clicks: a tap that came as two clicks
// would switch the effects on and off again; one at another place would
// show the pointer elsewhere.
test(web.named('a tap is one click at the tapped picture pixel', { noTouch: 'a click: the driver has no touch' }), async () => {
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot before', `click ${effects.join(' ')}`,
                                       'wait', 'ticks 1', 'shot after']);
  assert.notStrictEqual(web.differingPixels(reference.before, reference.after), 0);
  const view = await web.openPage(session, { device: 'tabletLandscape' });
  await web.waitForPicture(view, reference.before, 'the options screen');
  await web.tap(view, effects);
  await web.waitForPicture(view, reference.after, '"effekte an" with the pointer on it');
  await view.close();
});

// Without a mouse the keys 2, 4, 6, 8 move the pointer by 8 pixels and Enter
// clicks: top-row and keypad digits both count.
test(web.named('keys of a physical keyboard reach the program'), async () => {
  const right = '6'.repeat(9), down = '2'.repeat(23);  // to (72, 184), on "start"
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options', `type ${right}`, `type ${down}`,
                                       'key enter', 'wait', 'ticks 1', 'shot menu'],
                                      { options: ['--no-mouse'] });
  // A switch in the address, bare or with a value meaning yes.
  for (const query of ['?no-mouse', '?no-mouse=1']) {
    const view = await web.openPage(session, { query });
    await web.waitForPicture(view, reference.options, `the options screen of ${query}`);
    for (const key of right) await view.press('Digit' + key);
    for (const key of down) await view.press('Numpad' + key);
    await view.press('Enter');
    await web.waitForPicture(view, reference.menu, `the menu, reached by keys, of ${query}`);
    await view.close();
  }
});

// The picture at the largest whole scale, centred, 4:3 unless square pixels
// are asked for in the address, or filling the width where the whole scale
// leaves more than a sixth of it (a phone upright); sharp, every device
// pixel as the program draws it, in a canvas box of whole device pixels
// (also beside a side panel of fractional width); the pad beside or below
// it, never on it, keys of at least 48 CSS pixels, and it can be hidden.
const fractionalSide = `document.head.insertAdjacentHTML('beforeend', '<style>#side { padding: 8.3px }</style>');`;
for (const [device, query, shownHeight, fills, inject] of [
  ['phonePortrait', '', 240, true, ''], ['tabletLandscape', '', 240, false, ''],
  ['tabletLandscape', '?square-pixels', 200, false, ''], ['tabletLandscape', '', 240, false, fractionalSide]]) {
  test(web.named(`layout: ${device} ${query || '4:3'}${inject ? ', a side panel of fractional width' : ''}`), async () => {
    const view = await web.openPage(session, { device, query, inject });
    await web.waitForPicture(view, options, 'the options screen');
    // Shown at first on a touch device; an engine that emulates none shows it here.
    if (!(await web.visible(view, '#pad'))) await web.tapElement(view, '#pad-toggle');
    const r = await web.pictureRect(view);
    assert.ok(Math.abs(r.h * 320 - r.w * shownHeight) < 320, `a picture of ${r.w} x ${r.h}`);
    // WebKit's driver has no device scale: its tablet, at scale 1, is filled
    // as a phone is (a whole scale 2 would leave 268 of 908 pixels).
    if (fills || (web.engine.name === 'webkit' && device === 'tabletLandscape')) assert.strictEqual(r.w, r.canvas[0], 'the picture does not fill the width');
    else assert.ok(r.whole && (r.w + 320 > r.canvas[0] || r.h + shownHeight > r.canvas[1]), 'not the largest whole scale');
    assert.ok(Math.abs(2 * r.x + r.w - r.canvas[0]) <= 1 && Math.abs(2 * r.y + r.h - r.canvas[1]) <= 1, 'not centred');
    for (const [name, length] of [['left', r.box.x], ['top', r.box.y], ['width', r.box.width], ['height', r.box.height]])
      assert.ok(Math.abs(length * view.dpr - Math.round(length * view.dpr)) < 0.01, `the canvas's ${name} is ${length} CSS px`);
    assert.deepStrictEqual(await web.sharpProblems(view, options), []);
    const picture = {
      x: r.box.x + r.x / view.dpr, y: r.box.y + r.y / view.dpr, width: r.w / view.dpr, height: r.h / view.dpr,
    };
    const viewport = await view.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    const keys = await view.evaluate(() => [...document.querySelectorAll('#pad button')].map((b) => {
      const k = b.getBoundingClientRect();
      return { x: k.x, y: k.y, width: k.width, height: k.height };
    }));
    // Held upright, a phone's picture is smaller than lying: a hint (where
    // the page knows the device for a phone) in the black under it.
    const hint = await web.box(view, '#turn-hint');
    if (await web.visible(view, '#turn-hint')) {
      assert.ok(fills, 'a hint to turn a device that shows the picture as large as it can');
      assert.ok(hint.y >= picture.y + picture.height && hint.y + hint.height <= r.box.y + r.box.height, 'the hint is not under the picture');
    } else {
      assert.ok(!fills || web.engine.name !== 'chromium', 'no hint to turn the phone');
    }
    assert.strictEqual(keys.length, 12);
    for (const key of keys) {
      assert.ok(key.width >= 48 && key.height >= 48, `a key of ${key.width} x ${key.height}`);
      assert.ok(key.x >= 0 && key.y >= 0 && key.x + key.width <= viewport.width && key.y + key.height <= viewport.height,
                'a key off the screen');
      const overlaps = key.x < picture.x + picture.width && picture.x < key.x + key.width &&
                       key.y < picture.y + picture.height && picture.y < key.y + key.height;
      assert.ok(!overlaps, 'a key lies on the picture');
    }
    await web.tapElement(view, '#pad-toggle');
    assert.strictEqual(await web.visible(view, '#pad'), false);
    await web.waitForPicture(view, options, 'the options screen with the pad hidden');
    assert.deepStrictEqual(await web.sharpProblems(view, options), [], 'with the pad hidden');
    await view.close();
  });
}

// Spiel 4's places take a space ("counts as nothing"): the pad has a key
// for it, and the game takes it as the space bar.
test(web.named('spiel 4 answered on the pad with a space', { noTouch: 'clicks: the driver has no touch' }), async () => {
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
  await view.close();
});

test(web.named('on a computer without touch the pad starts hidden'), async () => {
  const view = await web.openPage(session);
  assert.strictEqual(await web.visible(view, '#pad'), false);
  await web.tapElement(view, '#pad-toggle');
  assert.strictEqual(await web.visible(view, '#pad'), true);
  await view.close();
});

// A running sound costs a few per cent of a core even when it plays silence:
// it stops while the program makes none and comes back with the next song.
test(web.named('measures: the sound stops while nothing sounds and plays again with the next song'), async () => {
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options']);
  const view = await web.openPage(session);
  await web.waitForPicture(view, reference.options, 'the options screen');
  const stateBecomes = (state) => web.waitUntil(
    view, (wanted) => Module.SDL2.audioContext.state === wanted, state, `sound ${state}`);
  await web.click(view, web.places.musicSign);  // music off after a fade of 4 s
  await stateBecomes('running');
  await stateBecomes('suspended');
  await web.listenToSound(view);
  await web.click(view, web.places.musicSign);  // music on: the title song again
  await stateBecomes('running');
  await web.waitUntil(view, () => zottelLoudest() > 0.01, null, 'the song heard', 5000);
  // The device pulls evenly: the stream keeps its clock instead of following
  // bursts of callbacks (as it did 46 times a second when the script's
  // buffers were half the device's).
  const anchored = () => view.evaluate(() => Module._zottel_web_stream_anchored());
  const before = await anchored();
  // While the picture stands, the song's feed asks for no browser frames:
  // each wakes the browser's compositor (it did at every pass, 18 a second,
  // and tripled Chromium's CPU with a song).
  await view.evaluate(() => {
    window.zottelFramesAsked = 0;
    const ask = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => { zottelFramesAsked++; return ask(callback); };
  });
  await web.sleep(5000);
  const followed = (await anchored()) - before;
  assert.ok(followed <= 25, `the stream followed the device ${followed} times in 5 s`);
  const framesAsked = await view.evaluate(() => zottelFramesAsked);
  assert.ok(framesAsked <= 5, `the page asked for ${framesAsked} browser frames in 5 s of a standing picture`);
  await view.close();
});

// One friendly line, never a blank page.
const messageOf = web.messageOf;

test(web.named('a browser without WebAssembly gets one line saying so'), async () => {
  const view = await web.openPage(session, { inject: 'delete window.WebAssembly;' });
  assert.match(await messageOf(view), /WebAssembly/);
  await view.close();
});

test(web.named('a file that cannot be downloaded is named in one line'), async () => {
  for (const file of ['zottel.data', 'zottel.wasm', 'zottel.js']) {
    const view = await web.openPage(session, { missing: [file, `${file}.gz`] });
    assert.match(await messageOf(view), new RegExp(`konnte nicht geladen werden \\(${file.replace('.', '\\.')} fehlt\\)`));
    await view.close();
  }
});

// A link shared through a messenger gets parameters of its own; options that
// make no sense in a page are left out too: the game starts all the same.
test(web.named('parameters that are not the game\'s are left out and named in the console'), async () => {
  // A switch with a value meaning no is left out as well.
  const view = await web.openPage(session,
                                  { query: '?fbclid=abc&utm_source=chat&help&fullscreen&seed=2&square-pixels=off' });
  await web.waitForPicture(view, options, 'the options screen');
  assert.ok(view.log.some((line) => /left out: fbclid, utm_source, help, fullscreen, square-pixels=off$/.test(line)),
            view.log.join('\n'));
  const r = await web.pictureRect(view);
  assert.ok(Math.abs(r.h * 320 - r.w * 240) < 320, `4:3, not square pixels: ${r.w} x ${r.h}`);
  await view.close();
});

// In the page's words and language; the program's own line below them.
// The line stands in the picture's room, clear of the pad and of the
// screen's edges.
test(web.named('an option the program refuses ends the run with a line naming it'), async () => {
  for (const [device, query, words] of [
    ['tabletLandscape', '?seed=x', /^Zottel kann so nicht starten: „seed=x“ in der Adresse passt nicht\./],
    // Given twice, the value refused is named.
    ['phonePortrait', '?lang=fr&seed=3&seed=x', /^Zottel ne peut pas démarrer ainsi : « seed=x » dans l’adresse/]]) {
    const view = await web.openPage(session, { device, query });
    const line = await messageOf(view);
    assert.match(line, words);
    assert.match(line, /--seed needs a whole number/);
    if (!(await web.visible(view, '#pad'))) await web.tapElement(view, '#pad-toggle');
    const [said, stage] = [await web.box(view, '#message'), await web.box(view, '#stage')];
    assert.ok(said.x >= stage.x + 8 && said.y >= stage.y + 8 && said.x + said.width <= stage.x + stage.width - 8 &&
              said.y + said.height <= stage.y + stage.height - 8, `the line at ${JSON.stringify(said)}, the room ${JSON.stringify(stage)}`);
    assert.strictEqual(await web.visible(view, '#turn-hint'), false, 'a hint to turn the phone under the line');
    await view.close();
  }
});

// An exception that escapes the program before its first wait (here the
// canvas's, as a browser's failing WebGL might throw) ends the run with an
// exit code: the line keeps what was thrown, short, for whoever looks into
// it, and the console says it too.
test(web.named('an exception that ends the run at its start is named under the line'), async () => {
  const view = await web.openPage(session, {
    inject: 'HTMLCanvasElement.prototype.getContext = function () { throw new TypeError("the canvas refused\\n  at a stack line"); };' });
  const line = await messageOf(view);
  assert.match(line, /^Zottel ist mit Fehler 1 beendet\.TypeError: the canvas refused$/);
  assert.ok(view.log.some((said) => /Zottel ended by TypeError: the canvas refused$/.test(said)), view.log.join('\n'));
  await view.close();
});

// page.js is the page's only script that says anything: when it does not
// come, or cannot run, index.html's own lines say so.
test(web.named('the page says so when its script cannot be loaded or run'), async () => {
  for (const [options, words] of [[{ missing: ['page.js'] }, /^Zottel konnte nicht geladen werden\./],
                                  [{ inject: 'window.URLSearchParams = undefined;', locale: 'fr-FR' },
                                   /^Zottel n’a pas pu être chargé\./]]) {
    const view = await web.openPage(session, options);
    assert.match(await messageOf(view), words);
    assert.strictEqual(await web.visible(view, '#loading'), false);
    await view.close();
  }
});

// Without scripts the page cannot know the browser's language: its line
// in every language the game speaks, over the page, and no loading sign.
test(web.named('with scripts switched off the page says so in every language'), async () => {
  const browser = await web.startBrowser([], { scripts: false });
  try {
    const view = await browser.open({ device: 'phonePortrait' });
    assert.strictEqual(await web.visible(view, '#loading'), false, 'the loading sign');
    assert.strictEqual(await web.visible(view, '#noscript'), true, 'no line');
    const lines = await view.evaluate(() => [...document.querySelectorAll('#noscript p')].map((p) => p.lang || document.documentElement.lang));
    assert.deepStrictEqual(lines.sort(), [...web.spoken].sort());
    const [said, viewport] = [await web.box(view, '#noscript'), await view.evaluate(() => [innerWidth, innerHeight])];
    assert.deepStrictEqual([said.x, said.y, said.width, said.height], [0, 0, ...viewport]);
  } finally {
    await browser.close();
  }
});

// From the first moment: the program's own download is held here for good.
test(web.named('a download that stalls shows that the game is loading'), async () => {
  const stall = `const fetchFile = window.fetch;
    window.fetch = (file, options) => /zottel\.wasm/.test(file) ? new Promise(() => {}) : fetchFile(file, options);`;
  const view = await web.openPage(session, { inject: stall, locale: 'en-GB' });
  for (const after of [0, 1500]) {
    await web.sleep(after);
    assert.strictEqual(await web.visible(view, '#loading'), true, `no loading sign after ${after} ms`);
  }
  assert.strictEqual(await view.evaluate(() => document.getElementById('loading').textContent), 'Zottel is loading …');
  assert.strictEqual(await web.visible(view, '#message'), false);
  await view.close();
});

test(web.named('the page installs and plays offline after the first visit',
               { noOffline: 'offline: its server stopped' }), async () => {
  const view = await web.openPage(session, { serviceWorkers: 'allow' });
  await web.waitUntil(view, async () => {
    await navigator.serviceWorker.ready;
    return true;
  }, null, 'the service worker', 15000);
  const icons = await view.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(manifest.icons.map(async (icon) => {
      const png = new DataView(await (await fetch(icon.src)).arrayBuffer());
      return { sizes: icon.sizes, type: png.getUint32(12), width: png.getUint32(16), height: png.getUint32(20) };
    }));
  });
  for (const icon of icons) {
    assert.strictEqual(icon.type, 0x49484452);  // IHDR
    assert.strictEqual(`${icon.width}x${icon.height}`, icon.sizes);
  }
  await view.offline();
  await view.reload();
  await web.waitForPicture(view, options, 'the options screen, offline');
  await view.close();
});
