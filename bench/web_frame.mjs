// The browser frame a phone would draw: web_frame.mjs BUILD_WEB_DIR [--frames N] [--out DIR]
// Headless Chromium with SwiftShader (the browser scripts/web_test.mjs launches), a 390x844 CSS
// px portrait phone at device pixel ratio 1 and 3: level 1 while its hand is dragged (posing)
// and level 20's pair after Play, its two characters and tutorial up (the ride after the pose
// is not reached yet: it needs the pair's pose matched). Prints each case's median frame time from the page's own
// frame stamps; a screenshot of each goes to DIR (BUILD_WEB_DIR/web-frame by default).
// scripts/test.sh runs it with a few frames as a smoke test: there the figures mean nothing.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser, Page } from '../scripts/web_test.mjs';
import { serve } from '../scripts/web_server.mjs';

const buildDir = process.argv[2];
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const frames = Number(arg('--frames', 60));
const outDir = arg('--out', join(buildDir, 'web-frame'));
const width = 390, height = 844;
// The reference phone's taps (web_test.mjs, 540 px wide) at this page's width.
const k = width / 540;
const at = (x, fromBottom) => [x * k, height - fromBottom * k];

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// A fresh page at this ratio, started at `level` (the shell passes no arguments, so the game's
// Module is given them as the shell creates it), with every frame's time stamped.
async function open(browser, dpr, level) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const page = new Page(browser, sessionId);
  page.targetId = targetId;
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride',
                  { width, height, deviceScaleFactor: dpr, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.posegameStamps = [];
    Object.defineProperty(window, 'Module', { configurable: true,
      get() { return this.posegameModule; },
      set(m) {
        m.arguments = ['--level', '${level}'];
        this.posegameModule = m;
      } });` });
  await page.send('Page.navigate', { url: browser.url });
  await page.line(/\*\*\* Initialize$/);
  await page.frames(1);
  await page.eval(`(() => { const f = Module.posegameFrame;
    Module.posegameFrame = function() { posegameStamps.push(performance.now()); f(); }; })()`);
  return page;
}

async function measure(page, what) {
  const from = await page.eval('posegameStamps.length');
  await what();
  const stamps = await page.eval(`posegameStamps.slice(${from})`);
  const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
  return gaps.length ? median(gaps) : NaN;
}

async function play(page, level) {
  const mark = page.lines.length;
  await page.tap(...at(270, 305));
  await page.line(new RegExp(`game started: level ${level}$`), mark);
  await page.frames(12);
}

const cases = [
  { name: 'level 1 posing', level: 1, run: (page) => page.drag(at(322, 598), at(367, 898), frames) },
  { name: 'level 20 pair', level: 20, run: (page) => page.frames(frames) },
];

// Each case in a browser of its own: a fresh profile, so every one is a first visit.
async function runCase(url, dpr, c) {
  const profile = mkdtempSync(join(tmpdir(), 'posegame-chromium-'));
  const browser = new Browser(profile);
  browser.url = url;
  try {
    const page = await open(browser, dpr, c.level);
    await play(page, c.level);
    const ms = await measure(page, () => c.run(page));
    const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(outDir, `${c.name.replace(/ /g, '-')}@${dpr}.png`),
                  Buffer.from(data, 'base64'));
    if (page.errors.length) throw new Error(`the page threw: ${page.errors.join('\n')}`);
    return ms;
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

async function main() {
  mkdirSync(outDir, { recursive: true });
  const server = await serve(buildDir, 0, '127.0.0.1');
  const url = `http://127.0.0.1:${server.address().port}/`;
  let failed = false;
  try {
    console.log(`web frame: ${width}x${height} CSS px, median frame ms over ${frames} frames`);
    for (const dpr of [1, 3]) {
      for (const c of cases) {
        const ms = await runCase(url, dpr, c);
        console.log(`web frame: ${c.name} @${dpr}: ${ms.toFixed(1)} ms (${(1000 / ms).toFixed(1)} fps)`);
      }
    }
  } catch (e) {
    failed = true;
    console.error(`web frame: FAILED: ${e.message}`);
  } finally {
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

main();
