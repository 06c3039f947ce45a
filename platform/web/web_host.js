// The page's side of the web display, linked into the guide's script: it keeps the key
// presses and taps that arrive while the guide sleeps, in order with the time they came,
// wakes the guide for them or at the one deadline it asked for, puts its frames on the
// canvas, reads the data files from the page's own folder, and shows the screen's rows as
// text for screen readers. Nothing here runs on its own: no animation frame, no interval,
// and a timer only for a deadline the guide is waiting for.

mergeInto(LibraryManager.library, {
  // The USB usage (keyboard page) of each KeyboardEvent.code: the same numbers as the window's
  // SDL scancodes, by which the shared key table knows the keys.
  $RivukKeyUsages: {
    'Enter': 40, 'Escape': 41, 'Backspace': 42, 'Tab': 43, 'Space': 44, 'Minus': 45,
    'Equal': 46, 'BracketLeft': 47, 'BracketRight': 48, 'Backslash': 49, 'Semicolon': 51,
    'Quote': 52, 'Backquote': 53, 'Comma': 54, 'Period': 55, 'Slash': 56, 'CapsLock': 57,
    'F1': 58, 'F2': 59, 'F3': 60, 'F4': 61, 'F5': 62, 'F6': 63, 'F7': 64, 'F8': 65,
    'F9': 66, 'F10': 67, 'F11': 68, 'F12': 69, 'PrintScreen': 70, 'ScrollLock': 71,
    'Pause': 72, 'Insert': 73, 'Home': 74, 'PageUp': 75, 'Delete': 76, 'End': 77,
    'PageDown': 78, 'ArrowRight': 79, 'ArrowLeft': 80, 'ArrowDown': 81, 'ArrowUp': 82,
    'NumLock': 83, 'NumpadDivide': 84, 'NumpadMultiply': 85, 'NumpadSubtract': 86,
    'NumpadAdd': 87, 'NumpadEnter': 88, 'Numpad1': 89, 'Numpad2': 90, 'Numpad3': 91,
    'Numpad4': 92, 'Numpad5': 93, 'Numpad6': 94, 'Numpad7': 95, 'Numpad8': 96,
    'Numpad9': 97, 'Numpad0': 98, 'NumpadDecimal': 99, 'IntlBackslash': 100,
    // Letters from 4 and digits from 30 are added below.
  },
  $RivukKeyUsages__postset:
      'for (var i = 0; i < 26; i++) RivukKeyUsages["Key" + String.fromCharCode(65 + i)] = 4 + i;' +
      'for (var i = 1; i <= 10; i++) RivukKeyUsages["Digit" + (i % 10)] = 29 + i;',
  $RivukPage__deps: ['$RivukKeyUsages'],
  $RivukPage__postset: 'RivukPage.start();',
  $RivukPage: {
    inputs: [],        // {kind, usage, modifiers, x, y, time, text}, oldest first
    wakeUp: null,      // resumes the sleeping guide with the reason it woke
    timer: 0,
    relayout: false,   // the viewport changed since the guide last drew
    askedFullScreen: false,
    canvas: null,
    context: null,
    text: null,

    start: function() {
      var page = RivukPage;
      page.canvas = document.getElementById('screen');
      page.context = page.canvas.getContext('2d', {alpha: false});
      page.text = document.getElementById('screen-text');
      page.canvas.focus();
      window.addEventListener('keydown', page.keyDown, true);
      window.addEventListener('pointerdown', page.pointerDown, true);
      window.addEventListener('resize', function() {
        page.relayout = true;
        page.finishWait(2);
      });
    },

    // Bits of the modifier state, as the guide reads them.
    modifiersOf: function(event) {
      return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
             (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0) |
             (event.getModifierState && event.getModifierState('AltGraph') ? 16 : 0);
    },

    keyDown: function(event) {
      var page = RivukPage;
      var usage = RivukKeyUsages[event.code] || 0;
      // The text a key types: one character, never a key's name such as "Enter".
      var text = Array.from(event.key || '').length == 1 ? event.key : '';
      event.preventDefault();
      page.askForFullScreen();
      page.push({kind: 1, usage: usage, modifiers: page.modifiersOf(event), x: 0, y: 0,
                 text: text});
    },

    // A finger, a pen or the primary mouse button at a point of the canvas, in its pixels.
    pointerDown: function(event) {
      var page = RivukPage;
      if (event.pointerType == 'mouse' && event.button != 0) return;
      if (event.target && event.target.closest && event.target.closest('button')) return;
      event.preventDefault();
      page.askForFullScreen();
      var box = page.canvas.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) return;
      var x = Math.floor((event.clientX - box.left) * page.canvas.width / box.width);
      var y = Math.floor((event.clientY - box.top) * page.canvas.height / box.height);
      page.push({kind: 2, usage: 0, modifiers: 0, x: x, y: y, text: ''});
    },

    askForFullScreen: function() {
      var page = RivukPage;
      if (page.askedFullScreen) return;
      page.askedFullScreen = true;
      var root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement &&
          !document.body.hasAttribute('data-no-full-screen')) {
        root.requestFullscreen().catch(function() {});
      }
    },

    push: function(input) {
      input.time = performance.now();
      RivukPage.inputs.push(input);
      RivukPage.finishWait(1);
    },

    finishWait: function(reason) {
      var page = RivukPage;
      if (!page.wakeUp) return;
      var wakeUp = page.wakeUp;
      page.wakeUp = null;
      if (page.timer) clearTimeout(page.timer);
      page.timer = 0;
      wakeUp(reason);
    },
  },

  rivuk_web_now__deps: ['$RivukPage'],
  rivuk_web_now: function() { return performance.now(); },

  // Sleeps until an input arrives (1), the viewport changes (2), or the deadline (0); a
  // negative deadline is none. What came before the call ends it at once.
  rivuk_web_wait__deps: ['$RivukPage'],
  rivuk_web_wait: function(deadline) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = RivukPage;
      if (page.inputs.length > 0) return wakeUp(1);
      if (page.relayout) {
        page.relayout = false;
        return wakeUp(2);
      }
      page.wakeUp = wakeUp;
      if (deadline >= 0) {
        page.timer = setTimeout(function() {
          page.timer = 0;
          page.finishWait(0);
        }, Math.max(0, Math.ceil(deadline - performance.now())));
      }
    });
  },

  // Moves the oldest input into the record at `record` (see WebInput); 0 when none waits.
  rivuk_web_take_input__deps: ['$RivukPage'],
  rivuk_web_take_input: function(record) {
    var input = RivukPage.inputs.shift();
    if (!input) return 0;
    HEAP32[(record >> 2) + 0] = input.kind;
    HEAP32[(record >> 2) + 1] = input.usage;
    HEAP32[(record >> 2) + 2] = input.modifiers;
    HEAP32[(record >> 2) + 3] = input.x;
    HEAP32[(record >> 2) + 4] = input.y;
    HEAPF64[(record >> 3) + 3] = input.time;
    stringToUTF8(input.text, record + 32, 16);
    return 1;
  },

  // The viewport in device pixels, so that every pixel of the canvas is one of the screen's.
  rivuk_web_viewport_width: function() {
    return Math.floor(document.documentElement.clientWidth * (window.devicePixelRatio || 1));
  },
  rivuk_web_viewport_height: function() {
    return Math.floor(document.documentElement.clientHeight * (window.devicePixelRatio || 1));
  },

  // Puts a frame of RGBA pixels on the canvas, each one device pixel where the viewport holds
  // it, shrunk smoothly to fit where it does not, with the border colour around it.
  rivuk_web_present__deps: ['$RivukPage'],
  rivuk_web_present: function(pixels, width, height, border) {
    var page = RivukPage;
    var canvas = page.canvas;
    if (canvas.width != width || canvas.height != height) {
      canvas.width = width;
      canvas.height = height;
    }
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    page.context.putImageData(new ImageData(bytes, width, height), 0, 0);
    var ratio = window.devicePixelRatio || 1;
    var room = Math.min(document.documentElement.clientWidth * ratio / width,
                        document.documentElement.clientHeight * ratio / height, 1);
    canvas.style.width = (width * room / ratio) + 'px';
    canvas.style.height = (height * room / ratio) + 'px';
    canvas.classList.toggle('shrunk', room < 1);
    document.body.style.backgroundColor = '#' + (0x1000000 + border).toString(16).slice(1);
  },

  // The screen's 25 rows as text, and whether the title picture is shown.
  rivuk_web_show_text__deps: ['$RivukPage'],
  rivuk_web_show_text: function(rows, picture) {
    var page = RivukPage;
    var text = UTF8ToString(rows);
    var label = picture ? page.canvas.getAttribute('data-picture-label') : text;
    if (page.canvas.getAttribute('aria-label') != label) {
      page.canvas.setAttribute('aria-label', label);
    }
    var spoken = picture ? (label + '\n' + text).trim() : text;
    if (page.text.textContent != spoken) page.text.textContent = spoken;
  },

  // Reads a data file of the page's folder into the file system, at most `limit` bytes of it:
  // 200 when it is there, else the answer's status, or 0 when no answer came.
  rivuk_web_fetch_file__deps: ['$FS', '$RivukReadBounded'],
  rivuk_web_fetch_file: function(namePtr, limit) {
    var name = UTF8ToString(namePtr);
    return Asyncify.handleSleep(function(wakeUp) {
      var forget = function(status) {
        try { FS.unlink(name); } catch (e) {}
        wakeUp(status);
      };
      fetch(name, {cache: 'no-cache', credentials: 'omit'}).then(function(response) {
        if (!response.ok) return forget(response.status);
        return RivukReadBounded(response, limit).then(function(bytes) {
          FS.writeFile(name, bytes);
          wakeUp(200);
        });
      }).catch(function() { forget(0); });
    });
  },

  // The first `limit` bytes of an answer's body; the rest is never read.
  $RivukReadBounded: function(response, limit) {
    var reader = response.body.getReader();
    var chunks = [];
    var size = 0;
    var step = function() {
      return reader.read().then(function(part) {
        if (!part.done) {
          chunks.push(part.value);
          size += part.value.length;
          if (size < limit) return step();
          reader.cancel().catch(function() {});
        }
        var bytes = new Uint8Array(Math.min(size, limit));
        var at = 0;
        for (var i = 0; i < chunks.length && at < bytes.length; i++) {
          var piece = chunks[i].subarray(0, bytes.length - at);
          bytes.set(piece, at);
          at += piece.length;
        }
        return bytes;
      });
    };
    return step();
  },

  // The guide has ended with `status`: the page says so and offers to start it again.
  rivuk_web_ended: function(status) {
    if (typeof rivukEnded == 'function') rivukEnded(status);
  },
});

