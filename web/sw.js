// The service worker: keeps every file of the site, so that after one visit
// the game starts with the network off. The build writes the version (made
// from the files' contents) and the file list in; a new version fetches the
// new files, takes over at once and drops the old copy.
'use strict';

const VERSION = '@KZ_SITE_VERSION@';
const CACHE = 'korvel-zamra-' + VERSION;
const FILES = [@KZ_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('korvel-zamra-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The kept copy first; what is not kept comes from the network. The page's
// own address with a query (?bench=wave) is the same page.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: event.request.mode === 'navigate'})
      .then((kept) => kept || fetch(event.request))));
});
