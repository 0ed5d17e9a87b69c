// The page's offline copy: every file of one build, cached on the first visit under the build's
// content hash (web/package.mjs writes both in), served from there first; a new build is a new
// worker whose cache replaces the old one once it is complete.
const version = '@VERSION@';
const files = '@FILES@';
const name = 'posegame-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(name).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('posegame-') && k !== name)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // ?level=N is the same page.
  event.respondWith(caches.open(name)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
