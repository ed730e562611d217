// Headless Chromium driven over the DevTools protocol on a pipe
// (--remote-debugging-pipe): no port, and nothing from npm.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

// The Chromium binary: Debian's /usr/bin/chromium is a script that execs
// /usr/lib/chromium/chromium (by a variable, LIBDIR), which is run itself
// where it is; otherwise the first of the usual names on PATH. Empty when
// there is none.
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
      return text.startsWith('#!') && text.includes('/usr/lib/') &&
        runnable(inner) ? inner : path;
    }
  }
  return '';
}

// How long a Chromium just started has to answer on its pipe: it answers
// in about a second on a loaded machine; one that has not by then is taken
// as one that cannot start.
const kStartMs = 15000;
// The end of Chromium's standard error that is kept, to show why it failed.
const kErrorTail = 8192;
const kErrorLines = 20;

// The arguments `executable` needs to start here, as Browser.launch finds
// them: none where its sandbox starts, else --no-sandbox. Throws as
// Browser.launch does; for the tests that have another program start it.
export async function startArguments(executable) {
  const browser = await Browser.launch(executable);
  await browser.close();
  return browser.extra;
}

export class Browser {
  // Starts `executable` headless with a fresh profile, in Chromium's
  // sandbox where that starts, else with --no-sandbox (as root, or in a
  // container or chroot that lets no sandbox start), and says so. Throws
  // with Chromium's own words when it starts neither way, or has not
  // answered within `startMs`.
  static async launch(executable, startMs = kStartMs) {
    const sandboxed = await Browser.start(executable, [], startMs);
    if (sandboxed.browser)
      return sandboxed.browser;
    // One that hangs or cannot run at all would do no better without it.
    if (!sandboxed.exited)
      throw new Error(`${executable} cannot start: ${sandboxed.why}`);
    const unsandboxed =
      await Browser.start(executable, ['--no-sandbox'], startMs);
    if (unsandboxed.browser) {
      console.log('Chromium runs with --no-sandbox: its sandbox cannot ' +
        `start here:\n${sandboxed.why}`);
      return unsandboxed.browser;
    }
    throw new Error(`${executable} cannot start.\nIn its sandbox:\n` +
      `${sandboxed.why}\nWith --no-sandbox:\n${unsandboxed.why}`);
  }

  // One start with `extra` arguments: {browser} once it answers on its
  // pipe within `startMs`, else {why, exited}: what it said on standard
  // error, or what went wrong, and whether it ran and exited of itself.
  static async start(executable, extra, startMs) {
    const profile = mkdtempSync(join(tmpdir(), 'portrait-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run',
      // A container's /dev/shm is often too small for Chromium's shared memory.
      '--disable-dev-shm-usage',
      `--user-data-dir=${profile}`, '--remote-debugging-pipe', ...extra,
      'about:blank',
    ];
    const child = spawn(executable, args,
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    browser.extra = extra;  // the arguments it was started with beyond these
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(
        `no answer on its pipe within ${startMs / 1000} s`)), startMs);
    });
    try {
      await Promise.race([browser.send('Browser.getVersion'), late]);
      return { browser };
    } catch (error) {
      const exited = browser.child.exitCode !== null ||
        browser.child.signalCode !== null;
      browser.child.kill('SIGKILL');
      await browser.exited;
      rmSync(profile, { recursive: true, force: true });
      // A Chromium that exited says why in the error; one that hangs, here.
      const said = browser.said().trim();
      return {
        why: said && !error.message.includes(said) ?
          `${error.message}; it said:\n${said}` : error.message,
        exited,
      };
    } finally {
      clearTimeout(timer);
    }
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.gone = null;  // why the process is no more, once it is not
    this.exited = new Promise((done) => {
      child.once('exit', (code, signal) => {
        this.gone = `Chromium exited (${signal ?? `status ${code}`})`;
        done();
      });
      child.once('error', (error) => {
        this.gone = `Chromium did not run: ${error.message}`;
        done();
      });
    });
    child.stderr.on('data', (chunk) => {
      this.stderr = (this.stderr + chunk.toString('utf8')).slice(-kErrorTail);
    });
    // A pipe of a process that is gone fails its reads and writes (EPIPE,
    // ECONNRESET): each command waiting is refused, below, instead.
    for (const stream of child.stdio.slice(2))
      stream?.on('error', () => {});
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        this.receive(JSON.parse(buffer.subarray(0, end).toString('utf8')));
        buffer = buffer.subarray(end + 1);
      }
    });
    this.exited.then(() => {
      const said = this.said().trim();
      for (const { reject } of this.pending.values())
        reject(new Error(said ? `${this.gone}; it said:\n${said}` : this.gone));
      this.pending.clear();
    });
  }

  // The last lines Chromium wrote to standard error.
  said() {
    return this.stderr.split('\n').slice(-kErrorLines).join('\n');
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
      if (this.gone)
        return reject(new Error(this.gone));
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
