// The page around the program: starts it with the options of the address,
// lays out picture and digit pad, and says in one line what went wrong when
// it cannot run. Nothing leaves the browser: no request goes anywhere but to
// the game's own files.
'use strict';

(function () {
  var app = document.getElementById('app');
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var started = false;
  var ended = false;

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Dieser Browser kann Zottel nicht spielen: ihm fehlt WebAssembly. ' +
        'Ein aktueller Browser (Firefox, Chrome, Safari, Edge) kann es.');
    return;
  }

  // ?seed=3&no-mouse becomes "--seed 3 --no-mouse": the program's own
  // command line, checked by the program.
  function argumentsFromAddress(search) {
    var args = [];
    new URLSearchParams(search).forEach(function (value, name) {
      args.push('--' + name);
      if (value !== '') args.push(value);
    });
    return args;
  }

  // ---- Measurements the page keeps for its tests and the measuring script.
  var timing = { firstFrameMs: 0, firstPictureMs: 0, frames: 0, frameTimes: [], lastInputMs: 0 };
  window.zottelTiming = timing;

  // ---- Layout: the pad beside the picture (landscape) or below it
  // (portrait); after every change SDL must measure the canvas again.
  var touch = (window.matchMedia && matchMedia('(pointer: coarse)').matches) ||
              (navigator.maxTouchPoints || 0) > 0;
  var padShown = touch;
  var remeasuring = false;

  function remeasure() {
    if (remeasuring) return;
    remeasuring = true;
    window.dispatchEvent(new Event('resize'));
    remeasuring = false;
  }

  function showPad(shown) {
    padShown = shown;
    app.classList.toggle('pad-hidden', !shown);
    remeasure();
  }
  showPad(padShown);

  document.getElementById('pad-toggle').addEventListener('click', function () {
    showPad(!padShown);
  });

  // ---- Fullscreen of the whole page, pad included.
  var root = document.documentElement;
  var fullscreenButton = document.getElementById('fullscreen');
  var request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request) fullscreenButton.classList.add('unsupported');
  fullscreenButton.addEventListener('click', function () {
    var current = document.fullscreenElement || document.webkitFullscreenElement;
    if (current) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else if (request) {
      var result = request.call(root);
      if (result && result.catch) result.catch(function () {});
    }
  });

  // ---- Input: the pad types as a keyboard would; any input wakes a
  // program that rests until its next tick.
  function wake() {
    timing.lastInputMs = performance.now();
    if (window.Module && Module.wake) Module.wake();
  }

  Array.prototype.forEach.call(document.querySelectorAll('#pad button'), function (button) {
    var key = Number(button.getAttribute('data-key'));
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      button.classList.add('down');
      if (started && !ended && Module._zottel_web_key) Module._zottel_web_key(key);
      wake();
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
      button.addEventListener(type, function () { button.classList.remove('down'); });
    });
  });

  ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend',
   'mousedown', 'mousemove', 'mouseup', 'keydown', 'keyup'].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });

  // No long-press menu, no double-tap or pinch zoom, no dragging the page.
  document.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  document.addEventListener('dblclick', function (event) { event.preventDefault(); });
  document.addEventListener('gesturestart', function (event) { event.preventDefault(); });
  document.addEventListener('touchmove', function (event) {
    if (event.cancelable) event.preventDefault();
  }, { passive: false });

  // ---- Failures: one friendly line instead of a blank page.
  var loadWatch = setTimeout(function () {
    if (!started) say('Zottel lädt sehr lange. Ist die Verbindung unterbrochen? Bitte die Seite neu laden.');
  }, 30000);

  function failedToLoad(what) {
    clearTimeout(loadWatch);
    say('Zottel konnte nicht geladen werden' + (what ? ' (' + what + ' fehlt)' : '') +
        '. Bitte die Seite neu laden.');
  }

  window.addEventListener('error', function (event) {
    if (ended) return;
    var text = String((event.error && event.error.message) || event.message || '');
    var file = /zottel\.(data|wasm|js)/.exec(text);
    if (!started) failedToLoad(file ? file[0] : '');
    else say('Zottel ist unerwartet stehen geblieben. Bitte die Seite neu laden.');
  });

  window.addEventListener('unhandledrejection', function () {
    if (!started && !ended) failedToLoad('');
  });

  // The program's code, fetched here so that a failed download is named.
  function instantiateWasm(imports, receive) {
    fetch('zottel.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response;
    }).then(function (response) {
      var streaming = WebAssembly.instantiateStreaming &&
                      response.headers.get('Content-Type') === 'application/wasm';
      var compiled = streaming ? WebAssembly.instantiateStreaming(response, imports) :
        response.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
      return compiled.then(function (result) { receive(result.instance, result.module); }, function (error) {
        console.warn(error);
        say('Zottel kann in diesem Browser nicht laufen: ' + error.message);
      });
    }, function () {
      failedToLoad('zottel.wasm');
    });
    return {};
  }

  var lastError = '';

  // ?record=FILE: the program writes the session into the page's own file
  // system; once it has ended, the page offers the file as a download.
  function offerRecording() {
    var file = new URLSearchParams(location.search).get('record');
    var bytes;
    try {
      bytes = file && window.Module.FS.readFile(file);
    } catch (e) {
      return;  // a run refused before it started wrote none
    }
    if (!bytes) return;
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.download = file.split('/').pop() || 'zottel.zrec';
    link.textContent = 'Aufnahme herunterladen';
    message.appendChild(document.createElement('br'));
    message.appendChild(link);
  }

  window.Module = {
    instantiateWasm: instantiateWasm,
    canvas: canvas,
    arguments: argumentsFromAddress(location.search),
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.warn(text);
      // The program's own complaint, not the usage lines after it.
      if (!lastError && /^zottel: /.test(text)) lastError = text;
    },
    onRuntimeInitialized: function () {
      started = true;
      clearTimeout(loadWatch);
    },
    onAbort: function () {
      ended = true;
      if (!started) failedToLoad('zottel.wasm');
      else say('Zottel ist unerwartet stehen geblieben. Bitte die Seite neu laden.');
    },
    onProgramEnd: function (code) {
      ended = true;
      timing.exitCode = code;
      if (code === 0) say('Zottel ist zu Ende. Zum Weiterspielen die Seite neu laden.');
      else say(lastError ? 'Zottel kann so nicht starten: ' + lastError.replace(/^zottel: /, '') :
               'Zottel ist mit Fehler ' + code + ' beendet.');
      offerRecording();
    },
    onFrame: function (lit) {
      var now = performance.now();
      if (!timing.firstFrameMs) timing.firstFrameMs = now;
      if (lit && !timing.firstPictureMs) timing.firstPictureMs = now;
      timing.frames++;
      timing.frameTimes.push(now);
      if (timing.frameTimes.length > 64) timing.frameTimes.shift();
    },
  };

  var script = document.createElement('script');
  script.src = 'zottel.js';
  script.onerror = function () { failedToLoad('zottel.js'); };
  document.body.appendChild(script);

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  }
})();
