#!/usr/bin/env node
// bench-web: the browser page in Chromium headless (software rendering): the time and bytes before the
// game's first picture, per screen of a tour the game's frame time and the gaps between animation
// frames (P99), the page's memory after the tour, and what a still screen costs. Prints
// "BENCH <figure> <value> <unit>"; never fails on time, fails on an error.
// Usage: web.js SITE
'use strict';
const t = require('../tests/browser/common');

const site = process.argv[2];
const p99 = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(0.99 * (s.length - 1)))] : 0;
};
const say = (figure, value, unit) => console.log(`BENCH ${figure} ${Number(value).toFixed(2)} ${unit}`);

async function measureScreen(page, name) {
  await page.evaluate(() => {
    Module.toyPage.frameTimes.length = 0;
    window.benchGaps = [];
    let last = performance.now();
    const step = (now) => {
      window.benchGaps.push(now - last);
      last = now;
      if (window.benchGaps.length < 120) requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  await page.waitForTimeout(2100);
  const [frames, gaps] = await page.evaluate(() => [Module.toyPage.frameTimes.slice(), window.benchGaps.slice(1)]);
  say(`web.${name}.frame_p99`, p99(frames), 'ms');
  say(`web.${name}.raf_gap_p99`, p99(gaps), 'ms');
}

(async () => {
  const server = await t.serve(site);
  const browser = await t.launch();
  const ctx = await browser.newContext({viewport: {width: 768, height: 1024}, hasTouch: true});
  const began = Date.now();
  const page = await t.openPage(ctx, `${server.url}?trace=1`);
  await page.waitForFunction(() => window.Module && Module.toyPage.firstShownAt >= 0, null, {timeout: 30000});
  const [shownAt, bytes] = await page.evaluate(() => {
    const at = Module.toyPage.firstShownAt;
    const entries = performance.getEntriesByType('resource').filter((e) => e.responseEnd <= at);
    const nav = performance.getEntriesByType('navigation')[0];
    return [at, entries.reduce((s, e) => s + (e.encodedBodySize || 0), 0) + (nav ? nav.encodedBodySize : 0)];
  });
  say('web.title_shown', shownAt / 1000, 's');
  say('web.bytes_before_title', bytes / 1e6, 'MB');
  await measureScreen(page, 'splash');
  await t.scene(page, 'MainScreen');
  await measureScreen(page, 'title');
  await t.tap(page, 628, 632);
  await t.scene(page, 'LevelScreen');
  await measureScreen(page, 'levels');
  for (let n = 1; n <= 12; ++n) {
    await t.openLevel(page, n);
    await measureScreen(page, `level${n}`);
    await t.leaveLevel(page);
  }
  const memory = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0) +
                                           Module._toy_heap_bytes());
  say('web.memory_after_tour', memory / 1e6, 'MB');
  if (page.watch.problems.length) throw new Error(page.watch.problems.join('\n'));
  await page.close();

  // A still screen: the game stopped at frame 600 (the title), measured by the browser's own metrics.
  const still = await t.openPage(ctx, `${server.url}?frames=600`);
  await still.waitForFunction(() => Module.toyPage.lastFrame >= 600, null, {timeout: 30000});
  await still.waitForTimeout(500);
  const cdp = await ctx.newCDPSession(still);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const a = await metric();
  const uploads0 = await still.evaluate(() => Module._toy_uploads());
  await still.waitForTimeout(5000);
  const b = await metric();
  const uploads1 = await still.evaluate(() => Module._toy_uploads());
  say('web.still_title_cpu', (100 * (b.TaskDuration - a.TaskDuration)) / (b.Timestamp - a.Timestamp), '%');
  say('web.still_title_uploads', uploads1 - uploads0, 'count');
  say('web.bench_wall', (Date.now() - began) / 1000, 's');
  await browser.close();
  server.stop();
})().catch((err) => {
  console.error(`# bench-web: ${err.stack || err}`);
  process.exit(1);
});
