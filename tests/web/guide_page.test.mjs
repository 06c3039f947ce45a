// The guide's page in Debian's chromium: every screen it reaches by keys and by taps is the
// native guide's screenshot pixel for pixel, its rows are in the live region as text, the
// idle limit falls due, the endings leave the page as they should, a data file changed on
// the server counts at the next title, and a reload with the server stopped still works.
//
//   RIVUK_WEB_DIR=build-web/web RIVUK_SCREENSHOT=build/tools/rivuk-screenshot \
//   RIVUK_DATA_DIR=data node --test tests/web/

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import * as web from './page.mjs';

const TITLE = 'Title picture of the guide to thirty salt-water sport fish';
const SPECIES_MENU = 'SELECT THE NUMBER OF THE SPORTFISH';

// A key word of the native key scripts as the key the browser presses.
function browserKey(word) {
  if (word == 'space') return 'Space';
  if (word == 'enter') return 'Enter';
  if (word == 'ctrl+break') return 'Control+Pause';
  if (/^[0-9]$/.test(word)) return 'Digit' + word;
  throw new Error(`no browser key for "${word}"`);
}

async function pressKeys(page, keys) {
  for (const word of keys.split(' ').filter(Boolean)) await page.keyboard.press(browserKey(word));
}

// Row and column (from 1) where `label` starts in the live region's rows.
async function cellOf(page, label) {
  const rows = (await web.screenText(page)).split('\n');
  const row = rows.findIndex((text) => text.includes(label));
  assert.ok(row >= 0, `"${label}" is not on the screen`);
  return {row: row + 1, column: rows[row].indexOf(label) + 1};
}

const {waitForText, answerPrompt, tap} = web;

let browser;
before(async () => {
  browser = await web.launchBrowser();
});
after(async () => {
  await browser?.close();
});

describe('screens reached by keys', () => {
  const cases = [
    {name: 'the title picture', keys: '', text: TITLE},
    {name: 'the species menu', keys: 'space', text: SPECIES_MENU},
    {name: 'a category menu', keys: 'space 7 enter', text: 'SELECT THE CATAGORY OF CHANNEL BASS'},
    {name: 'an information screen', keys: 'space 7 enter 2', text: 'FISH THE CHANNEL BASS'},
    {name: 'the break\'s prompt', keys: 'space ctrl+break', text: 'Hit any key to return to system'},
    {name: 'the report of a missing TIMEOUT.DAT', keys: '', missing: 'TIMEOUT.DAT',
     text: 'File not found in line 32775'},
  ];
  for (const c of cases) {
    test(`${c.name} is the screenshot at scale 4, with its text`, async () => {
      const server = await web.servePage();
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'rivuk-data-'));
      try {
        fs.cpSync(web.dataDir, folder, {recursive: true});
        if (c.missing) {
          fs.rmSync(path.join(server.files, c.missing));
          fs.rmSync(path.join(folder, c.missing));
        }
        const {context, page, errors} = await web.openGuide(browser, server.url);
        await waitForText(page, c.missing ? c.text : TITLE);
        await pressKeys(page, c.keys);
        await waitForText(page, c.text);
        await web.waitForPicture(page, web.nativeScreenshot(c.keys, 4, folder));
        assert.deepEqual(errors, []);
        await context.close();
      } finally {
        await server.close();
        fs.rmSync(folder, {recursive: true, force: true});
      }
    });
  }
});

