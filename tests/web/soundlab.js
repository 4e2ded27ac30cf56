// What ways of playing sound cost in the engine of ZOTTEL_ENGINE, on the
// page without the program (LAB names the ways, see `all`; "page" and
// "page-off" are the program itself): each in a browser of its own, every
// thread of its processes counted from /proc, the private sound server's
// CPU apart. Run it as tests/web/run.sh runs measure.js (a sound server,
// Xvfb for Firefox and WebKit). LAB_ROUNDS, LAB_SETTLE, LAB_SECONDS,
// LAB_TOP (threads shown). Figures in docs/performance.md. Not a test.
'use strict';
const fs = require('fs');
const web = require('./support.js');

const ticksPerSecond = 100;
function stat(path) {
  try {
    const text = fs.readFileSync(path, 'utf8');
    const comm = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')'));
    const f = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return { comm, ticks: Number(f[11]) + Number(f[12]), ppid: Number(f[1]) };
  } catch (e) { return null; }
}
function tree(roots) {
  const children = new Map();
  for (const e of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    const s = stat(`/proc/${e}/stat`);
    if (!s) continue;
    if (!children.has(s.ppid)) children.set(s.ppid, []);
    children.get(s.ppid).push(Number(e));
  }
  const all = [...roots];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}
function threads(pids) {
  const out = new Map();
  for (const pid of pids) {
    const p = stat(`/proc/${pid}/stat`);
    if (!p) continue;
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch (e) { continue; }
    for (const t of tasks) {
      const s = stat(`/proc/${pid}/task/${t}/stat`);
      if (s) out.set(`${pid}/${t}`, { proc: p.comm, comm: s.comm, ticks: s.ticks });
    }
  }
  return out;
}
const marker = `--zottel-measure=${process.pid}`;
function roots(session) {
  if (session.processes) return session.processes();
  for (const e of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      const cmd = fs.readFileSync(`/proc/${e}/cmdline`, 'utf8').split('\0');
      if (cmd.includes(marker) && !cmd.some((a) => a.startsWith('--type='))) return [Number(e)];
    } catch (error) { /* gone */ }
  }
  throw new Error('no browser');
}
function pulsePids() {
  const dir = require('path').dirname((process.env.PULSE_SERVER || '').slice(5));
  const found = [];
  for (const e of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      if (fs.readFileSync(`/proc/${e}/comm`, 'utf8').trim() !== 'pulseaudio') continue;
      const cmd = fs.readFileSync(`/proc/${e}/cmdline`, 'utf8').split('\0');
      if (cmd.some((a) => a.startsWith(dir + '/'))) found.push(Number(e));
    } catch (error) { /* gone */ }
  }
  return found;
}

async function measure(session, seconds) {
  const pids = tree(roots(session));
  const before = threads(pids);
  const pulse = pulsePids();
  const pulseBefore = pulse.map((p) => (stat(`/proc/${p}/stat`) || { ticks: 0 }).ticks);
  const t0 = process.hrtime.bigint();
  await web.sleep(seconds * 1000);
  const dt = Number(process.hrtime.bigint() - t0) / 1e9;
  const after = threads(pids);
  let total = 0;
  const byThread = new Map();
  for (const [key, a] of after) {
    const b = before.get(key);
    const used = (a.ticks - (b ? b.ticks : 0)) / ticksPerSecond;
    total += used;
    const name = `${a.proc}:${a.comm}`;
    byThread.set(name, (byThread.get(name) || 0) + used);
  }
  const pulseUsed = pulse.reduce((s, p, i) => s + ((stat(`/proc/${p}/stat`) || { ticks: 0 }).ticks - pulseBefore[i]), 0) / ticksPerSecond;
  const top = [...byThread].filter(([, u]) => u > 0).sort((a, b) => b[1] - a[1]).slice(0, Number(process.env.LAB_TOP || 8))
    .map(([n, u]) => `${n} ${(100 * u / dt).toFixed(1)}`).join(', ');
  return { total: 100 * total / dt, pulse: 100 * pulseUsed / dt, top };
}

