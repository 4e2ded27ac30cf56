// The page's big files travel packed (NAME.gz) and are unpacked in the page,
// whatever the host does: one that compresses nothing sends them packed,
// once, and the page plays offline after that visit; one that adds
// Content-Encoding itself has the browser unpack them first; a browser
// that cannot unpack fetches the unpacked twins; a damaged file stops the
// page with one line.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const web = require('./support.js');
const { startServer } = require('./engines.js');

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

// The worker takes the big files from the page's copies (unpack.js), the
// others from the browser's HTTP cache, which WebKitGTK's driver session
// does not have (a normal WebKit session has one): there the page's own
// small files come twice.
test(web.named('from a host that compresses nothing every file comes once, the big ones packed, and plays offline after',
               { noOffline: 'offline: its server stopped' }), async () => {
  const view = await web.openPage(session, { serviceWorkers: 'allow' });
  await web.waitForPicture(view, logo, 'the logo');
  await workerReady(view);
  const names = fetched(view);
  for (const name of packed) {
    assert.ok(names.has(`${name}.gz`), `${name}.gz was not fetched`);
    assert.ok(!names.has(name), `the unpacked ${name} was fetched too`);
  }
  // "./" and index.html are one file twice.
  const sentInFull = {};
  let total = 0;
  for (const { name, status, bytes } of view.sent) {
    total += bytes;
    if (status === 200) sentInFull[name] = (sentInFull[name] || 0) + 1;
  }
  const noHttpCache = web.engine.name === 'webkit' ? 1 : 0;
  for (const [name, times] of Object.entries(sentInFull)) {
    const allowed = packed.includes(name.replace(/\.gz$/, '')) ? 1 : (name === 'index.html' ? 2 : 1) + noHttpCache;
    assert.ok(times <= allowed, `${name} was sent ${times} times (${total} bytes in all)`);
  }
  await view.offline();
  await view.reload();
  await web.waitForPicture(view, logo, 'the logo, offline');
  await view.close();
});

// A copy that is not this build's file (the HTTP cache's older one, say) is
// not kept: the worker fetches that file itself.
test(web.named('the worker keeps only the page\'s copies that are the build\'s files',
               { noOffline: 'offline: its server stopped' }), async () => {
  const wrongCopy = `const put = Cache.prototype.put;
    Cache.prototype.put = function (request, response) {
      const wrong = /zottel\\.js\\.gz$/.test(request.url || request);
      return put.call(this, request, wrong ? new Response('not this build') : response);
    };`;
  const view = await web.openPage(session, { serviceWorkers: 'allow', inject: wrongCopy });
  await web.waitForPicture(view, logo, 'the logo');
  await workerReady(view);
  assert.deepStrictEqual(await view.evaluate(async () => (await caches.keys()).filter((name) => name === 'zottel-staged')), []);
  await view.offline();
  await view.reload();
  await web.waitForPicture(view, logo, 'the logo, offline');
  await view.close();
});

// A new build on the host: the page, kept by the old worker, finds the new
// worker, which replaces every file; offline after that, the new build plays.
// Also from a host that lets the browser keep its files for an hour: the
// worker must not take the old build's files from the HTTP cache.
for (const [host, maxAge] of [['', 0], [' from a host whose files the browser keeps an hour', 3600]])
test(web.named(`a new build on the host replaces the kept one${host}`, { noOffline: 'offline: its server stopped' }), async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zottel-update-'));
  fs.cpSync(web.webDir, folder, { recursive: true });
  const server = await startServer(folder, { maxAge });
  try {
    const view = await web.openPage(session, { serviceWorkers: 'allow', address: server.address });
    await web.waitForPicture(view, logo, 'the logo');
    await workerReady(view);
    const kept = () => view.evaluate(async () => (await caches.keys()).join(' '));
    const before = await kept();
    // As web.sh builds it: a changed file, so a new version and its hash.
    fs.appendFileSync(path.join(folder, 'page.css'), '#app { --build: 2; }\n');
    const hash = crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, 'page.css'))).digest('hex');
    const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(folder, 'sw.js'), worker.replace(/zottel-(\w+)/, 'zottel-$1b')
      .replace(/"page\.css": "\w+"/, `"page.css": "${hash.slice(0, 32)}"`));
    await view.reload();
    await web.waitUntil(view, async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old;
    }, before, 'the new build kept', 30000);
    const keptCss = await view.evaluate(async () => (await (await caches.match('page.css')).text()));
    assert.ok(keptCss.includes('--build: 2'), 'the worker kept the old build\'s page.css');
    await server.stop();
    await view.reload();
    await web.waitForPicture(view, logo, 'the logo, offline');
    // Firefox's own style sheet cache may show the page the old one once more.
    if (maxAge === 0)
      assert.strictEqual(await view.evaluate(() => getComputedStyle(document.getElementById('app')).getPropertyValue('--build').trim()), '2');
    await view.close();
  } finally {
    await server.stop().catch(() => {});
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

// The page gets the files unpacked by the browser: the worker takes those
// copies too (they are what its own fetch would keep), so each comes once.
test(web.named('a host that sends the packed files with Content-Encoding: gzip, and offline after',
               { noOffline: 'offline: its server stopped' }), async () => {
  const view = await web.openPage(session, { encodeGz: true, serviceWorkers: 'allow' });
  await web.waitForPicture(view, logo, 'the logo');
  await workerReady(view);
  for (const name of packed) {
    const times = view.sent.filter((s) => s.name === `${name}.gz` && s.status === 200).length;
    assert.strictEqual(times, 1, `${name}.gz was sent ${times} times`);
  }
  await view.offline();
  await view.reload();
  await web.waitForPicture(view, logo, 'the logo, offline');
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
