// The writer (web/writer.mjs) under Node: what it writes goes into the
// page's own terminal, xterm.js, without a screen (@xterm/headless), and
// the rows the terminal then holds are checked after every write, at every
// column count from 1 to 300, for every line that the program and the page
// write, what is typed included: no word broken unless it is wider than a
// row, no row that begins with a space, no row that the terminal wrapped
// itself, and every line whole, once, in its order.
//
//     NODE_PATH=NODE_MODULES node writer_test.mjs

import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { test } from "node:test";

import { grey, pageLines } from "../../web/page_lines.mjs";
import { createTerminalHost } from "../../web/terminal_host.mjs";
import { KEPT_LINES, atLineStart, blankScreen, createScreen, rowsOf, write } from "../../web/writer.mjs";
import { HEADING, PROMPT, REFUSAL, WAIT } from "./texts.mjs";

const { Terminal } = createRequire(import.meta.url)("@xterm/headless");

const COLUMNS = Array.from({ length: 300 }, (_, index) => index + 1);
const ANSWERS = Array.from({ length: 256 }, (_, value) => value.toString(2).padStart(8, "0"));

// The writes of the line discipline as `keys` are typed, one at a time, at
// a prompt ("\x7f" is Backspace, "\r" Enter, "\x04" Ctrl-D, "\x03" Ctrl-C).
function typing(keys) {
  const echoed = [];
  const host = createTerminalHost("", { echo: (text) => echoed.push(text) });
  host.read(1000);
  for (const key of keys) host.typed(key);
  return echoed;
}

// Every line of the page's own, as it writes them: in grey, on a row of
// their own, then two line breaks once a key starts the next run.
const PAGE_LINES = [true, false].flatMap((touchScreen) => {
  const lines = pageLines(touchScreen);
  return [
    lines.ended(0),
    lines.interrupted,
    lines.failed(new Error("instance refusée")),
    lines.failed(new Error("memory access out of bounds")),
    // What Chromium and Firefox say of a program they may not compile.
    lines.notLoaded(new Error("WebAssembly.compile(): Wasm code generation disallowed by embedder")),
    lines.notLoaded(new Error("call to WebAssembly.compile() blocked by CSP")),
  ];
});

// Runs as the page writes them, and the lines they leave on the screen.
const SESSIONS = {
  "200 typed with Backspace, a run ended by Ctrl-D and one by Ctrl-C": {
    writes: [
      `${PROMPT}\n`, ...typing("2051\x7f\x7f0\r"), `${HEADING}\n`, "11001000\n", WAIT, "\n",
      grey(PAGE_LINES[0]), "\r\n\r\n",
      `${PROMPT}\n`, ...typing("12\x04"), `${HEADING}\n`, "00001100\n", WAIT, "\n",
      grey(PAGE_LINES[6]), "\r\n\r\n",
      `${PROMPT}\n`, ...typing("25\x03"), grey(PAGE_LINES[1]),
    ],
    lines: [PROMPT, "200", HEADING, "11001000", WAIT, PAGE_LINES[0], "", PROMPT, `12${HEADING}`, "00001100", WAIT,
      PAGE_LINES[6], "", PROMPT, "25^C", PAGE_LINES[1]],
  },
  "words typed, of every length, and taken back": {
    writes: [
      `${PROMPT}\n`,
      ...typing(`abc 12 ${"9".repeat(49)} x yz 4567${"\x7f".repeat(61)}8 9\r`),
      `${REFUSAL}\n`, WAIT, "\n", grey(PAGE_LINES[7]),
    ],
    lines: [PROMPT, "abc 18 9", REFUSAL, WAIT, PAGE_LINES[7]],
  },
  ...Object.fromEntries(PAGE_LINES.map((line) => [`"${line}" after a run that failed in mid-line`, {
    writes: [`${PROMPT}\n`, ...typing("12\x04"), "\r\n", grey(line), "\r\n\r\n", `${PROMPT}\n`],
    lines: [PROMPT, "12", line, "", PROMPT, ""],
  }])),
};

