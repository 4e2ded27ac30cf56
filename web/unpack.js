// Loads the program for a page (index.html, teacher.html): its code
// (zottel.wasm), its script (zottel.js) and its data (zottel.data), all
// three at once. They travel packed (NAME.gz, gzip's format, made by
// scripts/web.sh), so that a host that compresses nothing (a school's web
// space, python3 -m http.server) sends a third of their size, and are
// unpacked here (DecompressionStream). A host that sends NAME.gz with
// Content-Encoding: gzip has the browser unpack it already: a file that does
// not begin with gzip's 1f 8b is taken as it is (none of the unpacked ones
// does; web.sh checks). A browser that cannot unpack fetches the unpacked
// NAME instead.
//
// On a first visit it also keeps these files as fetched in Cache Storage
// for the service worker's install (sw.js), which takes a file from there
// when it is the build's (its hash): a worker that does not share the page's
// HTTP cache (WebKit without one, as in a private window or a driver's
// session) would download them a second time.
'use strict';

window.zottelLoad = (function () {
  // The unpacked files' sizes, filled in by scripts/web.sh: a file cut short
  // or left empty on the host is found before the program starts.
  var SIZES = @SIZES@;
  var canUnpack = typeof DecompressionStream === 'function' && typeof Blob === 'function' &&
                  typeof Blob.prototype.stream === 'function';
  var staging = typeof caches !== 'undefined' && 'serviceWorker' in navigator &&
                !navigator.serviceWorker.controller;
  var fetching = [];
  var kept = [];

  function stage(url, response) {
    kept.push(caches.open('zottel-staged').then(function (cache) {
      return cache.put(url, response);
    }).catch(function () {}));
  }

  // A failure to fetch, or a file that is not what it should be: name, the
  // file as the page names it (the unpacked one's), and why.
  function failure(name, why) {
    var error = new Error(name + ': ' + why);
    error.file = name;
    return error;
  }

  function damaged(name, fetched, why) {
    var error = failure(name, fetched + ' is damaged (' + why + ')');
    error.damaged = true;
    return error;
  }

  function checked(name, fetched, buffer) {
    if (buffer.byteLength !== SIZES[name])
      throw damaged(name, fetched, buffer.byteLength + ' bytes unpacked, not ' + SIZES[name]);
    return buffer;
  }

  // Resolves to the file's bytes (an ArrayBuffer), unpacked.
  function bytes(name) {
    var fetched = canUnpack ? name + '.gz' : name;
    var copy = null;
    var result = fetch(fetched, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw failure(name, 'HTTP ' + response.status);
      if (staging) copy = response.clone();
      return response.arrayBuffer();
    }).catch(function (error) {
      throw error.file ? error : failure(name, error.message);
    }).then(function (buffer) {
      var head = new Uint8Array(buffer, 0, Math.min(2, buffer.byteLength));
      if (!canUnpack || head[0] !== 0x1f || head[1] !== 0x8b) return checked(name, fetched, buffer);
      var unpacked = new Blob([buffer]).stream().pipeThrough(new DecompressionStream('gzip'));
      return new Response(unpacked).arrayBuffer().then(function (bytes) {
        return checked(name, fetched, bytes);
      }, function (error) {
        throw damaged(name, fetched, error.message);
      });
    }).then(function (bytes) {
      if (copy) stage(fetched, copy);
      return bytes;
    });
    fetching.push(result.catch(function () {}));
    return result;
  }

  // Starts the program of module (Emscripten's Module object, set up by the
  // page): failed.missing(name, error) when a file cannot be had,
  // failed.cannotRun(error) when the browser cannot run the code.
  function load(module, failed) {
    if (!canUnpack) console.info('Zottel: this browser cannot unpack; the unpacked files are fetched');
    // Compiled while the script loads; reported when the script asks for it.
    var code = bytes('zottel.wasm').then(function (buffer) { return WebAssembly.compile(buffer); });
    code.catch(function () {});
    module.instantiateWasm = function (imports, receive) {
      code.then(function (compiled) {
        return WebAssembly.instantiate(compiled, imports).then(function (instance) {
          receive(instance, compiled);
        }, failed.cannotRun);
      }, function (error) {
        if (error.file) failed.missing('zottel.wasm', error);
        else failed.cannotRun(error);
      });
      return {};
    };
    Promise.all([bytes('zottel.data'), bytes('zottel.js')]).then(function (files) {
      // The script's package loader takes the data from here.
      module.getPreloadedPackage = function () { return files[0]; };
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([files[1]], { type: 'text/javascript' }));
      script.onload = function () { URL.revokeObjectURL(script.src); };
      script.onerror = function () { failed.missing('zottel.js', failure('zottel.js', 'not run')); };
      document.body.appendChild(script);
    }, function (error) {
      failed.missing(error.file, error);
    });
  }
  load.unpacks = canUnpack;
  // Resolves once what this visit fetched is kept for the worker (at once
  // where nothing is kept): the page registers the worker then.
  load.staged = function () {
    if (!staging) return Promise.resolve();
    return Promise.all(fetching).then(function () {
      return Promise.all(kept);
    });
  };
  return load;
})();