// Scenario code run in the page: sets up sound and resolves with a description.
async function scenario(setup) {
  const options = {};
  if (setup.rate) options.sampleRate = setup.rate;
  if (setup.hint !== undefined) options.latencyHint = setup.hint;
  if (setup.wake) setInterval(() => {}, setup.wake * 1000);
  if (setup.kind === 'none') return 'no context';
  const context = new AudioContext(options);
  window.labContext = context;
  const rate = context.sampleRate;
  // One second of a tone made once; blocks are copies of it.
  const table = new Float32Array(rate * 2);
  for (let i = 0; i < table.length; ++i) table[i] = 0.2 * Math.sin(2 * Math.PI * 441 * i / rate);
  const tone = (n, start) => table.slice(start % rate, start % rate + n);
  if (setup.kind === 'worklet-silent' || setup.kind === 'worklet-fed') {
    const code = `registerProcessor('lab', class extends AudioWorkletProcessor {
      constructor() { super(); this.blocks = []; this.offset = 0; this.played = 0;
        this.port.onmessage = (e) => this.blocks.push(e.data); }
      process(inputs, outputs) {
        const out = outputs[0][0]; let done = 0;
        while (done < out.length && this.blocks.length) {
          const block = this.blocks[0];
          const n = Math.min(out.length - done, block.length - this.offset);
          out.set(block.subarray(this.offset, this.offset + n), done);
          done += n; this.offset += n; this.played += n;
          if (this.offset === block.length) { this.blocks.shift(); this.offset = 0; this.port.postMessage([this.played]); }
        }
        out.fill(0, done);
        return true;
      } });`;
    await context.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    const node = new AudioWorkletNode(context, 'lab', { numberOfInputs: 0, outputChannelCount: [1] });
    node.connect(context.destination);
    if (setup.kind === 'worklet-fed') {
      const block = setup.block || 2048;
      let posted = 0, played = 0;
      const feed = () => {
        while (posted - played < 2 * block) {
          const b = tone(block, posted);
          node.port.postMessage(b, [b.buffer]);
          posted += block;
        }
      };
      node.port.onmessage = (e) => { played = e.data[0]; feed(); };
      feed();
    }
  } else if (setup.kind === 'buffers') {
    // Blocks of setup.block frames scheduled back to back by start(when),
    // topped up by a timer to setup.ahead seconds ahead.
    const block = setup.block;
    let next = 0, frames = 0;
    const top = () => {
      if (!next) next = context.currentTime + 0.1;
      while (next < context.currentTime + setup.ahead) {
        const buffer = context.createBuffer(1, block, rate);
        buffer.copyToChannel(tone(block, frames), 0);
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        source.start(next);
        if (setup.ended) source.onended = top;
        next += block / rate;
        frames += block;
      }
    };
    await Promise.race([context.resume(), new Promise((r) => setTimeout(r, 2000))]);
    top();
    if (setup.every) setInterval(top, setup.every * 1000);
  } else if (setup.kind === 'pass') {
    // As the page would: at each of the program's passes (a timer here), a
    // block from the end of what is scheduled up to setup.ahead ahead of the
    // render position (smoothed), at least setup.least frames.
    const bus = context.createGain();
    bus.connect(context.destination);
    let next = 0, frames = 0, base = null;
    const position = () => {
      const c = context.currentTime, now = performance.now();
      let p = base ? base.c + (now - base.at) / 1000 : -1;
      if (!base || c < p || c - p > 0.1) { base = { c, at: now }; p = c; }
      return p;
    };
    const feed = () => {
      const p = position();
      if (next < context.currentTime + 0.005) next = context.currentTime + 0.01;
      const queued = Math.round((next - p) * rate);
      const want = Math.round(setup.ahead * rate);
      if (queued >= want) return;
      const n = Math.max(want - queued, setup.least);
      const buffer = context.createBuffer(1, n, rate);
      buffer.copyToChannel(tone(n, frames), 0);
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(bus);
      source.start(next);
      next += n / rate;
      frames += n;
    };
    await Promise.race([context.resume(), new Promise((r) => setTimeout(r, 2000))]);
    setInterval(feed, setup.every * 1000);
  } else if (setup.kind === 'silence-loop') {
    const source = context.createBufferSource();
    source.buffer = context.createBuffer(1, rate, rate);
    source.loop = true;
    const bus = context.createGain();
    source.connect(bus).connect(context.destination);
    source.start();
  } else if (setup.kind === 'oscillator') {
    const o = context.createOscillator();
    const g = context.createGain();
    g.gain.value = 0.2;
    o.connect(g).connect(context.destination);
    o.start();
  }
  await Promise.race([context.resume(), new Promise((r) => setTimeout(r, 2000))]);
  await new Promise((r) => setTimeout(r, 300));
  return `${context.state}, ${context.sampleRate} Hz, base ${(context.baseLatency * context.sampleRate).toFixed(0)} frames` +
    (context.outputLatency !== undefined ? `, out ${(context.outputLatency * 1000).toFixed(0)} ms` : '');
}

