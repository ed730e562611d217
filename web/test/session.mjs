// A session of the page for its tests: the site served on 127.0.0.1,
// headless Chromium on one tab of it, the console of the page and its
// workers watched, and helpers to evaluate in the page, wait for its state
// (body data-state) and give it files.
import { spawn } from 'node:child_process';
import { Browser, findChromium } from './cdp.mjs';

/// Serves `site` for `seconds` and opens a tab at `width` x `height`.
/// Throws when there is no Chromium or it cannot be reached: a test that
/// cannot reach the browser fails.
export async function openSession(site, seconds, width = 1400, height = 1000) {
  const chromium = findChromium();
  if (!chromium)
    throw new Error('no Chromium on PATH: the page cannot be tested');
  const server = spawn(process.execPath,
    [new URL('serve.mjs', import.meta.url).pathname, site, String(seconds)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    server.stdout.once('data', (line) => resolve(Number(String(line).trim())));
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  // A browser that cannot start fails the test at once, the server stopped.
  const browser = await Browser.launch(chromium).catch((error) => {
    server.kill();
    throw error;
  });
  const troubles = [];
  browser.on(({ method, params }) => {
    if (method === 'Runtime.consoleAPICalled' && params.type === 'error')
      troubles.push(params.args.map((a) => a.value ?? a.description).join(' '));
    if (method === 'Runtime.exceptionThrown')
      troubles.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
    if (method === 'Log.entryAdded' && params.entry.level === 'error')
      troubles.push(params.entry.text);
    if (method === 'Target.attachedToTarget') {
      browser.send('Runtime.enable', {}, params.sessionId).catch(() => {});
      browser.send('Runtime.runIfWaitingForDebugger', {}, params.sessionId).catch(() => {});
    }
  });
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const session = new Session(browser, sessionId, server, `http://127.0.0.1:${port}/`, troubles);
  await session.send('Runtime.enable');
  await session.send('Log.enable');
  await session.send('Page.enable');
  await session.send('Target.setAutoAttach',
    { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
  await session.size(width, height);
  return session;
}

export class Session {
  constructor(browser, sessionId, server, url, troubles) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.server = server;
    this.url = url;         // the site's address
    this.troubles = troubles;  // console errors and exceptions, page and workers
  }

  /// Sends a DevTools command to the tab.
  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  /// The tab at `width` x `height` CSS pixels, as a phone below 800.
  size(width, height) {
    return this.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: 1, mobile: width < 800 });
  }

  /// The colour scheme the page is told the reader prefers.
  scheme(value) {
    return this.send('Emulation.setEmulatedMedia',
      { features: [{ name: 'prefers-color-scheme', value }] });
  }

  /// Loads the page at `query` (e.g. "?background=light") and waits for
  /// it to load.
  async open(query = '') {
    const loaded = this.browser.waitFor(({ method }) => method === 'Page.loadEventFired',
      30000, 'the page to load');
    await this.send('Page.navigate', { url: `${this.url}${query}` });
    await loaded;
  }

  /// The value of `expression` in the page, promises awaited.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails)
      throw new Error(`${expression}: ${exceptionDetails.exception?.description}`);
    return result.value;
  }

  /// Waits until `expression` is true in the page.
  async until(expression, what, ms = 60000) {
    const end = Date.now() + ms;
    while (!(await this.evaluate(expression))) {
      if (Date.now() > end)
        throw new Error(`timed out waiting for ${what}: state ` +
          `${await this.evaluate('document.body.dataset.state')}, ` +
          `${await this.evaluate('document.querySelector("#message").textContent')}`);
      await new Promise((done) => setTimeout(done, 50));
    }
  }

  /// Marks what is shown stale, so that a wait for a state waits for the next.
  stale() {
    return this.evaluate('document.body.dataset.state = "stale"');
  }

  /// Waits for the state `state` (ready or error).
  settled(state, what) {
    return this.until(`document.body?.dataset.state === ${JSON.stringify(state)}`, what);
  }

  /// The text of the first element `selector` selects.
  text(selector) {
    return this.evaluate(`document.querySelector(${JSON.stringify(selector)}).textContent`);
  }

  /// Puts the files `paths` into the file input `selector`.
  async upload(selector, paths) {
    const { root: { nodeId } } = await this.send('DOM.getDocument');
    const found = await this.send('DOM.querySelector', { nodeId, selector });
    await this.send('DOM.setFileInputFiles', { files: paths, nodeId: found.nodeId });
  }

  /// Closes the browser and stops the server.
  async close() {
    await this.browser.close();
    this.server.kill();
  }
}