describe('the page', () => {
  let server;
  before(async () => {
    server = await web.servePage();
  });
  after(async () => {
    await server.close();
  });

  test('taps on a label and an option choose them; a tap anywhere goes on', async () => {
    const {context, page} = await web.openGuide(browser, server.url);
    await waitForText(page, TITLE);
    await tap(page, 20, 20);
    await waitForText(page, SPECIES_MENU);
    const label = await cellOf(page, '7.CHANNEL BASS');
    await tap(page, label.row, label.column + 3);
    await waitForText(page, 'SELECT THE CATAGORY OF CHANNEL BASS');
    const option = await cellOf(page, '2.LOCATION AND SEASON');
    await tap(page, option.row, option.column + 2);
    const keys = `tap:20,20 tap:${label.row},${label.column + 3} wait:1 ` +
                 `tap:${option.row},${option.column + 2}`;
    await web.waitForPicture(page, web.nativeScreenshot(keys, 4));
    await context.close();
  });

  test('the canvas is centred at the largest whole scale, the border colour around it',
       async () => {
    const {context, page} = await web.openGuide(browser, server.url, 1000, 700);
    await waitForText(page, TITLE);
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    const expected = web.nativeScreenshot('space', 2);
    const deadline = Date.now() + 10000;
    for (;;) {
      const shown = await web.pageImage(page);
      // The 640 x 480 picture at (180, 110); the rest is the border colour (blue).
      const inner = {width: 640, height: 480, data: Buffer.alloc(640 * 480 * 4)};
      for (let y = 0; y < 480; ++y) {
        shown.data.copy(inner.data, y * 640 * 4, ((y + 110) * 1000 + 180) * 4,
                        ((y + 110) * 1000 + 180 + 640) * 4);
      }
      const corner = [...shown.data.subarray(0, 3)];
      if (web.differingPixels(inner, expected) == 0 && corner.join() == '0,0,170') break;
      assert.ok(Date.now() < deadline, 'the page does not show the picture centred at scale 2');
      await page.waitForTimeout(50);
    }
    await context.close();
  });

  test('on a screen of two device pixels a pixel, the canvas is drawn in device pixels',
       async () => {
    const context = await browser.newContext({viewport: {width: 640, height: 480},
                                              deviceScaleFactor: 2});
    const page = await context.newPage();
    await page.goto(server.url);
    await waitForText(page, TITLE);
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    await web.waitForPicture(page, web.nativeScreenshot('space', 4));
    await context.close();
  });

  test('below 320 x 240 the canvas is shrunk to fit, smoothly', async () => {
    const {context, page} = await web.openGuide(browser, server.url, 200, 160);
    await waitForText(page, TITLE);
    const box = await page.locator('#screen').boundingBox();
    assert.deepEqual([box.x, box.y, box.width, box.height], [0, 5, 200, 150]);
    assert.equal(await page.locator('#screen').getAttribute('class'), 'shrunk');
    await context.close();
  });

  test('a browser without WebAssembly is told so in one sentence, and nothing runs',
       async () => {
    const context = await browser.newContext();
    await context.addInitScript(() => {
      delete window.WebAssembly;
    });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.locator('#notice').waitFor();
    assert.equal(await page.locator('#notice-text').textContent(),
                 'This browser cannot run the guide: it needs WebAssembly.');
    assert.equal(await page.locator('script[src^="rivuk."]').count(), 0);
    await context.close();
  });

  test('the idle limit falls due: TIMEOUT.DAT 1500 brings the title back', async () => {
    fs.writeFileSync(path.join(server.files, 'TIMEOUT.DAT'), '1500\r\n');
    const {context, page} = await web.openGuide(browser, server.url);
    await waitForText(page, TITLE);
    // Timed from the key that brings the menu up: the menu's wait begins after it, so the
    // title cannot come back sooner than the limit, however late the test sees either.
    const since = performance.now();
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    await waitForText(page, TITLE);
    const took = performance.now() - since;
    assert.ok(took >= 1500, `the species menu gave way ${took.toFixed(0)} ms after the key, ` +
                            'before its idle limit of 1500 ms');
    // The title read the files again: one removed meanwhile counts now.
    fs.rmSync(path.join(server.files, 'TIMEOUT.DAT'));
    await page.keyboard.press('Space');
    await waitForText(page, SPECIES_MENU);
    await waitForText(page, 'File not found in line 32775');
    fs.cpSync(path.join(web.dataDir, 'TIMEOUT.DAT'), path.join(server.files, 'TIMEOUT.DAT'));
    await context.close();
  });

  test('a data file the server refuses is "Path/File access error"', async () => {
    server.refused.add('SPRTTITL.PIC');
    try {
      const {context, page} = await web.openGuide(browser, server.url);
      await waitForText(page, 'Path/File access error');
      await context.close();
    } finally {
      server.refused.clear();
    }
  });

  test('after a break and its key, the page says so and starts the guide again', async () => {
    const {context, page} = await web.openGuide(browser, server.url);
    await waitForText(page, TITLE);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'guide',
                 'keyboard focus starts on the guide');
    await page.keyboard.press('Control+Pause');
    await waitForText(page, 'Hit any key to return to system');
    await answerPrompt(page);
    await page.getByRole('button', {name: 'Start the guide again'}).waitFor();
    assert.equal(await page.locator('#notice-text').textContent(),
                 'The guide has ended and starts again in ten seconds.');
    await page.getByRole('button', {name: 'Start the guide again'}).click();
    await waitForText(page, TITLE);
    await context.close();
  });

  test('after a failure and its key, the guide starts again by itself', async () => {
    fs.rmSync(path.join(server.files, 'SPRTTITL.PIC'));
    const {context, page} = await web.openGuide(browser, server.url);
    try {
      await waitForText(page, 'File not found');
      await answerPrompt(page);
      await waitForText(page, 'starts again in ten seconds');
      fs.cpSync(path.join(web.dataDir, 'SPRTTITL.PIC'), path.join(server.files, 'SPRTTITL.PIC'));
      await waitForText(page, TITLE, 30000);
    } finally {
      fs.cpSync(path.join(web.dataDir, 'SPRTTITL.PIC'), path.join(server.files, 'SPRTTITL.PIC'));
      await context.close();
    }
  });

  test('reloaded with its server stopped, the page runs from what it kept', async () => {
    const offline = await web.servePage();
    try {
      const {context, page} = await web.openGuide(browser, offline.url);
      await waitForText(page, TITLE);
      // The worker has kept the page once it controls it.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller != null);
      await offline.stop();
      await page.reload();
      await waitForText(page, TITLE);
      await page.keyboard.press('Space');
      await waitForText(page, SPECIES_MENU);
      await context.close();
    } finally {
      await offline.close();
    }
  });
});

