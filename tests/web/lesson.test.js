// The teacher's page checks a lesson with the game's own parser and makes the
// class link; the class link plays the lesson; at the end of the session the
// page shows the results and offers them as the page and the table, the same
// as the native program writes for the same session.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const web = require('./support.js');

const lessonFile = path.join(__dirname, '../../docs/lessons/einmaleins-2-5-10.txt');
const lesson = fs.readFileSync(lessonFile, 'utf8');
const seed = 3;

// The native program, headless, on the same lesson and seed: its results
// table and the screenshots of the script's shots.
function nativeRun(script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zottel-web-lesson-'));
  fs.writeFileSync(path.join(dir, 'run.script'), script.join('\n') + '\n');
  execFileSync(web.nativeZottel, ['--headless', '--seed', String(seed), '--lesson', lessonFile,
                                  '--script', path.join(dir, 'run.script'), '--shots', dir,
                                  '--results', path.join(dir, 'results.csv')], { stdio: 'pipe' });
  const table = fs.readFileSync(path.join(dir, 'results.csv'), 'utf8');
  const shots = {};
  for (const name of fs.readdirSync(dir))
    if (name.endsWith('.png')) shots[name.slice(0, -4)] = web.decodePng(fs.readFileSync(path.join(dir, name)));
  fs.rmSync(dir, { recursive: true, force: true });
  return { table, shots };
}

// The table's lines less the session's start (the page's run has a clock,
// a headless one has none) and the seconds (a tap comes when the test gets
// to it, a script's key at once).
function answers(table) {
  return table.trim().split('\r\n').slice(1).map((line) => {
    const fields = line.split(',').slice(1);
    fields.splice(8, 1);
    return fields.join(',');
  });
}

// In English: the lines of the page the tests look for.
async function teacherPage(session) {
  const view = await web.openPage(session, { query: 'teacher.html', locale: 'en-GB' });
  await web.waitUntil(view, () => /Type or paste/.test(document.getElementById('status').textContent),
                      null, 'the teacher\'s page', 30000);
  return view;
}

const fill = (view, text) => web.fill(view, '#lesson', text);
const problems = (view) => view.evaluate(
  () => [...document.querySelectorAll('#problems li')].map((li) => li.textContent));
const shareShown = (view) => web.visible(view, '#share');
const link = (view) => view.evaluate(() => document.getElementById('link').value);

test(web.named('the teacher\'s page shows each problem by its line and makes a link for a good lesson'), async () => {
  const session = await web.startBrowser();
  try {
    const view = await teacherPage(session);
    await fill(view, 'name Klasse 2b\nspiel 1\noperations * /\nfactors 2 zehn\n');
    await web.waitUntil(view, () => /line 4/.test(document.getElementById('problems').textContent), null,
                        'the problem in line 4');
    const found = await problems(view);
    assert.strictEqual(found.length, 1);
    assert.match(found[0], /^line 4: /);
    assert.strictEqual(await shareShown(view), false);
    await web.tapElement(view, '#problems li button');
    const selected = await view.evaluate(() => {
      const field = document.getElementById('lesson');
      return field.value.slice(field.selectionStart, field.selectionEnd);
    });
    assert.strictEqual(selected, 'factors 2 zehn');

    await fill(view, lesson);
    await web.waitUntil(view, () => !document.getElementById('share').hidden, null, 'the class link');
    assert.deepStrictEqual(await problems(view), []);
    // The save link holds the lesson; the file made for the text before is let go.
    const saved = () => view.evaluate(async () => {
      const href = document.getElementById('save').href;
      return { href, text: await (await fetch(href)).text() };
    });
    const first = await saved();
    assert.strictEqual(first.text, lesson);
    await fill(view, lesson + '# again\n');
    await web.waitUntil(view, (href) => document.getElementById('save').href !== href, first.href, 'a new save link');
    assert.strictEqual((await saved()).text, lesson + '# again\n');
    assert.strictEqual(await view.evaluate((href) => fetch(href).then(() => 'kept', () => 'let go'), first.href),
                       'let go');
    const classLink = await link(view);
    assert.strictEqual(classLink, view.address + '?lesson=name_Einmaleins_2_5_10~spiel_1~operations_*_/~' +
                       'factors_2_5_10~numbers_1_to_10~experte:_factors_0_1_2_5_10~spiel_2~operations_*~' +
                       'factors_2_5_10~numbers_1_to_9');
    // Its QR code, as the screen shows it, reads back as the link.
    await web.waitUntil(view, () => { const qr = document.getElementById('qr'); return !!qr && !qr.hidden; }, null,
                        'the QR code');
    const qrFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zottel-web-qr-')), 'qr.png');
    fs.writeFileSync(qrFile, await view.elementShot('#qr'));
    const qrBox = await web.box(view, '#qr');
    assert.ok(qrBox.width >= 150 && qrBox.width === qrBox.height, JSON.stringify(qrBox));
    assert.strictEqual(execFileSync('zbarimg', ['--quiet', '--raw', qrFile], { encoding: 'utf8' }), classLink + '\n');
    fs.rmSync(path.dirname(qrFile), { recursive: true, force: true });
    // The link starts the game with the lesson: the options screen comes.
    const reference = nativeRun(['wait', 'ticks 1', 'shot options']);
    await view.close();
    const game = await web.openPage(session, { query: classLink.slice(view.address.length) });
    await web.waitForPicture(game, reference.shots.options, 'the options screen of the class link', 30000);
    await game.close();
  } finally {
    await session.close();
  }
});

