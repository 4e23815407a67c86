#!/usr/bin/env node
// The browser page in Chromium: loading, the picture against the replay's, touch through the levels,
// the back button, storage, offline play, sound, other viewport sizes, and a whole tour.
// Usage: browser_test.js SITE NODE_RUNNER [CASE...]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const t = require('./common');

const [site, runner, ...only] = process.argv.slice(2);
const PORTRAIT = {width: 768, height: 1024};
let server, browser;

async function context(options = {}) {
  return browser.newContext(Object.assign({viewport: PORTRAIT, hasTouch: true, deviceScaleFactor: 1}, options));
}
function noProblems(page) {
  const bad = page.watch.problems.concat(page.watch.lines.filter((l) => /missing|cannot|could not/.test(l)));
  if (bad.length) throw new Error(bad.join('\n'));
}
function check(ok, what) {
  if (!ok) throw new Error(what);
}
const settingEvents = (page, key) => page.watch.trace.filter((e) => e.ev === 'setting' && (!key || e.key === key));

// A fresh page of the game, played to level 1.
async function levelOneAgain(ctx) {
  const page = await t.openPage(ctx, `${server.url}?trace=1`);
  await t.toList(page);
  await t.openLevel(page, 1);
  await page.waitForTimeout(300);
  return page;
}

