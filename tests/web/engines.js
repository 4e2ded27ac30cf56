// The browser engines the page is tested in, behind one small interface, so
// that the same test runs in each: ZOTTEL_ENGINE chooses (chromium, the
// default: Debian's Chromium by playwright-core; firefox: Debian's Firefox
// ESR by puppeteer-core through WebDriver BiDi; webkit: Debian's WebKitGTK
// MiniBrowser by selenium-webdriver and WebKitWebDriver). Firefox needs an X
// display (Xvfb): without one it makes no WebGL context; WebKit's
// MiniBrowsers each get one of their own.
//
// A view is one page in a fresh profile (or a fresh origin), served by a
// server of its own, which can leave files out or put a script first into the
// page (the same in every engine, since not every driver can intercept
// requests or run scripts before the page's). A view offers:
//   evaluate(fn, arg)      fn run in the page with one argument; its result
//   box(selector)          the element's CSS-pixel rectangle in the viewport
//   elementShot(selector)  the element as the screen shows it, device pixels (PNG)
//   areaShot({x, y, width, height})   the same of a rectangle (CSS pixels)
//   tap(x, y) / click(x, y) / move(x, y) / press(code)   touch, mouse, a key
//                          (KeyboardEvent.code)
//   pinch(a, b)            two fingers down at a and b ({x, y}), moving apart
//                          (where the engine has touch)
//   reload(), offline()    offline: the view's server is gone
//   log                    console lines and page errors
//   sent                   what its server sent: { name, status, bytes } a response
//   close()
// and, in Chromium only, page and context: playwright's own objects.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const net = require('net');
const { spawn } = require('child_process');
const { serve } = require('../../web/serve.js');
const { decodePng, encodePng, cropImage } = require('./png.js');

// A phone held upright and a tablet lying, as touch devices; a desktop with
// mouse and keyboard. WebKitGTK's driver emulates no device: its window has
// the size given at scale 1, the phone's its CSS size at scale 2 (the rows of
// a 4:3 picture at scale 1 fall between screen rows).
const devices = {
  phonePortrait: { width: 390, height: 844, scale: 3, touch: true, window: [780, 1688] },
  tabletLandscape: { width: 1180, height: 820, scale: 2, touch: true },
  desktop: { width: 1000, height: 700, scale: 1, touch: false },
};

function startServer(webDir, options) {
  return new Promise((resolve) => serve(webDir, 0, (server, address) => resolve({
    address,
    sent: server.sent,
    stop: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(() => done());
    }),
  }), options));
}

// Console lines in engines whose driver does not report them.
const captureConsole = `(function () {
  var log = window.zottelConsole = [];
  ['log', 'info', 'warn', 'error'].forEach(function (type) {
    var original = console[type];
    console[type] = function () {
      log.push(type + ': ' + Array.prototype.join.call(arguments, ' '));
      return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (e) { log.push('pageerror: ' + e.message); });
})();`;

// The driver's clicks stand for taps: a finger that goes from the picture to
// the pad leaves no trace on the picture, but the driver's mouse leaves it,
// and SDL takes that as a move to the picture's edge. Not passed on.
const clicksAsTaps = `window.addEventListener('mouseleave', function (e) {
  if (e.target && e.target.id === 'canvas') e.stopImmediatePropagation();
}, true);`;

// A view on a page of playwright's or puppeteer's, whose calls are alike.
async function pageView(context, page, address, device, shotOptions = {}) {
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  await page.goto(address);
  return {
    page, context, log,
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    // In device pixels (playwright's by request, puppeteer's always).
    async elementShot(selector) {
      return Buffer.from(await (await page.$(selector)).screenshot(shotOptions));
    },
    areaShot: async (clip) => Buffer.from(await page.screenshot({ ...shotOptions, clip })),
    // A device without touch is tapped with the mouse.
    tap: (x, y) => (device.touch ? page.touchscreen.tap(x, y) : page.mouse.click(x, y)),
    click: (x, y) => page.mouse.click(x, y),
    move: (x, y) => page.mouse.move(x, y),
    press: (code) => page.keyboard.press(code),
    reload: () => page.reload(),
    close: () => context.close(),
  };
}

