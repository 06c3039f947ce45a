// The page as visitors and hosts meet it, in Debian's chromium: the browser keeps its own
// keys, the page is never black and says why when the guide cannot start, screen readers
// hear each screen and each change once, every device scale is drawn pixel for pixel, a
// held page catches up, a double tap is one tap, a hostile server costs little and stalls
// nothing, and a new build reaches visitors and a page left open.
//
//   RIVUK_WEB_DIR=build-web/web RIVUK_SCREENSHOT=build/tools/rivuk-screenshot \
//   RIVUK_DATA_DIR=data node --test tests/web/

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import * as web from './page.mjs';

const {waitForText, answerPrompt} = web;
const TITLE = 'Title picture of the guide to thirty salt-water sport fish';
const SPECIES_MENU = 'SELECT THE NUMBER OF THE SPORTFISH';

let browser;
let server;
before(async () => {
  browser = await web.launchBrowser();
  server = await web.servePage();
});
after(async () => {
  await server?.close();
  await browser?.close();
});

// Every key press as the page's listeners left it: its code and whether the default action
// was prevented (looked at after the page's own listener).
function recordKeys() {
  window.__keys = [];
  window.addEventListener('keydown', (event) => {
    window.__keys.push({code: event.code, prevented: event.defaultPrevented});
  });
}

// The colour of a pixel of the page as composited, as "r,g,b".
async function pixelAt(page, x, y) {
  const image = await web.pageImage(page);
  const at = (y * image.width + x) * 4;
  return [...image.data.subarray(at, at + 3)].join();
}

describe('keys', () => {
  test('the guide takes its keys without a click, the keypad\'s too', async () => {
    const {context, page} = await web.openGuide(browser, server.url);
    await waitForText(page, TITLE);
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    // The keypad with Num Lock on, as a keyboard sends it (playwright's keypad is unlocked).
    const cdp = await context.newCDPSession(page);
    for (const type of ['keyDown', 'keyUp']) {
      await cdp.send('Input.dispatchKeyEvent', {type, code: 'Numpad7', key: '7',
                                                text: type == 'keyDown' ? '7' : undefined,
                                                windowsVirtualKeyCode: 103, location: 3});
    }
    await page.keyboard.press('NumpadEnter');
    await waitForText(page, 'SELECT THE CATAGORY OF CHANNEL BASS');
    await context.close();
  });

  test('reload, Tab and the browser\'s shortcuts are left to the browser, not the guide',
       async () => {
    const context = await browser.newContext({viewport: {width: 1280, height: 960}});
    await context.addInitScript(recordKeys);
    const page = await context.newPage();
    await page.goto(server.url);
    await waitForText(page, TITLE);
    const browsers = ['F5', 'Control+KeyR', 'Control+Shift+KeyR', 'Tab', 'Shift+Tab',
                      'Control+KeyL', 'Control+Equal', 'Alt+ArrowLeft', 'F12'];
    // Each goes to the browser alone (a reload is prevented here only so that the test can
    // go on looking), and the guide stays on its title.
    await page.evaluate(() => window.addEventListener('beforeunload', (event) => {
      event.preventDefault();
    }));
    for (const key of browsers) {
      await page.keyboard.press(key).catch(() => {});
    }
    const keys = await page.evaluate(() => window.__keys);
    for (const key of keys.filter((k) => !/^(Control|Shift|Alt)(Left|Right)$/.test(k.code))) {
      assert.equal(key.prevented, false, `${key.code} was kept from the browser`);
    }
    assert.equal(await web.screenText(page), '', 'a browser key reached the guide');
    await page.evaluate(() => document.getElementById('guide').focus());
    await page.keyboard.press('Control+KeyC');  // a key of the guide's, as on a PC
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    const taken = (await page.evaluate(() => window.__keys)).slice(keys.length)
        .filter((k) => k.code != 'ControlLeft');
    assert.deepEqual(taken.map((k) => [k.code, k.prevented]), [['KeyC', true], ['Space', true]]);
    await context.close();
  });

  test('full screen comes only when asked: not by a key, by the button beside the screen',
       async () => {
    const {context, page} = await web.openGuide(browser, server.url, 1000, 700);
    await waitForText(page, TITLE);
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    assert.equal(await page.evaluate(() => document.fullscreenElement), null,
                 'a key asked for full screen');
    const button = page.getByRole('button', {name: 'Full screen'});
    await button.waitFor();
    // In the border, off the guide's screen.
    const box = await button.boundingBox();
    const screen = await page.locator('#screen').boundingBox();
    assert.ok(box.y >= screen.y + screen.height || box.x >= screen.x + screen.width,
              'the button lies over the guide\'s screen');
    await button.click();
    await page.waitForFunction(() => document.fullscreenElement != null);
    await context.close();
    // Where the screen fills the window there is no room for it, and none is made.
    const full = await web.openGuide(browser, server.url);
    await waitForText(full.page, TITLE);
    assert.equal(await full.page.locator('#full-screen').isHidden(), true);
    await full.context.close();
  });

  test('the ended page: its button works by keys, and it starts again by itself',
       async () => {
    const {context, page} = await web.openGuide(browser, server.url);
    await waitForText(page, TITLE);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'guide');
    await page.keyboard.press('Control+Pause');
    await waitForText(page, 'Hit any key to return to system');
    await answerPrompt(page);
    await waitForText(page, 'The guide has ended and starts again in ten seconds.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'start-again');
    await page.keyboard.press('Enter');
    await waitForText(page, TITLE);
    // Left alone after the end, the page goes back to its title by itself.
    await page.keyboard.press('Control+Pause');
    await waitForText(page, 'Hit any key to return to system');
    // Timed from before the key that ends the guide: the page cannot come back sooner.
    const ended = performance.now();
    await answerPrompt(page);
    await page.getByRole('button', {name: 'Start the guide again'}).waitFor();
    await page.waitForFunction(() => !document.getElementById('screen').hidden, null,
                               {timeout: 30000});
    await waitForText(page, TITLE);
    const took = performance.now() - ended;
    assert.ok(took >= 10000, `the page started again ${took.toFixed(0)} ms after the key`);
    await context.close();
  });
});

