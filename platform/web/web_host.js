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
    'Enter': 40,
    'Escape': 41,
    'Backspace': 42,
    'Tab': 43,
    'Space': 44,
    'Minus': 45,
    'Equal': 46,
    'BracketLeft': 47,
    'BracketRight': 48,
    'Backslash': 49,
    'Semicolon': 51,
    'Quote': 52,
    'Backquote': 53,
    'Comma': 54,
    'Period': 55,
    'Slash': 56,
    'CapsLock': 57,
    'F1': 58,
    'F2': 59,
    'F3': 60,
    'F4': 61,
    'F5': 62,
    'F6': 63,
    'F7': 64,
    'F8': 65,
    'F9': 66,
    'F10': 67,
    'F11': 68,
    'F12': 69,
    'PrintScreen': 70,
    'ScrollLock': 71,
    'Pause': 72,
    'Insert': 73,
    'Home': 74,
    'PageUp': 75,
    'Delete': 76,
    'End': 77,
    'PageDown': 78,
    'ArrowRight': 79,
    'ArrowLeft': 80,
    'ArrowDown': 81,
    'ArrowUp': 82,
    'NumLock': 83,
    'NumpadDivide': 84,
    'NumpadMultiply': 85,
    'NumpadSubtract': 86,
    'NumpadAdd': 87,
    'NumpadEnter': 88,
    'Numpad1': 89,
    'Numpad2': 90,
    'Numpad3': 91,
    'Numpad4': 92,
    'Numpad5': 93,
    'Numpad6': 94,
    'Numpad7': 95,
    'Numpad8': 96,
    'Numpad9': 97,
    'Numpad0': 98,
    'NumpadDecimal': 99,
    'IntlBackslash': 100,
    // Letters from 4 and digits from 30 are added below.
  },
  $RivukKeyUsages__postset:
      'for (var i = 0; i < 26; i++) RivukKeyUsages["Key" + String.fromCharCode(65 + i)] = 4 + i;' +
      'for (var i = 1; i <= 10; i++) RivukKeyUsages["Digit" + (i % 10)] = 29 + i;',
  $RivukPage__deps: ['$RivukKeyUsages'],
  $RivukPage__postset: 'RivukPage.start();',
  $RivukPage: {
    inputs: [],    // {kind, usage, modifiers, x, y, time, text}, oldest first
    wakeUp: null,  // resumes the sleeping guide with the reason it woke
    timer: 0,
    relayout: false,  // the viewport changed since the guide last drew
    askedFullScreen: false,
    shown: false,  // the first frame is on the canvas
    canvas: null,
    guide: null,
    context: null,
    text: null,

    start: function() {
      var page = RivukPage;
      page.canvas = document.getElementById('screen');
      page.context = page.canvas.getContext('2d', {alpha: false});
      page.text = document.getElementById('screen-text');
      page.guide = document.getElementById('guide');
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

    // The browser's own keys with Ctrl (reload, address bar, tabs, windows, zoom, find,
    // print, save, bookmarks, history), by KeyboardEvent.code.
    browserCtrlKeys: [
      'KeyR',     'KeyL',  'KeyT',  'KeyW',   'KeyN',      'KeyQ',           'KeyF', 'KeyP',
      'KeyO',     'KeyS',  'KeyD',  'KeyH',   'KeyJ',      'KeyU',           'Tab',  'PageUp',
      'PageDown', 'Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'F4',   'F5'
    ],

    // Whether a key press is the browser's or the page's own rather than the guide's: keys
    // on the page's buttons, Tab (out of the guide), reload, full screen, the developer
    // tools and the browser's shortcuts with Ctrl, Alt or the system key. AltGr typing a
    // character is the guide's, and so is every other key.
    browserOwns: function(event) {
      var page = RivukPage;
      var target = event.target;
      if (target && target != page.guide && target != document.body &&
          target != document.documentElement && target != page.canvas)
        return true;
      var code = event.code;
      if (event.metaKey || code == 'Tab' || code == 'F5' || code == 'F6' || code == 'F11' ||
          code == 'F12' || code == 'BrowserBack' || code == 'BrowserForward' ||
          code == 'BrowserRefresh')
        return true;
      if (event.getModifierState && event.getModifierState('AltGraph')) return false;
      if (event.ctrlKey && !event.altKey) {
        if (code == 'KeyI' || code == 'KeyC') return event.shiftKey;
        return page.browserCtrlKeys.indexOf(code) >= 0;
      }
      if (event.altKey && !event.ctrlKey) {
        return code == 'ArrowLeft' || code == 'ArrowRight' || code == 'Home' || code == 'F4';
      }
      return false;
    },

    keyDown: function(event) {
      var page = RivukPage;
      if (page.browserOwns(event)) return;
      var usage = RivukKeyUsages[event.code] || 0;
      // The text a key types: one character, never a key's name such as "Enter".
      var text = Array.from(event.key || '').length == 1 ? event.key : '';
      event.preventDefault();
      page.askForFullScreen();
      var modifiers = page.modifiersOf(event);
      // A keypad key that types its digit says Num Lock is on, whatever the browser tells of
      // the lock's state (not all do).
      if (/^Numpad[0-9]$|^NumpadDecimal$/.test(event.code) && /^[0-9.,]$/.test(text)) {
        modifiers |= 8;
      }
      page.push({kind: 1, usage: usage, modifiers: modifiers, x: 0, y: 0, text: text});
    },

    // A finger, a pen or the primary mouse button at a point of the canvas, in its pixels.
    pointerDown: function(event) {
      var page = RivukPage;
      if (event.pointerType == 'mouse' && event.button != 0) return;
      if (event.target && event.target.closest && event.target.closest('button')) return;
      if (page.canvas.hidden) return;
      event.preventDefault();
      page.askForFullScreen();
      var box = page.canvas.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) return;
      var x = Math.floor((event.clientX - box.left) * page.boxWidth / box.width);
      var y = Math.floor((event.clientY - box.top) * page.boxHeight / box.height);
      page.push({kind: 2, usage: 0, modifiers: 0, x: x, y: y, text: ''});
    },

    // Full screen is asked for where the page runs installed (from the home screen) or its
    // address asks for it (?full-screen, for a kiosk browser), never in a desktop's tab.
    askForFullScreen: function() {
      var page = RivukPage;
      if (page.askedFullScreen) return;
      page.askedFullScreen = true;
      var installed = window.matchMedia &&
          (window.matchMedia('(display-mode: standalone)').matches ||
           window.matchMedia('(display-mode: minimal-ui)').matches);
      var asked = /(^|[?&])full-screen(=|&|$)/.test(location.search.slice(1));
      var root = document.documentElement;
      if ((installed || asked) && root.requestFullscreen && !document.fullscreenElement) {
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

    // The frame's columns widened to `width` pixels on the canvas, each pixel to whole
    // pixels (no smoothing, so none is blended with its neighbour), with the border colour
    // in the rest of the canvas's `boxWidth` x `boxHeight`. The columns go on a canvas of
    // their own and are drawn from there.
    widen: function(bytes, columns, height, width, boxWidth, boxHeight, colour) {
      var page = RivukPage;
      if (boxWidth > width || boxHeight > height) {
        page.context.fillStyle = colour;
        page.context.fillRect(width, 0, boxWidth - width, boxHeight);
        page.context.fillRect(0, height, width, boxHeight - height);
      }
      if (!page.columns) page.columns = document.createElement('canvas');
      if (page.columns.width != columns || page.columns.height != height) {
        page.columns.width = columns;
        page.columns.height = height;
      }
      page.columns.getContext('2d').putImageData(new ImageData(bytes, columns, height), 0, 0);
      page.context.imageSmoothingEnabled = false;
      page.context.drawImage(page.columns, 0, 0, columns, height, 0, 0, width, height);
    },
  },

  rivuk_web_now__deps: ['$RivukPage'],
  rivuk_web_now: function() {
    return performance.now();
  },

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
  // The window's inner size is the page's (it never scrolls, so has no scroll bars) and,
  // unlike the root element's, is known without laying out what changed on the page since.
  rivuk_web_viewport_width: function() {
    return Math.floor(window.innerWidth * (window.devicePixelRatio || 1));
  },
  rivuk_web_viewport_height: function() {
    return Math.floor(window.innerHeight * (window.devicePixelRatio || 1));
  },

  // Puts a frame of RGBA pixels on the canvas, each one device pixel where the viewport holds
  // it, shrunk smoothly to fit where it does not, with the border colour around it. Where it
  // fits, the canvas lies on whole device pixels that are also whole layout units (1/64 CSS
  // px), since the browser cuts a length down to its unit and resamples a canvas a hair off
  // the grid (1280 / 3 px is drawn 1279.97 wide): at device scale 3 or 2.625 the canvas is
  // 1281 pixels wide, the frame at its left and the border colour in the last column.
  // The frame comes as its columns, each to be `scale` pixels wide. Where the frame fills the
  // canvas, the canvas holds just the columns and the browser widens them as it shows the
  // canvas (pixelated, each to whole device pixels); otherwise they are widened onto it.
  rivuk_web_present__deps: ['$RivukPage', '$RivukOnGrid'],
  rivuk_web_present: function(pixels, columns, height, scale, border) {
    var page = RivukPage;
    var canvas = page.canvas;
    var width = columns * scale;
    var ratio = window.devicePixelRatio || 1;
    var across = Math.floor(window.innerWidth * ratio);
    var down = Math.floor(window.innerHeight * ratio);
    var room = Math.min(across / width, down / height, 1);
    var grid = function(from, step) {
      return RivukOnGrid(from, step, ratio);
    };
    var boxWidth = room < 1 ? width : grid(width, 1);
    var boxHeight = room < 1 ? height : grid(height, 1);
    var byStyle = room >= 1 && boxWidth == width && boxHeight == height;
    var canvasWidth = byStyle ? columns : boxWidth;
    if (canvas.width != canvasWidth || canvas.height != boxHeight) {
      canvas.width = canvasWidth;
      canvas.height = boxHeight;
    }
    page.boxWidth = boxWidth;
    page.boxHeight = boxHeight;
    var colour = '#' + (0x1000000 + border).toString(16).slice(1);
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, columns * height * 4);
    if (byStyle) {
      page.context.putImageData(new ImageData(bytes, columns, height), 0, 0);
    } else {
      page.widen(bytes, columns, height, width, boxWidth, boxHeight, colour);
    }
    canvas.style.imageRendering = room < 1 ? 'auto' : 'pixelated';
    var shownWidth = room < 1 ? boxWidth * room : boxWidth;
    var shownHeight = room < 1 ? boxHeight * room : boxHeight;
    var left = Math.max(0, Math.floor((across - shownWidth) / 2));
    var top = Math.max(0, Math.floor((down - shownHeight) / 2));
    if (room >= 1) {
      left = grid(left, -1);
      top = grid(top, -1);
    }
    var css = function(devicePixels) {
      return Math.round(devicePixels / ratio * 64) / 64 + 'px';
    };
    canvas.style.left = css(left);
    canvas.style.top = css(top);
    canvas.style.width = css(shownWidth);
    canvas.style.height = css(shownHeight);
    canvas.classList.toggle('shrunk', room < 1);
    document.body.style.backgroundColor = colour;
    document.documentElement.style.backgroundColor = colour;
    if (!page.shown) {
      page.shown = true;
      if (typeof rivukShown == 'function') rivukShown();
    }
    if (typeof rivukLaidOut == 'function') rivukLaidOut();
  },

  // The first whole number of device pixels from `from`, in steps of `step`, that is also a
  // whole number of layout units (1/64 CSS px) at `ratio` device pixels a CSS pixel; `from`
  // itself where none is near (or below 0).
  $RivukOnGrid: function(from, step, ratio) {
    for (var v = from; v >= 0 && Math.abs(v - from) <= 128; v += step) {
      var units = v / ratio * 64;
      if (Math.abs(units - Math.round(units)) < 1e-6) return v;
    }
    return from;
  },

  // The screen's rows as text (kept on the canvas, which screen readers do not see, for the
  // page's tests and tools), and what a screen reader hears: the live region's lines, each a
  // paragraph or a list item, changed only where they changed, so that a message or a
  // prompt is read alone and a new screen once. The title picture is its description.
  rivuk_web_show_text__deps: ['$RivukPage', '$RivukSpeak'],
  rivuk_web_show_text: function(rows, spoken, picture) {
    var page = RivukPage;
    page.canvas.setAttribute('data-rows', UTF8ToString(rows));
    var said = UTF8ToString(spoken);
    var title = picture && said == '';
    if (title) said = page.guide.getAttribute('data-picture-label');
    RivukSpeak(page.text, said == '' ? [] : said.split('\n'));
    if (title && typeof rivukAtTitle == 'function') rivukAtTitle();
  },

  // Makes the live region say `lines`: a line marked with a tab is an item of the list the
  // marked lines beside it make; what stays the same stays in place.
  $RivukSpeak: function(region, lines) {
    var wanted = [];
    lines.forEach(function(line) {
      var item = line.charAt(0) == '\t';
      var text = item ? line.slice(1) : line;
      var last = wanted[wanted.length - 1];
      if (item && last && last.list)
        last.items.push(text);
      else if (item)
        wanted.push({list: true, items: [text]});
      else
        wanted.push({list: false, text: text});
    });
    var keyOf = function(part) {
      return part.list ? '\t' + part.items.join('\n') : part.text;
    };
    var make = function(part) {
      var element = document.createElement(part.list ? 'ul' : 'p');
      if (part.list) {
        part.items.forEach(function(text) {
          var item = document.createElement('li');
          item.textContent = text;
          element.appendChild(item);
        });
      } else {
        element.textContent = part.text;
      }
      element.rivukKey = keyOf(part);
      return element;
    };
    // What stays: the old parts found again in order.
    var old = Array.prototype.slice.call(region.children);
    var at = 0;
    var keep = wanted.map(function(part) {
      var key = keyOf(part);
      for (var j = at; j < old.length; j++) {
        if (old[j].rivukKey == key) {
          at = j + 1;
          return old[j];
        }
      }
      return null;
    });
    old.forEach(function(element) {
      if (keep.indexOf(element) < 0) region.removeChild(element);
    });
    var next = region.firstChild;
    wanted.forEach(function(part, index) {
      if (keep[index])
        next = keep[index].nextSibling;
      else
        region.insertBefore(make(part), next);
    });
  },

  // Fetches a data file of the page's folder, at most `limit` bytes of it, within the page's
  // time limit (rivukFetchFile, page.js), and keeps its bytes for rivuk_web_take_fetched: 200
  // with the size at `sizePtr` when it is there, else the answer's status, or 0 when no answer
  // came in time.
  $rivukFetched: null,
  rivuk_web_fetch_file__deps: ['$rivukFetched'],
  rivuk_web_fetch_file: function(namePtr, limit, sizePtr) {
    var name = UTF8ToString(namePtr);
    // Called again as the guide is woken, when only the wake-up's value is taken: what is
    // kept is let go when the fetch begins, never then.
    return Asyncify.handleSleep(function(wakeUp) {
      rivukFetched = null;
      rivukFetchFile(name, limit).then(function(got) {
        if (got.status == 200 && got.bytes) {
          rivukFetched = got.bytes.subarray(0, limit);
          HEAPU32[sizePtr >> 2] = rivukFetched.length;
          return wakeUp(200);
        }
        wakeUp(got.status == 200 ? 0 : got.status);
      });
    });
  },
  rivuk_web_take_fetched__deps: ['$rivukFetched'],
  rivuk_web_take_fetched: function(into) {
    if (rivukFetched) HEAPU8.set(rivukFetched, into);
    rivukFetched = null;
  },

  // The guide has ended with `status`: the page says so and offers to start it again.
  rivuk_web_ended: function(status) {
    if (typeof rivukEnded == 'function') rivukEnded(status);
  },
});
