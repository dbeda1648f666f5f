// The web build in headless Chromium: the page loads, the menu comes, FREE DRIVE is tapped with
// touch events, the car is driven with the on-screen gas (and steered with a second finger) for
// 10 s, the car must have moved and the screenshot must not be blank; then the page is reloaded
// and the installation id the game saved before must read back. Throughout, the game's services
// point at a server of the test's own (another origin, as a real one would be): the remote
// configuration must be fetched from it and cached (and, once it trickles its answer after the
// reload, the fetch must end at its deadline with the cache used), and the analytics events posted
// to it must carry ids that go on rising after the reload and never name two different events.
// Then the rest of the game, by touch: the daily reward, the shop and the settings screen open and
// close (a key remapped at its prompt, full screen switched on and off from its button), the garage
// changes car and opens the paint shop, and a stunt course and a parking level are driven on the
// on-screen pedals and steering. Each stop's screenshot must not be blank and is kept beside SHOT.
//
//   node tests/web/browser_test.cjs URL SHOT.png     (tools/web.sh test runs it)
//
// It speaks the DevTools protocol itself over puppeteer-core's websocket package: one plain
// session on the page, which keeps working while the page is busy.
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const WebSocket = require('ws');

const [url, shot] = process.argv.slice(2);
const fail = (why) => { console.error('browser test: FAILED: ' + why); process.exitCode = 1; throw new Error(why); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'stuntcity-browser-'));
  const args = ['--headless=new', '--remote-debugging-port=0', '--user-data-dir=' + profile,
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1280,720',
                '--autoplay-policy=document-user-activation-required', '--no-first-run', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');  // root has no sandbox
  const chrome = spawn(process.env.CHROMIUM || '/usr/bin/chromium', args, {stdio: ['ignore', 'ignore', 'pipe']});
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const t = setTimeout(() => reject(new Error('Chromium did not start')), 30000);
    chrome.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/[^\s]+)/);
      if (m) { clearTimeout(t); resolve(m[1]); }
    });
  });
  return {chrome, profile, port: new URL(endpoint).port};
}

async function attach(port) {
  const targets = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
  const page = targets.find((t) => t.type === 'page');
  const ws = new WebSocket(page.webSocketDebuggerUrl, {perMessageDeflate: false, maxPayload: 1 << 30});
  await new Promise((r, j) => { ws.on('open', r); ws.on('error', j); });
  let id = 0;
  const pending = new Map(), logs = [];
  ws.on('message', (m) => {
    const msg = JSON.parse(m);
    if (msg.id && pending.has(msg.id)) { pending.get(msg.id)(msg); pending.delete(msg.id); }
    if (msg.method === 'Runtime.consoleAPICalled') logs.push(msg.params.args.map((a) => a.value).join(' '));
    if (msg.method === 'Runtime.exceptionThrown') logs.push('EXCEPTION ' + JSON.stringify(msg.params.exceptionDetails).slice(0, 3000));
  });
  // A session the browser drops would leave every later call waiting.
  ws.on('close', () => { for (const done of pending.values()) done({error: {message: 'the DevTools session closed'}}); pending.clear(); });
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    if (ws.readyState !== WebSocket.OPEN) return reject(new Error(method + ': the DevTools session closed'));
    const i = ++id;
    pending.set(i, (msg) => (msg.error ? reject(new Error(method + ': ' + msg.error.message)) : resolve(msg.result)));
    ws.send(JSON.stringify({id: i, method, params}));
  });
  return {ws, send, logs};
}

// A page-side query of the running game (window.stuntcity.query), or null before it runs.
async function query(cdp, q) {
  const r = await cdp.send('Runtime.evaluate', {expression: `window.stuntcity ? JSON.stringify(window.stuntcity.query(${JSON.stringify(q)})) : "null"`, returnByValue: true});
  return JSON.parse(r.result.value);
}

async function waitFor(what, ms, check) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) fail('timed out waiting for ' + what);
    await sleep(50);
  }
}

const touch = (cdp, type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points.map((p, i) => ({x: p[0], y: p[1], id: i}))});
const centre = (r) => [r[0] + r[2] / 2, r[1] + r[3] / 2];

// Distinct colours in a sample of the screenshot's pixels (8-bit RGB or RGBA PNG, not interlaced).
function colours(png) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos), type = png.toString('ascii', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); channels = data[9] === 2 ? 3 : 4; }
    if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * channels, seen = new Set();
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      line[x] = (line[x] + pred) & 255;
    }
    if (y % 8 === 0) for (let x = 0; x < width; x += 8) seen.add(line.readUIntBE(x * channels, 3));
    prev = line;
  }
  return seen.size;
}

