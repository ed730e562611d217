// The page: three drawings and the options in, the three printed pictures,
// the check's verdict, the figures and the source out. The forging runs in
// the engine's worker (engine.js); a newer request supersedes one still
// running. The state shows on the body as data-state (busy, ready or
// error) and data-running (a forge is running), and each change of state
// is told by a "portrait-state" event on the document.
import { Engine } from './engine.js';
import { Grid } from './grid.js';
import {
  optionsQuery, readQuery, resetFields, setValue, shapeOptions, sizeAsked, valueOf,
} from './options.js';

const kDialects = ['c', 'cxx98', 'cxx11'];
const kStockNames = ['kestrel.txt', 'heron.txt', 'glass.txt'];
const kTargetsName = 'pictures/targets.json';
const kStateWords = { busy: 'Forging…', ready: 'Ready.', error: 'Not forged:' };
// The examples, each three files of the site that forge in one click.
const kExamples = {
  photographs: ['pictures/photos/portrait-grace-hopper.jpg',
    'pictures/photos/animal-cat.jpg', 'pictures/photos/portrait-astronaut.jpg'],
  logos: ['pictures/photos/icon-knight.png', 'pictures/photos/icon-music-note.png',
    'pictures/photos/icon-horse-silhouette.png'],
  drawings: ['pictures/shapes/star.png', 'pictures/shapes/person.png',
    'pictures/shapes/goblet.png'],
};
const kEngineFault = 'The page\'s engine could not run in this browser, so ' +
  'nothing new can be forged here; the pictures shown are the last it made. ' +
  'Reload the page to try again, or use the portrait_forge command, which ' +
  'forges the same source.';

const $ = (selector) => document.querySelector(selector);
const zoneOf = (k) => $(`.zone[data-picture="${k}"]`);

const page = {
  source: '',     // the checked-in source: the base, and the first result
  targets: '',    // the checked-in targets, as JSON text
  stock: [],      // the checked-in drawings: {name, bytes}
  drawings: [],   // the drawings now: {name, bytes}
  next: 0,        // the id of the next request
  asked: new Map(),  // each request running: {background, names}
  download: '',   // the object URL the download link holds
  thumbs: [],     // each zone's thumbnail object URL
  grid: null,     // the grid drawn by hand
};

const engine = new Engine({ answer, fault });

// Shows the state (busy, ready or error) and its message; `said` is the
// engine's own words, kept under "What the engine said", and `reload`
// offers to load the page again.
function setState(state, message = '', { said = '', reload = false } = {}) {
  document.body.dataset.state = state;
  document.body.dataset.running = String(engine.busy);
  $('#state-word').textContent = kStateWords[state];
  $('#message').textContent = message;
  $('#engine-said').textContent = said;
  $('#engine-text').hidden = said === '';
  $('#reload-line').hidden = !reload;
  const stale = state === 'error';
  $('#stale-note').hidden = !stale;
  const download = $('#download');
  download.setAttribute('aria-disabled', String(stale));
  if (stale)
    download.removeAttribute('href');
  else
    download.href = page.download || 'portrait.c';
  download.tabIndex = stale ? -1 : 0;
  $('#copy').disabled = stale;
  if (state !== 'busy')
    $('#announce').textContent = state === 'ready' ? 'Ready: the three pictures are shown.' : `Not forged: ${message}`;
  document.dispatchEvent(new CustomEvent('portrait-state', { detail: { state } }));
}

// The bytes of the site's file at `path`.
async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok)
    throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// Whether the drawings are the checked-in ones.
function stockDrawings() {
  return page.drawings.every((d, k) => d === page.stock[k]);
}

// Marks what is shown as no longer the inputs': from now on an answer to
// an older request is dropped, and the state is busy until the next.
function supersede() {
  engine.forget();
  setState('busy');
}

