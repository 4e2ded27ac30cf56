// Keeps the game's own files so that it plays without a connection after the
// first visit. Nothing else is stored, and nothing is fetched from anywhere
// but the game's own folder. scripts/web.sh fills in the version and the list.
'use strict';

var CACHE = 'zottel-@VERSION@';
// A page that cannot unpack registers the worker as sw.js?unpacked: it is
// kept the unpacked twins of the packed files (NAME.gz) instead.
var FILES = @FILES@.map(function (name) {
  return self.location.search === '?unpacked' ? name.replace(/\.gz$/, '') : name;
});

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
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
