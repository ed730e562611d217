// The options form: its fields with their first values, read as the
// engine takes them, put back as at first, and carried in the page's
// address so that a link gives the same settings (the drawings stay the
// checked-in ones: a link carries no image).

/// Each field of the form by its id, with its first value.
export const kFields = {
  'read-as': 'auto',
  background: 'dark',
  threshold: 'otsu',
  level: '128',
  invert: false,
  'font-ratio': '0.5',
  coverage: '0.5',
  outline: '0',
  dither: false,
  caption: '',
  'size-by': 'drawn',
  rows: '1',
  width: '1',
  targets: true,
};

const field = (id) => document.getElementById(id);

/// The value of field `id` now: a boolean for a check box, else its text.
export function valueOf(id) {
  const input = field(id);
  return input.type === 'checkbox' ? input.checked : input.value;
}

/// Sets field `id` to `value`.
export function setValue(id, value) {
  const input = field(id);
  if (input.type === 'checkbox')
    input.checked = value === true;
  else if (input.tagName === 'SELECT' && ![...input.options].some((o) => o.value === value))
    input.value = kFields[id];
  else
    input.value = value;
}

/// Every field back to its first value.
export function resetFields() {
  for (const [id, value] of Object.entries(kFields))
    setValue(id, value);
}

/// The shape options as the engine takes them.
export function shapeOptions() {
  const kind = valueOf('threshold');
  return {
    readAs: valueOf('read-as'),
    background: valueOf('background'),
    threshold: kind === 'level' ? String(valueOf('level')) : kind,
    invert: valueOf('invert'),
    fontRatio: valueOf('font-ratio'),
    coverage: valueOf('coverage'),
    outline: valueOf('outline'),
    dither: valueOf('dither'),
  };
}

/// The size asked: {rows, width}, each 0 for the size the drawings give.
export function sizeAsked() {
  const by = valueOf('size-by');
  return {
    rows: by === 'rows' ? Number(valueOf('rows')) : 0,
    width: by === 'width' ? Number(valueOf('width')) : 0,
  };
}

/// The query of a link to the options now: each field that differs from
/// its first value, by its id; a size only when one is asked.
export function optionsQuery() {
  const query = new URLSearchParams();
  const by = valueOf('size-by');
  for (const [id, first] of Object.entries(kFields)) {
    const value = valueOf(id);
    if ((id === 'rows' && by !== 'rows') || (id === 'width' && by !== 'width'))
      continue;
    if (value !== first)
      query.set(id, typeof value === 'boolean' ? (value ? '1' : '0') : value);
  }
  return query.toString();
}

/// Sets the fields the query `search` names (as optionsQuery writes it);
/// names it does not know are passed over.
export function readQuery(search) {
  const query = new URLSearchParams(search);
  for (const [id, first] of Object.entries(kFields)) {
    if (query.has(id))
      setValue(id, typeof first === 'boolean' ? query.get(id) === '1' : query.get(id));
  }
}
