// The browser test: web_test.mjs BUILD_DIR [--out DIR]
// Serves the built page on a loopback port, opens it in headless Chromium (software GL) as a
// portrait phone with touch, and plays through the DevTools protocol with touch events: the
// start screen appears, a tap on Play starts level 1, a drag of each hand handle to its goal
// earns three stars, Finish wins, and after a reload Play starts the level reached. A screenshot of
// every step goes to DIR (BUILD_DIR/browser-test by default); any WebGL error fails it, since
// the release build does not check GL itself. Without the autoplay flag, the first touch alone
// must start the audio and a sound must play. Then offline: the server stops, and the service
// worker's copy starts the game at ?level=3; without IndexedDB a line says so; and a browser
// without WebGL 2 shows a message. Prints the figures measured.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './web_server.mjs';

const buildDir = process.argv[2];
const outIndex = process.argv.indexOf('--out');
const outDir = outIndex > 0 ? process.argv[outIndex + 1] : join(buildDir ?? '.', 'browser-test');
// The page is the size of the game's reference phone in CSS pixels, so the taps are the ones
// the native input scripts in docs/ use (turned upright: theirs count from the bottom).
const width = 540, height = 1170;
const stepSeconds = Number(process.env.POSEGAME_WEB_STEP_SECONDS || 90);

// The DevTools protocol over a pipe: NUL-separated JSON, no socket, no port.
export class Browser {
  constructor(profile, flags = []) {
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.buffer = '';
    this.proc = spawn('chromium', [
      '--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
      '--no-sandbox', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--mute-audio',
      `--window-size=${width},${height}`, ...flags, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.proc.stderr.on('data', (d) => { this.stderr += d; });
    this.proc.stdio[4].on('data', (d) => this.receive(d));
    this.exited = new Promise((resolve) => this.proc.on('exit', resolve));
  }
  receive(data) {
    this.buffer += data.toString();
    let end;
    while ((end = this.buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(this.buffer.slice(0, end));
      this.buffer = this.buffer.slice(end + 1);
      if (message.id && this.waiting.has(message.id)) {
        const { resolve, reject, method } = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const l of this.listeners) l(message);
      }
    }
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, method }));
  }
  // Politely first: a killed browser's helpers may still be writing the profile.
  async close() {
    this.send('Browser.close').catch(() => {});
    const late = setTimeout(() => this.proc.kill(), 5000);
    await this.exited;
    clearTimeout(late);
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.session = sessionId;
    this.lines = [];
    this.errors = [];
    this.glErrors = [];
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled')
        this.lines.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      // WebGL reports a GL error once per kind as a console warning from the renderer.
      const glError = /GL_INVALID|INVALID_(ENUM|VALUE|OPERATION)|GL ERROR|CONTEXT_LOST/;
      if (m.method === 'Log.entryAdded' && glError.test(m.params.entry.text))
        this.glErrors.push(m.params.entry.text);
      if (m.method === 'Runtime.exceptionThrown')
        this.errors.push(m.params.exceptionDetails.exception?.description ??
                         m.params.exceptionDetails.text);
    });
  }
  send(method, params) { return this.browser.send(method, params, this.session); }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate',
                              { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }
  // Waits until the page has drawn n more frames.
  async frames(n) {
    await this.eval(`new Promise((resolve) => { const until = Module.posegameFrames + ${n};
      (function wait() { Module.posegameFrames >= until ? resolve() : setTimeout(wait, 5); })(); })`);
  }
  async waitFor(what, test, seconds = stepSeconds) {
    const start = Date.now();
    while (Date.now() - start < seconds * 1000) {
      if (this.errors.length) throw new Error(`the page threw: ${this.errors.join('\n')}`);
      // A page that is navigating answers nothing; ask again.
      const found = await test().catch(() => undefined);
      if (found) return found;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`timed out waiting for ${what}; the page's last lines:\n` +
                    this.lines.slice(-30).join('\n'));
  }
  line(pattern, from = 0) {
    return this.waitFor(`a line matching ${pattern}`,
                        async () => this.lines.slice(from).find((l) => pattern.test(l)));
  }
  touch(type, x, y) {
    return this.send('Input.dispatchTouchEvent',
                     { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  }
  async tap(x, y) {
    await this.touch('touchStart', x, y);
    await this.frames(2);
    await this.touch('touchEnd', x, y);
    await this.frames(2);
  }
  async drag(from, to, steps) {
    await this.touch('touchStart', from[0], from[1]);
    await this.frames(2);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.touch('touchMove', from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t);
      await this.frames(1);
    }
    await this.frames(2);
    await this.touch('touchEnd', to[0], to[1]);
    await this.frames(2);
  }
  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
      await this.frames(2);
    }
  }
  count(pattern, from) { return this.lines.slice(from).filter((l) => pattern.test(l)).length; }
  async canvasSize() {
    return this.eval(`(() => { const c = document.getElementById('canvas');
      return [c.clientWidth, c.clientHeight, c.width, c.height]; })()`);
  }
  async shot(name) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const path = join(outDir, `${name}.png`);
    writeFileSync(path, Buffer.from(data, 'base64'));
    console.log(`web test: screenshot ${path}`);
  }
}

