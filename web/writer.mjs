// The one writer of the terminal's text, the program's lines as the page's:
// it breaks each line between words into rows as wide as the terminal, so
// that no word is cut in two unless it is wider than a row, and no row
// begins with the space of a break. Each row ends with a line break of its
// own: the terminal never wraps a row itself, so a terminal made wider
// cannot join two rows into a word cut differently.
//
// A line is not laid out once and for all: the text still to come on it,
// such as what the user types, may move its last word to the next row, and
// Backspace may bring it back. Each write lays out the line that is being
// written again, and rewrites its rows from the first that changed. When
// the terminal's size changes, the whole text is laid out again.
//
// The writer is a pure function: `write(screen, text, columns, height)`
// returns the screen written and what the terminal must be given to show
// it. The screen is the writer's state: the line being written, the lines
// before it (the last KEPT_LINES of them, to be laid out again), the
// colours set at the start of each, the terminal's size they are laid out
// for, and the row of the cursor among the rows that the terminal shows.
//
// It takes text as the program and the page write it: "\n" ends a line
// ("\r" adds nothing to it), "\b" takes back the line's last character,
// and the colour sequences of the page's own lines (ESC [ ... m) pass
// through. Other control characters draw nothing, and are left out.

// The lines kept to be laid out again: at least as many rows as the
// terminal keeps (its scrollback, which main.mjs sets to this).
export const KEPT_LINES = 1000;