// ---- Chromium, by playwright-core.
const chromium = {
  name: 'chromium',
  touch: true,
  offlineSwitch: true,
  async launch(extraArgs, { webgl, scripts }) {
    const browser = await require('playwright-core').chromium.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--no-first-run',
             '--autoplay-policy=user-gesture-required', ...(webgl ? [] : ['--disable-webgl']), ...extraArgs],
    });
    return {
      browser,
      async open(address, device, { serviceWorkers, locale }) {
        const context = await browser.newContext({
          viewport: { width: device.width, height: device.height }, deviceScaleFactor: device.scale,
          hasTouch: device.touch, isMobile: device.touch, serviceWorkers, locale, javaScriptEnabled: scripts,
        });
        const view = await pageView(context, await context.newPage(), address, device, { scale: 'device' });
        view.pinch = async (a, b) => {
          const cdp = await context.newCDPSession(view.page);
          const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
          await send('touchStart', [{ x: a.x, y: a.y, id: 0 }, { x: b.x, y: b.y, id: 1 }]);
          await send('touchMove', [{ x: a.x - 15, y: a.y, id: 0 }, { x: b.x + 15, y: b.y + 5, id: 1 }]);
          await send('touchEnd', []);
          await cdp.detach();
        };
        return view;
      },
      close: () => browser.close(),
    };
  },
};

// ---- Firefox ESR, by puppeteer-core through WebDriver BiDi.
const firefox = {
  name: 'firefox',
  touch: true,
  offlineSwitch: false,
  async launch(extraArgs, { webgl, scripts }) {
    const browser = await require('puppeteer-core').launch({
      browser: 'firefox', protocol: 'webDriverBiDi', headless: true,
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      // No updates, no telemetry, nothing fetched in the background.
      extraPrefsFirefox: { 'app.update.enabled': false, 'toolkit.telemetry.enabled': false,
                           'network.connectivity-service.enabled': false, 'webgl.disabled': !webgl,
                           'javascript.enabled': scripts },
    });
    return {
      browser,
      processes: () => [browser.process().pid],
      async open(address, device) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({ width: device.width, height: device.height, deviceScaleFactor: device.scale,
                                 hasTouch: device.touch, isMobile: device.touch });
        const view = await pageView(context, page, address, device);
        view.pinch = async (a, b) => {
          const first = await page.touchscreen.touchStart(a.x, a.y);
          const second = await page.touchscreen.touchStart(b.x, b.y);
          await first.move(a.x - 15, a.y);
          await second.move(b.x + 15, b.y + 5);
          await first.end();
          await second.end();
        };
        return view;
      },
      close: () => browser.close(),
    };
  },
};

// ---- WebKitGTK's MiniBrowser, by selenium-webdriver. Its driver turns
// touch into mouse events, reports no console and cannot switch the network
// off; each view is a session (a MiniBrowser) of its own. No device scale:
// the display's, 1.
function answers(url) {
  return new Promise((resolve) => {
    http.get(url, (response) => { response.resume(); resolve(response.statusCode === 200); })
      .on('error', () => resolve(false));
  });
}

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => resolve(port)); });
  });
}

// An X display of the browser's own (Xvfb), so that browsers side by side
// share no pointer; 1800 rows hold the phone's window (devices), and the X
// pointer, which starts in the middle, is beside every window there. It
// never resets (by default it does when its last client leaves, between two
// sessions).
function privateDisplay(outputFd) {
  return new Promise((resolve, reject) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1800x24', '-nolisten', 'tcp', '-noreset'],
                         { stdio: ['ignore', outputFd, outputFd, 'pipe'] });
    const display = { pid: server.pid, ended: null, stop: () => server.kill() };
    server.on('exit', (code, signal) => { display.ended = signal || code; });
    let number = '';
    server.on('error', reject);
    server.stdio[3].on('data', (data) => {
      number += data;
      if (number.endsWith('\n')) resolve(Object.assign(display, { name: `:${number.trim()}` }));
    });
  });
}

// WebKitWebDriver on a display of its own, its output (and that of the
// MiniBrowsers it starts, which inherit it) in a file, read back when a
// browser is lost and kept then.
async function startDriver() {
  const port = await freePort();
  const output = path.join(os.tmpdir(), `zottel-webkit-${process.pid}-${port}.log`);
  const outputFd = fs.openSync(output, 'w');
  let display, child;
  try {
    display = await privateDisplay(outputFd);
    child = spawn(process.env.WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
                  { stdio: ['ignore', outputFd, outputFd], env: { ...process.env, DISPLAY: display.name } });
  } finally {
    fs.closeSync(outputFd);
  }
  let ended = null;
  child.on('exit', (code, signal) => { ended = signal || code; });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100 && ended === null; ++i) {
    if (await answers(`${url}/status`)) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const stop = () => {
    child.kill();
    display.stop();
  };
  process.on('exit', stop);
  return {
    url, display, output, pid: child.pid,
    // Why it can serve no session, if it cannot.
    gone: () => (ended !== null ? `WebKitWebDriver ended (${ended})` :
      display.ended !== null ? `the display ${display.name} ended (${display.ended})` : ''),
    browsers: () => childrenOf(child.pid, 'MiniBrowser'),
    // The output's last lines (GLib's warning that no D-Bus session exists left out).
    said() {
      const lines = fs.readFileSync(output, 'utf8').split('\n').filter((l) => l.trim() && !/dbus-launch|^_XSERVTrans/.test(l));
      return lines.length ? `; its output (${output}) ends:\n${lines.slice(-6).join('\n')}` : `; it said nothing (${output})`;
    },
    stop(keepOutput) {
      process.off('exit', stop);
      stop();
      if (!keepOutput) fs.rmSync(output, { force: true });
    },
  };
}

