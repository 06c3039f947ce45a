// The guide's page measured in a real headless Chromium (Debian's), each figure set against
// its goal: the page's weight compressed, the first title picture after navigation beside a
// bare canvas page in the same run, the first paint on a slow network, a key to the changed
// canvas, what runs while the guide idles (from Chromium's own trace), and the idle limit at
// TIMEOUT.DAT 1500.
//
//   node bench/measure_web.mjs build-web/web [IDLE_SECONDS]
//
// It needs the browser tests' npm packages (scripts/install-deps --test). Exit status 1 when
// a figure misses its goal.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import * as web from '../tests/web/page.mjs';

const webDir = path.resolve(process.argv[2] || 'build-web/web');
const idleSeconds = Number(process.argv[3] || 20);

const DATA_FILES = new Set(['TIMEOUT.DAT', 'SPRTTITL.PIC']);
const TITLE = 'Title picture';
let missed = 0;

function report(what, figure, goal, met) {
  if (!met) ++missed;
  console.log(`${met ? 'ok  ' : 'MISS'} ${what}: ${figure} (goal: ${goal})`);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Every frame the page puts on the canvas, with when and what the canvas was labelled, and
// every key press as the page first sees it, on the page's clock.
function recordFrames() {
  window.__frames = [];
  window.__keys = [];
  // A frame is up when pixels are put or drawn on a canvas of the page (not on one the page
  // keeps aside to draw from).
  const prototype = CanvasRenderingContext2D.prototype;
  for (const name of ['putImageData', 'drawImage']) {
    const call = prototype[name];
    prototype[name] = function(...args) {
      call.apply(this, args);
      if (!this.canvas.isConnected) return;
      // What the screen says as the frame goes up: its rows, or the title picture's words.
      const said = document.getElementById('screen-text');
      window.__frames.push({at: performance.now(),
                            label: (this.canvas.getAttribute('data-rows') || '') + '\n' +
                                   (said ? said.textContent : '')});
    };
  }
  window.addEventListener('keydown', () => window.__keys.push(performance.now()), true);
  // The title screen begins by reading TIMEOUT.DAT: when the species menu gave way.
  window.__fetches = [];
  // The steps of the page's start, each when it first happened: where the first title's
  // time goes.
  window.__steps = {};
  const step = (name) => {
    if (!(name in window.__steps)) window.__steps[name] = performance.now();
  };
  const fetchFile = window.fetch;
  window.fetch = function(what, ...rest) {
    const name = String(what);
    window.__fetches.push({at: performance.now(), name});
    if (name == 'TIMEOUT.DAT') step('page script');
    if (name == 'index.html') step('title begins');
    const answer = fetchFile.call(this, what, ...rest);
    if (name == 'SPRTTITL.PIC') answer.then(() => step('picture came'), () => {});
    return answer;
  };
  if (typeof WebAssembly == 'object') {
    for (const [name, done] of [['compileStreaming', 'module compiled'],
                                ['instantiate', 'module started']]) {
      const call = WebAssembly[name];
      WebAssembly[name] = function(...args) {
        return call.apply(this, args).then((result) => {
          step(done);
          return result;
        });
      };
    }
  }
  // A script's load event comes once it has run.
  document.addEventListener('load', (event) => {
    if (event.target.tagName == 'SCRIPT' && /\/rivuk\./.test(event.target.src)) {
      step('guide script ran');
    }
  }, true);
}

async function frames(page) {
  return page.evaluate(() => window.__frames);
}

async function open(browser, url) {
  const context = await browser.newContext({viewport: {width: 1280, height: 960}});
  await context.addInitScript(recordFrames);
  const page = await context.newPage();
  await page.goto(url);
  return {context, page};
}

async function waitForLabel(page, text, after = 0, timeout = 20000) {
  await page.waitForFunction(([wanted, since]) => window.__frames.some(
      (frame) => frame.at > since && (frame.label || '').includes(wanted)), [text, after],
      {timeout});
  return (await frames(page)).find((f) => f.at > after && (f.label || '').includes(text)).at;
}

function pageWeight() {
  let page = 0;
  let icons = 0;
  for (const name of fs.readdirSync(webDir)) {
    if (DATA_FILES.has(name)) continue;
    const size = zlib.gzipSync(fs.readFileSync(path.join(webDir, name)), {level: 9}).length;
    if (name.endsWith('.png')) icons += size;
    else page += size;
  }
  report('page weight, gzip, without the data files and icons', `${(page / 1024).toFixed(1)} KB`,
         'at most 150 KB', page <= 150 * 1024);
  console.log(`     the icons besides: ${(icons / 1024).toFixed(1)} KB`);
}

// A bare page of one 640 x 400 canvas, drawn by its one script as soon as it runs: what any
// page's first frame costs on this machine and in this run.
function barePage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'rivuk-bare-'));
  fs.writeFileSync(path.join(folder, 'index.html'),
                   '<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>' +
                   '<body><canvas id="c" width="640" height="400"></canvas>' +
                   '<script src="bare.js"></script></body></html>');
  fs.writeFileSync(path.join(folder, 'bare.js'),
                   'var c = document.getElementById("c").getContext("2d");' +
                   'var d = c.createImageData(640, 400);' +
                   'for (var i = 3; i < d.data.length; i += 4) { d.data[i] = 255; d.data[i - 1] = 170; }' +
                   'c.canvas.setAttribute("data-rows", "Title picture");' +
                   'c.putImageData(d, 0, 0);');
  return folder;
}

