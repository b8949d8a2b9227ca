// The one writer of the terminal's text, the program's and the page's. It
// breaks each line between words into rows as wide as the terminal: no word
// cut unless it is wider than a row, no row begun by the space of a break.
// Each row ends with a line break of its own, so the terminal never wraps
// one, and cannot join two rows if it is made wider. The line being written
// is laid out again at each write, as typed text may move its last word to
// the next row and Backspace bring it back: its rows are rewritten from the
// first that changed. When the terminal's columns change, the whole text is
// laid out again.
//
// A pure function: `write(screen, text, columns, height)` returns the
// screen written and the output that shows it; `createScreen(terminal)`
// writes through it on a terminal. The screen is the writer's state: the
// line being written, the last KEPT_LINES before it, the colours set at the
// start of each, the size they are laid out for, and the cursor's row among
// the rows shown. "\n" ends a line, "\b" takes back its last character,
// colour sequences (ESC [ ... m) pass; other control characters and
// sequences are left out.

// The lines kept: at least the rows of the terminal's scrollback.
export const KEPT_LINES = 1000;

// A character, or a control sequence.
const PIECES = /\x1b\[[0-?]*[ -/]*[@-~]|[\s\S]/gu;
const isSequence = (piece) => piece.startsWith("\x1b[");
const isColour = (piece) => isSequence(piece) && piece.endsWith("m");
const CONTROL = /[\0-\x1f\x7f-\x9f]/;
// The characters that take two cells, as the terminal's Unicode 6 tables
// count them. A mark that the terminal puts on the character before counts
// as one cell, or two: more room never makes the terminal wrap a row.
const WIDE = new RegExp(
  "[\\u1100-\\u115f\\u2329\\u232a\\u2e80-\\u303e\\u3040-\\ua4cf\\uac00-\\ud7a3\\uf900-\\ufaff\\ufe10-\\ufe19" +
    "\\ufe30-\\ufe6f\\uff00-\\uff60\\uffe0-\\uffe6\\u{20000}-\\u{2fffd}\\u{30000}-\\u{3fffd}]",
  "u",
);
const cells = (character) => (WIDE.test(character) ? 2 : 1);

// The rows of a line, its pieces (characters and colours), `columns` wide:
// a word goes on the next row when the rest of the row cannot take it, and
// on rows of its own when it is wider than a row. The spaces that a row has
// no room for are its break.
export function rowsOf(pieces, columns) {
  const rows = [""];
  let column = 0;
  let wordLeft = 0; // the cells of the word being placed still to come
  pieces.forEach((piece, index) => {
    if (piece === " ") {
      wordLeft = 0;
      if (column >= columns) return;
      column++;
    } else if (!isSequence(piece)) {
      const width = cells(piece);
      let room = width; // the room it needs: at a word's start, the word's
      if (wordLeft === 0) {
        for (let next = index; next < pieces.length && pieces[next] !== " "; next++) {
          if (!isSequence(pieces[next])) wordLeft += cells(pieces[next]);
        }
        room = wordLeft;
      }
      if (column > 0 && column + room > columns) {
        rows.push("");
        column = 0;
      }
      column += width;
      wordLeft -= width;
    }
    rows[rows.length - 1] += piece;
  });
  return rows;
}

// The colours set after `text`, from `colours` before it: the colour
// sequences since the last that resets them, as the page's do.
function coloursAfter(colours, text) {
  for (const piece of text.match(PIECES) ?? []) {
    if (isColour(piece)) colours = piece === "\x1b[0m" ? "" : colours + piece;
  }
  return colours;
}

// What turns `shown`, a line's rows with the cursor at the end, into
// `rows`: the rows from the first that changed, or the last, written again
// from its start, in the colours set there (those of the rows taken away
// may still be set). Returns it, and the rows that the cursor goes up,
// then down.
function rewrite(shown, rows, colours) {
  let first = 0;
  while (first < shown.length - 1 && first < rows.length - 1 && shown[first] === rows[first]) first++;
  const up = shown.length - 1 - first;
  const set = coloursAfter(colours, rows.slice(0, first).join(""));
  const output = `${up > 0 ? `\x1b[${up}A` : ""}\r\x1b[J\x1b[0m${set}${rows.slice(first).join("\r\n")}`;
  return { output, up, down: rows.length - 1 - first };
}

// A screen with nothing written on it, `columns` wide, `height` rows high.
export function blankScreen(columns, height) {
  return { columns, height, lines: [], firstColours: "", colours: "", line: [], cursorRow: 0 };
}

// Whether the next character written goes at the start of a row.
export const atLineStart = (screen) => screen.line.every(isSequence);

// What clears the terminal, its scrollback too, before the whole text.
const CLEAR = "\x1b[0m\x1b[H\x1b[2J\x1b[3J";

// The whole text of `screen`, laid out for `columns` and `height` on the
// terminal cleared.
function layOutAgain(screen, columns, height) {
  const rows = screen.lines.map((line) => line.match(PIECES) ?? []).concat([screen.line])
    .flatMap((line) => rowsOf(line, columns));
  return {
    screen: { ...screen, columns, height, cursorRow: Math.min(rows.length, height) - 1 },
    output: `${CLEAR}${screen.firstColours}${rows.join("\r\n")}`,
  };
}

// Writes `text` on `screen` for a terminal `columns` wide and `height` rows
// high. The whole text is laid out again when the columns change, or when
// a row to rewrite has gone above the rows shown, where the cursor cannot
// go. The cursor's row is known, or a row above it, never below.
export function write(screen, text, columns = screen.columns, height = screen.height) {
  if (columns !== screen.columns) {
    const again = layOutAgain(screen, columns, height);
    const written = write(again.screen, text);
    return { screen: written.screen, output: again.output + written.output };
  }
  let { lines, firstColours, colours, line } = screen;
  // With fewer rows, the terminal takes the empty rows below the cursor,
  // then rows above; with more, it brings rows back above the cursor.
  let cursorRow = Math.min(screen.cursorRow, height - 1);
  let output = "";
  let reached = true;
  let shown = rowsOf(line, columns);
  const show = () => {
    const { output: change, up, down } = rewrite(shown, rowsOf(line, columns), colours);
    reached &&= up <= cursorRow;
    cursorRow = Math.min(cursorRow - up + down, height - 1);
    output += change;
  };
  for (const piece of text.match(PIECES) ?? []) {
    if (piece === "\n") {
      show();
      output += "\r\n";
      cursorRow = Math.min(cursorRow + 1, height - 1);
      lines = lines.concat(line.join(""));
      if (lines.length > KEPT_LINES) {
        firstColours = coloursAfter(firstColours, lines[0]);
        lines = lines.slice(1);
      }
      colours = coloursAfter(colours, lines.at(-1));
      line = [];
      shown = [""];
    } else if (piece === "\b") {
      const last = line.findLastIndex((kept) => !isSequence(kept));
      if (last >= 0) line = line.filter((_, index) => index !== last);
    } else if (isSequence(piece) ? isColour(piece) : !CONTROL.test(piece)) {
      line = line.concat(piece);
    }
  }
  show();
  screen = { columns, height, lines, firstColours, colours, line, cursorRow };
  return reached ? { screen, output } : layOutAgain(screen, columns, height);
}

// The screen of `terminal`, an xterm.js Terminal, all its text written
// through the writer: `write(text)`, `atLineStart()`, and `show()`, once
// the terminal shows: what was written before waits until then, and goes
// in whole, laid out for the terminal's size then. Once written, the
// terminal shows the end of its text, where the cursor is: resized, it may
// have left its view above.
export function createScreen(terminal) {
  let screen = blankScreen(0, 0);
  let shown = false;
  const put = (text) => {
    const written = write(screen, text, terminal.cols, terminal.rows);
    screen = shown ? written.screen : { ...written.screen, columns: 0 };
    if (shown) terminal.write(written.output, () => terminal.scrollToBottom());
  };
  terminal.onResize(() => put(""));
  return {
    write: put,
    atLineStart: () => atLineStart(screen),
    show() {
      shown = true;
      put("");
    },
  };
}
