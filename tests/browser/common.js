// What the browser tests and the browser benchmark share: the site served on localhost, the system's
// Chromium driven by Playwright, and a page whose console lines (the trace with ?trace=1) are kept.
'use strict';
const {spawn} = require('child_process');
const path = require('path');
const {chromium} = require('playwright-core');

const source = path.resolve(__dirname, '..', '..');

// Serves `site` with the game's own static server; resolves to {url, stop}.
function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(source, 'src/host/web/serve.js'), site, '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.on('error', reject);
    server.stdout.once('data', (d) => resolve({url: String(d).trim(), stop: () => server.kill()}));
  });
}

function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        require('fs').accessSync(p, require('fs').constants.X_OK);
        return p;
      } catch (err) {
        // not here
      }
    }
  throw new Error('chromium is not on PATH (scripts/deps.sh installs it)');
}

async function launch() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({executablePath: chromiumPath(), args, headless: true});
}

// A page that keeps its console: `trace` the trace's events, `problems` errors and unhandled rejections.
async function openPage(context, url) {
  const page = await context.newPage();
  const watch = {trace: [], problems: [], lines: []};
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('{"t":')) watch.trace.push(JSON.parse(text));
    else watch.lines.push(`${m.type()}: ${text}`);
    if (m.type() === 'error') watch.problems.push(`console error: ${text}`);
  });
  page.on('pageerror', (e) => watch.problems.push(`page error: ${e.message}${process.env.TOYPHONE_STACKS ? e.stack : ''}`));
  await page.goto(url);
  page.watch = watch;
  return page;
}

// Waits until the trace shows scene `name` running (after `after` events), answers its index.
async function scene(page, name, after = 0, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const at = page.watch.trace.findIndex((e, i) => i >= after && e.ev === 'scene' && e.scene === name &&
                                               e.op !== 'pop');
    if (at >= 0) return at;
    if (Date.now() > end) throw new Error(`scene ${name} did not come (last: ${lastScene(page)})`);
    await page.waitForTimeout(50);
  }
}
function lastScene(page) {
  const scenes = page.watch.trace.filter((e) => e.ev === 'scene');
  return scenes.length ? scenes[scenes.length - 1].scene : 'none';
}

// Where a design point (768 x 1024, bottom-left origin) is on the page, through the letterbox.
async function onPage(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return {x: box.x + (x / 768) * box.width, y: box.y + ((1024 - y) / 1024) * box.height};
}
async function tap(page, x, y) {
  const p = await onPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// The tour's own steps (src/host/web/tour.script), played with real taps.
const levelButtons = [[142, 372], [352, 372], [552, 372], [142, 132], [352, 132], [552, 132],
  [142, 433], [352, 433], [552, 433], [142, 193], [352, 193], [552, 193]];
const levelScenes = ['Calling_view', 'ChattingView', 'HeartConnect', 'FlyingView', 'FirecrackersView', 'ColorPage',
  'ToyCollect', 'PlayView', 'ColorPopItView', 'DressUpView', 'AnimalView', 'PopItView'];
async function openLevel(page, n) {
  const mark = page.watch.trace.length;
  await page.waitForTimeout(2200); // the list glides into place first
  if (n > 6) {
    const from = await onPage(page, 690, 100), to = await onPage(page, 690, 900);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let k = 1; k <= 10; ++k) {
      await page.mouse.move(from.x + ((to.x - from.x) * k) / 10, from.y + ((to.y - from.y) * k) / 10);
      await page.waitForTimeout(30);
    }
    await page.mouse.up();
    await page.waitForTimeout(2500);
  }
  await tap(page, ...levelButtons[n - 1]);
  return scene(page, levelScenes[n - 1], mark);
}
// From a page just opened: the title, its play button, the level list.
async function toList(page) {
  await scene(page, 'MainScreen');
  const mark = page.watch.trace.length;
  await tap(page, 628, 632);
  return scene(page, 'LevelScreen', mark);
}
async function leaveLevel(page) {
  const mark = page.watch.trace.length;
  await page.evaluate(() => history.back()); // the browser's back button: the device's back key
  await scene(page, 'Exit_PopUp_Ad_View', mark);
  await page.waitForTimeout(1000);
  await tap(page, 277, 316); // yes
  return scene(page, 'LevelScreen', mark);
}

module.exports = {source, serve, launch, openPage, scene, onPage, tap, toList, openLevel, leaveLevel, levelScenes};
