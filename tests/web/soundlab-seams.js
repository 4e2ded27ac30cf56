'use strict';
// Blocks scheduled back to back by start(frame / rate) in an
// OfflineAudioContext, as the page schedules its sound: is every frame where
// it belongs? Run as soundlab.js. Not a test.
const web = require('./support.js');
(async () => {
  const session = await web.startBrowser([]);
  const view = await web.openPage(session, { missing: ['zottel.js', 'zottel.js.gz'] });
  await web.sleep(1000);
  console.log(web.engine.name, await view.evaluate(async () => {
    const rate = 44100, total = rate * 20;
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    const context = new Offline(1, total, rate);
    // Values that say their own frame number (mod 4096), exactly representable.
    const value = (f) => ((f % 4096) - 2048) / 4096;
    let frame = 1000, blocks = 0;
    const sizes = [2425, 1024, 5632, 735, 2411, 4000, 1999];
    while (frame < total - 6000) {
      const n = sizes[blocks % sizes.length];
      const buffer = context.createBuffer(1, n, rate);
      const data = buffer.getChannelData(0);
      for (let i = 0; i < n; ++i) data[i] = value(frame + i);
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(context.destination);
      source.start(frame / rate);
      frame += n; blocks++;
    }
    const out = (await context.startRendering()).getChannelData(0);
    let wrong = 0, first = -1, most = 0;
    for (let f = 1000; f < frame; ++f) if (out[f] !== value(f)) { if (first < 0) first = f; ++wrong; most = Math.max(most, Math.abs(out[f] - value(f))); }
    return `${blocks} blocks, ${frame - 1000} frames: ${wrong} wrong, off by at most ${most}` + (first >= 0 ? ` (first at ${first}: ${out[first]} for ${value(first)}, before ${out[first - 1]})` : '');
  }));
  await session.close();
})().catch((e) => { console.error(e.message); process.exit(1); });