describe('the catalogue', () => {
  // Where each numbered label or option starts, by its number, in the live region's rows.
  async function numbered(page) {
    const rows = (await web.screenText(page)).split('\n');
    const found = new Map();
    rows.forEach((text, row) => {
      for (const m of text.matchAll(/(^|\s)(\d+)\.\S/g)) {
        found.set(Number(m[2]), {row: row + 1, column: m.index + m[1].length + 1});
      }
    });
    return found;
  }

  test('every one of the 120 catalogue screens is reached by keys and by taps', async () => {
    const server = await web.servePage();
    const shots = new Map();
    const expected = (keys) => {
      if (!shots.has(keys)) shots.set(keys, web.nativeScreenshot(keys, 1));
      return shots.get(keys);
    };
    try {
      const {context, page} = await web.openGuide(browser, server.url, 320, 240);
      await waitForText(page, TITLE);
      await page.keyboard.press('Space');
      await waitForText(page, SPECIES_MENU);
      let reached = 0;
      for (const byTaps of [false, true]) {
        for (let species = 1; species <= 30; ++species) {
          const entry = `space ${String(species).split('').join(' ')} enter`;
          if (byTaps) {
            const label = (await numbered(page)).get(species);
            await tap(page, label.row, label.column + 1);
          } else {
            await pressKeys(page, entry.slice('space '.length));
          }
          await waitForText(page, 'SELECT THE CATAGORY OF');
          await web.waitForPicture(page, expected(entry));
          ++reached;
          for (const category of [1, 2, 3]) {
            if (byTaps) {
              const option = (await numbered(page)).get(category);
              await tap(page, option.row, option.column + 1);
            } else {
              await page.keyboard.press('Digit' + category);
            }
            await web.waitForPicture(page, expected(`${entry} ${category}`));
            ++reached;
            if (byTaps) await tap(page, 12, 20);
            else await page.keyboard.press('Space');
            await web.waitForPicture(page, expected(entry));
          }
          if (byTaps) {
            const quit = (await numbered(page)).get(4);
            await tap(page, quit.row, quit.column + 1);
          } else {
            await page.keyboard.press('Digit4');
          }
          await web.waitForPicture(page, expected('space'));
        }
      }
      assert.equal(reached, 240);
      await context.close();
    } finally {
      await server.close();
    }
  });
});