async function firstTitle(browser, url, bareUrl) {
  const times = [];
  const bare = [];
  const steps = {};
  for (let i = 0; i < 7; ++i) {
    for (const [where, into] of [[url, times], [bareUrl, bare]]) {
      const {context, page} = await open(browser, where);
      into.push(await waitForLabel(page, TITLE));
      if (where == url) {
        for (const [name, at] of Object.entries(await page.evaluate(() => window.__steps))) {
          (steps[name] ||= []).push(at);
        }
      }
      await context.close();
    }
  }
  const m = median(times);
  const b = median(bare);
  report('navigation to the first title picture on the canvas, empty cache, median of 7',
         `${m.toFixed(0)} ms (${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}); ` +
         `a bare 640 x 400 canvas page ${b.toFixed(0)} ms: ${(m / b).toFixed(2)} times`,
         'at most 1.5 times the bare page\'s', m <= 1.5 * b);
  const order = Object.entries(steps).map(([name, at]) => [name, median(at)]);
  order.sort((x, y) => x[1] - y[1]);
  console.log('     the steps after navigation, medians: ' +
              order.map(([name, at]) => `${name} ${at.toFixed(1)}`).join(', ') +
              `, title picture ${m.toFixed(1)} ms`);
}

// The first paint on a slow network (400 kbit/s, 400 ms round trip), after the page's own
// HTML has begun to come (its first bytes, by the browser's network events: a page's HTML
// is drawn as it comes): the page is blue from its first paint.
async function firstPaint(browser, url) {
  const context = await browser.newContext({viewport: {width: 1280, height: 960}});
  await context.addInitScript(recordFrames);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Page.enable');
  await cdp.send('Page.setLifecycleEventsEnabled', {enabled: true});
  let html = null;
  let arrived = null;
  let painted = null;
  cdp.on('Network.requestWillBeSent', (event) => {
    if (event.type == 'Document') html = event.requestId;
  });
  cdp.on('Network.dataReceived', (event) => {
    if (event.requestId == html && arrived == null) arrived = event.timestamp;
  });
  cdp.on('Page.lifecycleEvent', (event) => {
    if (event.name == 'firstPaint' && painted == null) painted = event.timestamp;
  });
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 400,
                 downloadThroughput: 400 * 1000 / 8, uploadThroughput: 400 * 1000 / 8});
  await page.goto(url, {waitUntil: 'commit'});
  await page.waitForFunction(() => performance.getEntriesByName('first-paint').length > 0,
                             null, {timeout: 30000});
  const image = await web.pageImage(page);
  const blue = [...image.data.subarray(0, 3)].join() == '0,0,170';
  const title = performance.now();
  await waitForLabel(page, TITLE, 0, 60000);
  const loaded = performance.now() - title;
  await context.close();
  const after = painted != null && arrived != null ? (painted - arrived) * 1000 : Infinity;
  report('400 kbit/s, 400 ms round trip: the first paint after the HTML\'s first bytes came',
         `${after.toFixed(0)} ms, ${blue ? 'blue' : 'NOT blue'} ` +
         `(the title ${(loaded / 1000).toFixed(1)} s after that look)`,
         'blue within 100 ms', blue && after <= 100);
}