async function open(browser, url) {
  const { targetInfos } = await browser.send('Target.getTargets');
  const target = targetInfos.find((t) => t.type === 'page');
  const { sessionId } = await browser.send('Target.attachToTarget',
                                           { targetId: target.targetId, flatten: true });
  const page = new Page(browser, sessionId);
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Log.enable');
  await page.send('Emulation.setDeviceMetricsOverride',
                  { width, height, deviceScaleFactor: 1, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Emulation.setUserAgentOverride', { userAgent:
    'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0 Mobile Safari/537.36' });
  // The loudest sample the game's audio has written, read from SDL's processing node.
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.posegamePeak = 0;
    const make = BaseAudioContext.prototype.createScriptProcessor;
    BaseAudioContext.prototype.createScriptProcessor = function(...args) {
      const node = make.apply(this, args);
      const set = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess').set;
      Object.defineProperty(node, 'onaudioprocess', { set(f) {
        set.call(node, (e) => {
          f(e);
          for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c)
            for (const v of e.outputBuffer.getChannelData(c))
              window.posegamePeak = Math.max(window.posegamePeak, Math.abs(v));
        });
      } });
      return node;
    };` });
  await page.send('Page.navigate', { url });
  return page;
}

// The first frame and the start screen (the frame after the game's start-up), in seconds since
// the page began to load.
async function loaded(page, label, from) {
  await page.line(/\*\*\* Initialize$/, from);
  await page.frames(1);
  const [firstFrame, startScreen] =
    await page.eval('[Module.posegameFirstFrameAt, performance.now()]');
  console.log(`web test: ${label}: first frame after ${(firstFrame / 1000).toFixed(2)} s, ` +
              `start screen after ${(startScreen / 1000).toFixed(2)} s`);
}

// A browser without WebGL 2 shows why the game cannot start, instead of a full loading bar.
async function noWebgl2() {
  const server = await serve(buildDir, 0, '127.0.0.1');
  const profile = mkdtempSync(join(tmpdir(), 'posegame-chromium-'));
  const browser = new Browser(profile, ['--disable-webgl2']);
  try {
    const page = await open(browser, `http://127.0.0.1:${server.address().port}/`);
    const text = await page.waitFor('the no-WebGL 2 message', () =>
      page.eval(`window.posegameFailure && document.getElementById('note').textContent`), 60);
    if (!/WebGL 2/.test(text)) throw new Error(`the message reads: ${text}`);
    await page.shot('10-no-webgl2');
    console.log(`web test: without WebGL 2 the page reads: ${text.replace(/\n/g, ' / ')}`);
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