// Asks for the pictures of the drawings and options now. The checked-in
// drawings with their targets give the checked-in source, which is shown
// as it is; anything else is forged.
function request() {
  const id = ++page.next;
  const targets = valueOf('targets');
  const { rows, width } = sizeAsked();
  const caption = valueOf('caption');
  const op = targets && stockDrawings() && rows === 0 && width === 0 && caption === ''
    ? 'show' : 'forge';
  const shape = shapeOptions();
  page.asked.clear();
  page.asked.set(id, { background: shape.background, names: page.drawings.map((d) => d.name) });
  const sent = engine.ask(id, {
    op,
    reach: true,
    file: 'portrait.c',
    source: page.source,
    drawings: page.drawings.map(({ name, bytes }) => ({ name, bytes })),
    shape,
    targets: targets ? page.targets : '',
    targetsName: kTargetsName,
    rows,
    width,
    // An empty field keeps the checked-in source's caption.
    ...(caption === '' ? {} : { caption }),
  });
  if (sent)
    setState('busy');
}

// An answer of the engine to request `id`: its result, its reach, or that
// the engine is done with it.
function answer(id, data) {
  if (data.result)
    shown(data.result, page.asked.get(id));
  if (data.reach)
    showReach(data.reach);
  document.body.dataset.running = String(engine.busy);
}

// The engine could not start or died: said in plain words, its own kept.
function fault(said) {
  setState('error', kEngineFault, { said, reload: true });
}

// Draws picture `picture`'s drawing, scaled to it, into `canvas`, filled
// cells tinted as the preview tints them, in the colour of its ground.
function tint(canvas, picture) {
  const { tintRows: rows, tintColumns: columns } = picture;
  canvas.width = Math.max(columns, 1);
  canvas.height = Math.max(rows, 1);
  canvas.style.width = `${columns}ch`;
  canvas.style.height = `${rows}em`;
  const colour = getComputedStyle(canvas.parentElement).getPropertyValue('--tint')
    .match(/\d+/g)?.map(Number) ?? [255, 222, 173];
  const context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height);
  for (let i = 0; i < rows * columns; ++i) {
    if (picture.tint[i])
      image.data.set([...colour.slice(0, 3), 255], i * 4);
  }
  context.putImageData(image, 0, 0);
}

// What the result's notes say of how drawing `name` was read.
function readOf(result, name) {
  const note = result.notes.find((n) => n.startsWith(`${name}: `));
  return note ? note.slice(name.length + 2) : 'a text mask, read cell for cell';
}

// The figure under picture `picture`: its tone figure when the engine gives
// one, else its overlap with its drawing.
function figureOf(picture) {
  if (picture.tone !== undefined && picture.tone !== null)
    return typeof picture.tone === 'number' ? `tone figure ${picture.tone.toFixed(3)}`
      : String(picture.tone);
  return `${picture.overlap.toFixed(1)}% overlap with its drawing`;
}

// A hint for what was read: the engine's hints when it gives them, else
// what to try for a photograph read as a shape or for its tones.
function hintOf(result, names) {
  if (Array.isArray(result.hints) && result.hints.length > 0)
    return result.hints.join(' ');
  const reads = names.map((name) => readOf(result, name));
  if (reads.some((r) => r.includes('read for its tones')))
    return 'A photograph is read for its tones: denser characters where it is ' +
      'brighter on a dark background, darker on a light one. If a picture ' +
      'looks like its negative, change Background; for a logo or a drawing, ' +
      'read images as shapes.';
  if (names.some((name, k) => /\.(jpe?g|webp)$/i.test(name) && reads[k].includes('shape')))
    return 'A photograph read as a shape becomes one silhouette, cut at one ' +
      'threshold. To keep its shading, read images as photographs, for their tones.';
  return '';
}