describe('never a black page', () => {
  test('with JavaScript off, the page is blue and says what it needs', async () => {
    const context = await browser.newContext({javaScriptEnabled: false,
                                              viewport: {width: 800, height: 600}});
    const page = await context.newPage();
    await page.goto(server.url);
    assert.match(await page.locator('body').innerText(), /The guide needs JavaScript/);
    assert.equal(await pixelAt(page, 5, 5), '0,0,170');
    await context.close();
  });

  test('while the module comes the page is blue and says so; then the guide starts',
       async () => {
    const slow = await web.servePage();
    const module = fs.readdirSync(slow.files).find((name) => name.endsWith('.wasm'));
    slow.hold(module);
    try {
      const {context, page} = await web.openGuide(browser, slow.url, 800, 600);
      await waitForText(page, 'The guide is loading.');
      assert.equal(await pixelAt(page, 5, 5), '0,0,170');
      slow.release(module);
      await waitForText(page, TITLE);
      assert.equal(await page.locator('#notice').isHidden(), true);
      await context.close();
    } finally {
      slow.release(module);
      await slow.close();
    }
  });

  const failures = [
    {name: 'a module that is not there', spoil: (file) => fs.rmSync(file), ext: '.wasm',
     says: 'the module is not there (404)'},
    {name: 'a module cut short', spoil: (file) => fs.truncateSync(file, 5000), ext: '.wasm',
     says: 'its module is damaged or of another build'},
    {name: 'a script that is not there', spoil: (file) => fs.rmSync(file), ext: '.js',
     prefix: 'rivuk.', says: 'its script did not come'},
    {name: 'a script cut short', spoil: (file) => fs.truncateSync(file, 3000), ext: '.js',
     prefix: 'rivuk.', says: 'its script failed'},
  ];
  for (const f of failures) {
    test(`${f.name}: one sentence, and the page tries again by itself`, async () => {
      const spoilt = await web.servePage();
      const name = fs.readdirSync(spoilt.files).find(
          (n) => n.endsWith(f.ext) && n.startsWith(f.prefix || 'rivuk.'));
      const file = path.join(spoilt.files, name);
      const good = fs.readFileSync(file);
      f.spoil(file);
      try {
        const {context, page} = await web.openGuide(browser, spoilt.url, 800, 600);
        await waitForText(page, `The guide could not start (${f.says}) and tries again in ` +
                                'ten seconds.');
        assert.equal(await pixelAt(page, 5, 5), '0,0,170');
        fs.writeFileSync(file, good);
        await waitForText(page, TITLE, 30000);
        await context.close();
      } finally {
        await spoilt.close();
      }
    });
  }

  test('opened as a file, the page says how to serve its folder', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto('file://' + path.join(server.files, 'index.html'));
    await waitForText(page, `"python3 -m http.server --directory ${server.files}", and open ` +
                            'http://127.0.0.1:8000/ instead.');
    await context.close();
  });
});