const all = {
  none: { kind: 'none' },
  context: { kind: 'context', rate: 44100, hint: 2048 / 44100 },
  'context-default': { kind: 'context' },
  'context-playback': { kind: 'context', rate: 44100, hint: 'playback' },
  'context-22050': { kind: 'context', rate: 22050, hint: 2048 / 22050 },
  'context-48000': { kind: 'context', rate: 48000, hint: 2048 / 48000 },
  'context-hint0.2': { kind: 'context', rate: 44100, hint: 0.2 },
  'worklet-silent': { kind: 'worklet-silent', rate: 44100, hint: 2048 / 44100 },
  'worklet-fed': { kind: 'worklet-fed', rate: 44100, hint: 2048 / 44100 },
  'worklet-fed-8192': { kind: 'worklet-fed', rate: 44100, hint: 2048 / 44100, block: 8192 },
  'worklet-fed-22050': { kind: 'worklet-fed', rate: 22050, hint: 2048 / 22050 },
  'buffers-8192': { kind: 'buffers', rate: 44100, hint: 2048 / 44100, block: 8192, ahead: 0.5, every: 0.1 },
  'buffers-1s': { kind: 'buffers', rate: 44100, hint: 2048 / 44100, block: 44100, ahead: 2, every: 0.5 },
  'buffers-1s-22050': { kind: 'buffers', rate: 22050, hint: 2048 / 22050, block: 22050, ahead: 2, every: 0.5 },
  'buffers-1s-playback': { kind: 'buffers', rate: 44100, hint: 'playback', block: 44100, ahead: 2, every: 0.5 },
  'buffers-1s-48000': { kind: 'buffers', rate: 48000, hint: 2048 / 48000, block: 48000, ahead: 2, every: 0.5 },
  'buffers-2048-46ms': { kind: 'buffers', rate: 44100, hint: 2048 / 44100, block: 2048, ahead: 0.15, every: 0.046 },
  'buffers-2048-100ms': { kind: 'buffers', rate: 44100, hint: 2048 / 44100, block: 2048, ahead: 0.25, every: 0.1 },
  'buffers-2048-ended': { kind: 'buffers', rate: 44100, hint: 2048 / 44100, block: 2048, ahead: 0.15, ended: true },
  'buffers-4096-55ms': { kind: 'buffers', rate: 44100, hint: 2048 / 44100, block: 4096, ahead: 0.2, every: 0.055 },
  pass: { kind: 'pass', rate: 44100, hint: 2048 / 44100, ahead: 0.128, least: 1024, every: 0.055 },
  'pass-1s': { kind: 'pass', rate: 44100, hint: 2048 / 44100, ahead: 1.0, least: 22050, every: 0.055 },
  'pass-20ms': { kind: 'pass', rate: 44100, hint: 2048 / 44100, ahead: 0.07, least: 512, every: 0.02 },
  'silence-wake20': { kind: 'silence-loop', rate: 44100, hint: 2048 / 44100, wake: 0.02 },
  'silence-wake55': { kind: 'silence-loop', rate: 44100, hint: 2048 / 44100, wake: 0.055 },
  'pass-22050': { kind: 'pass', rate: 22050, hint: 2048 / 22050, ahead: 0.128, least: 512, every: 0.055 },
  'pass-48000': { kind: 'pass', rate: 48000, hint: 2048 / 48000, ahead: 0.128, least: 1024, every: 0.055 },
  'worklet-fed-55ms': { kind: 'worklet-fed', rate: 44100, hint: 2048 / 44100, wake: 0.055 },
  'silent-wake55': { kind: 'worklet-silent', rate: 44100, hint: 2048 / 44100, wake: 0.055 },
  'context-wake55': { kind: 'context', rate: 44100, hint: 2048 / 44100, wake: 0.055 },
  'none-wake55': { kind: 'none', wake: 0.055 },
  'silence-loop': { kind: 'silence-loop', rate: 44100, hint: 2048 / 44100 },
  'silence-playback': { kind: 'silence-loop', rate: 44100, hint: 'playback' },
  'silence-0.1': { kind: 'silence-loop', rate: 44100, hint: 0.1 },
  'silence-0.2': { kind: 'silence-loop', rate: 44100, hint: 0.2 },
  'silence-0.5': { kind: 'silence-loop', rate: 44100, hint: 0.5 },
  'silence-interactive': { kind: 'silence-loop', rate: 44100, hint: 'interactive' },
  'silence-22050': { kind: 'silence-loop', rate: 22050, hint: 2048 / 22050 },
  'silence-32000': { kind: 'silence-loop', rate: 32000, hint: 2048 / 32000 },
  'silence-48000': { kind: 'silence-loop', rate: 48000, hint: 2048 / 48000 },
  page: {},
  'page-off': {},
  oscillator: { kind: 'oscillator', rate: 44100, hint: 2048 / 44100 },
};