// The lines of text that `writes` make, as a person reads them.
function linesOf(writes) {
  const lines = [""];
  for (const character of writes.join("").replace(/\x1b\[[0-9;]*m/g, "")) {
    if (character === "\n") lines.push("");
    else if (character === "\b") lines[lines.length - 1] = Array.from(lines.at(-1)).slice(0, -1).join("");
    else if (character !== "\r") lines[lines.length - 1] += character;
  }
  return lines;
}

// A terminal such as the page's, `columns` wide and 24 rows high, keeping
// the rows of the longest test.
const newTerminal = (columns) => new Terminal({ cols: columns, rows: 24, scrollback: 3000, convertEol: true,
  allowProposedApi: true });

// `terminal` cleared, and `columns` wide.
function cleared(terminal, columns) {
  terminal.reset();
  terminal.resize(columns, 24);
  return terminal;
}

// The rows the terminal holds, up to the cursor's, as they show; and
// whether the terminal wrapped any of them itself.
function rowsShown(terminal) {
  const buffer = terminal.buffer.active;
  const rows = [];
  let wrapped = false;
  for (let index = 0; index <= buffer.baseY + buffer.cursorY; index++) {
    const row = buffer.getLine(index);
    rows.push(row.translateToString(true).trimEnd());
    wrapped ||= row.isWrapped;
  }
  return { rows, wrapped, cursorX: buffer.cursorX };
}

// Checks that `rows` hold `lines` laid out for `columns`, and nothing else.
function assertLaidOut({ rows, wrapped, cursorX }, lines, columns, context) {
  const where = () => `${context}, at ${columns} columns; the rows:\n${rows.join("\n")}`;
  assert.ok(!wrapped, `the terminal wrapped a row itself: ${where()}`);
  let next = 0;
  for (const line of lines) {
    const text = line.trimEnd();
    let row = rows[next++];
    assert.ok(row !== undefined, `"${line}" is missing: ${where()}`);
    assert.equal(row, text.slice(0, row.length), `"${line}" does not begin its row: ${where()}`);
    for (let at = row.length; at < text.length; at += row.length) {
      const before = row;
      row = rows[next++];
      assert.ok(row !== undefined && row !== "", `"${line}" is cut short: ${where()}`);
      assert.ok(!row.startsWith(" "), `a row begins with a space: ${where()}`);
      const spaces = text.slice(at).search(/[^ ]/);
      if (spaces === 0) {
        const word = text.slice(text.lastIndexOf(" ", at) + 1).split(" ")[0];
        assert.ok(word.length > columns, `"${word}" is broken though it fits a row: ${where()}`);
      } else {
        const word = row.split(" ")[0];
        assert.ok(before.length + 1 + word.length > columns, `"${word}" would fit after "${before}": ${where()}`);
      }
      at += spaces;
      assert.equal(row, text.slice(at, at + row.length), `"${line}" is not on its rows: ${where()}`);
    }
  }
  assert.equal(next, rows.length, `rows left over: ${where()}`);
  assert.ok(cursorX >= rows.at(-1).length, `the cursor is not at the end: ${where()}`);
}

// The lines of text after each of `writes`, written after `before`.
function linesAfterEach(writes, before = []) {
  return writes.map((_, index) => linesOf(before.concat(writes.slice(0, index + 1))));
}

// Writes `writes` one by one through the writer into `terminal`, from
// `screen`, and checks the terminal's rows after each against `expected`,
// the lines after each. Resolves with the screen written.
function writeAndCheck(terminal, screen, writes, expected, context) {
  return new Promise((resolve, reject) => {
    let failure = null;
    writes.forEach((text, index) => {
      let output;
      ({ screen, output } = write(screen, text, terminal.cols, terminal.rows));
      terminal.write(output, () => {
        try {
          if (!failure) assertLaidOut(rowsShown(terminal), expected[index], terminal.cols, context);
        } catch (error) {
          failure = error;
        }
      });
    });
    terminal.write("", () => (failure ? reject(failure) : resolve(screen)));
  });
}

for (const [name, { writes, lines }] of Object.entries(SESSIONS)) {
  test(`${name}: laid out at every column count, after every write`, async () => {
    assert.deepEqual(linesOf(writes), lines);
    const expected = linesAfterEach(writes);
    const terminal = newTerminal(80);
    for (const columns of COLUMNS) {
      await writeAndCheck(cleared(terminal, columns), blankScreen(columns, 24), writes, expected, name);
    }
    terminal.dispose();
  });
}

test("every answer and every line of the program's, at every column count", async () => {
  const writes = [PROMPT, HEADING, REFUSAL, WAIT, ...ANSWERS].map((line) => `${line}\n`);
  const terminal = newTerminal(80);
  for (const columns of COLUMNS) {
    const { output } = write(blankScreen(columns, 24), writes.join(""));
    await new Promise((resolve) => cleared(terminal, columns).write(output, resolve));
    assertLaidOut(rowsShown(terminal), linesOf(writes), columns, "the program's lines");
  }
  terminal.dispose();
});

test("when the terminal's size changes, the text is laid out for it", async () => {
  const { writes } = SESSIONS["200 typed with Backspace, a run ended by Ctrl-D and one by Ctrl-C"];
  // From 80 columns, the terminal's before the page fits it, to another
  // column count, and to each; then fewer rows, as when a phone's keyboard
  // opens; then words typed, a single row left, and the words taken back.
  const before = writes.slice(0, -1);
  const words = `12 ${"9".repeat(20)} x`;
  const keys = typing(`${words}${"\x7f".repeat(24)}200\r`);
  const [typed, takenBack] = [keys.slice(0, words.length), keys.slice(words.length)];
  const expected = {
    before: linesAfterEach(before),
    resized: linesAfterEach([""], before),
    typed: linesAfterEach(typed, before),
    takenBack: linesAfterEach(takenBack, before.concat(typed)),
  };
  const terminal = newTerminal(80);
  for (const columns of COLUMNS) {
    let screen = await writeAndCheck(cleared(terminal, 80), blankScreen(80, 24), before, expected.before, "at 80");
    for (const [nextColumns, nextRows] of [[301 - columns, 24], [columns, 24], [columns, 8], [columns, 1]]) {
      const context = `from ${terminal.cols} columns and ${terminal.rows} rows to ${nextColumns} and ${nextRows}`;
      terminal.resize(nextColumns, nextRows);
      if (nextRows === 1) {
        await writeAndCheck(terminal, screen, takenBack, expected.takenBack, `taken back, ${context}`);
      } else {
        screen = await writeAndCheck(terminal, screen, [""], expected.resized, context);
      }
      if (nextRows === 8) screen = await writeAndCheck(terminal, screen, typed, expected.typed, `typed, ${context}`);
    }
  }
  terminal.dispose();
});

test("no row starts with a space, nor the spaces typed at a row's end", () => {
  // Spaces, and a word after them, typed where a row ends.
  assert.deepEqual(rowsOf(Array.from("abcd   efg  h"), 5), ["abcd ", "efg  ", "h"]);
  assert.deepEqual(rowsOf(Array.from("abcde   "), 5), ["abcde"]);
  assert.deepEqual(rowsOf(Array.from("abcde   x"), 5), ["abcde", "x"]);
  assert.deepEqual(rowsOf(Array.from("   ab"), 4), ["   ", "ab"]);
  // A word wider than a row begins a row of its own.
  assert.deepEqual(rowsOf(Array.from("ab cdefghij"), 4), ["ab ", "cdef", "ghij"]);
});

test("wide characters take two cells, and the terminal wraps no row", async () => {
  const writes = [...typing("漢字 かな ｶﾅ 한국어 ＡＢ 𠀀𠀁"), ...typing("\x7f".repeat(5))];
  const letters = (text) => text.replace(/ /g, "");
  for (let columns = 2; columns <= 20; columns++) {
    const terminal = newTerminal(columns);
    let screen = blankScreen(columns, 24);
    for (const [index, text] of writes.entries()) {
      let output;
      ({ screen, output } = write(screen, text));
      await new Promise((resolve) => terminal.write(output, resolve));
      const { rows, wrapped } = rowsShown(terminal);
      assert.ok(!wrapped, `the terminal wrapped a row at ${columns} columns:\n${rows.join("\n")}`);
      assert.equal(letters(rows.join("")), letters(linesOf(writes.slice(0, index + 1))[0]));
    }
    terminal.dispose();
  }
});

test("each character takes the cells the terminal gives it; a mark on the one before, one or two", async () => {
  // Every character of the Basic Multilingual Plane, and those at the ends
  // of the wide ranges beyond: each after an "a", on a line of its own.
  const characters = [];
  for (let code = 0x20; code <= 0xffff; code++) {
    if ((code < 0x7f || code > 0x9f) && (code < 0xd800 || code > 0xdfff)) characters.push(String.fromCodePoint(code));
  }
  for (const code of [0x1f600, 0x1ffff, 0x20000, 0x2fffd, 0x2fffe, 0x30000, 0x3fffd, 0x3fffe, 0xe0100]) {
    characters.push(String.fromCodePoint(code));
  }
  const terminal = new Terminal({ cols: 4, rows: 1, scrollback: characters.length + 1, allowProposedApi: true });
  await new Promise((resolve) => terminal.write(characters.map((character) => `a${character}\r\n`).join(""), resolve));
  const wrong = [];
  characters.forEach((character, index) => {
    const row = terminal.buffer.active.getLine(index);
    const given = row.getCell(0).getChars() === "a" ? row.getCell(1).getWidth() : 0;
    // On a row of its own at 2 columns when it is wide.
    const taken = rowsOf([character, "y"], 2).length;
    if (given > 0 && given !== taken) wrong.push(character.codePointAt(0).toString(16));
  });
  assert.deepEqual(wrong, [], "characters whose cells are not the terminal's");
  terminal.dispose();
});

test("the page's grey stays on its line as it is written again, and goes no further", async () => {
  // A grey line taken back and written to at 5 columns: its rows written
  // again, in grey up to its end.
  const terminal = newTerminal(5);
  let screen = blankScreen(5, 24);
  for (const text of [grey("abc def"), "\b", "\b", "g", "h", "ij"]) {
    let output;
    ({ screen, output } = write(screen, text));
    await new Promise((resolve) => terminal.write(output, resolve));
  }
  const buffer = terminal.buffer.active;
  const colours = [0, 1].map((row) => Array.from({ length: 5 }, (_, column) => {
    const cell = buffer.getLine(row).getCell(column);
    return cell.getChars().trim() === "" ? " " : cell.isFgPalette() ? "g" : "-";
  }).join(""));
  assert.deepEqual(rowsShown(terminal).rows, ["abc", "dghij"]);
  assert.deepEqual(colours, ["ggg  ", "g----"]);
  terminal.dispose();
});

test("the colours set do not pile up, run after run", () => {
  // Each run's grey line resets its colours: what sets them again, where a
  // line is written again, stays as short.
  let { screen } = write(blankScreen(10, 24), "");
  for (let run = 0; run < 100; run++) ({ screen } = write(screen, `${grey("Programme terminé.")}\r\n\r\n200`));
  assert.equal(write(screen, "\b").output, "\r\x1b[J\x1b[0m20");
});

test("the last lines are kept, with the colours set before them", async () => {
  // Grey begins on the tenth line and goes on; the first ten are dropped.
  const lines = Array.from({ length: KEPT_LINES + 10 }, (_, index) => `${index === 9 ? "\x1b[90m" : ""}${index}`);
  const { screen } = write(blankScreen(10, 24), lines.map((line) => `${line}\n`).join(""));
  const terminal = newTerminal(20);
  const { output } = write(screen, "", 20, 24);
  await new Promise((resolve) => terminal.write(output, resolve));
  const { rows } = rowsShown(terminal);
  assert.equal(rows.length, KEPT_LINES + 1);
  assert.deepEqual([rows[0], rows.at(-2), rows.at(-1)], ["10", String(KEPT_LINES + 9), ""]);
  assert.ok(terminal.buffer.active.getLine(0).getCell(0).isFgPalette(), "the kept lines lost their grey");
  terminal.dispose();
});

test("the writer tells whether the next character goes at the start of a row", () => {
  const cases = [["", true], ["abc", false], ["abc\n", true], ["\x1b[90m", true], ["a\b", true], ["ab\b", false],
    ["\r", true], ["\t\x07\x1b\x7f\x80\x9b\x9f", true], ["\x1b[2J\x1b[A\x1b[2 q\x1b[?25l", true], ["\xa0", false]];
  for (const [text, expected] of cases) {
    assert.equal(atLineStart(write(blankScreen(10, 24), text).screen), expected, JSON.stringify(text));
  }
});

test("on a terminal, the screen writes through the writer, once it shows, and again as it resizes", async () => {
  const terminal = newTerminal(80);
  const screen = createScreen(terminal);
  const { writes } = SESSIONS["200 typed with Backspace, a run ended by Ctrl-D and one by Ctrl-C"];
  // Half of it before the terminal shows, which waits till then.
  const half = Math.floor(writes.length / 2);
  writes.slice(0, half).forEach(screen.write);
  terminal.resize(40, 24);
  await new Promise((resolve) => terminal.write("", resolve));
  assert.deepEqual(rowsShown(terminal).rows, [""], "written before the terminal shows");
  screen.show();
  writes.slice(half).forEach(screen.write);
  assert.equal(screen.atLineStart(), false);
  for (const [columns, rows] of [[80, 24], [13, 24], [13, 6], [101, 30]]) {
    terminal.resize(columns, rows);
    await new Promise((resolve) => terminal.write("", resolve));
    assertLaidOut(rowsShown(terminal), linesOf(writes), columns, `resized to ${columns} by ${rows}`);
  }
  screen.write("\r\n");
  assert.equal(screen.atLineStart(), true);
  terminal.dispose();
});
