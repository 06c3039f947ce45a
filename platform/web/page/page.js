// Starts the guide in the page, where the browser can run it, and takes it back when it has
// ended: after a break the page says so and offers to start it again; after a failure it
// starts again by itself ten seconds later, so that a kiosk never stays on a dead page.
'use strict';

var RESTART_AFTER_FAILURE_MS = 10000;

function showNotice(text, button) {
  document.getElementById('notice-text').textContent = text;
  var again = document.getElementById('start-again');
  again.hidden = !button;
  document.getElementById('notice').hidden = false;
  document.getElementById('screen').hidden = true;
  document.getElementById('screen-text').textContent = text;
  if (button) again.focus();
}

// Called by the guide's script when the guide has ended with `status`.
function rivukEnded(status) {
  if (status == 0) {
    showNotice('The guide has ended.', true);
  } else {
    showNotice('The guide stopped on a failure and starts again in ten seconds.', false);
    setTimeout(function() { location.reload(); }, RESTART_AFTER_FAILURE_MS);
  }
}

(function start() {
  document.getElementById('start-again').addEventListener('click', function() {
    location.reload();
  });
  if (typeof WebAssembly != 'object' || typeof fetch != 'function') {
    showNotice('This browser cannot run the guide: it needs WebAssembly.', false);
    return;
  }
  if ('serviceWorker' in navigator && location.protocol != 'file:') {
    navigator.serviceWorker.register('service-worker.js').catch(function() {});
  }
  var script = document.createElement('script');
  script.src = 'rivuk.js';
  document.body.appendChild(script);
})();
