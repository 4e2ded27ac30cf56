// ?record=FILE: the page records the session and, when the program ends,
// offers the recording as a download; the native program replays it
// headless to the same end.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const web = require('./support.js');

test(web.named('a recorded session is offered at its end and replays natively'), async () => {
  const reference = web.headlessShots(['wait', 'ticks 1', 'shot options', `click ${web.places.start.join(' ')}`,
                                       'wait', 'ticks 1', 'shot menu']);
  const session = await web.startBrowser();
  try {
    // Given twice, the program records into the last one, as on the desktop.
    const view = await web.openPage(session, { query: '?record=/first.zrec&record=/session.zrec' });
    await web.waitForPicture(view, reference.options, 'the options screen');
    await web.click(view, web.places.start);
    await web.waitForPicture(view, reference.menu, 'the menu');
    await web.click(view, web.places.exitCorner);
    await web.waitUntil(view, () => !!document.querySelector('#message a[download]'), null, 'the link', 15000);
    const [name, text] = await view.evaluate(async () => {
      const a = document.querySelector('#message a[download]');
      return [a.getAttribute('download'), await (await fetch(a.href)).text()];
    });
    assert.strictEqual(name, 'session.zrec');
    assert.match(text, /^zottel recording 1\n[^]*\nhost desktop\n[^]*\nend 0 \d+ \d+ [0-9a-f]{16}\n$/);
    await view.close();

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zottel-web-record-'));
    const file = path.join(dir, 'session.zrec');
    fs.writeFileSync(file, text);
    const replay = spawnSync(web.nativeZottel, ['--headless', '--replay', file], { encoding: 'utf8' });
    fs.rmSync(dir, { recursive: true, force: true });
    assert.strictEqual(replay.status, 0, replay.stderr);
  } finally {
    await session.close();
  }
});