async function main() {
  mkdirSync(outDir, { recursive: true });
  const server = await serve(buildDir, 0, '127.0.0.1');
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'posegame-chromium-'));
  const browser = new Browser(profile);
  let failed = false;
  try {
    const page = await open(browser, url);
    await loaded(page, 'first visit', 0);
    await page.frames(12);
    const canvas = await page.canvasSize();
    if (canvas.join() !== [width, height, width, height].join())
      throw new Error(`the canvas is ${canvas}, not the page's ${width} x ${height}`);
    await page.shot('1-start-screen');

    // One touch is one tap: the browser's mouse events that follow a touch are not a second.
    const audioBefore = await page.eval('Module.posegameAudioStates().join()');
    let mark = page.lines.length;
    await page.tap(270, height - 305);
    await page.line(/game started: level 1$/, mark);
    await page.waitFor('the audio to run after one touch', () =>
      page.eval(`Module.posegameAudioStates().length > 0 &&
                 Module.posegameAudioStates().every((s) => s === 'running')`), 10);
    await page.waitFor('a sound to play', () => page.eval('window.posegamePeak > 0.001'), 10);
    console.log(`web test: audio ${audioBefore} before the first touch, running after it, ` +
                `peak ${(await page.eval('window.posegamePeak')).toFixed(3)}`);
    await page.frames(20);
    if (page.count(/game started/, mark) !== 1) throw new Error('one tap started two games');
    await page.frames(12);
    await page.shot('2-level-1');

    mark = page.lines.length;
    const t0 = await page.eval('[performance.now(), Module.posegameFrames]');
    // Both hands to their goals: level 1 judges two.
    await page.drag([322, height - 741], [369, height - 773], 30);
    await page.drag([218, height - 741], [129, height - 749], 30);
    const t1 = await page.eval('[performance.now(), Module.posegameFrames]');
    const fps = (t1[1] - t0[1]) / ((t1[0] - t0[0]) / 1000);
    console.log(`web test: posing level 1 runs at ${fps.toFixed(1)} frames per second`);
    await page.line(/^\[info\] star 3 earned$/, mark);
    await page.frames(10);
    await page.shot('3-three-stars');

    mark = page.lines.length;
    const flushes = await page.eval('Module.posegameFlushes');
    await page.tap(270, 803);  // Finish, lifted above the consent banner
    await page.line(/game finished: level 1 complete$/, mark);
    await page.frames(30);
    await page.shot('4-won');
    // The win's commit itself is written out, not only the page's farewell.
    if (await page.eval('Module.posegameFlushes') <= flushes)
      throw new Error('the win was committed but not written to IndexedDB');
    await page.waitFor('the store to reach IndexedDB', () => page.eval('Module.posegameStored()'));

    mark = page.lines.length;
    await page.send('Page.reload', {});
    page.errors.length = 0;
    await loaded(page, 'reload', mark);
    await page.frames(12);
    await page.shot('5-reloaded');
    // A desktop's mouse plays too.
    mark = page.lines.length;
    await page.click(270, 756);  // Play, lifted above the banner advert and the consent banner
    await page.line(/game started: level 2$/, mark);
    await page.frames(12);
    await page.shot('6-level-2');

    // Turned to landscape, the canvas follows the page.
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width: height, height: width, deviceScaleFactor: 1, mobile: true });
    await page.waitFor('the canvas to turn', async () =>
      (await page.canvasSize()).join() === [height, width, height, width].join());
    await page.frames(10);
    await page.shot('7-landscape');
    if (page.glErrors.length) throw new Error(`GL errors:\n${page.glErrors.join('\n')}`);
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width, height, deviceScaleFactor: 1, mobile: true });

    // Installed and offline: the worker has the build; with the server gone ?level=3 starts.
    const manifest = await page.send('Page.getAppManifest');
    if (manifest.errors?.length) throw new Error(`manifest: ${JSON.stringify(manifest.errors)}`);
    const installable = await page.send('Page.getInstallabilityErrors').catch(() => null);
    console.log(`web test: installability errors: ${JSON.stringify(installable?.installabilityErrors)}`);
    if (installable?.installabilityErrors?.length)
      throw new Error(`not installable: ${JSON.stringify(installable.installabilityErrors)}`);
    await page.waitFor('the offline copy', () => page.eval(`navigator.serviceWorker.ready.then(
      () => caches.keys()).then((k) => k.some((n) => n.startsWith('posegame-')))`));
    await new Promise((resolve) => server.close(resolve));
    server.closeAllConnections?.();
    mark = page.lines.length;
    await page.send('Page.navigate', { url: `${url}?level=3` });
    page.errors.length = 0;
    await loaded(page, 'offline', mark);
    await page.frames(12);
    mark = page.lines.length;
    await page.tap(270, 756);  // Play, above the banners of a returning player
    await page.line(/game started: level 3$/, mark);
    await page.frames(12);
    await page.shot('8-offline-level-3');

    // No IndexedDB: the game plays, and says progress is not kept.
    await page.send('Page.addScriptToEvaluateOnNewDocument',
                    { source: 'Object.defineProperty(window, "indexedDB", { value: undefined });' });
    mark = page.lines.length;
    await page.send('Page.reload', {});
    page.errors.length = 0;
    await loaded(page, 'no storage', mark);
    if (!await page.eval('Module.posegameNoticeShown'))
      throw new Error('without IndexedDB no notice was shown');
    await page.frames(6);
    await page.shot('9-no-storage');
    await noWebgl2();
    console.log('web test: passed');
  } catch (e) {
    failed = true;
    console.error(`web test: FAILED: ${e.message}`);
    if (browser.stderr) console.error(browser.stderr.split('\n').slice(-20).join('\n'));
  } finally {
    await browser.close();
    server.close();
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.error(`web test: the browser profile ${profile} stays: ${e.message}`);
    }
  }
  process.exit(failed ? 1 : 0);
}

// Imported (bench/web_frame.mjs takes its browser from here), it runs nothing.
if (process.argv[1] === fileURLToPath(import.meta.url)) main();
