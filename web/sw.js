// The service worker: keeps the site, so that a later visit starts at once
// and with the network off. Every file but the page's few fixed addresses is
// named by its contents' hash and never changes: one cache holds them for
// every version, filled with what the pages fetched (nothing is fetched
// twice). A version's fixed addresses have a cache of their own. A new
// version fetches only the files it does not share with the kept one, takes
// over at once (a page open meanwhile still finds its own version's files),
// and the next visit plays it.
'use strict';

const VERSION = '@KZ_SITE_VERSION@';
const PREFIX = 'korvel-zamra-';
const SHELL_CACHE = PREFIX + VERSION;
const FILES_CACHE = PREFIX + 'files';
const SHELL = @KZ_SHELL@;
const FILES = @KZ_FILES@;
const LIST = 'files.json';  // each version's shell cache keeps its file list, for pruning later

// A request's address within the site, without its query.
function within(url) {
  const scope = self.registration.scope;
  return url.startsWith(scope) ? url.slice(scope.length).split(/[?#]/)[0] : null;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const shell = await caches.open(SHELL_CACHE);
    await shell.addAll(SHELL.map((f) => new Request(f, {cache: 'reload'})));
    await shell.put(LIST, new Response(JSON.stringify(FILES)));
    // A first visit's page fetches the files itself and keeps them; a new
    // version fetches now what the kept one lacks, so the next visit has it all.
    if (self.registration.active) {
      const files = await caches.open(FILES_CACHE);
      for (const f of FILES) {
        if (!(await files.match(f))) await files.add(new Request(f, {cache: 'reload'}));
      }
    }
    await self.skipWaiting();
  })());
});

// Drops older versions' fixed addresses, and the files that neither this
// version nor the one before it names: a page of the version before may
// still be open, fetching its own.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const keep = new Set(FILES);
    for (const key of await caches.keys()) {
      if (!key.startsWith(PREFIX) || key === FILES_CACHE || key === SHELL_CACHE) continue;
      const list = await (await caches.open(key)).match(LIST);
      if (list) for (const f of await list.json()) keep.add(f);
      await caches.delete(key);
    }
    const files = await caches.open(FILES_CACHE);
    for (const request of await files.keys()) {
      if (!keep.has(within(request.url))) await files.delete(request);
    }
    await self.clients.claim();
  })());
});

// What is kept answers first. A hashed file that is not yet kept comes from
// the network and is kept; the page's own address with a query (?bench=wave)
// is the same page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const shell = await caches.open(SHELL_CACHE);
    const kept = await shell.match(request, {ignoreSearch: request.mode === 'navigate'});
    if (kept) return kept;
    const files = await caches.open(FILES_CACHE);
    const file = await files.match(request);
    if (file) return file;
    const response = await fetch(request);
    if (response.ok && FILES.includes(within(request.url))) await files.put(request, response.clone());
    return response;
  })());
});
