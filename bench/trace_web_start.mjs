// Where the page's first title picture's time goes: one load of the page with Chromium's own
// trace, the main thread's top-level tasks and the network's answers printed in order, each
// on the page's clock (milliseconds after navigation), beside the moment the first frame
// went up.
//
//   node bench/trace_web_start.mjs build/web-page/web [TRACE.json]
//
// It needs the browser tests' npm packages (scripts/install-deps --test).

import fs from 'node:fs';
import path from 'node:path';

import * as web from '../tests/web/page.mjs';

const webDir = path.resolve(process.argv[2] || 'build/web-page/web');
const keep = process.argv[3];

const server = await web.servePage(webDir);
const browser = await web.launchBrowser();
try {
  const context = await browser.newContext({viewport: {width: 1280, height: 960}});
  await context.addInitScript(() => {
    const put = CanvasRenderingContext2D.prototype.drawImage;
    CanvasRenderingContext2D.prototype.drawImage = function(...args) {
      put.apply(this, args);
      if (this.canvas.isConnected && !window.__first) window.__first = performance.now();
    };
  });
  const page = await context.newPage();
  await browser.startTracing(page, {
    categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'blink',
                 'loading', 'netlog', 'v8.wasm', 'disabled-by-default-v8.wasm'],
  });
  await page.goto(server.url);
  await page.waitForFunction(() => window.__first, null, {timeout: 20000});
  const first = await page.evaluate(() => window.__first);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  if (keep) fs.writeFileSync(keep, JSON.stringify(trace));
  const events = trace.traceEvents;
  const nav = events.find((e) => e.name == 'navigationStart' ||
                                 e.name == 'NavigationTiming' && e.ph == 'R');
  const origin = nav ? nav.ts : Math.min(...events.map((e) => e.ts || Infinity));
  const main = events.find((e) => e.name == 'thread_name' && e.args.name == 'CrRendererMain');
  const rows = [];
  for (const e of events) {
    const at = (e.ts - origin) / 1000;
    if (at < -5 || at > first + 5) continue;
    if (main && e.pid == main.pid && e.tid == main.tid && e.ph == 'X' && e.dur >= Number(process.env.TRACE_MIN_US || 300) &&
        ['RunTask', 'ThreadControllerImpl::RunTask'].indexOf(e.name) < 0) {
      const detail = e.args && e.args.data && (e.args.data.url || e.args.data.functionName) || '';
      rows.push([at, `main ${e.name} ${(e.dur / 1000).toFixed(2)} ms ${detail}`]);
    }
    if (e.name == 'ResourceReceiveResponse' || e.name == 'ResourceFinish' ||
        e.name == 'ResourceSendRequest') {
      const d = e.args.data || {};
      rows.push([at, `net ${e.name} ${d.url || d.requestId || ''}`]);
    }
    if (/wasm/i.test(e.name) && e.ph == 'X' && e.dur >= 200) {
      rows.push([at, `wasm ${e.name} ${(e.dur / 1000).toFixed(2)} ms (thread ${e.tid})`]);
    }
  }
  rows.sort((a, b) => a[0] - b[0]);
  for (const [at, what] of rows) console.log(`${at.toFixed(1).padStart(7)}  ${what}`);
  console.log(`${first.toFixed(1).padStart(7)}  the first frame on the canvas`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
