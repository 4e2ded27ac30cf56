// The lines of the game's pages (page.js, teacher.js): every language has
// every line, so no page falls back to another language in part.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const { spoken } = require('./support.js');

const root = path.join(__dirname, '..', '..');

// The TEXTS table of a page's script, as the script holds it.
function table(file) {
  const source = fs.readFileSync(path.join(root, 'web', file), 'utf8');
  const found = /\n(\s*)var TEXTS = (\{[\s\S]*?\n\1\});/.exec(source);
  assert.ok(found, `${file} has a TEXTS table`);
  return Function(`return ${found[2]};`)();
}

for (const file of ['page.js', 'teacher.js']) {
  test(`${file} has each of its lines in every language`, () => {
    const texts = table(file);
    assert.deepStrictEqual(Object.keys(texts).sort(), [...spoken].sort());
    const keys = Object.keys(texts.de).sort();
    for (const code of spoken) {
      assert.deepStrictEqual(Object.keys(texts[code]).sort(), keys, `${file}: ${code}`);
      for (const key of keys) assert.strictEqual(typeof texts[code][key], 'string', `${file}: ${code}.${key}`);
    }
  });
}
