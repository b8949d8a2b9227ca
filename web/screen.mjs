// The terminal's text, all of it written through the writer (writer.mjs),
// which lays it out for the terminal's size, and again whenever it
// changes.

import * as writer from "./writer.mjs";

// The screen of `terminal`, an xterm.js Terminal: `write(text)` writes on
// it, and `atLineStart()` tells whether the next character goes at the
// start of a row.
export function createScreen(terminal) {
  let screen = writer.blankScreen(terminal.cols, terminal.rows);
  const write = (text) => {
    const written = writer.write(screen, text, terminal.cols, terminal.rows);
    screen = written.screen;
    if (written.output !== "") terminal.write(written.output);
  };
  terminal.onResize(() => write(""));
  return { write, atLineStart: () => writer.atLineStart(screen) };
}
