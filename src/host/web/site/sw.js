// The page's service worker: what the page fetched is kept, and once the page says it is idle, every
// other file of the site too, so the game plays offline, levels never opened included. A new version
// (another name below) waits until the page starts again; the page then lets it take over before the
// game starts, never in the middle of a level.
'use strict';
const VERSION = '@VERSION@';
const CACHE = `toyphone-${VERSION}`;
const SHELL = ['./', 'index.html', 'toyphone-page.js', 'toyphone.js', 'toyphone.wasm', 'manifest.webmanifest',
  'more-games.html',
  'assets/groups.json', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('toyphone-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  if (event.data === 'idle') event.waitUntil(cacheTheRest());
});

async function cacheTheRest() {
  const cache = await caches.open(CACHE);
  const groups = await (await cachedFetch(cache, new Request('assets/groups.json'))).json();
  for (const [name, files] of Object.entries(groups)) {
    if (name === 'version') continue;
    for (const [file] of files) {
      const request = new Request(`assets/${encodeURI(file)}`);
      if (await cache.match(request)) continue;
      try {
        await cachedFetch(cache, request);
      } catch (err) {
        return; // offline again: the rest waits for the next idle page
      }
    }
  }
  for (const client of await self.clients.matchAll()) client.postMessage('cached');
}

async function cachedFetch(cache, request) {
  const hit = await cache.match(request, {ignoreSearch: true});
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    if (request.mode === 'navigate') {
      const page = await cache.match('index.html');
      if (page) return page;
    }
    return cachedFetch(cache, request);
  })());
});
