// Keeps the game's own files so that it plays without a connection after the
// first visit. Nothing else is stored, and nothing is fetched from anywhere
// but the game's own folder. scripts/web.sh fills in the version, the list
// and each file's hash.
'use strict';

var CACHE = 'zottel-@VERSION@';
// A page that cannot unpack registers the worker as sw.js?unpacked: it is
// kept the unpacked twins of the packed files (NAME.gz) instead.
var FILES = @FILES@.map(function (name) {
  return self.location.search === '?unpacked' ? name.replace(/\.gz$/, '') : name;
});
// The first 32 hex digits of each file's SHA-256 ("./" is index.html).
var HASHES = @HASHES@;
// What the page fetched on its first visit (unpack.js).
var STAGED = 'zottel-staged';

function hashOf(response) {
  return response.clone().arrayBuffer().then(function (bytes) {
    return crypto.subtle.digest('SHA-256', bytes);
  }).then(function (digest) {
    return Array.prototype.map.call(new Uint8Array(digest), function (byte) {
      return (byte < 16 ? '0' : '') + byte.toString(16);
    }).join('').slice(0, 32);
  });
}

// The page's copy when it is this build's file (a host that unpacks NAME.gz
// itself gave the page its twin's bytes, as it gives them to the worker),
// else the host's, asked afresh: the HTTP cache may still hold the old
// build's file, fresh for as long as the host allows.
function fileFor(staged, name) {
  return staged.match(name).then(function (copy) {
    return copy && hashOf(copy).then(function (hash) {
      return hash === HASHES[name] || hash === HASHES[name.replace(/\.gz$/, '')] ? copy : null;
    });
  }).catch(function () {
    return null;
  }).then(function (copy) {
    return copy || fetch(name, { cache: 'no-cache' }).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      return response;
    });
  });
}

// All files or none, as a new version must not mix with the old one's.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(STAGED).then(function (staged) {
    return Promise.all(FILES.map(function (name) { return fileFor(staged, name); }));
  }).then(function (responses) {
    return caches.open(CACHE).then(function (cache) {
      return Promise.all(responses.map(function (response, i) { return cache.put(FILES[i], response); }));
    });
  }).then(function () {
    return caches.delete(STAGED);
  }).then(function () {
    return self.skipWaiting();
  }));
});

// A new version replaces the old one's files.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('zottel-') === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// The address's options (?seed=3) do not make another file.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
