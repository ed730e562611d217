// The page: three drawings and the options in, the three printed pictures,
// the check's verdict, the figures and the source out. The forging itself
// runs in worker.js; a newer request supersedes one still running.
'use strict';

const kDialects = ['c', 'cxx98', 'cxx11'];
const kStockNames = ['kestrel.txt', 'heron.txt', 'glass.txt'];
const kTargetsName = 'pictures/targets.json';
const kStateWords = { busy: 'Forging…', ready: 'Ready.', error: 'Error:' };

const page = {
  source: '',      // the checked-in source: the base, and the first result
  targets: '',     // the checked-in targets, as JSON text
  stock: [],       // the checked-in drawings: {name, bytes}
  drawings: [],    // the drawings now: {name, bytes}
  worker: null,
  running: false,  // the worker is on a request
  latest: 0,       // the id of the newest request
  download: '',    // the object URL the download link holds
};

const $ = (selector) => document.querySelector(selector);

// Shows the state (busy, ready or error) and its message.
function setState(state, message = '') {
  document.body.dataset.state = state;
  $('#state-word').textContent = kStateWords[state];
  $('#message').textContent = message;
}

// The bytes of the site's file at `path`.
async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok)
    throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The shape options as the form gives them.
function shapeOptions() {
  const kind = $('#threshold').value;
  return {
    readAs: $('#read-as').value,
    background: $('#background').value,
    threshold: kind === 'level' ? String($('#level').value) : kind,
    invert: $('#invert').checked,
    fontRatio: $('#font-ratio').value,
    coverage: $('#coverage').value,
    outline: $('#outline').value,
    dither: $('#dither').checked,
  };
}

// Whether the drawings are the checked-in ones.
function stockDrawings() {
  return page.drawings.every((d, k) => d === page.stock[k]);
}

// A worker whose answers go to shown().
function newWorker() {
  const worker = new Worker('worker.js');
  worker.onmessage = (event) => {
    if (event.data.id !== page.latest)
      return;
    page.running = false;
    shown(event.data.result);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    page.running = false;
    setState('error', `internal error: ${event.message}`);
  };
  return worker;
}

// Marks the pictures shown as no longer the inputs': from now on an answer
// to an older request is dropped, and the state is busy until the next.
function supersede() {
  ++page.latest;
  setState('busy');
}

// Asks for the pictures of the drawings and options now. The checked-in
// drawings with their targets give the checked-in source, which is shown
// as it is; anything else is forged.
function request() {
  const id = ++page.latest;
  const targets = $('#targets').checked;
  const rows = Number($('#rows').value);
  const width = Number($('#width').value);
  const caption = $('#caption').value;
  const op = targets && stockDrawings() && rows === 0 && width === 0 && caption === ''
    ? 'show' : 'forge';
  if (page.running) {
    page.worker.terminate();
    page.worker = null;
  }
  try {
    page.worker ??= newWorker();
  } catch (error) {
    // A page opened from a file: URL may not start a worker.
    setState('error', `cannot start the page's worker (${error.message}); ` +
      'serve the folder over HTTP, e.g. python3 -m http.server');
    return;
  }
  page.running = true;
  setState('busy');
  page.worker.postMessage({
    id, op,
    file: 'portrait.c',
    source: page.source,
    drawings: page.drawings.map(({ name, bytes }) => ({ name, bytes })),
    shape: shapeOptions(),
    targets: targets ? page.targets : '',
    targetsName: kTargetsName,
    rows,
    width,
    // An empty field keeps the checked-in source's caption.
    ...(caption === '' ? {} : { caption }),
  });
}

// Draws picture `picture`'s drawing, scaled to it, into `canvas`, filled
// cells tinted as the preview tints them.
function tint(canvas, picture, line) {
  const { tintRows: rows, tintColumns: columns } = picture;
  canvas.width = Math.max(columns, 1);
  canvas.height = Math.max(rows, 1);
  canvas.style.width = `${columns}ch`;
  canvas.style.height = `${rows * line}px`;
  const context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height);
  for (let i = 0; i < rows * columns; ++i) {
    if (!picture.tint[i])
      continue;
    image.data.set([255, 222, 173, 255], i * 4);
  }
  context.putImageData(image, 0, 0);
}

// Shows a result of the worker.
function shown(result) {
  if (!result.ok) {
    setState('error', result.message);
    return;
  }
  const line = parseFloat(getComputedStyle(document.documentElement)
    .getPropertyValue('--line')) || 7;
  result.pictures.forEach((picture, k) => {
    const figure = document.querySelector(`figure[data-picture="${k}"]`);
    $(`#picture-${kDialects[k]}`).textContent = `${picture.text}\n`;
    tint(figure.querySelector('.tint'), picture, line);
    figure.querySelector('.info').textContent =
      `${picture.rows} rows, widest ${picture.width}, ` +
      `${picture.overlap.toFixed(1)}% overlap with its drawing`;
  });
  $('#verdict').textContent = result.verdict;
  $('#figures').textContent = result.figures;
  $('#source').textContent = result.source;
  $('#report').textContent = [result.report, ...result.notes]
    .filter(Boolean).join('; ');
  if (page.download)
    URL.revokeObjectURL(page.download);
  page.download = URL.createObjectURL(
    new Blob([result.source], { type: 'text/x-csrc' }));
  $('#download').href = page.download;
  setState('ready');
  performance.mark('portrait-ready');
}

// Takes `file` as the drawing of picture `k`.
async function useFile(k, file) {
  supersede();
  const bytes = new Uint8Array(await file.arrayBuffer());
  useDrawing(k, { name: file.name, bytes });
}

