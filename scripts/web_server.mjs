// Serves a built web folder: web_server.mjs DIR [PORT]. "/" is the game's page. Also imported
// by the browser test, which serves on a free loopback port.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

export function serve(dir, port, host) {
  const zipped = new Map();
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const name = path === '/' ? 'posegame.html' : normalize(path).replace(/^[/\\]+/, '');
    if (name.startsWith('..')) return res.writeHead(403).end();
    try {
      let body = await readFile(join(dir, name));
      const headers = { 'Content-Type': types[extname(name)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache' };
      // Phones on a slow network gain most from this; the page reads the size it is sent.
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && name !== 'posegame.wasm') {
        if (!zipped.has(name)) zipped.set(name, gzipSync(body));
        body = zipped.get(name);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const dir = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  await serve(dir, port, '0.0.0.0');
  console.log(`web: serving ${dir}`);
  console.log(`web: on this machine: http://localhost:${port}/`);
  for (const list of Object.values(networkInterfaces()))
    for (const a of list || [])
      if (a.family === 'IPv4' && !a.internal) console.log(`web: on a phone on this network: http://${a.address}:${port}/`);
  console.log('web: Ctrl-C stops');
}