const cases = {
  // The page's picture at frame 600 is the replay's shot of frame 600, pixel for pixel.
  async 'the title matches the replay'() {
    const ctx = await context({hasTouch: false});
    const page = await t.openPage(ctx, `${server.url}?seed=1&frames=600&trace=1`);
    await page.waitForFunction(() => window.Module && Module.toyPage.lastFrame >= 600, null, {timeout: 30000});
    await page.waitForTimeout(200);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'toyphone-shot-'));
    fs.writeFileSync(path.join(dir, 'title.script'), 'java isLoadinterstitialAd YES\nlaunch\nframe 600\nshot title\n');
    execFileSync(process.execPath, [runner, '--headless', '--script', path.join(dir, 'title.script'), '--shots', dir,
      '--seed', '1', '--frame', '768x1024']);
    const png = fs.readFileSync(path.join(dir, 'title.png')).toString('base64');
    fs.rmSync(dir, {recursive: true, force: true});
    const differing = await page.evaluate(async (data) => {
      const img = new Image();
      img.src = `data:image/png;base64,${data}`;
      await img.decode();
      const ref = document.createElement('canvas');
      ref.width = 768;
      ref.height = 1024;
      const c = ref.getContext('2d');
      c.drawImage(img, 0, 0);
      const a = c.getImageData(0, 0, 768, 1024).data;
      const b = document.getElementById('screen').getContext('2d').getImageData(0, 0, 768, 1024).data;
      let n = 0;
      for (let i = 0; i < a.length; i += 4)
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
      return n;
    }, png);
    check(differing === 0, `${differing} pixels differ from the replay's shot`);
    check(t.levelScenes && page.watch.trace.some((e) => e.ev === 'scene' && e.scene === 'MainScreen'), 'no title');
    noProblems(page);
    await ctx.close();
  },

  // Real taps: play, level 1, the back button, the exit pop-up's yes; the first tap lets the sound out;
  // a reload keeps the counters; a corrupt stored value resets only its key; a hidden tab.
  async 'touch, sound, back button and storage'() {
    const ctx = await context();
    let page = await t.openPage(ctx, `${server.url}?trace=1`);
    await t.scene(page, 'MainScreen');
    await page.waitForTimeout(500);
    check(await page.evaluate(() => Module.toyAudio.context.state) !== 'running', 'sound before any tap');
    const mark = page.watch.trace.length;
    await t.tap(page, 628, 632);
    await t.scene(page, 'LevelScreen', mark);
    check(await page.evaluate(() => Module.toyAudio.context.state) === 'running', 'the first tap left the sound off');
    check(page.watch.trace.slice(mark).some((e) => e.ev === 'sound'), 'no sound after the first tap');
    await t.openLevel(page, 1);
    await page.waitForTimeout(1000);
    await t.leaveLevel(page);
    const plays = settingEvents(page).filter((e) => e.value === 1);
    check(plays.length > 0, 'opening level 1 stored no counter');
    const key = plays[0].key;
    noProblems(page);

    // A reload keeps the counter: the next play of level 1 is the second.
    await page.close();
    page = await levelOneAgain(ctx);
    check(settingEvents(page, key).some((e) => e.value === 2), `after a reload ${key} did not count on from 1`);

    // A corrupt value planted in storage: only its key starts again.
    await page.evaluate((k) => {
      const doc = JSON.parse(localStorage.getItem('toyphone.settings'));
      doc[k] = 'garbage';
      doc.someoneElse = 41;
      localStorage.setItem('toyphone.settings', JSON.stringify(doc));
    }, key);
    await page.close();
    page = await levelOneAgain(ctx);
    check(settingEvents(page, key).some((e) => e.value === 1), `the corrupt ${key} did not start again from 0`);
    const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('toyphone.settings')).someoneElse);
    check(kept === 41, `another key was lost (${kept})`);

    // A hidden tab is the background: nothing is shown until it is visible again.
    const hide = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', {value: h, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await hide(true);
    await page.waitForTimeout(200);
    const hiddenAt = await page.evaluate(() => Module.toyPage.lastFrame);
    await page.waitForTimeout(1000);
    check(await page.evaluate(() => Module.toyPage.lastFrame) === hiddenAt, 'a hidden page still drew frames');
    await hide(false);
    await page.waitForTimeout(500);
    check(await page.evaluate(() => Module.toyPage.lastFrame) > hiddenAt, 'a page shown again stayed still');
    await ctx.close();
  },

  // The ad-free edition: the more-games button asks a grown-up first (a number in words, typed on keys
  // that change places); a wrong key opens nothing, only the whole number opens a tab.
  async 'grown-ups gate'() {
    const ctx = await context();
    const page = await t.openPage(ctx, `${server.url}?trace=1`);
    await t.scene(page, 'MainScreen');
    await page.waitForTimeout(1500); // the title settles before its buttons answer
    const tabs = [];
    ctx.on('page', (p) => tabs.push(p));
    // The gate's keys: two rows of five on the card, top row first.
    const key = (i) => t.tap(page, 155.2 + 114.4 * (i % 5), 462 - 96 * Math.floor(i / 5));
    for (const right of [false, true]) {
      const asked = page.watch.lines.length;
      await t.tap(page, 65, 970); // more games
      await page.waitForTimeout(800);
      const line = page.watch.lines.slice(asked).find((l) => l.includes('parental gate before'));
      const m = line && /type [a-z -]+ \((\d+)\) on keys ([\d ]+)/.exec(line);
      check(m, 'no grown-ups gate before the more-games page');
      const keys = m[2].trim().split(' ');
      const digits = right ? [...m[1]] : [keys.find((k) => k !== m[1][0])];
      for (const digit of digits) {
        await key(keys.indexOf(digit));
        await page.waitForTimeout(300);
      }
      await page.waitForTimeout(500);
      check(tabs.length === (right ? 1 : 0), `${right ? 'the right number' : 'a wrong key'} opened ${tabs.length} tabs`);
    }
    noProblems(page);
    await ctx.close();
  },

  // The title's video button answers with a friend's hello that moves, plays no sound the game hears,
  // and goes with a tap, after which the title plays on.
  async 'video button hello'() {
    const ctx = await context();
    const page = await t.openPage(ctx, `${server.url}?trace=1`);
    await t.scene(page, 'MainScreen');
    await page.waitForTimeout(1500);
    const asked = page.watch.lines.length, mark = page.watch.trace.length;
    await t.tap(page, 650, 100); // the video button
    await page.waitForTimeout(500);
    check(page.watch.lines.slice(asked).some((l) => l.includes('Hello from a friend')), 'the video button did nothing');
    const middle = () => page.evaluate(() => Array.from(
      document.getElementById('screen').getContext('2d').getImageData(0, 312, 768, 400).data.filter((_, i) => i % 64 === 0)));
    const a = await middle();
    await page.waitForTimeout(300);
    check(String(await middle()) !== String(a), 'the hello stands still');
    const sounds = page.watch.trace.slice(mark).filter((e) => e.ev === 'sound').map((e) => e.file);
    check(String(sounds) === 'tapbutton.mp3', `the game heard ${sounds}`);
    await t.tap(page, 384, 512); // closes it
    await page.waitForTimeout(500);
    const after = page.watch.trace.length;
    await t.tap(page, 628, 632);
    await t.scene(page, 'LevelScreen', after);
    noProblems(page);
    await ctx.close();
  },

  // Once the page was idle the service worker holds everything: offline, a level never opened opens.
  async 'offline'() {
    const ctx = await context();
    let page = await t.openPage(ctx, `${server.url}?trace=1`);
    await t.scene(page, 'MainScreen');
    await page.waitForFunction(() => Module.toyPage.cachedAll, null, {timeout: 60000, polling: 200});
    await ctx.setOffline(true);
    await page.close();
    page = await t.openPage(ctx, `${server.url}?trace=1`);
    await t.toList(page);
    await t.openLevel(page, 3);
    await page.waitForTimeout(1000);
    noProblems(page);
    await ctx.close();
  },

  // Landscape and a phone: letterboxed, and the taps still land.
  async 'other sizes'() {
    for (const [width, height] of [[1280, 720], [390, 844]]) {
      const ctx = await context({viewport: {width, height}, deviceScaleFactor: 2});
      const page = await t.openPage(ctx, `${server.url}?trace=1`);
      await t.scene(page, 'MainScreen');
      const box = await page.locator('#screen').boundingBox();
      const fits = Math.abs(box.width / box.height - 0.75) < 0.01 &&
                   (Math.abs(box.width - width) < 1 || Math.abs(box.height - height) < 1);
      check(fits, `${width}x${height}: the picture is ${box.width}x${box.height} at ${box.x},${box.y}`);
      const backing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      check(backing[0] === Math.round(box.width * 2), `${width}x${height}: the canvas is not sized by the pixel ratio`);
      // A tap on a bar does nothing; the play button opens the list.
      const mark = page.watch.trace.length;
      if (width > height) await page.touchscreen.tap(box.x / 2, height / 2);
      else await page.touchscreen.tap(width / 2, box.y / 2);
      await page.waitForTimeout(500);
      check(!page.watch.trace.slice(mark).some((e) => e.ev === 'sound' || e.ev === 'scene'), 'a tap on a bar did something');
      await t.tap(page, 628, 632);
      await t.scene(page, 'LevelScreen', mark);
      noProblems(page);
      await ctx.close();
    }
  },

  // Bad input: the page still plays (title, list, level 1) and says what is wrong once, if at all.
  async 'bad input'() {
    const noAudio = () => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    };
    const fullStorage = () => {
      Storage.prototype.setItem = () => {
        throw new DOMException('full', 'QuotaExceededError');
      };
    };
    const garbage = () => {
      if (!sessionStorage.getItem('planted')) localStorage.setItem('toyphone.settings', '{"a": [1, {"x": 2}], nope');
      sessionStorage.setItem('planted', '1');
    };
    const table = [
      // what, context options, script before the page, a failing asset, the one line it says
      ['a 200 x 200 viewport', {viewport: {width: 200, height: 200}}, null, null, null],
      ['no service worker', {serviceWorkers: 'block'}, null, null, null],
      ['no Web Audio', {}, noAudio, null, /no Web Audio; the game plays silently/],
      ['a full storage', {}, fullStorage, null, /storage refused the settings \(QuotaExceededError\)/],
      ['garbage in storage', {}, garbage, null, /is not valid JSON; using defaults/],
      ['a failed asset fetch', {serviceWorkers: 'block'}, null, 'New_Play_Button.png', /cannot load "New_Play_Button.png"/],
    ];
    for (const [what, options, before, failing, line] of table) {
      const ctx = await context(options);
      if (before) await ctx.addInitScript(before);
      if (failing) await ctx.route(`**/assets/${failing}`, (r) => r.fulfill({status: 404, body: ''}));
      const page = await t.openPage(ctx, `${server.url}?trace=1`);
      await t.toList(page);
      await t.openLevel(page, 1);
      const said = page.watch.lines.filter((l) => l.includes('toyphone:'));
      // The browser's own line about the 404 is not the page's.
      const problems = page.watch.problems.filter((p) => !(failing && p.includes('Failed to load resource')));
      check(problems.length === 0, `${what}: ${problems.join('; ')}`);
      check(line ? said.filter((l) => line.test(l)).length === 1 : said.length === 0,
            `${what}: the page said ${JSON.stringify(said)}`);
      if (what.startsWith('garbage')) {
        const kept = await page.evaluate(() => localStorage.getItem('toyphone.settings.kept'));
        check(kept && kept.includes('nope'), `${what}: the unusable value was not kept aside`);
      }
      await ctx.close();
    }
  },

  // Every level from the list and out through the exit pop-up.
  async 'a whole tour'() {
    const ctx = await context();
    const page = await t.openPage(ctx, `${server.url}?trace=1`);
    await t.toList(page);
    for (let n = 1; n <= 12; ++n) {
      await page.waitForTimeout(500);
      await t.openLevel(page, n);
      await page.waitForTimeout(2000);
      await t.leaveLevel(page);
    }
    noProblems(page);
    await ctx.close();
  },
};

(async () => {
  server = await t.serve(site);
  browser = await t.launch();
  let failed = 0;
  for (const [name, run] of Object.entries(cases)) {
    if (only.length && !only.some((o) => name.includes(o))) continue;
    const began = Date.now();
    try {
      await run();
      console.log(`ok - ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
    } catch (err) {
      ++failed;
      console.log(`not ok - ${name}: ${err.message}`);
    }
  }
  await browser.close();
  server.stop();
  process.exit(failed ? 1 : 0);
})().catch((err) => {
  console.error(err);
  process.exit(1);
});
