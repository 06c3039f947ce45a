// Starts the guide in the page and looks after it: says what happens while it loads, fetches
// the data files and compiles the module while the guide's script comes, says in one
// sentence why the guide cannot start and tries again by itself (a kiosk has nobody to
// reload it), and after the guide has ended starts it again ten seconds later. At each title
// screen it looks whether a new build has been deployed and loads it.
'use strict';

var RIVUK_AGAIN_AFTER_MS = 10000;
var RIVUK_FILE_LIMIT = 1 << 20;  // the most of a data file that is read
var RIVUK_FILE_TIME_MS = 5000;   // the longest a data file may take to come
var RIVUK_DATA_FILES = ['TIMEOUT.DAT', 'SPRTTITL.PIC'];

var rivukGuide = document.getElementById('guide');
var rivukStopped = false;
var rivukEarlyFiles = {};  // the first fetch of each data file, made as the page starts

// A button for full screen where the browser offers it and the page is not full screen
// already, in the border beside or below the guide's screen and never over it: a desktop's
// visitor asks for full screen there, the guide never does by itself.
function rivukLaidOut() {
  var button = document.getElementById('full-screen');
  var canvas = document.getElementById('screen');
  var box = canvas.getBoundingClientRect();
  var root = document.documentElement;
  var room = root.clientWidth - box.right >= 160 || root.clientHeight - box.bottom >= 56;
  button.hidden =
      !(document.fullscreenEnabled && !document.fullscreenElement && room && !canvas.hidden &&
        !rivukStopped);
}

function rivukShowNotice(text, button) {
  document.getElementById('full-screen').hidden = true;
  document.getElementById('notice-text').textContent = text;
  var again = document.getElementById('start-again');
  again.hidden = !button;
  document.getElementById('notice').hidden = false;
  document.getElementById('screen').hidden = true;
  var spoken = document.getElementById('screen-text');
  spoken.hidden = true;
  spoken.textContent = '';
  if (button) again.focus();
}

function rivukAgainLater() {
  setTimeout(function() {
    location.reload();
  }, RIVUK_AGAIN_AFTER_MS);
}

// The guide could not be loaded or started: one sentence, and another try.
// The service worker's copies of the script and the module go too: a copy cut short or
// damaged would fail every try after.
function rivukFailed(reason) {
  if (rivukStopped) return;
  rivukStopped = true;
  rivukShowNotice(
      'The guide could not start (' + reason + ') and tries again in ten seconds.', false);
  setTimeout(function() {
    var names = [rivukGuide.getAttribute('data-script'), rivukGuide.getAttribute('data-module')];
    var forget = !window.caches ?
        Promise.resolve() :
        caches.open('rivuk-' + rivukGuide.getAttribute('data-build')).then(function(kept) {
          return Promise.all(names.map(function(name) {
            return kept.delete(name);
          }));
        });
    forget.catch(function() {}).then(function() {
      location.reload();
    });
  }, RIVUK_AGAIN_AFTER_MS);
}

// Called by the guide's script when the guide has ended with `status`.
function rivukEnded(status) {
  rivukStopped = true;
  if (status == 0) {
    rivukShowNotice('The guide has ended and starts again in ten seconds.', true);
  } else {
    rivukShowNotice('The guide stopped on a failure and starts again in ten seconds.', false);
  }
  rivukAgainLater();
}

// The guide's first frame is on the canvas.
// The service worker is asked for only now, so that what it keeps does not hold up the
// guide's first load on a slow network.
function rivukShown() {
  document.getElementById('notice').hidden = true;
  document.getElementById('screen').hidden = false;
  // Focus on the guide lays the page out, which the first frame need not wait for.
  rivukGuide.focus();
  rivukLaidOut();
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch(function() {});
  }
}

// A data file of the page's folder: {status, bytes}, the status 0 when no answer came in
// time, at most `limit` bytes of the body read. The first fetch of each was begun as the
// page started.
function rivukFetchFile(name, limit) {
  var early = rivukEarlyFiles[name];
  delete rivukEarlyFiles[name];
  return early || rivukFetchData(name, limit || RIVUK_FILE_LIMIT);
}

function rivukFetchData(name, limit) {
  return rivukFetchBounded(name, limit, RIVUK_FILE_TIME_MS)
      .then(
          function(got) {
            return got.bytes ? {status: 200, bytes: got.bytes} :
                               {status: got.response.status, bytes: null};
          },
          function() {
            return {status: 0, bytes: null};
          });
}