// Shows a result of the engine, for a request made as `asked` says.
function shown(result, asked = { background: valueOf('background'), names: [] }) {
  document.querySelectorAll('.zone').forEach((zone) => zone.classList.remove('rejected'));
  if (!result.ok) {
    const rejected = page.drawings.findIndex((d) => result.message.startsWith(`${d.name}:`));
    if (rejected >= 0)
      zoneOf(rejected).classList.add('rejected');
    if (result.internal)
      setState('error', 'Something went wrong inside the engine with these drawings and ' +
        'options. Try other options or drawings, or reload the page.', { said: result.message });
    else
      setState('error', result.message);
    return;
  }
  const background = result.background ?? asked.background;
  result.pictures.forEach((picture, k) => {
    const figure = $(`figure[data-picture="${k}"]`);
    const print = figure.querySelector('.print');
    print.dataset.background = background;
    print.style.setProperty('--columns', Math.max(picture.width, 1));
    $(`#picture-${kDialects[k]}`).textContent = `${picture.text}\n`;
    $(`#text-${kDialects[k]}`).textContent = `${picture.text}\n`;
    tint(figure.querySelector('.tint'), picture);
    const name = asked.names[k] ?? '';
    figure.querySelector('.info').textContent =
      `${picture.rows} rows, widest ${picture.width}, from ${name}; ${figureOf(picture)}`;
    zoneOf(k).querySelector('.read').textContent = picture.read ?? readOf(result, name);
  });
  $('#verdict').textContent = result.verdict;
  $('#figures').textContent = result.figures;
  $('#source').textContent = result.source;
  // As the command reports it: how each drawing was read, then the forge's
  // lines, one a line.
  $('#report').textContent = [...result.notes, result.report]
    .map((part) => (part ?? '').trim()).filter(Boolean).join('\n');
  const hint = hintOf(result, asked.names);
  $('#hint').textContent = hint;
  $('#hint').hidden = hint === '';
  if (page.download)
    URL.revokeObjectURL(page.download);
  page.download = URL.createObjectURL(new Blob([result.source], { type: 'text/x-csrc' }));
  setState('ready');
  performance.mark('portrait-ready');
}

// Offers the sizes the drawings at hand reach: {rows: [fewest, most],
// width: [fewest, most]}, a bound 0 where the engine named none.
function showReach(reach) {
  for (const [size, words] of [['rows', 'rows'], ['width', 'columns']]) {
    const [low, high] = reach[size];
    const input = $(`#${size}`);
    if (low > 0)
      input.min = String(low);
    if (high > 0)
      input.max = String(high);
    $(`#${size}-range`).textContent = low > 0 && high > 0
      ? `${low} to ${high} ${words} can be reached with these drawings` : '';
    if (valueOf('size-by') !== size)
      input.value = String(low > 0 ? low : 1);
  }
  showSize();
}

// Shows which size is asked, and the rows asked.
function showSize() {
  $('#size').dataset.by = valueOf('size-by');
  $('#rows-shown').textContent = valueOf('rows');
}

// Shows `drawing`'s name in zone `k`, and a thumbnail of it: the image, or
// the mask's filled cells.
function showDrawing(k, drawing, type = '') {
  const zone = zoneOf(k);
  zone.querySelector('.name').textContent = drawing.name;
  zone.querySelector('.read').textContent = '';
  const thumb = zone.querySelector('.thumb');
  thumb.replaceChildren();
  if (page.thumbs[k])
    URL.revokeObjectURL(page.thumbs[k]);
  page.thumbs[k] = '';
  const text = new TextDecoder('latin1').decode(drawing.bytes.subarray(0, 65536));
  const image = type.startsWith('image/') || /\.(png|jpe?g|gif|webp|bmp)$/i.test(drawing.name) ||
    /[\0-\x08]/.test(text.slice(0, 512));
  if (image) {
    const img = document.createElement('img');
    page.thumbs[k] = URL.createObjectURL(new Blob([drawing.bytes]));
    img.src = page.thumbs[k];
    img.alt = `Thumbnail of ${drawing.name}`;
    img.onerror = () => img.remove();
    thumb.append(img);
    return;
  }
  const lines = text.split('\n').slice(0, 200);
  const columns = Math.min(400, Math.max(1, ...lines.map((line) => line.length)));
  const canvas = document.createElement('canvas');
  canvas.width = columns;
  canvas.height = lines.length * 2;
  canvas.setAttribute('aria-hidden', 'true');
  const context = canvas.getContext('2d');
  context.fillStyle = getComputedStyle(document.body).color;
  lines.forEach((line, r) => {
    for (let c = 0; c < Math.min(line.length, columns); ++c) {
      if (line[c] !== ' ' && line[c] !== '\r')
        context.fillRect(c, r * 2, 1, 2);
    }
  });
  thumb.append(canvas);
}

