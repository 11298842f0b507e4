// The page's service worker. It keeps the game's files, so that after one visit the page loads
// and plays with the network off, and it gives every response it serves the cross-origin
// isolation headers the game's threads need, so that any static host will do. BUILD is the
// hash of this build's files: a new build is a new worker, which fetches the new files while
// the page in use goes on with the old ones; the next visit has the new build.
const BUILD = '@HUESTACK_BUILD@';
const FILES = [@HUESTACK_FILES@];
const CACHE = 'huestack-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Checked with the server, so they are this build's files, yet not downloaded a second time
    // when the page has just fetched them.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('huestack-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// The response with the isolation headers. Its body is already decoded, so the encoding and
// length of the bytes that came over the network no longer apply.
function isolated(response) {
  if (response.type === 'opaque' || response.type === 'opaqueredirect') return response;
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const navigation = request.mode === 'navigate';
    const kept = (await cache.match(request, { ignoreSearch: navigation })) ||
                 (navigation ? await cache.match('./') : undefined);
    if (kept) return isolated(kept);
    return isolated(await fetch(request));
  })());
});
