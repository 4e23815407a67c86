#!/usr/bin/env node
// Makes the browser page's folder: the page's own files from site/, the web icons, the assets, the
// service worker with this version's name, and which asset files the page fetches when. For the last it
// replays the tour (tour.script) in the Node replay runner, watching the files the game opens, and
// writes the groups as assets/groups.json:
//   {"version": V, "start": [[FILE, BYTES], ...], "level 1": [...], ..., "rest": [...], "sounds": [...]}
// "start" holds what every screen but the levels reads (fetched before the game starts); "level N"
// what level N reads that start does not (files two levels share are in both), with what the read-ahead list (openings.tsv) names for it
// (fetched when the level is about to open); "rest" every other file, and "sounds" the sounds (fetched
// when played or once the page is idle, for playing offline).
// Usage: make_site.js SITE RUNNER ASSETS ICONS
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const {execFileSync} = require('child_process');

const [site, runner, assets, icons] = process.argv.slice(2);
if (!icons) {
  console.error('usage: make_site.js SITE RUNNER ASSETS ICONS');
  process.exit(2);
}
const tour = path.join(__dirname, 'tour.script');
const out = path.join(site, 'assets', 'groups.json');
const scratch = fs.mkdtempSync(path.join(require('os').tmpdir(), 'toyphone-groups-'));
const logFile = path.join(scratch, 'log.json');
const traceFile = path.join(scratch, 'trace.jsonl');
execFileSync(process.execPath, ['--require', path.join(__dirname, 'read_log.js'), runner, '--headless',
  '--script', tour, '--trace', traceFile], {
  stdio: 'inherit',
  env: Object.assign({}, process.env, {
    TOYPHONE_READ_LOG: logFile, TOYPHONE_READ_LOG_ASSETS: assets, TOYPHONE_READ_LOG_TRACE: traceFile,
  }),
});
const log = JSON.parse(fs.readFileSync(logFile, 'utf8'));
const trace = fs.readFileSync(traceFile, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
fs.rmSync(scratch, {recursive: true, force: true});

// The levels are the scenes the tour opens from the list, level 1 first.
const menus = new Set(['QLVLoading_Screen', 'MainScreen', 'LevelScreen', 'Exit_PopUp_Ad_View',
  'PlayArea_NewScreen', 'LoadingScreen_Complete']);
const levelOf = new Map();
for (const e of trace)
  if (e.ev === 'scene' && e.op === 'replace' && !menus.has(e.scene) && !levelOf.has(e.scene))
    levelOf.set(e.scene, `level ${levelOf.size + 1}`);
if (levelOf.size !== 12) throw new Error(`the tour opened ${levelOf.size} levels, not 12`);

// A file belongs to the screen that the next scene change within a few trace writes brings (its
// build reads it), else to the screen running.
const owner = new Map();
const flushes = log.map((entry, i) => [entry, i]).filter(([entry]) => entry.flush);
let running = 'start';
const screenOf = (sceneText) => levelOf.get(sceneText.split(' ')[1]) || 'start';
let pending = [];
const settle = (screen) => {
  for (const file of pending) if (!owner.has(file)) owner.set(file, screen);
  pending = [];
};
for (let i = 0; i < log.length; ++i) {
  const entry = log[i];
  if (entry.open !== undefined) {
    pending.push(entry.open);
    continue;
  }
  if (entry.flush.length) {
    running = screenOf(entry.flush[entry.flush.length - 1]);
    settle(running);
    continue;
  }
  const next = flushes.find(([e, at]) => at > i && e.flush.length);
  const within = next && flushes.filter(([, at]) => at > i && at <= next[1]).length <= 3;
  if (!within) settle(running);
}
settle(running);

const openings = new Map();
for (const line of fs.readFileSync(path.join(assets, 'openings.tsv'), 'utf8').split('\n')) {
  const [name, file] = line.split('\t');
  if (!file) continue;
  if (!openings.has(name)) openings.set(name, new Set());
  openings.get(name).add(file);
}

const all = fs.readdirSync(assets).filter((f) => !f.startsWith('.') && fs.statSync(path.join(assets, f)).isFile());
const sized = (files) => [...files].sort().map((f) => [f, fs.statSync(path.join(assets, f)).size]);
const isSound = (f) => f.endsWith('.mp3');
// The read-ahead list and the fonts (any screen's text, the grown-ups' cards too) come first.
const start = new Set(['openings.tsv', ...all.filter((f) => f.endsWith('.ttf'))]);
for (const [file, screen] of owner) if (screen === 'start' && !isSound(file)) start.add(file);
const groups = {start: null};
const placed = new Set(start);
for (let n = 1; n <= 12; ++n) {
  const name = `level ${n}`;
  const files = new Set();
  for (const [file, screen] of owner) if (screen === name && !isSound(file)) files.add(file);
  for (const file of openings.get(name) || []) files.add(file);
  for (const file of [...files]) if (start.has(file) || !all.includes(file)) files.delete(file);
  for (const file of files) placed.add(file);
  groups[name] = sized(files);
}
groups.start = sized(start);
groups.rest = sized(all.filter((f) => !placed.has(f) && !isSound(f)));
groups.sounds = sized(all.filter(isSound));
const hash = crypto.createHash('sha256');
for (const f of all.sort()) hash.update(f).update(fs.readFileSync(path.join(assets, f)));
const result = Object.assign({version: hash.digest('hex').slice(0, 16)}, groups);

// The folder: assets, icons, the page's files; the service worker named after all of it.
fs.mkdirSync(path.join(site, 'assets'), {recursive: true});
fs.mkdirSync(path.join(site, 'icons'), {recursive: true});
const copyIfChanged = (from, to) => {
  const a = fs.statSync(from);
  const b = fs.existsSync(to) && fs.statSync(to);
  if (!b || a.size !== b.size || a.mtimeMs > b.mtimeMs) fs.copyFileSync(from, to);
};
for (const f of all) copyIfChanged(path.join(assets, f), path.join(site, 'assets', f));
for (const f of fs.readdirSync(icons).filter((f) => f.endsWith('.png')))
  copyIfChanged(path.join(icons, f), path.join(site, 'icons', f));
fs.writeFileSync(out, JSON.stringify(result, null, 1) + '\n');
const pageFiles = ['index.html', 'toyphone-page.js', 'manifest.webmanifest', 'more-games.html'];
for (const f of pageFiles) fs.copyFileSync(path.join(__dirname, 'site', f), path.join(site, f));
const siteHash = crypto.createHash('sha256').update(result.version);
for (const f of [...pageFiles, 'toyphone.js', 'toyphone.wasm']) siteHash.update(fs.readFileSync(path.join(site, f)));
const version = siteHash.digest('hex').slice(0, 16);
const worker = fs.readFileSync(path.join(__dirname, 'site', 'sw.js'), 'utf8').replace('@VERSION@', version);
fs.writeFileSync(path.join(site, 'sw.js'), worker);
const bytes = (g) => groups[g].reduce((s, [, b]) => s + b, 0);
for (const g of Object.keys(groups))
  console.log(`asset group ${g}: ${groups[g].length} files, ${(bytes(g) / 1e6).toFixed(2)} MB`);