// Takes `drawing` as the drawing of picture `k`; the checked-in targets are
// for the checked-in drawings only.
function takeDrawing(k, drawing, type) {
  page.drawings[k] = drawing;
  if (!stockDrawings())
    setValue('targets', false);
  showDrawing(k, drawing, type);
}

// Takes `files` as the drawings of pictures `k`, `k` + 1, … (three at
// most, from the first picture again after the last), then forges.
async function useFiles(k, files) {
  const taken = [...files].slice(0, 3);
  if (taken.length === 0)
    return;
  supersede();
  const read = [];
  for (const [i, file] of taken.entries()) {
    const picture = (k + i) % 3;
    try {
      read.push({ picture, file, bytes: new Uint8Array(await file.arrayBuffer()) });
    } catch (error) {
      document.querySelectorAll('.zone').forEach((zone) => zone.classList.remove('rejected'));
      zoneOf(picture).classList.add('rejected');
      zoneOf(picture).querySelector('.name').textContent = file.name;
      setState('error', `${file.name} could not be read (${error?.message ?? error}). ` +
        'Check that the file is still there and that the page may read it, then choose it again.');
      return;
    }
  }
  for (const { picture, file, bytes } of read)
    takeDrawing(picture, { name: file.name, bytes }, file.type);
  request();
}

// Takes the example `name`'s three files, as the command names them.
async function useExample(name) {
  supersede();
  try {
    const files = await Promise.all(kExamples[name].map(fetchBytes));
    files.forEach((bytes, k) => takeDrawing(k, { name: kExamples[name][k], bytes }));
  } catch (error) {
    setState('error', `The example could not be loaded (${error.message}). ` +
      'Reload the page to try again.');
    return;
  }
  request();
}

// Everything back as at first: the checked-in drawings, every option, the
// zoom and the grid drawn by hand.
function startOver() {
  resetFields();
  $('#zoom').value = '1';
  $('#zoom').dispatchEvent(new Event('input'));
  page.grid.clear();
  page.drawings = [...page.stock];
  document.querySelectorAll('.zone input[type=file]').forEach((input) => { input.value = ''; });
  page.stock.forEach((drawing, k) => showDrawing(k, drawing));
  history.replaceState(null, '', location.pathname);
  showSize();
  request();
}

// Keeps the page's address holding the options now.
function keepAddress() {
  const query = optionsQuery();
  history.replaceState(null, '', query ? `?${query}` : location.pathname);
}

// The drop zones, the file inputs, the examples and Start over.
function setUpInputs() {
  document.querySelectorAll('.zone').forEach((zone) => {
    const k = Number(zone.dataset.picture);
    const input = zone.querySelector('input[type=file]');
    input.addEventListener('change', () => {
      const files = [...input.files];
      // Emptied, so that choosing the same file again is a change again.
      input.value = '';
      useFiles(k, files);
    });
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      // Three files at once fill the three pictures, from the first.
      const files = event.dataTransfer.files;
      useFiles(files.length >= 3 ? 0 : k, files);
    });
  });
  document.querySelectorAll('[data-example]').forEach((button) => {
    button.addEventListener('click', () => useExample(button.dataset.example));
  });
  $('#reset').addEventListener('click', startOver);
  $('#reload').addEventListener('click', () => location.reload());
}