let shots = null;
const reference = () => shots || (shots = web.headlessShots(['wait', 'ticks 1', 'shot options']));
const limit = (promise, what) => Promise.race([promise, new Promise((resolve, reject) => setTimeout(() => reject(new Error(`${what} hung`)), 30000))]);

async function main() {
  const names = (process.env.LAB || Object.keys(all).join(' ')).split(/\s+/).filter(Boolean);
  const settle = Number(process.env.LAB_SETTLE || 5), seconds = Number(process.env.LAB_SECONDS || 15);
  const rounds = Number(process.env.LAB_ROUNDS || 1);
  for (let round = 0; round < rounds; ++round) {
    for (const name of names) {
      // A browser of its own for each: nothing left over from the one before.
      const session = await web.startBrowser(web.engine.name === 'chromium' ? [marker] : []);
      try {
        let view, description;
        if (name.startsWith('page')) {
          // The program itself on its options screen (page-off: music off).
          view = await web.openPage(session);
          await web.waitForPicture(view, reference().options, 'the options screen', 60000);
          await web.click(view, [300, 100]);
          if (name === 'page-off') await web.click(view, web.places.musicSign);
          await web.sleep(25000);
          description = 'the page';
        } else {
          view = await web.openPage(session, { missing: ['zottel.js', 'zottel.js.gz'] });
          await web.sleep(3000);
          await limit(view.click(5, 5), 'click').catch((e) => console.log(e.message));
          try { description = await limit(view.evaluate(scenario, all[name]), 'scenario'); } catch (error) { description = `failed: ${error.message}`; }
        }
        await web.sleep(settle * 1000);
        const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
        const cpu = await measure(session, seconds);
        const state = await limit(view.evaluate(() => (window.labContext ? window.labContext.state : '-')), 'state').catch((e) => e.message);
        console.log(`${web.engine.name} ${name.padEnd(20)} ${cpu.total.toFixed(1).padStart(5)} %  pulse ${cpu.pulse.toFixed(1)}  load ${load}  [${description}; now ${state}]\n    ${cpu.top}`);
      } finally {
        await limit(session.close(), 'close').catch((e) => console.log(e.message));
      }
    }
  }
}
main().catch((e) => { console.error(e); process.exit(1); });
