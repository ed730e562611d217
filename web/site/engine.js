// The page's engine: the worker (worker.js) that forges away from the page.
// One request runs at a time; a newer one stops the worker on an older one
// and starts a fresh worker for itself. A worker that cannot start or that
// dies is dropped, said once, and started anew on the next request; an
// answer from a dropped worker is never passed on.

/// Starts workers for `ask` and passes their answers on: `answer(id,
/// data)` for each answer to the newest request (its result, the reach of
/// its sizes, or that it is done), `fault(text)` when the worker cannot start or dies, with
/// the browser's or the engine's own words.
export class Engine {
  constructor({ answer, fault, url = 'worker.js' }) {
    this.answer = answer;
    this.fault = fault;
    this.url = url;
    this.worker = null;
    this.running = 0;  // the id of the request the worker is on, 0 for none
    this.latest = 0;   // the id of the newest request
  }

  /// Whether a request is running.
  get busy() {
    return this.running !== 0;
  }

  /// Sends `message` as request `id`, stopping any older one still running.
  /// False when no worker could be started (fault was told why).
  ask(id, message) {
    this.latest = id;
    if (this.running !== 0)
      this.drop();
    if (!this.worker && !this.start())
      return false;
    this.running = id;
    this.worker.postMessage({ id, ...message });
    return true;
  }

  /// Forgets the newest request: its answer, when it comes, is dropped.
  forget() {
    ++this.latest;
  }

  // A new worker, answering through this engine while it is the current one.
  start() {
    let worker;
    try {
      worker = new Worker(this.url, { type: 'module' });
    } catch (error) {
      this.fault(String(error?.message ?? error));
      return false;
    }
    worker.onmessage = (event) => {
      if (worker !== this.worker)
        return;
      const { id, engineFault } = event.data;
      if (engineFault !== undefined) {
        this.drop();
        this.fault(engineFault);
        return;
      }
      // The worker is on a request until it says it is done, its reach
      // found: a newer request stops it rather than waiting.
      if (id === this.running && event.data.done)
        this.running = 0;
      if (id === this.latest)
        this.answer(id, event.data);
    };
    const died = (event) => {
      event.preventDefault?.();
      if (worker !== this.worker)
        return;
      this.drop();
      this.fault(event.message || 'the worker stopped before it answered');
    };
    worker.onerror = died;
    worker.onmessageerror = died;
    this.worker = worker;
    return true;
  }

  // Stops the current worker, if any, and forgets it.
  drop() {
    this.worker?.terminate();
    this.worker = null;
    this.running = 0;
  }
}
