// What the browser tests share: a plain static server for a copy of the page's folder (it
// sends a file's type and nothing else: no caching or isolation headers), Debian's chromium
// driven by playwright-core, and the screenshots of the native guide to compare with.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {PNG} from 'pngjs';
import {chromium} from 'playwright-core';

export const webDir = process.env.RIVUK_WEB_DIR;
export const screenshotTool = process.env.RIVUK_SCREENSHOT;
export const dataDir = process.env.RIVUK_DATA_DIR;

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// A copy of the page's folder, served on 127.0.0.1 at a port of the system's choosing, at
// `prefix` (a subfolder, "/" by default). `files` is the folder served: change or remove a
// data file there to change the server's. A name put in `refused` is refused (403); one put
// in `stalled` is taken and never answered; one put in `held` waits until `release(name)`;
// `huge` maps a name to a body of that many bytes ("1500\r\n" and blanks), made as it is
// sent. `sent` adds up the bytes of each name's bodies that reached the socket. A request
// for one range of bytes gets that range, as from a static server.
export async function servePage(folder = webDir, {prefix = '/'} = {}) {
  const files = fs.mkdtempSync(path.join(os.tmpdir(), 'rivuk-web-'));
  fs.cpSync(folder, files, {recursive: true});
  const requests = [];
  const refused = new Set();
  const stalled = new Set();
  const held = new Map();  // name -> the answers waiting for its release
  const huge = new Map();
  const sent = new Map();
  const count = (name, bytes) => sent.set(name, (sent.get(name) || 0) + bytes);
  const answer = (request, response, name) => {
    if (refused.has(name)) {
      response.writeHead(403, {'Content-Type': 'text/plain'});
      response.end('forbidden');
      return;
    }
    // One range of bytes, as static servers serve them ("bytes=FIRST-LAST").
    const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range || '');
    const within = (size) => {
      if (!range) return null;
      const first = Number(range[1]);
      const last = Math.min(range[2] ? Number(range[2]) : size - 1, size - 1);
      return first < size ? {first, last} : {unsatisfiable: true};
    };
    if (huge.has(name)) {
      const size = huge.get(name);
      const part = within(size);
      sendHuge(response, part ? part.last + 1 : size, (bytes) => count(name, bytes), part != null);
      return;
    }
    const file = path.join(files, path.normalize(name));
    if (!file.startsWith(files + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    const type = TYPES[path.extname(file)] || 'application/octet-stream';
    let body = fs.readFileSync(file);
    const part = within(body.length);
    if (part?.unsatisfiable) {
      response.writeHead(416, {'Content-Range': `bytes */${body.length}`});
      response.end();
      return;
    }
    if (part) {
      response.writeHead(206, {'Content-Type': type,
                               'Content-Range': `bytes ${part.first}-${part.last}/${body.length}`});
      body = body.subarray(part.first, part.last + 1);
    } else {
      response.writeHead(200, {'Content-Type': type});
    }
    response.end(body);
    count(name, body.length);
  };
  const server = http.createServer((request, response) => {
    const whole = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (!whole.startsWith(prefix)) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    const name = whole.slice(prefix.length) || 'index.html';
    requests.push(name);
    if (stalled.has(name)) return;  // taken, and never answered
    if (held.has(name)) {
      held.get(name).push(() => answer(request, response, name));
      return;
    }
    answer(request, response, name);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return {
    url: `http://127.0.0.1:${server.address().port}${prefix}`,
    files,
    requests,
    refused,
    stalled,
    huge,
    sent,
    hold(name) {
      if (!held.has(name)) held.set(name, []);
    },
    release(name) {
      const waiting = held.get(name) || [];
      held.delete(name);
      for (const go of waiting) go();
    },
    async stop() {
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
    async close() {
      if (server.listening) await this.stop();
      fs.rmSync(files, {recursive: true, force: true});
    },
  };
}

// A body of `size` bytes, "1500\r\n" and blanks, sent as the socket takes it; `counted` is
// told how many bytes went each time.
function sendHuge(response, size, counted, partial) {
  response.writeHead(partial ? 206 : 200, {'Content-Type': 'application/octet-stream',
                                           'Content-Length': String(size)});
  const head = Buffer.from('1500\r\n');
  const chunk = Buffer.alloc(64 * 1024, 0x20);
  let left = size;
  let first = true;
  const more = () => {
    while (left > 0 && !response.destroyed) {
      let piece = first ? Buffer.concat([head, chunk]) : chunk;
      first = false;
      piece = piece.subarray(0, Math.min(piece.length, left));
      left -= piece.length;
      const room = response.write(piece);
      counted(piece.length);
      if (!room) return response.once('drain', more);
    }
    if (left == 0) response.end();
  };
  response.on('close', () => { left = 0; });
  more();
}

// The first chromium on PATH (Debian's is /usr/bin/chromium).
function chromiumOnPath() {
  for (const folder of (process.env.PATH || '/usr/bin').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}

// Debian's chromium, headless, with a fresh profile; the network beyond the machine is
// never asked for anything.
export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.RIVUK_CHROMIUM || chromiumOnPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--force-color-profile=srgb'],
  });
}

// A page of its own at `width` x `height`, on the guide's page.
export async function openGuide(browser, url, width = 1280, height = 960) {
  const context = await browser.newContext({viewport: {width, height}, deviceScaleFactor: 1});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // A data file that is not there is a report of the guide's, not an error of the page.
  page.on('console', (message) => {
    if (message.type() == 'error' && !message.text().startsWith('Failed to load resource')) {
      errors.push(message.text());
    }
  });
  await page.goto(url);
  return {context, page, errors};
}

// The native guide's screenshot of the screen `keys` reach, at `scale`, as RGBA.
export function nativeScreenshot(keys, scale, folder = dataDir) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'rivuk-shot-')), 'screen.png');
  try {
    const args = ['--scale', String(scale)];
    if (keys) args.push('--keys', keys);
    args.push(out);
    execFileSync(screenshotTool, args, {cwd: folder, stdio: ['ignore', 'ignore', 'pipe']});
    return PNG.sync.read(fs.readFileSync(out));
  } finally {
    fs.rmSync(path.dirname(out), {recursive: true, force: true});
  }
}