// At a title screen: a page left open loads a build deployed since, once the title shows.
// The guide calls it as it draws the title, which the question need not hold up.
var rivukLookingForBuild = false;
function rivukAtTitle() {
  if (rivukLookingForBuild || location.protocol == 'file:') return;
  rivukLookingForBuild = true;
  setTimeout(rivukLookForBuild, 0);
}

function rivukLookForBuild() {
  fetch('index.html', {cache: 'no-cache'})
      .then(function(response) {
        return response.ok ? response.text() : '';
      })
      .then(function(text) {
        var found = /data-build="([0-9a-f]+)"/.exec(text);
        if (found && found[1] != rivukGuide.getAttribute('data-build')) location.reload();
      })
      .catch(function() {})
      .then(function() {
        rivukLookingForBuild = false;
      });
}

// The module, compiled while it comes; a server that does not say it is WebAssembly gets it
// compiled once it is all there.
function rivukCompile(url) {
  function whole() {
    return fetch(url)
        .then(function(response) {
          if (!response.ok) throw new Error('the module is not there (' + response.status + ')');
          return response.arrayBuffer();
        })
        .then(function(bytes) {
          return WebAssembly.compile(bytes);
        });
  }
  if (typeof WebAssembly.compileStreaming != 'function') return whole();
  return WebAssembly.compileStreaming(fetch(url)).catch(function(error) {
    if (error instanceof WebAssembly.CompileError) throw error;
    return whole();
  });
}

function rivukReason(error) {
  if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError) {
    return 'its module is damaged or of another build';
  }
  var text = String(error && error.message || error);
  if (/not there \(\d+\)/.test(text)) return text;
  return 'its files did not all come';
}

// The folder the page was opened from, as the file system names it.
function rivukFolder() {
  var path = decodeURIComponent(location.pathname.replace(/[^/]*$/, ''));
  return path.length > 1 ? path.replace(/\/$/, '') : path;
}

// The guide's script, its module and the data files, asked for at once and each compiled
// or read as it comes.
function rivukLoad() {
  for (var i = 0; i < RIVUK_DATA_FILES.length; i++) {
    rivukEarlyFiles[RIVUK_DATA_FILES[i]] = rivukFetchData(RIVUK_DATA_FILES[i], RIVUK_FILE_LIMIT);
  }
  var compiled = rivukCompile(rivukGuide.getAttribute('data-module'));
  compiled.catch(function(error) {
    rivukFailed(rivukReason(error));
  });
  window.Module = {
    instantiateWasm: function(imports, done) {
      compiled
          .then(function(module) {
            return WebAssembly.instantiate(module, imports).then(function(instance) {
              done(instance, module);
            });
          })
          .catch(function(error) {
            rivukFailed(rivukReason(error));
          });
      return {};
    },
    onAbort: function() {
      rivukFailed('it stopped at once');
    },
  };
  var script = rivukGuide.getAttribute('data-script');
  window.addEventListener('error', function(event) {
    if (event.filename && event.filename.indexOf(script) >= 0) rivukFailed('its script failed');
  });
  var element = document.createElement('script');
  element.src = script;
  element.onerror = function() {
    rivukFailed('its script did not come');
  };
  document.body.appendChild(element);
}

(function start() {
  var served = location.protocol != 'file:';
  var able = typeof WebAssembly == 'object' && typeof fetch == 'function';
  // The loads go first: what follows lays the page out, and they need not wait for that.
  if (served && able) rivukLoad();
  // The style is no reason to wait for a first paint: the page is blue by its own colours
  // until the style comes. It is loaded as a style for print, which blocks nothing, and
  // turned on once it is there.
  var style = document.getElementById('page-style');
  var styleOn = function() {
    style.media = 'all';
  };
  if (style.sheet) {
    styleOn();
  } else {
    style.addEventListener('load', styleOn);
  }
  document.getElementById('start-again').addEventListener('click', function() {
    location.reload();
  });
  document.getElementById('full-screen').addEventListener('click', function() {
    document.documentElement.requestFullscreen().catch(function() {});
  });
  document.addEventListener('fullscreenchange', rivukLaidOut);
  if (!served) {
    rivukStopped = true;
    rivukShowNotice(
        'Opened as a file, the guide cannot read its data files: serve this folder ' +
            'with a web server, for example "python3 -m http.server --directory ' + rivukFolder() +
            '", and open http://127.0.0.1:8000/ instead.',
        false);
    return;
  }
  if (!able) {
    rivukStopped = true;
    rivukShowNotice('This browser cannot run the guide: it needs WebAssembly.', false);
    return;
  }
  document.getElementById('notice-text').textContent = 'The guide is loading.';
})();