// A command to the driver, failed at once when the driver, its display or
// the session's MiniBrowser is gone, and after a time limit when it hangs:
// the driver never answers a new session whose browser died at its start,
// and answers nothing while a browser hangs. Starting, only a MiniBrowser
// not there before counts as the session's; ending, none needs to be.
function watched(driver, what, promise, { starting = false, ending = false, limitS = 120 } = {}) {
  const before = new Set(starting ? driver.browsers() : []);
  const began = Date.now();
  let seen = !starting && !ending, timer;
  const lost = new Promise((resolve, reject) => {
    timer = setInterval(() => {
      const browsers = driver.browsers().filter((pid) => !before.has(pid));
      if (browsers.length && !ending) seen = true;
      // (A browser that dies at once may end between two looks; starting
      // one takes the driver a moment, its start the rest.)
      const waited = Date.now() - began;
      const why = driver.gone() || (seen && !browsers.length ? 'its MiniBrowser ended' : '') ||
        (starting && !seen && waited > 15000 ? 'no MiniBrowser in 15 s' : '') ||
        (waited > limitS * 1000 ? `no answer in ${limitS} s` : '');
      if (why) reject(new Error(`WebKit: ${why} during ${what} (display ${driver.display.name})${driver.said()}`));
    }, 100);
  });
  const answered = promise.catch((error) => {
    error.message = `WebKit: ${what} failed: ${error.message || 'the driver said no more'}${driver.said()}`;
    throw error;
  });
  return Promise.race([answered, lost]).finally(() => clearInterval(timer));
}

const webkit = {
  name: 'webkit',
  touch: false,
  offlineSwitch: false,
  async launch(extraArgs, { webgl, scripts }) {
    const { Builder, Key } = require('selenium-webdriver');
    let driver = await startDriver(), troubled = false;
    const keys = { Enter: Key.ENTER, Space: Key.SPACE };
    // The driver runs one session at a time: a view a failed test left open
    // is closed before the next one starts.
    let current = null;
    const keyOf = (code) => keys[code] || (/^Numpad\d$/.test(code) ? Key[`NUMPAD${code.slice(6)}`] : code.slice(-1));
    const quit = async () => {
      if (!current) return;
      const session = current;
      current = null;
      await watched(driver, 'the end of a session', session.quit(), { ending: true, limitS: 30 }).catch(() => {
        troubled = true;
        for (const pid of driver.browsers()) {
          try { process.kill(pid, 'SIGKILL'); } catch (error) { /* gone */ }
        }
      });
    };
    // A session in the device's window, the page loaded.
    const start = async (address, device) => {
      await quit();
      const session = current = await watched(driver, 'the start of a session', new Builder().usingServer(driver.url).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': {
          binary: process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
          args: ['--automation', ...(webgl ? [] : ['--enable-webgl=false']),
                 ...(scripts ? [] : ['--enable-javascript=false'])],
        },
      }).build(), { starting: true, limitS: 60 });
      const [width, height] = device.window || [device.width, device.height];
      await watched(driver, 'sizing the window', session.manage().window().setRect({ x: 0, y: 0, width, height }));
      // The X pointer stays where the last session left it, and the page
      // would see it enter: parked in the corner, beside the picture.
      const [w, h] = await watched(driver, 'a script', session.executeScript('return [innerWidth, innerHeight]'));
      await watched(driver, 'a pointer move', session.actions().move({ x: w - 2, y: h - 2, duration: 0 }).perform());
      await watched(driver, 'loading the page', session.get(address));
      return session;
    };
    return {
      // The MiniBrowsers the driver started, and their processes.
      processes: () => childrenOf(driver.pid),
      get display() { return driver.display; },
      async open(address, device) {
        let session;
        try {
          session = await start(address, device);
        } catch (error) {
          // Once: a new display and driver, the reason said and the old
          // output kept.
          console.error(`${error.message}\nWebKit: starting a new display and driver, once`);
          troubled = true;
          current = null;
          driver.stop(true);
          driver = await startDriver();
          session = await start(address, device);
        }
        const log = [];
        const command = (what, promise) => watched(driver, what, promise);
        // The pointer jumps, as a finger does: a move of the driver's own
        // pace would cross the picture on its way to the pad and move the
        // program's pointer.
        const pointer = (x, y) => command('a tap', session.actions()
          .move({ x: Math.round(x), y: Math.round(y), duration: 0 }).press().release().perform());
        return {
          log,
          session,
          async evaluate(fn, arg) {
            const result = await command('a script', session.executeAsyncScript(
              `const done = arguments[arguments.length - 1];
               Promise.resolve((${fn})(arguments[0])).then(
                 (value) => done({ value: value === undefined ? null : value }),
                 (error) => done({ error: String(error && error.message || error) }));`, arg === undefined ? null : arg));
            if (result.error !== undefined) throw new Error(result.error);
            log.splice(0, log.length, ...(await command('a script', session.executeScript('return window.zottelConsole || []'))));
            return result.value;
          },
          // The window's shot cut to the element (scrolled into the window
          // first): the driver's own shot of the canvas came with its top
          // rows black in the phone's window.
          // A scroll shows in the window's shot only once the browser has
          // drawn it: after a scroll the box is read two frames later.
          async elementShot(selector) {
            return this.areaShot(await this.evaluate(async (selector) => {
              const e = document.querySelector(selector);
              const [x, y] = [window.scrollX, window.scrollY];
              e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
              if (window.scrollX !== x || window.scrollY !== y) {
                for (let frame = 0; frame < 2; frame++) await new Promise((drawn) => requestAnimationFrame(drawn));
              }
              const r = e.getBoundingClientRect();
              return { x: r.x, y: r.y, width: r.width, height: r.height };
            }, selector));
          },
          async areaShot({ x, y, width, height }) {
            const whole = decodePng(Buffer.from(await command('a screenshot', session.takeScreenshot()), 'base64'));
            const [left, top] = [Math.round(x), Math.round(y)];
            return encodePng(cropImage(whole, left, top, Math.round(x + width) - left, Math.round(y + height) - top));
          },
          tap: pointer,
          click: pointer,
          move: (x, y) => command('a pointer move', session.actions()
            .move({ x: Math.round(x), y: Math.round(y), duration: 0 }).perform()),
          press: (code) => command('a key', session.actions().sendKeys(keyOf(code)).perform()),
          reload: () => command('a reload', session.navigate().refresh()),
          async close() {
            if (current === session) await quit();
          },
        };
      },
      async close() {
        await quit();
        driver.stop(troubled);
      },
    };
  },
};