describe('screen readers', () => {
  // The accessibility tree's text of the page.
  async function tree(page) {
    return page.locator('body').ariaSnapshot();
  }

  test('each screen is in the tree once, the species a list from 1 to 30', async () => {
    const {context, page} = await web.openGuide(browser, server.url);
    await waitForText(page, TITLE);
    assert.equal((await tree(page)).split('Title picture').length - 1, 1);
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    const snapshot = await tree(page);
    assert.equal(snapshot.split('AMBERJACK').length - 1, 1, snapshot);
    const items = await page.locator('#screen-text li').allTextContents();
    assert.equal(items.length, 30);
    assert.deepEqual(items.map((text) => parseInt(text, 10)),
                     Array.from({length: 30}, (_, i) => i + 1));
    assert.equal(items[0], '1.AMBERJACK');
    await context.close();
  });

  test('a change is said alone: a message, the break\'s prompt', async () => {
    const {context, page} = await web.openGuide(browser, server.url);
    await waitForText(page, TITLE);
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    await page.evaluate(() => {
      window.__said = [];
      new MutationObserver((changes) => {
        for (const change of changes) {
          for (const node of change.addedNodes) window.__said.push(node.textContent);
        }
      }).observe(document.getElementById('screen-text'), {childList: true, subtree: true});
    });
    for (const key of ['Digit4', 'Digit5', 'Enter']) await page.keyboard.press(key);
    await waitForText(page, 'SELECT A NUMBER FROM 1 THROUGH 30');
    await page.keyboard.press('Control+Pause');
    await waitForText(page, 'Hit any key to return to system');
    const said = await page.evaluate(() => window.__said);
    assert.ok(said.every((text) => !text.includes('AMBERJACK')),
              `the menu was said again: ${JSON.stringify(said)}`);
    assert.ok(said.includes('SELECT A NUMBER FROM 1 THROUGH 30'), JSON.stringify(said));
    assert.ok(said.some((text) => text.includes('Hit any key to return to system')),
              JSON.stringify(said));
    await context.close();
  });

  test('a failure report is its own words, in one line', async () => {
    const broken = await web.servePage();
    fs.rmSync(path.join(broken.files, 'TIMEOUT.DAT'));
    try {
      const {context, page} = await web.openGuide(browser, broken.url);
      await waitForText(page, 'Hit any key to return to system');
      const lines = (await web.spokenText(page)).split('\n');
      assert.match(lines[0], /^File not found in line 32775 of module RIVUK +at address [0-9A-F]{4}:[0-9A-F]{4}$/);
      assert.deepEqual(lines.slice(1), ['Hit any key to return to system']);
      await context.close();
    } finally {
      await broken.close();
    }
  });

  test('after the end nothing of the guide\'s screen stays in the tree', async () => {
    const {context, page} = await web.openGuide(browser, server.url);
    await waitForText(page, TITLE);
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    await page.keyboard.press('Control+Pause');
    await waitForText(page, 'Hit any key to return to system');
    await answerPrompt(page);
    await waitForText(page, 'The guide has ended');
    const snapshot = await tree(page);
    assert.doesNotMatch(snapshot, /AMBERJACK|SPORTFISH|Hit any key/, snapshot);
    assert.equal(await page.locator('#screen').isVisible(), false);
    await context.close();
  });
});

