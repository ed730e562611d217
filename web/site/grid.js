// The grid drawn by hand: cells twice as high as wide, as a font's are,
// filled by the mouse or a finger (a drag from a filled cell clears), or
// by the keyboard (the arrow keys move a cursor, the space bar fills or
// clears its cell). Its drawing is a text mask.

/// The grid on the canvas `canvas`, its cursor said in `said`.
export class Grid {
  constructor(canvas, said, columns = 48, rows = 24) {
    this.canvas = canvas;
    this.said = said;
    this.columns = columns;
    this.rows = rows;
    this.cells = new Array(columns * rows).fill(false);
    this.cursor = 0;
    this.keyed = false;  // the cursor is drawn once the keyboard is used
    this.listen();
    this.paint();
  }

  /// Every cell cleared.
  clear() {
    this.cells.fill(false);
    this.paint();
  }

  /// The drawing as a text mask: # for a filled cell, rows trimmed.
  mask() {
    let text = '';
    for (let r = 0; r < this.rows; ++r) {
      const row = this.cells.slice(r * this.columns, (r + 1) * this.columns)
        .map((filled) => (filled ? '#' : ' ')).join('');
      text += `${row.trimEnd()}\n`;
    }
    return text;
  }

  paint() {
    const { canvas } = this;
    const w = canvas.width / this.columns;
    const h = canvas.height / this.rows;
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#181818';
    this.cells.forEach((filled, i) => {
      if (filled)
        context.fillRect((i % this.columns) * w, Math.floor(i / this.columns) * h, w, h);
    });
    if (this.keyed) {
      context.strokeStyle = '#d0302f';
      context.lineWidth = 2;
      context.strokeRect((this.cursor % this.columns) * w + 1,
        Math.floor(this.cursor / this.columns) * h + 1, w - 2, h - 2);
    }
  }

  // The cell under the pointer of `event`, or -1.
  cellAt(event) {
    const box = this.canvas.getBoundingClientRect();
    const c = Math.floor((event.clientX - box.left) / box.width * this.columns);
    const r = Math.floor((event.clientY - box.top) / box.height * this.rows);
    return c >= 0 && c < this.columns && r >= 0 && r < this.rows ? r * this.columns + c : -1;
  }

  // Says where the cursor is and whether its cell is filled.
  sayCursor() {
    const r = Math.floor(this.cursor / this.columns);
    const c = this.cursor % this.columns;
    this.said.textContent = `Row ${r + 1}, column ${c + 1}: ` +
      `${this.cells[this.cursor] ? 'filled' : 'empty'}`;
  }

  listen() {
    const { canvas } = this;
    let filling = null;
    canvas.addEventListener('pointerdown', (event) => {
      const i = this.cellAt(event);
      if (i < 0)
        return;
      filling = !this.cells[i];
      this.cells[i] = filling;
      canvas.setPointerCapture(event.pointerId);
      this.paint();
    });
    canvas.addEventListener('pointermove', (event) => {
      const i = this.cellAt(event);
      if (filling === null || i < 0)
        return;
      this.cells[i] = filling;
      this.paint();
    });
    canvas.addEventListener('pointerup', () => { filling = null; });
    const moves = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0] };
    canvas.addEventListener('keydown', (event) => {
      const move = moves[event.key];
      if (!move && event.key !== ' ')
        return;
      event.preventDefault();
      this.keyed = true;
      if (move) {
        const r = Math.min(this.rows - 1, Math.max(0, Math.floor(this.cursor / this.columns) + move[0]));
        const c = Math.min(this.columns - 1, Math.max(0, this.cursor % this.columns + move[1]));
        this.cursor = r * this.columns + c;
      } else {
        this.cells[this.cursor] = !this.cells[this.cursor];
      }
      this.sayCursor();
      this.paint();
    });
  }
}
