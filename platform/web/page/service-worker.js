// Keeps the guide working offline: the page and what it is made of are kept when the worker
// is installed; every request of the page's folder goes to the network first, and what it
// fetched is kept, so that the kept copy (the data files as last fetched) answers when the
// network does not.
'use strict';

var KEPT = 'rivuk-page-1';
var PAGE = ['./', 'index.html', 'page.js', 'page.css', 'rivuk.js', 'rivuk.wasm',
            'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'TIMEOUT.DAT',
            'SPRTTITL.PIC'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(KEPT).then(function(kept) { return kept.addAll(PAGE); })
                      .then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) { return name != KEPT; })
                           .map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method != 'GET' || new URL(request.url).origin != self.location.origin) return;
  event.respondWith(fetch(request).then(function(response) {
    // A file that is not there any more is not kept: its absence counts, as on the server.
    if (response.ok) {
      var copy = response.clone();
      caches.open(KEPT).then(function(kept) { return kept.put(request, copy); });
    } else if (response.status == 404) {
      caches.open(KEPT).then(function(kept) { return kept.delete(request, {ignoreSearch: true}); });
    }
    return response;
  }).catch(function() {
    return caches.match(request, {ignoreSearch: true}).then(function(kept) {
      return kept || Promise.reject(new Error('offline and not kept'));
    });
  }));
});