// The options: any change supersedes what is shown and forges anew shortly
// after. The checked-in targets fix every picture's size, so a size asked
// turns them off, and turning them on takes the size as drawn.
function setUpOptions() {
  let timer = 0;
  $('#size-by').addEventListener('input', () => {
    if (valueOf('size-by') !== 'drawn')
      setValue('targets', false);
  });
  $('#targets').addEventListener('input', () => {
    if (valueOf('targets'))
      setValue('size-by', 'drawn');
  });
  $('#options').addEventListener('input', () => {
    showSize();
    keepAddress();
    supersede();
    clearTimeout(timer);
    timer = setTimeout(request, 150);
  });
  $('#options').addEventListener('submit', (event) => event.preventDefault());
  const zoom = $('#zoom');
  zoom.addEventListener('input', () => {
    document.documentElement.style.setProperty('--zoom', zoom.value);
    document.documentElement.toggleAttribute('data-zoomed', zoom.value !== '1');
    $('#zoom-shown').textContent = zoom.value === '1' ? 'fit' : `${zoom.value}×`;
  });
}

// Copy and share: the source, or a link to the options, to the clipboard,
// or selected to copy by hand where the page may not write it.
function setUpCopies() {
  const copy = async (text, done, select) => {
    try {
      await navigator.clipboard.writeText(text);
      $('#report').textContent = done;
    } catch {
      if (select) {
        const range = document.createRange();
        range.selectNodeContents(select);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        $('#report').textContent = 'Selected: copy it with Ctrl+C.';
      } else {
        $('#report').textContent = `The link: ${text}`;
      }
    }
  };
  $('#copy').addEventListener('click', () => copy($('#source').textContent, 'Copied.', $('#source')));
  $('#share').addEventListener('click', () => copy(location.href,
    'A link to these options is copied: it opens with the checked-in drawings.'));
}

// The grid drawn by hand and its buttons.
function setUpGrid() {
  const grid = new Grid($('#grid'), $('#grid-at'));
  page.grid = grid;
  $('#grid-clear').addEventListener('click', () => grid.clear());
  document.querySelectorAll('[data-use]').forEach((button) => {
    button.addEventListener('click', () => {
      const k = Number(button.dataset.use);
      supersede();
      takeDrawing(k, { name: `drawn-${kDialects[k]}.txt`, bytes: new TextEncoder().encode(grid.mask()) });
      request();
    });
  });
}

// The width of a character of the pictures' font in its size, so that a
// picture's widest row fills its column.
function measureFont() {
  const probe = document.createElement('pre');
  probe.className = 'probe';
  probe.style.cssText = 'position:absolute;visibility:hidden;margin:0;' +
    'font-family:"DejaVu Sans Mono","Liberation Mono",monospace;font-size:100px';
  probe.textContent = 'M'.repeat(100);
  document.body.append(probe);
  const ratio = probe.getBoundingClientRect().width / 10000;
  probe.remove();
  if (ratio > 0)
    document.documentElement.style.setProperty('--ch', String(ratio * 1.01));
}

async function start() {
  measureFont();
  setUpInputs();
  setUpOptions();
  setUpCopies();
  setUpGrid();
  readQuery(location.search);
  showSize();
  setState('busy');
  try {
    const [source, targets, ...stock] = await Promise.all([
      fetchBytes('portrait.c'), fetchBytes(kTargetsName),
      ...kStockNames.map((name) => fetchBytes(`pictures/${name}`)),
    ]);
    page.source = new TextDecoder('latin1').decode(source);
    page.targets = new TextDecoder().decode(targets);
    page.stock = stock.map((bytes, k) => ({ name: `pictures/${kStockNames[k]}`, bytes }));
    page.drawings = [...page.stock];
    page.stock.forEach((drawing, k) => showDrawing(k, drawing));
  } catch (error) {
    const hint = location.protocol === 'file:'
      ? ' A page opened as a file cannot read the files beside it: serve ' +
        'the folder over HTTP, e.g. python3 -m http.server.'
      : ' Reload the page to try again.';
    setState('error', `The checked-in drawings could not be loaded (${error.message}).${hint}`,
      { reload: true });
    return;
  }
  request();
}

start();
