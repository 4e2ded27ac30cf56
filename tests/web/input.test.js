// No input ever stops the page: every kind of input the page can get (a key,
// a pad digit, "weiter", a tap, a pinch, a key during a fade) on every kind
// of screen (logo, title, options, menu, an exercise waiting for an answer, a
// rating), with and without a mouse, each followed by a click (or key) that
// must still do what it does in the headless runner. A watchdog counts the
// browser's frames: while the program waits, one comes at least every second.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const web = require('./support.js');

const seed = 3;
const effects = [150, 176];  // "effekte aus" on the options screen
const expert = [230, 145];   // "normal" in the menu
const harmless = [300, 100]; // hits nothing on any screen

// Without a mouse the pointer moves by 8 pixels per key and Enter clicks.
const keyWalks = {
  effects: '6'.repeat(19) + '2'.repeat(22),  // (0, 0) to (152, 176)
  start: '4'.repeat(10) + '2',               // to (72, 184)
  expert: '6'.repeat(20) + '8'.repeat(5),    // to (232, 144)
  game1: '4'.repeat(17) + '8'.repeat(12),    // to (96, 48)
  expertAgain: '6'.repeat(17) + '2'.repeat(12),
};

// The browser's frames, counted in the page: the longest gap since the last
// reset. A page whose thread never comes back draws none.
function watchFrames() {
  window.zottelWatch = { last: 0, longest: 0, reset() { this.last = 0; this.longest = 0; } };
  const frame = (now) => {
    const w = window.zottelWatch;
    if (w.last) w.longest = Math.max(w.longest, now - w.last);
    w.last = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// The page must answer within a few seconds, and must have drawn frames
// often while it did.
async function assertAnswering(view, what) {
  const answer = view.evaluate(() => window.zottelWatch.longest);
  const longest = await Promise.race([answer, new Promise((resolve) => setTimeout(() => resolve(null), 5000))]);
  assert.notStrictEqual(longest, null, `the page stopped answering after ${what}`);
  assert.ok(longest < 1000, `after ${what} the page drew no frame for ${Math.round(longest)} ms`);
}

// The title while its first letters are spelled, one shot a letter (9 ticks
// each, from tick 53): the page is caught at whichever it shows first. Only
// the rows the letters take are read: a whole screenshot took up to three
// seconds on a busy machine, and the six letters stand for three.
const titleShots = [0, 1, 2, 3, 4, 5].flatMap((i) => [i ? 'ticks 9' : 'ticks 57', `shot title${i}`]);
async function titleSpelled(view, reference) {
  let top = 200, bottom = 0;
  for (let i = 1; i < 6; ++i) {
    for (let p = 0; p < 320 * 200; ++p) {
      if (reference[`title${i}`].rgb.compare(reference[`title${i - 1}`].rgb, p * 3, p * 3 + 3, p * 3, p * 3 + 3)) {
        top = Math.min(top, Math.floor(p / 320));
        bottom = Math.max(bottom, Math.floor(p / 320) + 1);
      }
    }
  }
  // The references with only those rows, as the band is read.
  const band = [0, 1, 2, 3, 4, 5].map((i) => {
    const rgb = Buffer.alloc(320 * 200 * 3);
    reference[`title${i}`].rgb.copy(rgb, top * 320 * 3, top * 320 * 3, bottom * 320 * 3);
    return { rgb };
  });
  const until = Date.now() + 30000;
  while (Date.now() < until) {
    const shown = await web.shownPicture(view, [top, bottom]);
    if (band.some((letters) => web.differingPixels(shown, letters) === 0)) return;
    await web.sleep(20);
  }
  throw new Error('the page never showed the title being spelled');
}

// Two fingers on the picture, moving apart.
async function pinch(view) {
  const a = await web.pagePoint(view, [harmless[0] - 10, harmless[1]]);
  const b = await web.pagePoint(view, [harmless[0] + 10, harmless[1] + 10]);
  await view.pinch(a, b);
}

// The inputs a screen gets; `clicks` says whether the program takes it as a
// click at the pointer (Enter without a mouse).
const inputs = [
  { name: 'a key', run: (view) => view.press('Digit1'), digit: true },
  { name: 'a pad digit', run: (view) => web.padKey(view, '7'), digit: true, pad: true },
  { name: '"weiter"', run: (view) => web.padKey(view, 'weiter'), clicks: (mode) => mode.noMouse, pad: true },
  { name: 'a tap', run: (view) => web.tap(view, harmless), touch: true },
  { name: 'a pinch', run: pinch, touch: true },
].filter((input) => input.run !== pinch || web.engine.touch);
const clicks = (input, mode) => !!(input.clicks && input.clicks(mode));

const modes = [
  { name: 'with a mouse', noMouse: false, query: `?seed=${seed}`, options: [] },
  { name: 'without a mouse', noMouse: true, query: `?seed=${seed}&no-mouse`, options: ['--no-mouse'] },
];

// A visit: the page and the headless script of the same session, built step
// by step; the pictures of the script's shots are compared at the end.
class Visit {
  constructor(mode) {
    this.mode = mode;
    this.script = [];
    this.checks = [];  // [shot name, what]
    this.actions = [];
    this.switches = 0;
  }
  // Page side and headless side of one step.
  step(page, script = []) {
    this.actions.push(page);
    this.script.push(...script);
  }
  // A click at a place: the mouse there, or without a mouse the keys that walk
  // the pointer there and Enter.
  click(place, walk) {
    if (this.mode.noMouse) {
      if (!keyWalks[walk]) {
        this.step((view) => view.press('Enter'), ['key enter']);
        return;
      }
      this.step(async (view) => {
        for (const key of keyWalks[walk]) await view.press('Digit' + key);
        await view.press('Enter');
      }, [`type ${keyWalks[walk]}`, 'key enter']);
    } else {
      this.step((view) => web.click(view, place), [`click ${place.join(' ')}`]);
    }
  }
  // Walks the pointer without clicking (the next clicks come by "weiter").
  walk(walk) {
    if (!this.mode.noMouse) return;
    this.step(async (view) => {
      for (const key of keyWalks[walk]) await view.press('Digit' + key);
    }, [`type ${keyWalks[walk]}`]);
  }
  // The page must come to the picture the headless runner shows here.
  expect(what, ticks = 1) {
    const name = `shot${this.checks.length}`;
    this.checks.push([name, what]);
    this.step(async (view, reference) => {
      await web.waitForPicture(view, reference[name], what, 30000);
      await assertAnswering(view, what);
    }, ['wait', `ticks ${ticks}`, `shot ${name}`]);
  }
  // Presses that come together make one click, at the first one's place: a
  // click right after a tap would be taken as the tap's. The pointer moved
  // away shows when the program has taken the tap.
  settle(what) {
    if (!this.mode.noMouse) {
      this.step(async (view) => {
        const p = await web.pagePoint(view, harmless);
        await view.move(p.x, p.y);
      }, [`move ${harmless.join(' ')}`]);
    }
    this.expect(what);
  }
  // Every input on this screen, each followed by a click on a switch (or,
  // for an input that is itself a click there, only checked).
  inputsThenSwitch(screen, place, walk) {
    this.switches = 0;
    this.walk(walk);
    for (const input of inputs) {
      this.step(async (view) => {
        await input.run(view);
        await assertAnswering(view, `${input.name} on the ${screen} screen`);
      });
      if (clicks(input, this.mode)) {
        this.script.push('key enter');
        this.switches++;
        this.expect(`${screen} after ${input.name}, ${this.mode.name}`);
      }
      if (input.touch) this.settle(`${screen} after ${input.name}, ${this.mode.name}`);
      // A finger on the pad leaves the mouse where it was: the browser's
      // mouse events for that finger moved the pointer to the picture's
      // edge, where the next click then landed.
      if (input.pad && !this.mode.noMouse) this.expect(`${screen} after ${input.name}, the pointer where it was`);
      this.switch(screen, place, `a click after ${input.name}`);
    }
    // An even number of switches: the switch as it was.
    if (this.switches % 2) this.switch(screen, place, 'switched back');
  }
  switch(screen, place, what) {
    this.click(place, 'none');
    this.switches++;
    this.expect(`${screen}: ${what}, ${this.mode.name}`);
  }
  // Inputs that reach the program while it waits for ticks (or for keys
  // only): checked by what comes after.
  inputsOnly(chosen = inputs) {
    for (const input of chosen) {
      this.step(async (view) => {
        await input.run(view);
        await assertAnswering(view, input.name);
      });
      if (clicks(input, this.mode)) this.script.push('key enter');
      // A tap that is a click (no touch) leaves the mouse where it was.
      if (input.touch && !web.engine.touch) this.script.push(`move ${harmless.join(' ')}`);
    }
  }
  async run(session) {
    const reference = web.headlessShots(this.script, { seed, options: this.mode.options });
    const view = await web.openPage(session, { device: 'tabletLandscape', query: this.mode.query, init: watchFrames });
    try {
      await web.waitUntil(view, () => zottelTiming.firstPictureMs > 0, null, 'the first picture', 15000);
      await view.evaluate(() => zottelWatch.reset());
      for (const action of this.actions) await action(view, reference);
    } finally {
      await view.close();
    }
  }
}

// Where the driver has no touch, taps are clicks and there is no pinch.
const noTouch = { noTouch: 'taps as clicks, no pinch: the driver has no touch' };

let session;
test.before(async () => { session = await web.startBrowser(); });
test.after(async () => { await session.close(); });

for (const mode of modes) {
  // While the logo fades in and stands, and while the title is spelled, the
  // program waits for ticks; what came then reaches the options screen.
  test(web.named(`measures: logo and title: every input, then a click, ${mode.name}`, noTouch), async () => {
    const visit = new Visit(mode);
    visit.inputsOnly();  // the first during the logo's fade
    visit.step((view, reference) => titleSpelled(view, reference));
    visit.inputsOnly();
    // The headless runner gets the clicks among them (Enter without a
    // mouse) later, while the title is spelled: they wait for the options
    // screen there too.
    visit.script.unshift(...titleShots);
    visit.settle(`the options screen after inputs on the logo and title, ${mode.name}`);
    visit.click(effects, 'effects');
    visit.expect(`"effekte an" after inputs on the logo and title, ${mode.name}`);
    await visit.run(session);
  });

  test(web.named(`measures: options, menu, game 1 and its rating: every input, then a click, ${mode.name}`, noTouch), async () => {
    const visit = new Visit(mode);
    visit.expect('the options screen');
    visit.inputsThenSwitch('options', effects, 'effects');
    visit.click(web.places.start, 'start');
    // Keys during the fade to the menu.
    visit.step((view) => view.press('Digit1'));
    visit.step((view) => web.padKey(view, '7'));
    visit.expect('the menu after keys during its fade');
    visit.inputsThenSwitch('menu', expert, 'expert');
    visit.click(web.places.game1, 'game1');
    visit.expect('game 1, first task');
    const tasks = web.game1Tasks(seed);
    tasks.forEach((task, i) => {
      if (i === 0) visit.inputsOnly(inputs.filter((input) => !input.digit));  // the entry takes digits alone
      [...task.answer].forEach((digit, d) => {
        visit.step((view) => (d % 2 ? web.padKey(view, digit) : view.press('Digit' + digit)),
                   [`key ${digit}`]);
        visit.expect(`game 1, task ${i} digit ${d}`, i === 9 && d === task.answer.length - 1 ? 60 : 1);
      });
    });
    // The rating waits for a key: taps do nothing, "weiter" ends it. Where
    // the program's pointer stands after a finger depends on the browser
    // (Chromium puts it back where the mouse is, Firefox leaves it where the
    // finger was): the mouse moves on before the rating ends.
    visit.inputsOnly(inputs.filter((input) => input.touch));
    visit.settle(`the rating after taps, ${mode.name}`);
    visit.step((view) => web.padKey(view, 'weiter'), ['key enter']);
    visit.expect('the menu after the rating');
    visit.click(expert, 'expertAgain');
    visit.expect('the menu after the rating, "experte"');
    await visit.run(session);
  });
}

// The first gesture lets the sound start, but only once the browser has drawn
// what it changed: starting the sound holds WebKit's thread for tens of
// milliseconds, and its first blocks for a hundred more. Every engine's rule
// for sound must still count it as the gesture (Chromium's as a desktop's,
// web.firstGestureArgs).
//
// In order, not by the clock (WebKit's counts whole milliseconds): the
// pictures presented (page.js counts them) by the tap, and by the browser's
// last frame before each resume().
function watchResumes() {
  window.zottelProbe = { tapPresents: -1, framePresents: 0, resumes: [] };
  const probe = window.zottelProbe;
  const presents = () => (window.zottelTiming ? zottelTiming.frames : 0);
  const frame = () => {
    probe.framePresents = presents();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  ['pointerdown', 'mousedown'].forEach((type) => window.addEventListener(type, () => {
    if (probe.tapPresents < 0) probe.tapPresents = presents();
  }, true));
  const Context = window.AudioContext || window.webkitAudioContext;
  const resume = Context.prototype.resume;
  Context.prototype.resume = function () {
    if (probe.tapPresents >= 0) probe.resumes.push({ presents: presents(), drawn: probe.framePresents });
    return resume.apply(this, arguments);
  };
}

const driverGestures = web.engine.name === 'firefox' ? ' (the driver\'s scripts are gestures: not whether the sound waits)' : '';
test(web.named(`the first tap starts the sound after the picture it changed is drawn${driverGestures}`, noTouch), async () => {
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options', `click ${effects.join(' ')}`, 'wait', 'ticks 1',
                                       'shot effectsOff'], { seed });
  const own = await web.startBrowser(web.firstGestureArgs);
  try {
    const view = await web.openPage(own, { device: 'tabletLandscape', query: `?seed=${seed}`, init: watchResumes });
    const quiet = await web.withoutGestures(view);
    await web.waitForPicture(quiet, reference.options, 'the options screen');
    if (!driverGestures)
      assert.strictEqual(await quiet.evaluate(() => Module.SDL2.audioContext.state), 'suspended',
                         'the sound ran before any gesture: this engine\'s rule is not tested');
    await web.tap(quiet, effects);
    await web.waitForPicture(view, reference.effectsOff, '"effekte aus" after the first tap');
    await web.waitUntil(view, () => Module.SDL2.audioContext.state === 'running', null,
                        'the sound started by the first tap (Firefox needs a sound server: tests/web/run.sh)');
    await web.listenToSound(view);
    await web.waitUntil(view, () => zottelLoudest() > 0.01, null, 'the song heard after the first tap', 5000);
    const probe = await view.evaluate(() => window.zottelProbe);
    const first = probe.resumes[0];
    assert.ok(first ? first.drawn > probe.tapPresents : !!driverGestures,
              `${probe.tapPresents} pictures presented by the tap; by its first resume() ` +
              (first ? `${first.presents} presented, ${first.drawn} drawn` : 'none'));
    await view.close();
  } finally {
    await own.close();
  }
});