// A character, or a control sequence (ESC [ parameters final), of which
// the colour sequences end in "m".
const PIECES = /\x1b\[[0-?]*[ -/]*[@-~]|[\s\S]/gu;
const isSequence = (piece) => piece.startsWith("\x1b[");
const isColour = (piece) => isSequence(piece) && piece.endsWith("m");
const RESET = /^\x1b\[0?m$/;
const CONTROL = /[\0-\x1f\x7f-\x9f]/;

// The cells that a character takes in the terminal: two for the wide
// characters of East Asian scripts, as the terminal's Unicode 6 tables
// count them; one for every other. A mark that the terminal puts on the
// character before it counts for a cell, or two: more room than the text
// takes never makes the terminal wrap a row.
function cells(character) {
  const code = character.codePointAt(0);
  const wide =
    (code >= 0x1100 && code <= 0x115f) ||
    code === 0x2329 ||
    code === 0x232a ||
    (code >= 0x2e80 && code <= 0xa4cf && code !== 0x303f) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe10 && code <= 0xfe19) ||
    (code >= 0xfe30 && code <= 0xfe6f) ||
    (code >= 0xff00 && code <= 0xff60) ||
    (code >= 0xffe0 && code <= 0xffe6) ||
    (code >= 0x20000 && code <= 0x2fffd) ||
    (code >= 0x30000 && code <= 0x3fffd);
  return wide ? 2 : 1;
}

// The rows of one line, its pieces (characters and colour sequences),
// `columns` wide: each word on the row where it begins, unless it would go
// past the row's end; then it begins the next row. A word wider than a row
// begins a row of its own, and fills as many as it needs. The spaces that
// a row has no room for make its break: the next row begins with the next
// word.
export function rowsOf(pieces, columns) {
  const rows = [""];
  let column = 0;
  let wordLeft = 0; // the cells of the word being placed still to come
  pieces.forEach((piece, index) => {
    if (isSequence(piece)) {
      rows[rows.length - 1] += piece;
      return;
    }
    if (piece === " ") {
      wordLeft = 0;
      if (column < columns) {
        rows[rows.length - 1] += piece;
        column += 1;
      }
      return;
    }
    const width = cells(piece);
    if (wordLeft === 0) {
      // A word begins: all of it, up to the next space.
      for (let next = index; next < pieces.length && pieces[next] !== " "; next++) {
        if (!isSequence(pieces[next])) wordLeft += cells(pieces[next]);
      }
      if (column > 0 && column + wordLeft > columns) {
        rows.push("");
        column = 0;
      }
    } else if (column > 0 && column + width > columns) {
      rows.push(""); // within a word wider than a row
      column = 0;
    }
    rows[rows.length - 1] += piece;
    column += width;
    wordLeft -= width;
  });
  return rows;
}

// The colours set at the end of `text`, after `before`: the colour
// sequences since the last that resets them.
function coloursAfter(before, text) {
  let colours = before;
  for (const piece of text.match(PIECES) ?? []) {
    if (isColour(piece)) colours = RESET.test(piece) ? "" : colours + piece;
  }
  return colours;
}

// What takes the terminal from showing `shown`, the rows of a line with
// the cursor at the end of its last, to showing `rows` instead: the rows
// from the first that changed are written again, from its start, in the
// colours set there. Most writes only add to the last row, or add rows.
// Returns the output, and the rows that the cursor goes up, then down.
function rewrite(shown, rows, colours) {
  let first = 0;
  while (first < shown.length && first < rows.length && shown[first] === rows[first]) first++;
  const last = shown.length - 1;
  const down = rows.length - 1 - last;
  if (first > last) return { output: [""].concat(rows.slice(first)).join("\r\n"), up: 0, down };
  if (first === last && first < rows.length && rows[first].startsWith(shown[first])) {
    const added = [rows[first].slice(shown[first].length)].concat(rows.slice(first + 1));
    return { output: added.join("\r\n"), up: 0, down };
  }
  first = Math.min(first, rows.length - 1); // when rows were taken away
  const up = last - first;
  let output = `${up > 0 ? `\x1b[${up}A` : ""}\r\x1b[J`;
  // The colours of the rows taken away may still be set.
  if (shown.slice(first).some((row) => row.includes("\x1b"))) {
    output += `\x1b[0m${coloursAfter(colours, rows.slice(0, first).join(""))}`;
  }
  return { output: output + rows.slice(first).join("\r\n"), up, down: rows.length - 1 - first };
}

// A screen with nothing written on it, `columns` wide and `height` rows
// high. The cursor's row is counted from the top of the rows that the
// terminal shows.
export function blankScreen(columns, height) {
  return { columns, height, lines: [], firstColours: "", colours: "", line: [], cursorRow: 0 };
}

// Whether the next character written goes at the start of a row.
export function atLineStart(screen) {
  return screen.line.every(isSequence);
}

// The whole text of `screen`, laid out for `columns` and `height` on a
// terminal whose text and scroll-back are cleared first.
function layOutAgain(screen, columns, height) {
  const lines = screen.lines.map((line) => rowsOf(line.match(PIECES) ?? [], columns));
  lines.push(rowsOf(screen.line, columns));
  const rows = lines.flat();
  return {
    screen: { ...screen, columns, height, cursorRow: Math.min(rows.length, height) - 1 },
    output: `\x1b[0m\x1b[H\x1b[2J\x1b[3J${screen.firstColours}${rows.join("\r\n")}`,
  };
}

// Writes `text` on `screen`, for a terminal `columns` wide and `height`
// rows high: returns the screen written, and the output that shows it on
// the terminal. When they change, or a row to write again has gone above
// the rows that the terminal shows, where the cursor cannot go, the whole
// text is laid out again.
export function write(screen, text, columns = screen.columns, height = screen.height) {
  if (columns !== screen.columns || height !== screen.height) {
    const again = layOutAgain(screen, columns, height);
    const written = write(again.screen, text);
    return { screen: written.screen, output: again.output + written.output };
  }
  let { lines, firstColours, colours, line, cursorRow } = screen;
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
      const ended = line.join("");
      lines = lines.concat(ended);
      if (lines.length > KEPT_LINES) {
        firstColours = coloursAfter(firstColours, lines[0]);
        lines = lines.slice(1);
      }
      colours = coloursAfter(colours, ended);
      line = [];
      shown = [""];
    } else if (piece === "\b") {
      const last = line.findLastIndex((kept) => !isSequence(kept));
      if (last >= 0) line = line.slice(0, last).concat(line.slice(last + 1));
    } else if (isSequence(piece) ? isColour(piece) : !CONTROL.test(piece)) {
      line = line.concat(piece);
    }
  }
  show();
  screen = { columns, height, lines, firstColours, colours, line, cursorRow };
  return reached ? { screen, output } : layOutAgain(screen, columns, height);
}
