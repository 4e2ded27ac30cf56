// A browser without WebGL (switched off by the user or a policy, blocked by a
// driver list, a headless browser without a display): the page draws the
// picture itself on the canvas's 2D context and plays as with WebGL, the
// picture the same; a browser that lets the page draw nothing at all gets the
// page's own line in its language.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const web = require('./support.js');

// Put first into a page: the canvas refuses the given kinds of context, as a
// browser does that has them switched off.
function refusing(...kinds) {
  return `(function () {
    var get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type) {
      return ${JSON.stringify(kinds)}.indexOf(type) >= 0 ? null : get.apply(this, arguments);
    };
  })();`;
}

// A WebGL canvas that keeps its picture after showing it, so it can be read.
const keepingWebGL = `(function () {
  var get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, options) {
    if (/webgl/.test(type)) options = Object.assign({}, options, { preserveDrawingBuffer: true });
    return get.call(this, type, options);
  };
})();`;

// The canvas's own pixels, every one of them (not the screen's, which a
// fractional CSS box resamples).
async function canvasPixels(view) {
  const url = await view.evaluate(() => {
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    copy.getContext('2d').drawImage(canvas, 0, 0);
    return copy.toDataURL('image/png');
  });
  return web.decodePng(Buffer.from(url.split(',')[1], 'base64'));
}

const logo = web.headlessShots(['ticks 23', 'shot logo']).logo;
const reference = web.headlessShots(['wait', 'ticks 1', 'shot options',
                                     `click ${web.places.start.join(' ')}`, 'wait', 'ticks 1', 'shot menu']);

test(web.named('without WebGL: the logo, a tap on "start", the menu', { noTouch: 'a click: the driver has no touch' }), async () => {
  const session = await web.startBrowser([], { webgl: false });
  try {
    const view = await web.openPage(session, { device: 'phonePortrait' });
    assert.strictEqual(await view.evaluate(() => !!document.createElement('canvas').getContext('webgl')), false,
                       'this browser still makes WebGL contexts');
    await web.waitForPicture(view, logo, 'the logo');
    await web.waitForPicture(view, reference.options, 'the options screen');
    // The picture is the page's own, on the canvas's 2D context; drawn
    // again at the canvas's new size when the pad goes.
    assert.ok(await view.evaluate(() => !!canvas.getContext('2d')));
    const before = await view.evaluate(() => [canvas.width, canvas.height]);
    await web.tapElement(view, '#pad-toggle');
    await web.waitUntil(view, (size) => canvas.width !== size[0] || canvas.height !== size[1], before, 'a new canvas size');
    await web.waitForPicture(view, reference.options, 'the options screen with the pad hidden');
    // A resize that changes nothing: SDL would set the canvas's size again,
    // which clears a 2D canvas, and tell the program nothing to draw.
    await view.evaluate(() => window.dispatchEvent(new Event('resize')));
    assert.strictEqual(web.differingPixels(await web.shownPicture(view), reference.options), 0,
                       'a resize that changed nothing left the picture black');
    await web.tap(view, web.places.start);
    await web.waitForPicture(view, reference.menu, 'the menu');
    await view.close();
  } finally {
    await session.close();
  }
});

// Every pixel of the canvas, border and smoothed rows included, against the
// WebGL path's in the same browser: equal, but where a 4:3 picture's rows
// blend, which WebGL computes in floating point (its weights differ row by
// row by a few 65536ths, so halfway values round either way).
test(web.named('without WebGL the canvas shows what WebGL shows, pixel for pixel'), async () => {
  const session = await web.startBrowser();
  try {
    // 4:3 at scale 2 (rows blend at eighths) and 3 (at 100/256 and 156/256),
    // square pixels (nothing blends). A WebGL canvas that keeps its picture
    // is slow in Firefox and WebKit (their software WebGL): there only the
    // smallest canvas, the desktop's; a phone's took a minute on a busy machine.
    const cases = [['desktop', '']];
    if (web.engine.name === 'chromium') cases.push(['phonePortrait', ''], ['tabletLandscape', '?square-pixels']);
    for (const [device, query] of cases) {
      const shots = [];
      const options = query ? web.headlessShots(['wait', 'ticks 1', 'shot options'], { options: ['--square-pixels'] }).options
        : reference.options;
      for (const inject of [keepingWebGL, refusing('webgl', 'experimental-webgl', 'webgl2')]) {
        const view = await web.openPage(session, { device, query, inject });
        await web.waitForPicture(view, options, `the options screen, ${device} ${query}`, 60000);
        shots.push(await canvasPixels(view));
        await view.close();
      }
      const [withWebGL, without] = shots;
      assert.deepStrictEqual([without.width, without.height], [withWebGL.width, withWebGL.height]);
      let differing = 0, most = 0;
      for (let i = 0; i < withWebGL.rgb.length; ++i) {
        const d = Math.abs(withWebGL.rgb[i] - without.rgb[i]);
        if (d) ++differing, most = Math.max(most, d);
      }
      assert.ok(most <= 1, `${device} ${query}: a value differs by ${most}`);
      assert.ok(differing * 100 < withWebGL.rgb.length, `${device} ${query}: ${differing} values differ`);
      if (query) assert.strictEqual(differing, 0, `${device} ${query}: square pixels blend nothing`);
    }
  } finally {
    await session.close();
  }
});

// WebKit with WebGL off has no WebGLRenderingContext at all, on which
// Emscripten's WebGL code would throw and end the run.
test(web.named('a browser that knows no WebGL at all plays'), async () => {
  const session = await web.startBrowser();
  try {
    const view = await web.openPage(session, { inject: 'delete window.WebGLRenderingContext; delete window.WebGL2RenderingContext;' });
    await web.waitForPicture(view, reference.options, 'the options screen');
    await view.close();
  } finally {
    await session.close();
  }
});

test(web.named('a browser that lets the page draw nothing gets the page\'s own line'), async () => {
  const session = await web.startBrowser();
  try {
    for (const [locale, words] of [['de-DE', /^Zottel kann in diesem Browser kein Bild zeigen/],
                                   ['fr-FR', /^Zottel ne peut pas afficher son image/]]) {
      const view = await web.openPage(session, { locale, inject: refusing('webgl', 'experimental-webgl', 'webgl2', '2d') });
      await web.waitUntil(view, () => !document.getElementById('message').hidden, null, 'a message', 15000);
      const line = await view.evaluate(() => document.getElementById('message').textContent);
      assert.match(line, words);
      assert.doesNotMatch(line, /render|window|driver/i);
      await view.close();
    }
  } finally {
    await session.close();
  }
});
