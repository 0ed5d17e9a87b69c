// After each link: package.mjs BUILD_DIR. Makes what an installed, offline page needs beside the
// build: the manifest, icons (192, 512 and a maskable 512; a drawn placeholder of a figure in a
// pose), favicon.ico, and the service worker, whose cache is named by the build's content hash.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

const dir = process.argv[2];
const here = dirname(fileURLToPath(import.meta.url));
const background = [0x2b, 0x2f, 0x4a], figure = [0xff, 0xc8, 0x3d];

function crc32(bytes) {
  let c, crc = 0xffffffff;
  for (const b of bytes) {
    c = (crc ^ b) & 0xff;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function png(size, rgb) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = 2;
  const rows = Buffer.alloc(size * (1 + size * 3));
  for (let y = 0; y < size; ++y) rgb.copy(rows, y * (1 + size * 3) + 1, y * size * 3, (y + 1) * size * 3);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// A figure with its arms up and one leg out, in units of the icon's side; scale < 1 keeps it
// inside a maskable icon's safe circle.
const limbs = [[0.5, 0.36, 0.5, 0.62], [0.5, 0.42, 0.3, 0.24], [0.5, 0.42, 0.7, 0.24],
               [0.5, 0.62, 0.38, 0.84], [0.5, 0.62, 0.68, 0.8]];
function draw(size, scale) {
  const rgb = Buffer.alloc(size * size * 3);
  const at = (v) => 0.5 + (v - 0.5) * scale;
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) {
      const px = (x + 0.5) / size, py = (y + 0.5) / size;
      let d = Math.hypot(px - at(0.5), py - at(0.24)) - 0.075 * scale;
      for (const [ax, ay, bx, by] of limbs) {
        const [x0, y0, x1, y1] = [at(ax), at(ay), at(bx), at(by)];
        const t = Math.max(0, Math.min(1, ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) /
                                          ((x1 - x0) ** 2 + (y1 - y0) ** 2)));
        d = Math.min(d, Math.hypot(px - x0 - t * (x1 - x0), py - y0 - t * (y1 - y0)) - 0.035 * scale);
      }
      const cover = Math.max(0, Math.min(1, 0.5 - d * size));
      for (let c = 0; c < 3; ++c)
        rgb[(y * size + x) * 3 + c] = Math.round(background[c] + (figure[c] - background[c]) * cover);
    }
  return png(size, rgb);
}
function ico(pngBytes, size) {
  const head = Buffer.alloc(22);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(1, 4);
  head[6] = size;
  head[7] = size;
  head.writeUInt16LE(1, 10);
  head.writeUInt16LE(32, 12);
  head.writeUInt32LE(pngBytes.length, 14);
  head.writeUInt32LE(22, 18);
  return Buffer.concat([head, pngBytes]);
}

writeFileSync(join(dir, 'icon-192.png'), draw(192, 1));
writeFileSync(join(dir, 'icon-512.png'), draw(512, 1));
writeFileSync(join(dir, 'icon-maskable-512.png'), draw(512, 0.7));
writeFileSync(join(dir, 'favicon.ico'), ico(draw(32, 1), 32));
const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
writeFileSync(join(dir, 'manifest.webmanifest'), JSON.stringify({
  name: 'Pose', short_name: 'Pose', start_url: './', scope: './', display: 'fullscreen',
  orientation: 'portrait', background_color: hex(background), theme_color: hex(background),
  icons: [
    { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
}, null, 2) + '\n');

const files = ['posegame.html', 'posegame.js', 'posegame.wasm', 'posegame.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
               'favicon.ico'];
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(readFileSync(join(dir, f)));
const version = hash.digest('hex').slice(0, 16);
writeFileSync(join(dir, 'sw.js'),
              readFileSync(join(here, 'sw.js'), 'utf8')
                .replace("'@VERSION@'", JSON.stringify(version))
                .replace("'@FILES@'", JSON.stringify(['./', ...files])));
console.log(`web: offline copy ${version}`);
