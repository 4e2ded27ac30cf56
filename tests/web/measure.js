// Measures the browser edition against its goals (docs/performance.md), in
// the engine of ZOTTEL_ENGINE (engines.js; tests/web/measure.sh runs each):
//  - the page's files gzipped (what a visit fetches but the data; the packed
//    NAME.gz as they are, their unpacked twins not), and the data;
//  - a first visit from a host that compresses nothing (download.js);
//  - the first picture after the page's load (median of 5 fresh loads);
//  - CPU of all the browser's processes (what a task manager shows for the
//    browser: its whole process tree; the X server and the sound server, which
//    the other engines need here, said apart) while the program waits on the
//    options screen, music on (as it starts) and off (its music sign
//    clicked), 20 s after 35 s of settling (a song is recorded during its
//    first quarter pass, which is not the steady state), and the engine's own
//    running audio context without the program (its floor) and the page's
//    share over it; ZOTTEL_MEASURE_ROUNDS rounds (default 3), then
//    min / median / max;
//  - tap to screen change: a tap on the options screen's effects sign until
//    the program has presented the changed picture, and until the browser's
//    frame that draws it (3 fresh pages of 10 taps).
// Usage: [ZOTTEL_WEBGL=0] [ZOTTEL_MEASURE_ONLY=taps] node tests/web/measure.js
// [BUILT_FOLDER] (0: WebGL switched off in the browser; taps: the tap part
// alone, ZOTTEL_MEASURE_ROUNDS times). Not a test: it prints.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const web = require('./support.js');
const download = require('./download.js');

const folder = process.argv[2] || web.webDir;
const effects = [150, 176];

function sizes() {
  let page = 0;
  const lines = [];
  const names = fs.readdirSync(folder).sort();
  for (const name of names) {
    const bytes = fs.readFileSync(path.join(folder, name));
    const packed = name.endsWith('.gz');
    const gz = packed ? bytes.length : zlib.gzipSync(bytes, { level: 9 }).length;
    const twin = names.includes(`${name}.gz`);
    lines.push(`  ${name.padEnd(22)} ${String(bytes.length).padStart(9)} B, ${String(gz).padStart(8)} B ${
      packed ? 'packed' : 'gzipped'}${twin ? ' (the unpacked twin: not fetched)' : ''}`);
    if (!twin && name !== 'zottel.data.gz') page += gz;
  }
  return { page, lines };
}

const ticksPerSecond = 100;  // USER_HZ of /proc/PID/stat
function cpuTicks(pid) {
  try {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]);  // utime + stime
  } catch (error) {
    return 0;
  }
}

// Every process below the browser's own (renderer, GPU, audio, network...).
function browserProcesses(rootPid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(fs.readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch (error) { /* gone */ }
  }
  const all = [rootPid];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}

// The browser this script started carries a switch of its own (Chromium
// ignores it), so that other browsers on the machine are not counted.
const marker = `--zottel-measure=${process.pid}`;
function rootPid() {
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmd = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      if (cmd.includes(marker) && !cmd.some((a) => a.startsWith('--type='))) return Number(entry);
    } catch (error) { /* gone */ }
  }
  throw new Error('cannot find the browser process');
}

function processKind(pid) {
  if (web.engine.name !== 'chromium') {
    try { return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch (error) { return 'gone'; }
  }
  try {
    // Zygote children rewrite their command line as one string with spaces.
    const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
    const type = (cmd.find((a) => a.startsWith('--type=')) || '--type=browser').slice(7);
    const service = cmd.find((a) => a.startsWith('--utility-sub-type='));
    return service ? service.slice(19).replace(/\.mojom\..*/, '') : type;
  } catch (error) {
    return 'gone';
  }
}

// The roots of the browser's process trees: Chromium's own process, found by
// its switch; the others as the engine says.
function browserRoots(session) {
  return session.processes ? session.processes() : [rootPid()];
}

// Processes outside the browser that a page's drawing and sound cost here:
// this run's X server (its display) and sound server (its socket's folder).
function helperProcesses(session) {
  const found = {};
  const mine = { Xvfb: process.env.DISPLAY, pulseaudio: path.dirname((process.env.PULSE_SERVER || '').slice(5)) };
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const name = fs.readFileSync(`/proc/${entry}/comm`, 'utf8').trim();
      const cmd = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      if (mine[name] && mine[name] !== '.' && cmd.some((a) => a === mine[name] || a.startsWith(mine[name] + '/')))
        (found[name] = found[name] || []).push(Number(entry));
    } catch (error) { /* gone */ }
  }
  if (session.display) found.Xvfb = [session.display.pid];
  return found;
}

