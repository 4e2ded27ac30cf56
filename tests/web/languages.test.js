// The page in the child's language: ?lang= chooses it, else the browser's
// languages do; the game's options screen and the page's own lines (the
// pad's Enter key, <html lang>) follow, and the picture is the one the
// headless runner draws with --lang.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const web = require('./support.js');

let session;
test.before(async () => { session = await web.startBrowser(); });
test.after(async () => { await session.close(); });

const script = ['wait', 'ticks 1', 'shot options'];

for (const [what, query, locale, lang, enter] of [
  ['?lang=fr', '?lang=fr', 'de-DE', 'fr', 'suite'],
  ['a French browser without ?lang', '', 'fr-FR', 'fr', 'suite'],
  ['?lang=tr in a French browser', '?lang=tr', 'fr-FR', 'tr', 'devam'],
]) {
  test(web.named(`${what} shows the ${lang} options screen and pad`), async () => {
    const reference = web.headlessShots(script, { options: ['--lang', lang] }).options;
    const german = web.headlessShots(script).options;
    assert.notStrictEqual(web.differingPixels(reference, german), 0);
    const view = await web.openPage(session, { device: 'tabletLandscape', query, locale });
    await web.waitForPicture(view, reference, `the ${lang} options screen`, 30000);
    assert.strictEqual(await view.evaluate(() => document.documentElement.lang), lang);
    assert.strictEqual(await view.evaluate(() => document.querySelector('#pad [data-key="13"]').textContent), enter);
    await view.close();
  });
}

test(web.named('an unknown ?lang says which languages the game speaks'), async () => {
  const view = await web.openPage(session, { query: '?lang=xx' });
  assert.match(await web.messageOf(view), /--lang "xx": the game speaks de, en, es, fr, it, nl, pl, pt, tr/);
  await view.close();
});

// The teacher's page's own lines follow the page's language; the problems
// are the game's checks' English.
for (const [query, locale, lang, status, line] of [
  ['teacher.html', 'de-DE', 'de', 'Eine Lektion eintippen oder einfügen.', 'Zeile 3: '],
  ['teacher.html?lang=fr', 'de-DE', 'fr', 'Tapez ou collez une leçon.', 'ligne 3: '],
  ['teacher.html', 'tr-TR', 'tr', 'Bir ders yazın veya yapıştırın.', '3. satır: '],
]) {
  test(web.named(`the teacher's page ${query} in a ${locale} browser speaks ${lang}`), async () => {
    const view = await web.openPage(session, { query, locale });
    await web.waitUntil(view, (want) => document.getElementById('status').textContent === want, status,
                        'the teacher\'s page', 30000);
    assert.strictEqual(await view.evaluate(() => document.documentElement.lang), lang);
    await web.fill(view, '#lesson', 'name 2b\nspiel 1\nfactors 2 zehn\n');
    await web.waitUntil(view, () => !!document.querySelector('#problems li button'), null, 'the problem');
    const problems = await view.evaluate(() => [...document.querySelectorAll('#problems li')].map((li) => li.textContent));
    assert.strictEqual(problems.length, 1);
    assert.ok(problems[0].startsWith(line), problems[0]);
    assert.strictEqual(await web.visible(view, '#english'), true);
    await view.close();
  });
}

// The results at a session's end speak the game's language too: the page
// shown over the game, the links and the files' names.
test(web.named('a French session ends with French results', { noTouch: 'clicks: the driver has no touch' }), async () => {
  const shots = web.headlessShots(['wait', 'ticks 1', 'shot options', `click ${web.places.start.join(' ')}`,
                                   'wait', 'ticks 1', 'shot menu'], { options: ['--lang', 'fr'] });
  const view = await web.openPage(session, { device: 'tabletLandscape', query: '?lang=fr' });
  await web.waitForPicture(view, shots.options, 'the French options screen', 30000);
  await web.tap(view, web.places.start);
  await web.waitForPicture(view, shots.menu, 'the French menu');
  await web.tap(view, web.places.exitCorner);
  // The frame's page, which no other origin may look into: read as the
  // frame gets it.
  await web.waitUntil(view, () => !!document.querySelector('#results iframe'), null, 'the results', 15000);
  const shown = await view.evaluate(() => {
    const page = new DOMParser().parseFromString(document.querySelector('#results iframe').srcdoc, 'text/html');
    return { footer: !!page.querySelector('footer'), body: page.body.textContent };
  });
  assert.ok(shown.footer);
  assert.match(shown.body, /Aucun jeu n’a été joué\./);
  const links = await view.evaluate(() => Promise.all([...document.querySelectorAll('#results a[download]')].map(
    async (a) => ({ text: a.textContent, name: a.download, body: await (await fetch(a.href)).text() }))));
  assert.deepStrictEqual(links.map((link) => link.text),
                         ['Télécharger les résultats en page web', 'Télécharger le tableau (CSV)']);
  assert.match(links[0].name, /^zottel-resultats-\d{4}-\d\d-\d\d\.html$/);
  assert.match(links[0].body, /^<!doctype html>\n<html lang="fr">/);
  await view.close();
});