// Takes `drawing` as the drawing of picture `k`; the checked-in targets
// are for the checked-in drawings only.
function useDrawing(k, drawing) {
  page.drawings[k] = drawing;
  if (!stockDrawings())
    $('#targets').checked = false;
  document.querySelector(`.zone[data-picture="${k}"] .name`).textContent =
    drawing.name;
  request();
}

// The drop zones and file inputs.
function setUpInputs() {
  document.querySelectorAll('.zone').forEach((zone) => {
    const k = Number(zone.dataset.picture);
    const input = zone.querySelector('input[type=file]');
    input.addEventListener('change', () => {
      if (input.files.length > 0)
        useFile(k, input.files[0]);
    });
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      if (event.dataTransfer.files.length > 0)
        useFile(k, event.dataTransfer.files[0]);
    });
  });
  let timer = 0;
  // The checked-in targets fix every picture's size, so a size asked
  // turns them off, and turning them on takes the size as drawn. The rows
  // and the width are one or the other, as in the command.
  const showRows = () => {
    const rows = Number($('#rows').value);
    $('#rows-shown').textContent = rows === 0 ? 'as drawn' : `${rows}`;
  };
  for (const [size, other] of [['#rows', '#width'], ['#width', '#rows']]) {
    $(size).addEventListener('input', () => {
      if (Number($(size).value) > 0) {
        $('#targets').checked = false;
        $(other).value = 0;
      }
    });
  }
  $('#targets').addEventListener('input', () => {
    if ($('#targets').checked) {
      $('#rows').value = 0;
      $('#width').value = 0;
    }
  });
  $('#options').addEventListener('input', () => {
    showRows();
    supersede();
    clearTimeout(timer);
    timer = setTimeout(request, 150);
  });
  $('#options').addEventListener('submit', (event) => event.preventDefault());
  $('#reset').addEventListener('click', () => {
    page.drawings = [...page.stock];
    $('#targets').checked = true;
    document.querySelectorAll('.zone .name').forEach((p, k) => {
      p.textContent = page.stock[k].name;
    });
    request();
  });
  $('#copy').addEventListener('click', async () => {
    const text = $('#source').textContent;
    try {
      await navigator.clipboard.writeText(text);
      $('#report').textContent = 'Copied.';
    } catch {
      const range = document.createRange();
      range.selectNodeContents($('#source'));
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      $('#report').textContent = 'Selected: copy it with Ctrl+C.';
    }
  });
}

// The grid drawn by hand: cells twice as high as wide, as a font's are.
const grid = { columns: 48, rows: 24, cells: [] };

function setUpGrid() {
  const canvas = $('#grid');
  const w = canvas.width / grid.columns;
  const h = canvas.height / grid.rows;
  grid.cells = new Array(grid.columns * grid.rows).fill(false);
  const paint = () => {
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#181818';
    grid.cells.forEach((filled, i) => {
      if (filled)
        context.fillRect((i % grid.columns) * w, Math.floor(i / grid.columns) * h, w, h);
    });
  };
  let filling = null;
  const cellAt = (event) => {
    const box = canvas.getBoundingClientRect();
    const c = Math.floor((event.clientX - box.left) / box.width * grid.columns);
    const r = Math.floor((event.clientY - box.top) / box.height * grid.rows);
    return c >= 0 && c < grid.columns && r >= 0 && r < grid.rows ? r * grid.columns + c : -1;
  };
  canvas.addEventListener('pointerdown', (event) => {
    const i = cellAt(event);
    if (i < 0)
      return;
    filling = !grid.cells[i];
    grid.cells[i] = filling;
    canvas.setPointerCapture(event.pointerId);
    paint();
  });
  canvas.addEventListener('pointermove', (event) => {
    const i = cellAt(event);
    if (filling === null || i < 0)
      return;
    grid.cells[i] = filling;
    paint();
  });
  canvas.addEventListener('pointerup', () => { filling = null; });
  $('#grid-clear').addEventListener('click', () => {
    grid.cells.fill(false);
    paint();
  });
  document.querySelectorAll('[data-use]').forEach((button) => {
    button.addEventListener('click', () => {
      const k = Number(button.dataset.use);
      let text = '';
      for (let r = 0; r < grid.rows; ++r) {
        const row = grid.cells.slice(r * grid.columns, (r + 1) * grid.columns)
          .map((filled) => (filled ? '#' : ' ')).join('');
        text += `${row.trimEnd()}\n`;
      }
      useDrawing(k, { name: `drawn-${kDialects[k]}.txt`, bytes: new TextEncoder().encode(text) });
    });
  });
  paint();
}

async function start() {
  setState('busy');
  setUpInputs();
  setUpGrid();
  try {
    const [source, targets, ...stock] = await Promise.all([
      fetchBytes('portrait.c'), fetchBytes(kTargetsName),
      ...kStockNames.map((name) => fetchBytes(`pictures/${name}`)),
    ]);
    page.source = new TextDecoder('latin1').decode(source);
    page.targets = new TextDecoder().decode(targets);
    page.stock = stock.map((bytes, k) => ({ name: `pictures/${kStockNames[k]}`, bytes }));
    page.drawings = [...page.stock];
    document.querySelectorAll('.zone .name').forEach((p, k) => {
      p.textContent = page.stock[k].name;
    });
  } catch (error) {
    const hint = location.protocol === 'file:'
      ? '; a page opened as a file cannot read the files beside it: serve ' +
        'the folder over HTTP, e.g. python3 -m http.server'
      : '';
    setState('error', `cannot load the checked-in drawings: ${error.message}${hint}`);
    return;
  }
  request();
}

start();
