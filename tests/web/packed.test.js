// The page's big files travel packed (NAME.gz) and are unpacked in the page,
// whatever the host does: one that compresses nothing sends them packed,
// once, and the page plays offline after that visit; one that adds
// Content-Encoding itself has the browser unpack them first; a browser
// that cannot unpack fetches the unpacked twins; a damaged file stops the
// page with one line.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const web = require('./support.js');

let session;
test.before(async () => { session = await web.startBrowser(); });
test.after(async () => { await session.close(); });

const logo = web.headlessShots(['ticks 23', 'shot logo']).logo;
const packed = ['zottel.wasm', 'zottel.js', 'zottel.data'];

function fetched(view) {
  return new Set(view.sent.filter((s) => s.status === 200).map((s) => s.name));
}

async function workerReady(view) {
  await web.waitUntil(view, async () => {
    const registration = await navigator.serviceWorker.ready;
    return !!registration.active && registration.active.state === 'activated';
  }, null, 'the service worker', 30000);
}

// WebKitGTK's worker fetches every file again beside the page's fetches.
test(web.named('from a host that compresses nothing every file comes once, the big ones packed, and plays offline after',
               { noOffline: 'offline: its server stopped' }), {
  todo: web.engine.name === 'webkit' && "WebKitGTK's worker fetches every file a second time",
}, async () => {
  const view = await web.openPage(session, { serviceWorkers: 'allow' });
  await web.waitForPicture(view, logo, 'the logo');
  await workerReady(view);
  const names = fetched(view);
  for (const name of packed) {
    assert.ok(names.has(`${name}.gz`), `${name}.gz was not fetched`);
    assert.ok(!names.has(name), `the unpacked ${name} was fetched too`);
  }
  // The service worker takes what the page fetched from the browser's
  // cache; "./" and index.html are one file twice.
  const sentInFull = {};
  let total = 0;
  for (const { name, status, bytes } of view.sent) {
    total += bytes;
    if (status === 200) sentInFull[name] = (sentInFull[name] || 0) + 1;
  }
  for (const [name, times] of Object.entries(sentInFull))
    assert.ok(times <= (name === 'index.html' ? 2 : 1), `${name} was sent ${times} times (${total} bytes in all)`);
  await view.offline();
  await view.reload();
  await web.waitForPicture(view, logo, 'the logo, offline');
  await view.close();
});

test(web.named('a host that sends the packed files with Content-Encoding: gzip'), async () => {
  const view = await web.openPage(session, { encodeGz: true });
  await web.waitForPicture(view, logo, 'the logo');
  const names = fetched(view);
  for (const name of packed) assert.ok(names.has(`${name}.gz`), `${name}.gz was not fetched`);
  await view.close();
});

test(web.named('a browser that cannot unpack fetches the unpacked files and plays offline after',
               { noOffline: 'offline: its server stopped' }), async () => {
  const view = await web.openPage(session, { serviceWorkers: 'allow', inject: 'delete window.DecompressionStream;' });
  await web.waitForPicture(view, logo, 'the logo');
  const names = fetched(view);
  for (const name of packed) {
    assert.ok(names.has(name), `${name} was not fetched`);
    assert.ok(!names.has(`${name}.gz`), `${name}.gz was fetched`);
  }
  await workerReady(view);
  await view.offline();
  await view.reload();
  await web.waitForPicture(view, logo, 'the logo, offline');
  await view.close();
});

// Cut short on the host: a packed file does not unpack; an unpacked one
// has not the size the build gave it.
for (const { what, damaged, inject, said } of [
  { what: 'a packed file cut short', damaged: ['zottel.wasm.gz'], said: /zottel\.wasm\.gz is damaged/ },
  { what: 'an unpacked one cut short (a browser that cannot unpack)', damaged: ['zottel.data'],
    inject: 'delete window.DecompressionStream;', said: /zottel\.data is damaged \(\d+ bytes unpacked, not \d+\)/ },
]) {
  test(web.named(`${what} stops the page with one line`), async () => {
    const view = await web.openPage(session, { damaged, inject });
    await web.waitUntil(view, () => !document.getElementById('message').hidden, null, 'a message', 15000);
    const line = await view.evaluate(() => document.getElementById('message').textContent);
    assert.match(line, /^Zottel konnte nicht geladen werden\. /);
    assert.ok(view.log.some((entry) => said.test(entry)), view.log.join('\n'));
    await view.close();
  });
}
