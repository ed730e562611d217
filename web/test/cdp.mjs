// Headless Chromium driven over the DevTools protocol on a pipe
// (--remote-debugging-pipe): no port, and nothing from npm.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

// The Chromium binary: Debian's /usr/bin/chromium is a script that execs
// /usr/lib/chromium/chromium, which is run itself where it is; otherwise
// the first of the usual names on PATH. Empty when there is none.
export function findChromium() {
  const runnable = (path) => {
    try {
      accessSync(path, constants.X_OK);
      return true;
    } catch {
      return false;
    }
  };
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const path = join(dir, name);
      if (!runnable(path))
        continue;
      const text = readFileSync(path).subarray(0, 4096).toString('latin1');
      const inner = '/usr/lib/chromium/chromium';
      return text.startsWith('#!') && text.includes('/usr/lib/chromium') &&
        runnable(inner) ? inner : path;
    }
  }
  return '';
}

export class Browser {
  // Starts `executable` headless with a fresh profile.
  static async launch(executable) {
    const profile = mkdtempSync(join(tmpdir(), 'portrait-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run',
      // A container's /dev/shm is often too small for Chromium's shared memory.
      '--disable-dev-shm-usage',
      `--user-data-dir=${profile}`, '--remote-debugging-pipe', 'about:blank',
    ];
    // Chromium's sandbox cannot run as root.
    if (process.getuid?.() === 0)
      args.push('--no-sandbox');
    const child = spawn(executable, args,
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
    return new Browser(child, profile);
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise((done) => child.once('exit', done));
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        this.receive(JSON.parse(buffer.subarray(0, end).toString('utf8')));
        buffer = buffer.subarray(end + 1);
      }
    });
    child.once('exit', () => {
      for (const { reject } of this.pending.values())
        reject(new Error('Chromium exited'));
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error)
        waiting?.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else
        waiting?.resolve(message.result);
      return;
    }
    for (const listener of this.listeners)
      listener(message);
  }

  // Sends a command, to the session `sessionId` or the browser.
  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const message = { id, method, params, ...(sessionId ? { sessionId } : {}) };
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(`${JSON.stringify(message)}\0`);
    });
  }

  // Calls `listener` with every event: {method, params, sessionId}.
  on(listener) {
    this.listeners.push(listener);
  }

  // Waits for the first event `accept` takes, up to `ms`.
  waitFor(accept, ms, what) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out: ${what}`)), ms);
      this.on((event) => {
        if (accept(event)) {
          clearTimeout(timer);
          resolve(event);
        }
      });
    });
  }

  // Closes the browser, by its process id if it will not close, and
  // removes its profile.
  async close() {
    const closed = this.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await Promise.race([closed, this.exited]);
    await this.exited;
    clearTimeout(timer);
    rmSync(this.profile, { recursive: true, force: true });
  }
}