// The running processes whose parent is pid (of that name), from each of
// its threads' list.
function childrenOf(pid, name = null) {
  const children = [];
  try {
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
      for (const child of fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ').filter(Boolean)) {
        try {
          const stat = fs.readFileSync(`/proc/${child}/stat`, 'utf8');
          if (stat[stat.lastIndexOf(') ') + 2] === 'Z') continue;
          if (!name || stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(') ')) === name) children.push(Number(child));
        } catch (error) { /* gone */ }
      }
    }
  } catch (error) { /* gone */ }
  return children;
}

const engines = { chromium, firefox, webkit };
const engine = engines[process.env.ZOTTEL_ENGINE || 'chromium'];
if (!engine) throw new Error(`ZOTTEL_ENGINE is chromium, firefox or webkit, not ${process.env.ZOTTEL_ENGINE}`);

// A browser with its views (webgl: false switches it off, scripts: false
// the page's scripts, as a user can).
// query: the page's address after the folder; missing, damaged, inject and
// encodeGz: see serve(); serviceWorkers 'block' keeps the worker
// from registering (Chromium; elsewhere each view's origin is new anyway).
async function launch(webDir, extraArgs = [], { webgl = true, scripts = true } = {}) {
  const browser = await engine.launch(extraArgs, { webgl, scripts });
  const servers = new Set();
  return {
    engine,
    browser: browser.browser,
    // The processes whose trees are the browser's (Chromium: see measure.js),
    // and an X display of its own if it has one.
    processes: browser.processes,
    get display() { return browser.display; },
    // address: a server of the caller's instead of the view's own.
    async open({ device = 'desktop', query = '', serviceWorkers = 'block', missing = [], damaged = [], inject = '',
                 encodeGz = false, locale, address } = {}) {
      const server = address ? { address, stop: async () => {} } : await startServer(webDir, {
        missing, damaged, encodeGz, inject: engine === webkit ? captureConsole + clicksAsTaps + inject : inject,
      });
      servers.add(server);
      const view = await browser.open(server.address + query, devices[device], { serviceWorkers, locale });
      view.address = server.address;
      view.sent = server.sent;
      view.dpr = engine === webkit ? 1 : devices[device].scale;
      view.offline = async () => {
        if (view.context && engine.offlineSwitch) await view.context.setOffline(true);
        else await server.stop();
      };
      const close = view.close;
      view.close = async () => {
        await close();
        servers.delete(server);
        await server.stop();
      };
      return view;
    },
    async close() {
      await browser.close();
      await Promise.all([...servers].map((server) => server.stop()));
    },
  };
}

module.exports = { engine, launch, devices, startServer };
