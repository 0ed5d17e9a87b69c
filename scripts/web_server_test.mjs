// The web server's test: web_server_test.mjs. Serves a small folder and sends it what a stranger
// on the network could: bad paths and escapes (400, and the server still answers), ways out of
// the folder, then the compressed bodies and the conditional requests a reopen makes.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { serve } from './web_server.mjs';

function get(port, path, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers,
                                    body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

export async function testServer() {
  const top = mkdtempSync(join(tmpdir(), 'posegame-server-'));
  const root = join(top, 'build');
  mkdirSync(join(root, 'sub'), { recursive: true });
  const page = '<!doctype html>' + 'the page '.repeat(500);
  writeFileSync(join(root, 'posegame.html'), page);
  writeFileSync(join(root, 'posegame.wasm'), Buffer.alloc(100000, 7));
  writeFileSync(join(root, 'sub', 'a b.js'), 'ok');
  writeFileSync(join(root, '.hidden'), 'no');
  writeFileSync(join(top, 'secret.txt'), 'secret');
  symlinkSync(join(top, 'secret.txt'), join(root, 'link.txt'));
  const server = await serve(root, 0);
  const port = server.address().port;
  try {
    assert.equal(server.address().address, '127.0.0.1', 'the default is this machine only');
    const table = [
      ['//', 400], ['/%', 400], ['/%E0%A4%A', 400], ['/%zz', 400], ['/../secret.txt', 400],
      ['/%2e%2e/secret.txt', 400], ['/sub/%2e%2e/%2e%2e/secret.txt', 400], ['/.hidden', 400],
      ['/%00', 400], ['/a%5c..%5csecret.txt', 400], ['/sub', 404], ['/missing.js', 404],
      ['/link.txt', 404], ['/sub/a%20b.js', 200], ['/?level=3', 200], ['/posegame.html', 200],
    ];
    for (const [path, status] of table)
      assert.equal((await get(port, path)).status, status, `GET ${path}`);
    assert.equal((await get(port, '/', {}, 'POST')).status, 405);
    assert.equal((await get(port, '/', {}, 'HEAD')).body.length, 0);

    // The wasm compressed, with validators; a conditional request of the same build is a 304.
    const wasm = Buffer.alloc(100000, 7);
    for (const [accept, encoding, decode] of [['gzip, deflate, br', 'br', brotliDecompressSync],
                                              ['gzip', 'gzip', gunzipSync],
                                              ['br;q=0, gzip', 'gzip', gunzipSync],
                                              ['', undefined, (b) => b]]) {
      const r = await get(port, '/posegame.wasm', { 'Accept-Encoding': accept });
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-encoding'], encoding, accept);
      assert.equal(r.headers['content-type'], 'application/wasm');
      assert.ok(decode(r.body).equals(wasm), `the ${accept} body decodes to the file`);
      if (encoding) assert.ok(r.body.length < 1000, 'compressed');
      assert.ok(r.headers.etag && r.headers['last-modified'], 'validators');
      const again = await get(port, '/posegame.wasm',
                              { 'Accept-Encoding': accept, 'If-None-Match': r.headers.etag });
      assert.equal(again.status, 304, `a reopen with ${accept}`);
      assert.equal(again.body.length, 0);
      const since = await get(port, '/posegame.wasm',
                              { 'Accept-Encoding': accept,
                                'If-Modified-Since': r.headers['last-modified'] });
      assert.equal(since.status, 304);
    }
    // Another build's tag, or a date before the file, sends the body.
    assert.equal((await get(port, '/posegame.wasm', { 'If-None-Match': '"old"' })).status, 200);
    assert.equal((await get(port, '/posegame.wasm',
                            { 'If-Modified-Since': new Date(0).toUTCString() })).status, 200);
    // A rebuild is seen: new bytes, a new tag.
    const before = (await get(port, '/posegame.html')).headers.etag;
    writeFileSync(join(root, 'posegame.html'), page + 'new');
    const after = await get(port, '/posegame.html', { 'If-None-Match': before });
    assert.equal(after.status, 200);
    assert.notEqual(after.headers.etag, before);
    // A request the HTTP parser refuses leaves the server up.
    await new Promise((resolve) => {
      import('node:net').then(({ connect }) => {
        const s = connect(port, '127.0.0.1', () => s.write('GET / HTTP/1.1\r\nHost\r\n\r\n'));
        s.on('data', () => {});
        s.on('close', resolve);
        s.on('error', resolve);
      });
    });
    assert.equal((await get(port, '/')).status, 200, 'still serving');
    console.log('web server test: passed');
  } finally {
    server.close();
    rmSync(top, { recursive: true, force: true });
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  testServer().catch((e) => {
    console.error(`web server test: FAILED: ${e.stack || e.message}`);
    process.exit(1);
  });
}