// How many pixels of two images differ (all of them when the sizes differ).
export function differingPixels(a, b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height || 1;
  let count = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (a.data[i] != b.data[i] || a.data[i + 1] != b.data[i + 1] ||
        a.data[i + 2] != b.data[i + 2]) {
      ++count;
    }
  }
  return count;
}

// What the page shows, as the browser composited it.
export async function pageImage(page) {
  return PNG.sync.read(await page.screenshot({type: 'png'}));
}

// Waits until the page shows `expected` pixel for pixel; fails after `timeoutMs` with the
// number of pixels still different.
export async function waitForPicture(page, expected, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let different = 0;
  for (;;) {
    different = differingPixels(await pageImage(page), expected);
    if (different == 0) return;
    if (Date.now() > end) {
      throw new Error(`the page still differs from the screenshot in ${different} pixels`);
    }
    await page.waitForTimeout(50);
  }
}

// The screen's rows as text, one a line, as the page keeps them beside the canvas.
export async function screenText(page) {
  return (await page.locator('#screen').getAttribute('data-rows')) || '';
}

// What the live region says, its paragraphs and list items one a line.
export async function spokenText(page) {
  return page.evaluate(() => [...document.querySelectorAll('#screen-text p, #screen-text li')]
      .map((e) => e.textContent).join('\n'));
}

// The centre of a cell of the 40 x 25 grid on a canvas of `width` x `height` at (0, 0) of
// the viewport's centred canvas.
export async function cellCentre(page, row, column) {
  const box = await page.locator('#screen').boundingBox();
  return {
    x: box.x + (column - 0.5) * box.width / 40,
    y: box.y + (row - 0.5) * box.height / 25,
  };
}

// Waits until the screen's rows, the live region or the page's notice show `expected`; fails
// after `timeoutMs` with what they do show.
export async function waitForText(page, expected, timeoutMs = 10000) {
  try {
    await page.waitForFunction(
        (wanted) => ((document.getElementById('screen')?.getAttribute('data-rows') || '') + '\n' +
                     (document.getElementById('screen-text')?.textContent || '') + '\n' +
                     (document.getElementById('notice')?.textContent || '')).includes(wanted),
        expected, {timeout: timeoutMs});
  } catch (error) {
    const shown = await screenText(page);
    const spoken = await spokenText(page);
    throw new Error(`"${expected}" did not appear; the screen's rows are:\n${shown}\n` +
                    `and the live region says:\n${spoken}`);
  }
}

// Answers "Hit any key to return to system": keys typed in the short pause before the
// prompt takes keys are dropped, so a key goes again until the page has moved on.
export async function answerPrompt(page) {
  const notice = page.locator('#notice');
  for (let tries = 0; tries < 40 && await notice.isHidden(); ++tries) {
    await page.keyboard.press('Space');
    await notice.waitFor({state: 'visible', timeout: 250}).catch(() => {});
  }
}

// Taps a cell. A tap within 300 ms of the one before and a cell's width of it would be the
// second half of a double tap, which the page leaves out: such a tap waits until it is one
// of its own.
const lastTaps = new WeakMap();
export async function tap(page, row, column) {
  const at = await cellCentre(page, row, column);
  const last = lastTaps.get(page);
  if (last && Math.abs(last.row - row) <= 1 && Math.abs(last.column - column) <= 1) {
    const wait = last.at + 320 - performance.now();
    if (wait > 0) await page.waitForTimeout(wait);
  }
  await page.mouse.click(at.x, at.y);
  lastTaps.set(page, {row, column, at: performance.now()});
}
