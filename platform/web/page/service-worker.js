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

// At most LIMIT bytes of a body, the rest never read.
function readBounded(response) {
  var reader = response.body.getReader();
  var chunks = [];
  var size = 0;
  function step() {
    return reader.read().then(function(part) {
      if (!part.done) {
        chunks.push(part.value);
        size += part.value.length;
        if (size < LIMIT) return step();
        reader.cancel().catch(function() {});
      }
      var bytes = new Uint8Array(Math.min(size, LIMIT));
      var at = 0;
      for (var i = 0; i < chunks.length && at < bytes.length; i++) {
        var piece = chunks[i].subarray(0, bytes.length - at);
        bytes.set(piece, at);
        at += piece.length;
      }
      return bytes;
    });
  }
  return step();
}

// The network's answer within TIME_MS, or a failure.
function inTime(request) {
  var control = new AbortController();
  var timer = setTimeout(function() {
    control.abort();
  }, TIME_MS);
  var asked = {
    cache: 'no-cache',
    headers: {'Range': 'bytes=0-' + (LIMIT - 1)},
    signal: control.signal
  };
  return fetch(request.url, asked)
      .then(function(response) {
        // An empty file has no first byte to send.
        if (response.status == 416) return {response: response, bytes: new Uint8Array(0)};
        if (!response.ok || !response.body) return {response: response};
        return readBounded(response).then(function(bytes) {
          return {response: response, bytes: bytes};
        });
      })
      .then(
          function(result) {
            clearTimeout(timer);
            return result;
          },
          function(error) {
            clearTimeout(timer);
            throw error;
          });
}

function dataFile(name, request) {
  return inTime(new Request(request.url))
      .then(function(got) {
        var response = got.response;
        if (!got.bytes) {
          // A file that is not there any more is not kept: its absence counts, as on the server.
          if (response.status == 404 || response.status == 410) {
            caches.open(KEPT).then(function(kept) {
              return kept.delete(name);
            });
          }
          if (response.body) response.body.cancel().catch(function() {});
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
