// Serves a built web folder: web_server.mjs DIR [PORT] [--lan]. "/" is the game's page. Only on
// this machine unless --lan (or POSEGAME_WEB_LAN=1) asks for every address, for a phone on the
// same network. Also imported by the tests, which serve on a free loopback port.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, constants, gzip } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};
// Already compressed or too small to gain.
const keepRaw = new Set(['.png', '.ico']);
const brotli = promisify(brotliCompress);
const gzipAsync = promisify(gzip);

// The file a request's path names inside root, or null when it names none (a bad escape, a
// way out of root, a hidden file).
export function fileFor(root, url) {
  if (typeof url !== 'string' || !url.startsWith('/')) return null;
  let path = url.split('?')[0].split('#')[0];
  try {
    path = decodeURIComponent(path);
  } catch {
    return null;
  }
  if (path.includes('\0') || path.includes('\\')) return null;
  if (path === '/') path = '/posegame.html';
  const parts = path.split('/').filter((p) => p !== '');
  if (!parts.length || parts.some((p) => p === '..' || p.startsWith('.'))) return null;
  return join(root, ...parts);
}

// The encodings the client takes, best first, of those we send.
function encodingsTaken(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (q && Number(q.slice(2)) === 0) continue;
    taken.add(name.trim().toLowerCase());
  }
  return ['br', 'gzip'].filter((e) => taken.has(e));
}

export async function serve(dir, port, host = '127.0.0.1') {
  const root = await realpath(dir);
  // Per file, what its last read gave: keyed by size and time, so a rebuild is seen.
  const cache = new Map();
  async function entry(file) {
    const info = await stat(file);
    if (!info.isFile()) return null;
    const key = `${info.size}:${info.mtimeMs}`;
    const known = cache.get(file);
    if (known && known.key === key) return known;
    const real = await realpath(file);
    if (real !== root && !real.startsWith(root + sep)) return null;
    const body = await readFile(real);
    const hash = createHash('sha256').update(body).digest('base64url').slice(0, 22);
    const made = { key, body, hash, modified: new Date(Math.floor(info.mtimeMs / 1000) * 1000),
                   encoded: new Map() };
    cache.set(file, made);
    return made;
  }
  async function encoded(made, file, encoding) {
    if (!made.encoded.has(encoding)) {
      made.encoded.set(encoding, (async () => {
        // A build's precompressed copy when it is of these very bytes, else made once here.
        const suffix = encoding === 'br' ? '.br' : '.gz';
        try {
          const pre = await stat(file + suffix);
          if (pre.mtimeMs >= Number(made.key.split(':')[1])) return await readFile(file + suffix);
        } catch {}
        if (encoding === 'br')
          return brotli(made.body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } });
        return gzipAsync(made.body, { level: 9 });
      })());
    }
    return made.encoded.get(encoding);
  }

  const server = createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD')
        return res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      const file = fileFor(root, req.url);
      if (!file) return res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request\n');
      const made = await entry(file).catch(() => null);
      if (!made) return res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      const ext = extname(file);
      const encoding = keepRaw.has(ext) ? undefined
                                        : encodingsTaken(req.headers['accept-encoding'])[0];
      const etag = `"${made.hash}${encoding ? '-' + encoding : ''}"`;
      const headers = {
        'Content-Type': types[ext] || 'application/octet-stream',
        // Asked again each time, answered with 304 while the build is the same one.
        'Cache-Control': 'no-cache',
        ETag: etag,
        'Last-Modified': made.modified.toUTCString(),
        Vary: 'Accept-Encoding',
        'X-Content-Type-Options': 'nosniff',
      };
      const match = req.headers['if-none-match'];
      const since = Date.parse(req.headers['if-modified-since'] || '');
      const fresh = match !== undefined
        ? match.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === etag || t === '*')
        : !Number.isNaN(since) && made.modified.getTime() <= since;
      if (fresh) return res.writeHead(304, headers).end();
      let body = made.body;
      if (encoding) {
        body = await encoded(made, file, encoding);
        headers['Content-Encoding'] = encoding;
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      // Whatever a request does, the server goes on serving the others.
      console.error(`web: ${req.method} ${req.url}: ${e.message}`);
      if (!res.headersSent) res.writeHead(500).end();
      else res.destroy();
    }
  });
  server.on('clientError', (e, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const lan = args.includes('--lan') || process.env.POSEGAME_WEB_LAN === '1';
  const [dir, portText] = args.filter((a) => a !== '--lan');
  const port = Number(portText || 8080);
  const host = lan ? '0.0.0.0' : '127.0.0.1';
  await serve(dir, port, host);
  console.log(`web: serving ${resolve(dir)}`);
  console.log(`web: on this machine: http://localhost:${port}/`);
  if (lan) {
    console.log('web: LISTENING ON EVERY ADDRESS: any device on this network can open it');
    for (const list of Object.values(networkInterfaces()))
      for (const a of list || [])
        if (a.family === 'IPv4' && !a.internal)
          console.log(`web: on a phone on this network: http://${a.address}:${port}/`);
  } else {
    console.log('web: only this machine can open it (--lan for a phone on this network)');
  }
  console.log('web: Ctrl-C stops');
}