describe('every device scale, pixel for pixel', () => {
  // The largest whole scale at which the 320 x 240 picture fits `across` x `down`.
  const scaleFor = (across, down) =>
    Math.max(1, Math.min(Math.floor(across / 320), Math.floor(down * 4 / 960)));
  const sizes = [{name: 'landscape', width: 844, height: 390},
                 {name: 'portrait', width: 390, height: 844}];
  for (const ratio of [1, 2, 2.625, 3]) {
    for (const size of sizes) {
      test(`${size.name} ${size.width} x ${size.height} at device scale ${ratio}`, async () => {
        const context = await browser.newContext({
          viewport: {width: size.width, height: size.height}, deviceScaleFactor: ratio,
          hasTouch: true, isMobile: true});
        const page = await context.newPage();
        await page.goto(server.url);
        const across = Math.floor(size.width * ratio);
        const down = Math.floor(size.height * ratio);
        const scale = scaleFor(across, down);
        for (const keys of ['', 'space']) {
          if (keys) await page.keyboard.press('Space');
          await waitForText(page, keys ? SPECIES_MENU : TITLE);
          // Where the page put the canvas, in device pixels: whole ones, and centred.
          const box = await page.locator('#screen').boundingBox();
          const left = Math.round(box.x * ratio);
          const top = Math.round(box.y * ratio);
          assert.ok(Math.abs(box.x * ratio - left) < 1e-3 && Math.abs(box.y * ratio - top) < 1e-3,
                    `the canvas is at (${box.x * ratio}, ${box.y * ratio}) device pixels`);
          // Whole layout units on whole device pixels come every 21 device pixels at 2.625.
          assert.ok(Math.abs(left + 160 * scale - across / 2) <= 24 &&
                    Math.abs(top + 120 * scale - down / 2) <= 24,
                    `the canvas at (${left}, ${top}) is not centred in ${across} x ${down}`);
          const expected = web.nativeScreenshot(keys, scale);
          const deadline = performance.now() + 10000;
          for (;;) {
            const shown = await web.pageImage(page);
            const inner = {width: expected.width, height: expected.height,
                           data: Buffer.alloc(expected.width * expected.height * 4)};
            for (let y = 0; y < expected.height; ++y) {
              const from = ((y + top) * shown.width + left) * 4;
              shown.data.copy(inner.data, y * expected.width * 4, from,
                              from + expected.width * 4);
            }
            const different = web.differingPixels(inner, expected);
            if (different == 0) break;
            assert.ok(performance.now() < deadline,
                      `${different} pixels differ from the screenshot at scale ${scale}, ` +
                      `placed at (${left}, ${top}) of ${shown.width} x ${shown.height}`);
            await page.waitForTimeout(50);
          }
        }
        await context.close();
      });
    }
  }
});

describe('a page held back', () => {
  test('after its thread was held for three limits it shows the title at once', async () => {
    const held = await web.servePage();
    fs.writeFileSync(path.join(held.files, 'TIMEOUT.DAT'), '1500\r\n');
    try {
      const {context, page} = await web.openGuide(browser, held.url);
      await waitForText(page, TITLE);
      for (const key of ['Space', 'Digit7', 'Enter', 'Digit2']) await page.keyboard.press(key);
      await waitForText(page, 'FISH THE CHANNEL BASS');
      // Held from the information screen for more than three limits (4.8 s): the category
      // menu, the species menu and the title would have followed meanwhile.
      const waited = await page.evaluate(() => new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if ((document.getElementById('screen-text').textContent || '').includes(
              'Title picture')) {
            observer.disconnect();
            resolve(performance.now() - window.__freed);
          }
        });
        observer.observe(document.getElementById('screen-text'), {childList: true,
                                                                   subtree: true});
        const end = performance.now() + 4800;
        while (performance.now() < end) {}
        window.__freed = performance.now();
      }));
      // The fault this guards against showed the title three limits (4.5 s) later; a page
      // that catches up shows it at once, here bounded widely for a loaded machine.
      assert.ok(waited < 3000, `the title came ${waited.toFixed(0)} ms after the hold ended, ` +
                               'as if the limits had been counted afresh');
      await context.close();
    } finally {
      await held.close();
    }
  });
});

describe('taps', () => {
  test('a double tap on the title chooses no fish', async () => {
    const context = await browser.newContext({viewport: {width: 1280, height: 960},
                                              hasTouch: true});
    const page = await context.newPage();
    await page.goto(server.url);
    await waitForText(page, TITLE);
    // Where COBIA's label is on the species menu (row 8, from column 2).
    const at = await web.cellCentre(page, 8, 4);
    await page.touchscreen.tap(at.x, at.y);
    await page.touchscreen.tap(at.x, at.y);
    await waitForText(page, SPECIES_MENU);
    // Had the second tap chosen COBIA, its category menu would not take these.
    await page.keyboard.press('Digit7');
    await page.keyboard.press('Enter');
    await waitForText(page, 'SELECT THE CATAGORY OF CHANNEL BASS');
    await context.close();
  });
});