// The remote configuration and the analytics collector, on 127.0.0.1 at a port of their own.
async function services() {
  const s = {nonce: 'browser-test-' + process.pid + '-' + Date.now(), configs: 0, events: []};
  const server = http.createServer((req, res) => {
    const cors = {'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'Content-Type',
                  'Access-Control-Allow-Methods': 'GET, POST'};
    let body = '';
    req.on('data', (d) => (body += d));
    req.on('end', () => {
      if (req.method === 'GET' && req.url === '/config') {
        ++s.configs;
        res.writeHead(200, {...cors, 'Content-Type': 'application/json'});
        const answer = JSON.stringify({DisableAds: false, BrowserTest: s.nonce});
        if (!s.trickle) return res.end(answer);
        // A byte a second: only the request's own deadline ends it.
        let at = 0;
        const t = setInterval(() => res.write(answer[at++ % answer.length]), 1000);
        return res.on('close', () => clearInterval(t));
      }
      if (req.method === 'POST' && req.url === '/collect') {
        try { s.events.push(...JSON.parse(body)); } catch (e) { s.badPost = body.slice(0, 200); }
      }
      res.writeHead(req.method === 'OPTIONS' ? 204 : 200, cors);
      res.end();
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;
  s.settings = {remoteConfigUrl: base + '/config', analyticsCollector: base + '/collect', timeoutSeconds: 5, batchSize: 50};
  s.server = server;
  return s;
}

// The sequence numbers of the collected events, checked: each id is INSTALLATION:N, and a copy
// sent again is the same event.
function sequences(s, installation) {
  const byId = new Map();
  for (const e of s.events) {
    const m = typeof e.id === 'string' && e.id.match(/^(.*):(\d+)$/);
    if (!m || m[1] !== installation) fail(`an analytics event with the id ${JSON.stringify(e.id)} (installation ${installation})`);
    const text = JSON.stringify(e);
    if (byId.has(e.id) && byId.get(e.id) !== text) fail(`the id ${e.id} names two events: ${byId.get(e.id)} and ${text}`);
    byId.set(e.id, text);
  }
  return [...byId.keys()].map((id) => Number(id.slice(id.lastIndexOf(':') + 1)));
}

// One finger down on a rect's part that is on the screen, up 80 ms later.
async function tap(cdp, r) {
  const p = [r[0] + r[2] / 2, Math.min(r[1] + r[3] / 2, (r[1] + 720) / 2)];
  await touch(cdp, 'touchStart', [p]);
  await sleep(80);
  await touch(cdp, 'touchEnd', []);
  await sleep(300);
}

// Taps the UI object at PATH once it is on the screen, closing what covers it first (a full-screen
// ad, the daily rewards that open by themselves while one waits to be claimed), and again while DONE (when given) has not come true within 3 s: a tap during a panel's
// animation may land on nothing.
async function tapPath(cdp, path, done) {
  await waitFor(path + (done ? ' to take a tap' : ' on the screen'), 45000, async () => {
    const cover = (await query(cdp, 'ad close')) ||
                  (!path.startsWith('Canvas/DailyPanel') && (await query(cdp, 'rect Canvas/DailyPanel/Box/Close')));
    if (cover) return void (await tap(cdp, cover));
    const r = await query(cdp, 'rect ' + path);
    if (process.env.DEBUG) console.log('tap', path, JSON.stringify(r), JSON.stringify(await query(cdp, 'state')));
    if (!r) return false;
    await tap(cdp, r);
    if (!done) return true;
    const end = Date.now() + 3000;
    while (Date.now() < end) {
      if (await done()) return true;
      await sleep(100);
    }
    return false;
  });
}

const isActive = (cdp, path, on) => async () => (await query(cdp, 'active ' + path)) === on;

// A screenshot, kept beside the test's own (NAME.png), which must not be blank.
async function snap(cdp, name) {
  const png = Buffer.from((await cdp.send('Page.captureScreenshot', {format: 'png'})).data, 'base64');
  if (shot) fs.writeFileSync(name === 'city' ? shot : shot.replace(/\.png$/, '') + '_' + name + '.png', png);
  const n = colours(png);
  console.log(`browser test: the ${name} screenshot has ${n} colours in its sample`);
  if (n < 50) fail(`the ${name} screenshot is blank`);
}

// The menu, ready for taps: the scene is up and nothing covers it.
async function menuReady(cdp) {
  await waitFor('the main menu', 60000, async () => {
    const s = await query(cdp, 'state');
    if (!s || !s.scenes.includes('MainMenu') || (await query(cdp, 'active LoadingScreen/LoadingPanel'))) return false;
    const ad = await query(cdp, 'ad close');
    const daily = await query(cdp, 'rect Canvas/DailyPanel/Box/Close');
    if (ad || daily) await tap(cdp, ad || daily);
    return !ad && !daily && (await query(cdp, 'rect Canvas/GarageBtn'));
  });
}

// The daily reward (claimed), the shop and the settings screen from the menu, each opened and
// closed.
async function servicePanels(cdp) {
  await menuReady(cdp);
  const cash = await query(cdp, 'store CashValue');
  await tapPath(cdp, 'Canvas/DailyBtn', isActive(cdp, 'Canvas/DailyPanel', true));
  await tapPath(cdp, 'Canvas/DailyPanel/Box/Claim', isActive(cdp, 'Canvas/DailyPanel/Box/Claim', false));
  if (!((await query(cdp, 'store CashValue')) > cash)) fail(`the daily reward paid nothing (cash ${cash})`);
  await snap(cdp, 'daily');
  await tapPath(cdp, 'Canvas/DailyPanel/Box/Close', isActive(cdp, 'Canvas/DailyPanel', false));
  await tapPath(cdp, 'Canvas/ShopBtn', isActive(cdp, 'Canvas/ShopPanel', true));
  await sleep(500);  // its opening animation
  await snap(cdp, 'shop');
  await tapPath(cdp, 'Canvas/ShopPanel/Box/Close', isActive(cdp, 'Canvas/ShopPanel', false));
  const box = 'Persistent/SettingsScreen/Panel/Box';
  await tapPath(cdp, 'Canvas/SettingsButtons/Settings', isActive(cdp, box, true));
  // A key remapped at the prompt, then put back.
  await tapPath(cdp, box + '/Tab1', isActive(cdp, box + '/Controls', true));
  const bind = box + '/Controls/Bind0_0/Label';
  for (const [key, code, keyCode] of [['k', 'KeyK', 75], ['w', 'KeyW', 87]]) {
    await tapPath(cdp, box + '/Controls/Bind0_0', async () => (await query(cdp, 'text ' + bind)) === 'PRESS A KEY');
    for (const type of ['keyDown', 'keyUp'])
      await cdp.send('Input.dispatchKeyEvent', {type, key, code, windowsVirtualKeyCode: keyCode, text: type === 'keyDown' ? key : undefined});
    await waitFor(`the throttle on ${key.toUpperCase()}`, 5000, async () => (await query(cdp, 'text ' + bind)) === key.toUpperCase());
  }
  if ((await query(cdp, 'store KeyThrottle')) !== 'W') fail('the throttle key stored as ' + (await query(cdp, 'store KeyThrottle')));
  // Full screen from the graphics page's button, and back.
  await tapPath(cdp, box + '/Tab3', isActive(cdp, box + '/Graphics', true));
  const fullscreen = async () => (await cdp.send('Runtime.evaluate', {expression: '!!document.fullscreenElement', returnByValue: true})).result.value;
  for (const on of [true, false]) {
    await tapPath(cdp, box + '/Graphics/FullscreenBtn', async () => (await query(cdp, 'text ' + box + '/Graphics/FullscreenBtn/Label')) === (on ? 'ON' : 'OFF'));
    await waitFor(`the page ${on ? 'in' : 'out of'} full screen`, 5000, async () => (await fullscreen()) === on);
    if (on) await snap(cdp, 'settings');
  }
  await tapPath(cdp, box + '/CloseBtn', isActive(cdp, box, false));
  console.log('browser test: the daily reward claimed, the shop and the settings screen opened and closed; a key remapped; full screen on and off');
}

// The garage: the next car shown and back, then the paint shop of the customization.
async function garage(cdp) {
  await tapPath(cdp, 'Canvas/GarageBtn', isActive(cdp, 'LoadingScreen/LoadingPanel', true));
  await tapPath(cdp, 'Canvas/CarSelection/RightBtn', isActive(cdp, 'Garage/Cars/Hatchback', false));
  await sleep(500);
  await snap(cdp, 'garage');
  await tapPath(cdp, 'Canvas/CarSelection/LeftBtn', isActive(cdp, 'Garage/Cars/Hatchback', true));
  await tapPath(cdp, 'Canvas/CarSelection/CustomizeBtn', isActive(cdp, 'Canvas/CustomizationScreen', true));
  await tapPath(cdp, 'Canvas/CustomizationScreen/PaintBtn', isActive(cdp, 'Canvas/PaintScreen', true));
  await sleep(500);
  await snap(cdp, 'customization');
  await tapPath(cdp, 'Canvas/PaintScreen/BackBtn', isActive(cdp, 'Canvas/CustomizationScreen', true));
  await tapPath(cdp, 'Canvas/CustomizationScreen/BackBtn', isActive(cdp, 'Canvas/CarSelection', true));
  await tapPath(cdp, 'Canvas/HomeBtn', isActive(cdp, 'LoadingScreen/LoadingPanel', true));
  console.log('browser test: the garage showed the next car and opened the paint shop');
}

// A gameplay scene's car driven on the on-screen gas, a second finger steering (STEER, when given)
// for the second half.
async function drive(cdp, scene, name, ms, steer, metres = 5) {
  await waitFor(scene + ' with a car and its on-screen controls', 90000, async () => {
    const ad = await query(cdp, 'ad close');
    if (ad) await tap(cdp, ad);
    const s = await query(cdp, 'state');
    return s && s.scenes.includes(scene) && s.car && (await query(cdp, 'control gas'));
  });
  await sleep(1000);  // the car settles on its wheels
  const start = (await query(cdp, 'state')).car;
  const gas = centre(await query(cdp, 'control gas'));
  await touch(cdp, 'touchStart', [gas]);
  await sleep(ms / 2);
  if (steer) await touch(cdp, 'touchStart', [gas, centre(await query(cdp, 'control ' + steer))]);
  await sleep(ms / 2);
  const driving = await query(cdp, 'state');
  await touch(cdp, 'touchEnd', []);
  const moved = Math.hypot(driving.car[0] - start[0], driving.car[2] - start[2]);
  console.log(`browser test: ${name}: the car moved ${moved.toFixed(1)} m in ${ms / 1000} s on the on-screen gas; the FPS label reads ${driving.fps}`);
  if (!(moved > metres)) fail(`${name}: the car moved only ${moved.toFixed(1)} m`);
  await snap(cdp, name);
}

// The first stunt course from the menu's list, driven straight down its first ramp, then home
// from the pause panel (or the failure panel, should the car have come off).
async function stuntCourse(cdp) {
  await menuReady(cdp);
  await tapPath(cdp, 'Canvas/Modes/Carousel/Content/Stunts', isActive(cdp, 'Canvas/StuntLevels', true));
  await tapPath(cdp, 'Canvas/StuntLevels/Grid/Level0', isActive(cdp, 'LoadingScreen/LoadingPanel', true));
  await drive(cdp, 'StuntsGameplay', 'stunts', 4000, null);
  const panel = (await query(cdp, 'active Canvas/FailScreen')) ? 'Canvas/FailScreen' : 'Canvas/PauseScreen';
  if (panel === 'Canvas/PauseScreen') await tapPath(cdp, 'Canvas/Hud/PauseBtn', isActive(cdp, panel, true));
  await tapPath(cdp, panel + '/HomeBtn', isActive(cdp, 'LoadingScreen/LoadingPanel', true));
  await menuReady(cdp);
}

(async () => {
  const {chrome, profile, port} = await launch();
  const svc = await services();
  try {
    const cdp = await attach(port);
    await cdp.send('Runtime.enable');
    await cdp.send('Page.enable');
    await cdp.send('Emulation.setDeviceMetricsOverride', {width: 1280, height: 720, deviceScaleFactor: 1, mobile: false});
    await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    // Every load of the page takes the test's services: its settings file is replaced once the
    // assets are unpacked, before the game starts.
    await cdp.send('Page.addScriptToEvaluateOnNewDocument', {source: `
      Object.defineProperty(window, 'Module', {configurable: true, get() { return this.testModule; }, set(m) {
        this.testModule = m;
        m.onRuntimeInitialized = () => FS.writeFile('/assets/services.json', ${JSON.stringify(JSON.stringify(svc.settings))});
      }});`});
    await cdp.send('Page.navigate', {url});

    const menu = await waitFor('the main menu', 60000, async () => {
      const s = await query(cdp, 'state');
      return s && s.scenes.includes('MainMenu') && s.menuMs > 0 && s;
    });
    console.log(`browser test: first frame ${menu.firstFrameMs.toFixed(0)} ms, menu ${menu.menuMs.toFixed(0)} ms after the page opened`);
    const id = await query(cdp, 'store InstallationId');
    const readSave = async (name) => (await cdp.send('Runtime.evaluate', {expression: `(() => { try { return FS.readFile("/save/${name}", {encoding: "utf8"}); } catch (e) { return ""; } })()`, returnByValue: true})).result.value;
    await waitFor('the remote configuration fetched from the test server and cached', 15000,
                  async () => svc.configs > 0 && (await readSave('remote_config.json')).includes(svc.nonce));
    console.log('browser test: the remote configuration came from the test server and was cached');

    // As a player would: close what covers the menu (the app-open ad once its countdown is
    // over, the daily rewards that open by themselves), then tap FREE DRIVE until the city loads.
    await waitFor('FREE DRIVE to start loading the city', 60000, async () => {
      const s = await query(cdp, 'state');
      if (s.scenes.includes('CityGameplay')) return true;
      const ad = await query(cdp, 'ad close');
      const daily = await query(cdp, 'rect Canvas/DailyPanel/Box/Close');
      const free = await query(cdp, 'rect Canvas/Modes/Carousel/Content/FreeDrive');
      if (process.env.DEBUG) console.log('menu', JSON.stringify({ad, daily, free}));
      const target = ad || daily || free;
      if (target) await tap(cdp, target);
      return false;
    });
    await drive(cdp, 'CityGameplay', 'city', 10000, 'right', 20);

    await waitFor('analytics events at the collector', 15000, async () => svc.events.length > 0);
    const sentBefore = Math.max(...sequences(svc, id));
    const eventsBefore = svc.events.length;

    // What the game saved must be in the browser's storage before the reload.
    await waitFor('the save folder synced', 10000, async () => {
      const r = await cdp.send('Runtime.evaluate', {expression: 'Module.saveSync ? !Module.saveSync.running && Module.saveSync.done : 0', returnByValue: true});
      return r.result.value > 0;
    });
    const files = async () => (await cdp.send('Runtime.evaluate', {expression: 'JSON.stringify(FS.readdir("/save").filter(f => f[0] !== ".").map(f => f + ":" + FS.stat("/save/" + f).size))', returnByValue: true})).result.value;
    if (process.env.DEBUG) console.log('before reload', await files());
    // The new page's game counts its frames from 0 again.
    const before = (await query(cdp, 'state')).frame;
    svc.trickle = true;
    const logsBefore = cdp.logs.length;
    await cdp.send('Page.reload');
    await waitFor('the game after the reload', 60000, async () => {
      const s = await query(cdp, 'state');
      return s && s.frame > 0 && s.frame < before;
    });
    const again = await query(cdp, 'store InstallationId');
    if (process.env.DEBUG) console.log('after reload', await files(), cdp.logs.filter((l) => /save/.test(l)).join(' | '));
    if (!id || again !== id) fail(`the installation id read back as ${JSON.stringify(again)}, saved ${JSON.stringify(id)}`);
    console.log('browser test: the saved installation id read back after the reload');
    // The configuration server now trickles: the fetch ends at its deadline and the cache is used.
    const cached = await waitFor('the cached configuration used when the fetch times out', 20000, async () =>
      cdp.logs.slice(logsBefore).find((l) => /using cached values/.test(l)));
    const timedOut = cdp.logs.slice(logsBefore).find((l) => /remote configuration not fetched: .*no complete answer within 5 s/.test(l));
    if (!timedOut) fail('no log line of the fetch timing out before: ' + cached);
    console.log('browser test: ' + timedOut.replace(/^warning: /, ''));
    await waitFor('analytics events after the reload', 30000,
                  async () => Math.max(...sequences(svc, id)) > sentBefore);
    if (svc.badPost) fail('the collector got a batch that is not a JSON array: ' + svc.badPost);
    console.log(`browser test: ${eventsBefore} analytics events posted before the reload (ids up to ${sentBefore}), ` +
                `${svc.events.length - eventsBefore} after (up to ${Math.max(...sequences(svc, id))})`);

    await servicePanels(cdp);
    await garage(cdp);
    await stuntCourse(cdp);
    // The parking mode opens after the stunts on a new install: its level comes by the page's
    // address, as a link to it would.
    await cdp.send('Page.navigate', {url: url + (url.includes('?') ? '&' : '?') + 'scene=ParkingGameplay'});
    await drive(cdp, 'ParkingGameplay', 'parking', 4000, 'left');

    const errors = cdp.logs.filter((l) => /^error:|EXCEPTION/.test(l));
    if (errors.length) fail('the page logged errors: ' + errors.join(' | '));
    console.log('1 passed, 0 failed');
    cdp.ws.close();
  } finally {
    svc.server.closeAllConnections();
    svc.server.close();
    chrome.kill();
    await sleep(200);  // the browser lets go of its profile
    fs.rmSync(profile, {recursive: true, force: true, maxRetries: 5});
  }
})().catch((e) => { console.error('browser test: ' + e.message); process.exitCode = 1; });