// Percent of one core over all the browser's processes, and by kind.
async function cpuPercent(session, seconds) {
  const processes = browserRoots(session).flatMap(browserProcesses);
  const helpers = helperProcesses(session);
  const helperBefore = Object.fromEntries(Object.entries(helpers).map(([k, pids]) => [k, pids.map(cpuTicks)]));
  const before = processes.map(cpuTicks);
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  const byKind = {};
  let total = 0;
  processes.forEach((pid, i) => {
    const used = (cpuTicks(pid) - before[i]) / ticksPerSecond;
    total += used;
    const kind = processKind(pid);
    byKind[kind] = (byKind[kind] || 0) + used;
  });
  const parts = Object.entries(byKind).filter(([, used]) => used > 0)
    .map(([kind, used]) => `${kind} ${((100 * used) / elapsed).toFixed(1)}`).join(', ');
  const outside = Object.entries(helpers).map(([name, pids]) => {
    const used = pids.reduce((sum, pid, i) => sum + cpuTicks(pid) - helperBefore[name][i], 0) / ticksPerSecond;
    return `${name} ${((100 * used) / elapsed).toFixed(1)}`;
  }).join(', ');
  return { total: (100 * total) / elapsed, parts, outside };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// What the engine's own sound output costs (its floor): the page without
// the program (its script left out), an audio context at the page's
// settings, running, after a click, a looping buffer of silence playing
// through a node like the page's bus: nothing of the page to render or to
// schedule. (A context with nothing connected may not run its output at
// all: Firefox's does not, so that is no floor.)
async function bareContext(session) {
  const view = await web.openPage(session, { missing: ['zottel.js', 'zottel.js.gz'] });
  await web.sleep(2000);
  await view.click(5, 5);
  const sound = await view.evaluate(async () => {
    const context = new AudioContext({ latencyHint: 2048 / 44100, sampleRate: 44100 });
    const silence = context.createBufferSource();
    silence.buffer = context.createBuffer(1, context.sampleRate, context.sampleRate);
    silence.loop = true;
    silence.connect(context.createGain()).connect(context.destination);
    silence.start();
    await context.resume();
    return `${context.state}, ${context.sampleRate} Hz, ${(context.baseLatency * context.sampleRate).toFixed(0)} frames`;
  });
  await web.sleep(5000);
  const cpu = await cpuPercent(session, 20);
  await view.close();
  return { ...cpu, sound };
}

// The program waiting on the options screen, its music on or off (its
// music sign clicked), 20 s after 35 s of settling.
async function waiting(session, reference, music) {
  const view = await web.openPage(session);
  await web.waitForPicture(view, reference.options, 'the options screen', 60000);
  // A click on nothing lets the sound start (a browser asks for one).
  await web.click(view, [300, 100]);
  if (!music) await web.click(view, web.places.musicSign);
  await web.sleep(35000);
  // Late blocks while measured (a gap in the sound), apart from those of
  // the start (the first gesture, the first song's recording).
  const lateBefore = await view.evaluate(() => Module.yieldCounts().late || 0);
  const cpu = await cpuPercent(session, 20);
  const lateWhile = (await view.evaluate(() => Module.yieldCounts().late || 0)) - lateBefore;
  const sound = await view.evaluate(() => {
    const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    const node = Module.soundNode && Module.soundNode();
    const by = node ? node.constructor.name : 'no node yet';
    return context ? `${context.state}, ${context.sampleRate} Hz, ${by}` : 'no audio context';
  });
  const yields = await view.evaluate(async (lateWhile) => {
    const a = Module.yieldCounts(), t = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const b = Module.yieldCounts(), s = (performance.now() - t) / 1000;
    return `${((b.yields - a.yields) / s).toFixed(0)} yields/s, ${((b.short - a.short) / s).toFixed(0)} by message` +
      (b.blocks === undefined ? '' : `; ${b.blocks} sound blocks since the start, ${b.late} of them late (${lateWhile} while measured), ` +
       `the least lead ${Number.isFinite(b.leastMs) ? b.leastMs.toFixed(0) : '-'} ms`);
  }, lateWhile);
  await view.close();
  return { ...cpu, sound, yields };
}

// Three fresh pages, ten taps each: the first tap of a page also lets its
// sound start (in Chromium by a desktop's rule, and read without the
// driver's gestures: support.js).
async function taps(reference) {
  const session = await web.startBrowser(web.firstGestureArgs);
  try {
    await tapRounds(session, reference);
  } finally {
    await session.close();
  }
}

async function tapRounds(session, reference) {
  const presented = [], drawn = [], firstTaps = [];
  for (let round = 0; round < 3; ++round) {
    const view = await web.withoutGestures(await web.openPage(session, { device: 'tabletLandscape' }));
    await web.waitForPicture(view, reference.options, 'the options screen', 60000);
    await view.evaluate(() => {
      window.zottelTaps = [];
      window.addEventListener('pointerdown', (event) => {
        window.zottelTaps.push({ at: event.timeStamp });
      }, { capture: true });
      // The browser's frame after each present: the picture drawn.
      window.zottelDrawn = [];
      const onFrame = Module.onFrame;
      Module.onFrame = (lit) => {
        onFrame(lit);
        const at = performance.now();
        requestAnimationFrame(() => zottelDrawn.push([at, performance.now()]));
      };
    });
    const soundState = () => view.evaluate(() => Module.SDL2.audioContext.state);
    const before = await soundState();
    for (let i = 0; i < 10; ++i) {
      await web.tap(view, effects);
      await web.sleep(400);
      const [shown, painted] = await view.evaluate(() => {
        const tap = zottelTaps[zottelTaps.length - 1];
        const frame = zottelDrawn.find(([at]) => at > tap.at);
        return frame ? [frame[0] - tap.at, frame[1] - tap.at] : [Infinity, Infinity];
      });
      presented.push(shown);
      drawn.push(painted);
      // Whether the first gesture let the sound start (Firefox's driver
      // lets it start before: its scripts are gestures).
      if (i === 0) firstTaps.push({ shown, painted, sound: `${before} -> ${await soundState()}` });
    }
    await view.close();
  }
  console.log(`Tap to screen change (pointerdown to the program's present of the changed picture, and to the ` +
              `browser's frame that draws it; 3 pages of 10 taps${web.engine.touch ? '' : '; a click: the driver has no touch'}): ` +
              `present median ${median(presented).toFixed(1)} ms, longest ${Math.max(...presented).toFixed(1)} ms; ` +
              `drawn median ${median(drawn).toFixed(1)} ms, longest ${Math.max(...drawn).toFixed(1)} ms; ` +
              `each page's first tap presented / drawn ${firstTaps.map((f) => `${f.shown.toFixed(0)} / ${f.painted.toFixed(0)} ms ` +
                                                                       `(sound ${f.sound})`).join(', ')} ` +
              `(goal at most 50 ms); load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}`);
}

async function main() {
  process.env.ZOTTEL_WEB_DIR = path.resolve(folder);
  const { page, lines } = sizes();
  console.log('Files of build/web/:');
  lines.forEach((line) => console.log(line));
  console.log(`Page files together: ${(page / 1024).toFixed(0)} KB gzipped (goal at most 400 KB)`);

  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options', `click ${web.places.start.join(' ')}`,
                                       'wait', 'ticks 1', 'shot menu']);
  if (process.env.ZOTTEL_MEASURE_ONLY === 'taps') {
    for (let round = Number(process.env.ZOTTEL_MEASURE_ROUNDS || 3); round > 0; --round) await taps(reference);
    return;
  }
  // ZOTTEL_WEBGL=0: the browser with WebGL switched off (the page draws the picture itself).
  const webgl = process.env.ZOTTEL_WEBGL !== '0';
  const session = await web.startBrowser(web.engine.name === 'chromium' ? [marker] : [], { webgl });
  console.log(`Engine: ${web.engine.name}${webgl ? '' : ', WebGL switched off'}`);
  try {
    console.log('A first visit from python3 -m http.server, which compresses nothing: bytes sent per file (statuses)');
    download.report(await download.firstVisit(session, path.resolve(folder)));

    const firsts = [];
    const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
    console.log(`Load average of this machine while measuring: ${load} (${require('os').cpus().length} cores)`);
    for (let i = 0; i < 5; ++i) {
      const view = await web.openPage(session);
      await web.waitUntil(view, () => window.zottelTiming.firstPictureMs > 0, null, 'the first picture');
      firsts.push(await view.evaluate(() => [zottelTiming.firstFrameMs, zottelTiming.firstPictureMs]));
      await view.close();
    }
    console.log(`First frame after navigation: median ${median(firsts.map((f) => f[0])).toFixed(0)} ms; ` +
                `first picture (the logo's first fade step): median ${median(firsts.map((f) => f[1])).toFixed(0)} ms ` +
                `(${firsts.map((f) => f[1].toFixed(0)).join(', ')}; goal at most 500 ms)`);

    // CPU, ZOTTEL_MEASURE_ROUNDS rounds (default 3), each figure said as it
    // comes and then as min / median / max with the load averages.
    const rounds = Number(process.env.ZOTTEL_MEASURE_ROUNDS || 3);
    const figures = { bare: [], off: [], on: [] };
    for (let round = 1; round <= rounds; ++round) {
      const loadNow = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
      const bare = await bareContext(session);
      figures.bare.push({ cpu: bare.total, load: loadNow() });
      console.log(`Round ${round}: the floor: no program, an audio context playing a loop of silence (${bare.sound}): ` +
                  `${bare.total.toFixed(1)} % of one core over all browser processes (${bare.parts})` +
                  (bare.outside ? `; outside the browser: ${bare.outside}` : '') + `; load ${loadNow()}`);
      for (const music of [false, true]) {
        const cpu = await waiting(session, reference, music);
        figures[music ? 'on' : 'off'].push({ cpu: cpu.total, load: loadNow() });
        console.log(`Round ${round}: waiting on the options screen, music ${music ? 'on ' : 'off'}: ${cpu.total.toFixed(1)} % ` +
                    `of one core over all browser processes (${cpu.parts}; ${cpu.yields}; audio: ${cpu.sound}; goal at most ` +
                    `${music ? 4 : 2} %)` + (cpu.outside ? `; outside the browser: ${cpu.outside}` : '') + `; load ${loadNow()}`);
      }
    }
    const spread = (list) => {
      const cpus = list.map((f) => f.cpu).sort((a, b) => a - b);
      return `${cpus[0].toFixed(1)} / ${median(cpus).toFixed(1)} / ${cpus[cpus.length - 1].toFixed(1)} % ` +
             `(load ${list.map((f) => f.load).join(', ')})`;
    };
    // The page's own share with its song: over the floor of the same round.
    const share = figures.on.map((f, i) => ({ cpu: f.cpu - figures.bare[i].cpu, load: f.load }));
    console.log(`CPU over ${rounds} rounds, min / median / max: music off ${spread(figures.off)}; song ${spread(figures.on)}; ` +
                `the engine's own running context (its floor) ${spread(figures.bare)}; the song's page over the ` +
                `floor of its round ${spread(share)}`);

    await taps(reference);
  } finally {
    await session.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