// What the teacher writes is what the game gets: "_" and "~" (the link's
// space and line end), the marks a link may be cut at and an emoji, in a
// name.
test(web.named('a class link carries every character of the lesson to the game'), async () => {
  const session = await web.startBrowser();
  try {
    const teacher = await teacherPage(session);
    await fill(teacher, '# week 3\nname Plus ~ Minus_2b (Ü & 100%)! it\'s 🦔\n\nspiel 1   # small\nup to 10\n');
    await web.waitUntil(teacher, () => !document.getElementById('share').hidden, null, 'the class link');
    const classLink = await link(teacher);
    assert.ok(classLink.startsWith(teacher.address + '?lesson=name_'), `the link: "${classLink}"`);
    assert.doesNotMatch(classLink, /[!'()]/);
    await teacher.close();
    const game = await web.openPage(session, { query: classLink.slice(teacher.address.length) });
    await web.waitUntil(game, () => window.zottelTiming.firstPictureMs > 0 || !document.getElementById('message').hidden,
                        null, 'the game or its message', 30000);
    assert.strictEqual(await game.evaluate(() => document.getElementById('message').hidden), true,
                       await game.evaluate(() => document.getElementById('message').textContent));
    assert.strictEqual(await game.evaluate(() => window.Module.FS.readFile('/lesson/lesson.txt', { encoding: 'utf8' })),
                       'name Plus ~ Minus_2b (Ü & 100%)! it\'s 🦔\nspiel 1\nup to 10\n');
    await game.close();
  } finally {
    await session.close();
  }
});

// A text of megabytes pasted in is refused by its size, and the checks go
// on with the next text.
test(web.named('the teacher\'s page refuses a lesson too large and goes on checking'), async () => {
  const session = await web.startBrowser();
  try {
    const view = await teacherPage(session);
    await fill(view, 'name Klasse 2b\nspiel 1\nup to 10\n');
    await web.waitUntil(view, () => !document.getElementById('share').hidden, null, 'the class link');
    await fill(view, 'name Klasse 2b\nspiel 1\n' + 'up to 10 '.repeat(250000));
    await web.waitUntil(view, () => /larger than 64 KiB/.test(document.getElementById('problems').textContent), null,
                        'the lesson refused by its size', 20000);
    assert.strictEqual(await shareShown(view), false);
    await fill(view, 'name Klasse 2b\nspiel 1\nfactors 2 zehn\n');
    await web.waitUntil(view, () => /^line 3: /.test(document.getElementById('problems').textContent), null,
                        'the problem in line 3');
    assert.strictEqual(await shareShown(view), false);
  } finally {
    await session.close();
  }
});

// A link made by hand (or a lesson file beside the page) that the game
// refuses: the page names the lesson's first problem, not only its refusal.
test(web.named('a class link the game refuses names its first problem'), async () => {
  const session = await web.startBrowser();
  try {
    const view = await web.openPage(session, { query: '?lesson=name_Klasse_2b~spiel_1~up_to_10%3F~factors_2_zehn' });
    const line = await web.messageOf(view);
    assert.match(line, /^Zottel kann so nicht starten\./);
    assert.match(line, /lesson\.txt:3: write up to and one number/);
    await view.close();
  } finally {
    await session.close();
  }
});

test(web.named('a class link plays spiel 1 with the lesson\'s tasks, and the results come at the end',
               { noTouch: 'clicks: the driver has no touch' }), async () => {
  const start = ['wait', 'ticks 1', 'shot options', `click ${web.places.start.join(' ')}`, 'wait', 'ticks 1',
                 'shot menu0', `click ${web.places.game1.join(' ')}`, 'wait', 'ticks 1', 'shot task0'];
  // First the tasks, to know how many digits each wants (a "1" for each).
  const probe = start.concat(Array(20).fill(['key 1', 'wait']).flat(), ['click 10 5']);
  const digits = answers(nativeRun(probe).table).map((line) => (line.split(',')[5].match(/\?/g) || []).length);
  assert.strictEqual(digits.length, 10);
  const script = start.slice();
  const shots = [];
  digits.forEach((count, i) => {
    for (let d = 0; d < count; ++d) {
      const name = d < count - 1 ? `task${i}digit${d}` : i < 9 ? `task${i + 1}` : 'rating';
      script.push('key 1', 'wait', name === 'rating' ? 'ticks 60' : 'ticks 1', `shot ${name}`);
      shots.push(name);
    }
  });
  script.push('key enter', 'wait', 'ticks 1', 'shot menu', 'click 10 5', 'wait');
  const native = nativeRun(script);
  const table = answers(native.table);
  // Only the lesson's tasks: times and divided by, with a factor of 2, 5 or 10.
  for (const line of table) {
    const task = line.split(',')[5];
    assert.match(task, /^[0-9?]+ [*:] [0-9?]+ = [0-9?]+$/, task);
    const [a, b] = task.split(' = ')[0].split(/ [*:] /);
    assert.ok(task.includes(':') ? ['2', '5', '10', '?', '??'].includes(b) :
              ['2', '5', '10'].includes(a) || ['2', '5', '10'].includes(b) || a.includes('?') || b.includes('?'), task);
  }

  const session = await web.startBrowser();
  try {
    const teacher = await teacherPage(session);
    await fill(teacher, lesson);
    await web.waitUntil(teacher, () => !document.getElementById('share').hidden, null, 'the class link');
    const classLink = await link(teacher);
    await teacher.close();

    const view = await web.openPage(session, { device: 'tabletLandscape',
                                               query: classLink.slice(teacher.address.length) + `&seed=${seed}` });
    await web.waitForPicture(view, native.shots.options, 'the options screen', 30000);
    await web.tap(view, web.places.start);
    await web.waitForPicture(view, native.shots.menu0, 'the menu');
    await web.tap(view, web.places.game1);
    await web.waitForPicture(view, native.shots.task0, 'the first task of the lesson');
    for (const name of shots) {
      await web.padKey(view, '1');
      await web.waitForPicture(view, native.shots[name], name, 30000);
    }
    await web.padKey(view, 'weiter');
    await web.waitForPicture(view, native.shots.menu, 'the menu after the rating');
    await web.tap(view, web.places.exitCorner);

    // The results over the game (the frame's page, which no other origin
    // may look into: read as the frame gets it), and both files to download.
    await web.waitUntil(view, () => !!document.querySelector('#results iframe'), null, 'the results', 15000);
    const shown = await view.evaluate(() => {
      const page = new DOMParser().parseFromString(document.querySelector('#results iframe').srcdoc, 'text/html');
      return { heading: page.querySelector('h2').textContent, body: page.body.textContent };
    });
    assert.match(shown.heading, /^spiel 1 /);
    assert.match(shown.body, /Lektion: Einmaleins 2 5 10/);
    const downloaded = await view.evaluate(() => Promise.all([...document.querySelectorAll('#results a[download]')]
      .map(async (a) => ({ name: a.download, text: await (await fetch(a.href)).text() }))));
    assert.strictEqual(downloaded.length, 2);
    assert.match(downloaded[0].name, /^zottel-ergebnis-\d{4}-\d\d-\d\d\.html$/);
    assert.match(downloaded[0].text, /<h2>spiel 1 /);
    assert.match(downloaded[1].name, /^zottel-ergebnis-\d{4}-\d\d-\d\d\.csv$/);
    assert.match(downloaded[1].text, /^beginn,lektion,spiel,/);
    assert.match(downloaded[1].text.split('\r\n')[1], /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,/);
    assert.deepStrictEqual(answers(downloaded[1].text), table);
    await view.close();
  } finally {
    await session.close();
  }
});