async function keyToCanvas(browser, url) {
  const {context, page} = await open(browser, url);
  await waitForLabel(page, TITLE);
  const delays = [];
  // Title -> species menu, then digits (no change), Enter -> category menu, 4 -> species menu.
  const steps = [['Space', 'SELECT THE NUMBER'], ['Digit7', null], ['Enter', 'CATAGORY'],
                 ['Digit4', 'SELECT THE NUMBER'], ['Digit7', null], ['Enter', 'CATAGORY'],
                 ['Digit2', 'FISH THE'], ['Space', 'CATAGORY']];
  for (const [key, label] of steps) {
    const before = (await frames(page)).length;
    await page.keyboard.press(key);
    if (!label) continue;
    await page.waitForFunction((n) => window.__frames.length > n, before);
    const pressed = (await page.evaluate(() => window.__keys)).at(-1);
    const frame = (await frames(page))[before];
    delays.push(frame.at - pressed);
  }
  await context.close();
  report('key to the changed canvas, worst of 6', `${Math.max(...delays).toFixed(1)} ms ` +
         `(median ${median(delays).toFixed(1)} ms)`, 'within one frame, 16 ms',
         Math.max(...delays) <= 16);
}

// What ran in the page while it idled: timer and animation-frame callbacks, by Chromium's
// trace, and the page's script time by its metrics.
async function idle(browser, url) {
  const {context, page} = await open(browser, url);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await waitForLabel(page, TITLE);
  const screens = [['the title picture', []], ['the species menu', ['Space']],
                   ['an information screen', ['Digit7', 'Enter', 'Digit2']]];
  for (const [name, keys] of screens) {
    for (const key of keys) await page.keyboard.press(key);
    await page.waitForTimeout(500);
    const before = await cdp.send('Performance.getMetrics');
    await browser.startTracing(page, {categories: ['devtools.timeline']});
    await page.waitForTimeout(idleSeconds * 1000);
    const trace = JSON.parse((await browser.stopTracing()).toString());
    const after = await cdp.send('Performance.getMetrics');
    const events = trace.traceEvents || trace;
    const count = (kind) => events.filter((e) => e.name == kind).length;
    const timers = count('TimerFire');
    const frames = count('FireAnimationFrame');
    const metric = (m, key) => m.metrics.find((x) => x.name == key).value;
    const script = metric(after, 'ScriptDuration') - metric(before, 'ScriptDuration');
    report(`idle on ${name} for ${idleSeconds} s`,
           `${timers} timer and ${frames} animation-frame callbacks, ` +
           `${(script * 1000).toFixed(2)} ms of script`, 'none of either', timers == 0 && frames == 0);
  }
  await context.close();
}

async function idleLimit(browser, server) {
  fs.writeFileSync(path.join(server.files, 'TIMEOUT.DAT'), '1500\r\n');
  const {context, page} = await open(browser, server.url);
  await waitForLabel(page, TITLE);
  await browser.startTracing(page, {categories: ['devtools.timeline']});
  for (const key of ['Space', 'Digit7', 'Enter', 'Digit2']) await page.keyboard.press(key);
  const shown = await waitForLabel(page, 'FISH THE');
  const category = await waitForLabel(page, 'CATAGORY', shown);
  const species = await waitForLabel(page, 'SELECT THE NUMBER', category);
  const title = await waitForLabel(page, TITLE, species);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  const left = (await page.evaluate(() => window.__fetches))
                   .find((f) => f.at > species && f.name.includes('TIMEOUT.DAT')).at;
  await context.close();
  const timers = (trace.traceEvents || trace).filter((e) => e.name == 'TimerFire').length;
  const gaps = [category - shown, species - category, left - species].map((ms) => ms / 1000);
  report('TIMEOUT.DAT 1500: information screen -> category menu -> species menu -> title ' +
         '(the title begins, reading TIMEOUT.DAT)', gaps.map((s) => s.toFixed(3) + ' s').join(', '),
         'each within 1 % of 1.5 s', gaps.every((s) => Math.abs(s - 1.5) <= 0.015));
  console.log(`     the title picture on the canvas ${(title - left).toFixed(0)} ms later, ` +
              'both data files fetched');
  // Besides the three limits, each key may wait for the poll slot that takes it (under 1 ms).
  report('... timer callbacks meanwhile, by the trace', `${timers}`,
         'one at each of the three limits, and at most one a key', timers >= 3 && timers <= 7);
}

const server = await web.servePage(webDir);
const bareFolder = barePage();
const bare = await web.servePage(bareFolder);
const browser = await web.launchBrowser();
try {
  pageWeight();
  await firstTitle(browser, server.url, bare.url);
  await firstPaint(browser, server.url);
  await keyToCanvas(browser, server.url);
  await idle(browser, server.url);
  await idleLimit(browser, server);
} finally {
  await browser.close();
  await server.close();
  await bare.close();
  fs.rmSync(bareFolder, {recursive: true, force: true});
}
process.exit(missed == 0 ? 0 : 1);