describe('hostile servers', () => {
  test('a TIMEOUT.DAT that never comes is "Disk not ready" after 5 s, within 10 s',
       async () => {
    const stalling = await web.servePage();
    stalling.stalled.add('TIMEOUT.DAT');
    try {
      const since = performance.now();
      const {context, page} = await web.openGuide(browser, stalling.url);
      await waitForText(page, 'Disk not ready in line 32775', 15000);
      const took = performance.now() - since;
      assert.ok(took >= 5000, `the fetch was given up after ${took.toFixed(0)} ms`);
      assert.ok(took <= 10000, `"Disk not ready" came ${took.toFixed(0)} ms after the start`);
      await context.close();
    } finally {
      await stalling.stop();
      await stalling.close();
    }
  });

  test('a 300 MB TIMEOUT.DAT is read and kept only as far as the page\'s limit', async () => {
    const hostile = await web.servePage();
    hostile.huge.set('TIMEOUT.DAT', 300 * 1024 * 1024);
    try {
      const {context, page} = await web.openGuide(browser, hostile.url);
      await waitForText(page, TITLE);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const kept = await page.evaluate(async () => {
        const names = await caches.keys();
        const copy = await (await caches.open(names[0])).match('TIMEOUT.DAT');
        return copy ? (await copy.arrayBuffer()).byteLength : -1;
      });
      assert.ok(kept <= 1 << 20, `the worker kept ${kept} bytes`);
      await context.close();
      const sent = hostile.sent.get('TIMEOUT.DAT');
      const fetches = hostile.requests.filter((name) => name == 'TIMEOUT.DAT').length;
      // The page's own fetch and the worker's, on a first visit: each a range of the limit.
      assert.ok(fetches <= 2 && sent <= (1 << 20) * fetches,
                `${(sent / 1048576).toFixed(2)} MiB sent for ${fetches} fetches`);
    } finally {
      await hostile.close();
    }
  });
});

describe('hosts and builds', () => {
  test('served from a subfolder, the page works and keeps itself there', async () => {
    const sub = await web.servePage(web.webDir, {prefix: '/shop/guide/'});
    try {
      const {context, page} = await web.openGuide(browser, sub.url);
      await waitForText(page, TITLE);
      const scope = await page.evaluate(
          async () => (await navigator.serviceWorker.ready).scope);
      assert.equal(new URL(scope).pathname, '/shop/guide/');
      await page.keyboard.press('Space');
      await waitForText(page, SPECIES_MENU);
      await context.close();
    } finally {
      await sub.close();
    }
  });

  // Deploys another build over the served folder: its files renamed by a new hash, the old
  // build's taken away, as a host replaces the folder.
  function deployNewBuild(folder) {
    const html = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
    const old = /data-build="([0-9a-f]+)"/.exec(html)[1];
    const fresh = 'feedc0ffee42';
    for (const name of fs.readdirSync(folder)) {
      if (name.includes(old)) {
        fs.renameSync(path.join(folder, name), path.join(folder, name.replace(old, fresh)));
      }
    }
    for (const name of ['index.html', 'service-worker.js']) {
      const file = path.join(folder, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replaceAll(old, fresh));
    }
    return fresh;
  }

  test('a new build reaches a page left open at its next title, and a new visit at once',
       async () => {
    const host = await web.servePage();
    fs.writeFileSync(path.join(host.files, 'TIMEOUT.DAT'), '1500\r\n');
    try {
      const {context, page} = await web.openGuide(browser, host.url);
      await waitForText(page, TITLE);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller != null);
      const fresh = deployNewBuild(host.files);
      await page.keyboard.press('Space');
      await waitForText(page, SPECIES_MENU);
      // The idle limit brings the title back, and the page loads the new build.
      await page.waitForFunction((build) => document.getElementById('guide') &&
          document.getElementById('guide').getAttribute('data-build') == build, fresh,
          {timeout: 15000});
      await waitForText(page, TITLE);
      const visit = await context.newPage();
      await visit.goto(host.url);
      assert.equal(await visit.locator('#guide').getAttribute('data-build'), fresh);
      await waitForText(visit, TITLE);
      await context.close();
    } finally {
      await host.close();
    }
  });
});
