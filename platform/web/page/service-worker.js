// Keeps the guide working offline, one build at a time. The page's own files of this build
// (their names carry the build's hash) are kept when the worker is installed and answered
// from what was kept; the page itself is asked of the network first, past the browser's
// cache, so that a new build is found at the next load. The two data files are asked of the
// network first too, at most the page's limit of each is read and kept, and a server that
// does not answer in time gets the kept copy. Nothing else is kept.
'use strict';

var BUILD = '@BUILD@';
var KEPT = 'rivuk-' + BUILD;
var PAGE = '@PAGE_FILES@'.split(' ');
var DATA = ['TIMEOUT.DAT', 'SPRTTITL.PIC'];
var LIMIT = 1 << 20;
var TIME_MS = 4000;  // below the page's own limit, so that a kept copy comes before it

// The page's files are kept whole (this build made them); of the data files, what the limit
// lets through, where they are there.
self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(KEPT)
                      .then(function(kept) {
                        // A file named by its build's hash is that build's whatever
                        // the browser's cache holds; the rest are asked for afresh.
                        return kept.addAll(PAGE.map(function(name) {
                          var hashed = name.indexOf(BUILD) >= 0;
                          return new Request(name, {cache: hashed ? 'default' : 'no-cache'});
                        }));
                      })
                      .then(function() {
                        return Promise.all(DATA.map(function(name) {
                          return dataFile(name, new Request(name)).catch(function() {});
                        }));
                      })
                      .then(function() {
                        return self.skipWaiting();
                      }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) { return name != KEPT; })
                           .map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The name of a request within the worker's folder; null for any other.
function nameOf(request) {
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin != scope.origin || url.pathname.indexOf(scope.pathname) != 0) return null;
  return url.pathname.slice(scope.pathname.length) || './';
}

function dataFile(name, request) {
  return rivukFetchBounded(request.url, LIMIT, TIME_MS)
      .then(function(got) {
        var response = got.response;
        if (!got.bytes) {
          // A file that is not there any more is not kept: its absence counts, as on the server.
          if (response.status == 404 || response.status == 410) {
            caches.open(KEPT).then(function(kept) {
              return kept.delete(name);
            });
          }
          return new Response(null, {status: response.status, statusText: response.statusText});
        }
        var headers = {'Content-Type': 'application/octet-stream'};
        return caches.open(KEPT)
            .then(function(kept) {
              return kept.put(name, new Response(got.bytes, {headers: headers}));
            })
            .then(function() {
              return new Response(got.bytes, {headers: headers});
            });
      })
      .catch(function() {
        return caches.open(KEPT)
            .then(function(kept) {
              return kept.match(name);
            })
            .then(function(copy) {
              return copy || Response.error();
            });
      });
}

function pageFile(name, request) {
  return caches.open(KEPT).then(function(kept) {
    if (name == './' || name == 'index.html') {
      // The page itself from the network, past the browser's cache, so that a new build is
      // seen at once; the kept copy when the network fails.
      return fetch(request.url, {cache: 'no-cache'})
          .catch(function() {
            return kept.match(name);
          })
          .then(function(response) {
            return response || Response.error();
          });
    }
    // A file of this build: what was kept, or else the network's, kept from then on.
    return kept.match(name).then(function(copy) {
      return copy || fetch(request).then(function(response) {
        if (response.status != 200) return response;
        return kept.put(name, response.clone()).then(function() {
          return response;
        });
      });
    });
  });
}

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method != 'GET') return;
  var name = nameOf(request);
  if (name == null) return;
  if (request.mode == 'navigate' && name != './' && name != 'index.html') return;
  if (DATA.indexOf(name) >= 0) {
    event.respondWith(dataFile(name, request));
  } else if (PAGE.indexOf(name) >= 0) {
    event.respondWith(pageFile(name, request));
  }
});
