// The page's terminal as the program's standard input and output, doing what
// a terminal's line discipline does for a program on Linux.
//
// While the program reads, what is typed is echoed and gathered into a line:
// Backspace takes back a character, Enter hands the line over, and Ctrl-D
// hands over what is typed so far; on an empty line that is nothing, the end
// of the input. What is typed before the program first reads waits for it,
// and is echoed after the prompt; so does the key that started the run,
// given at the start. For the wait, single keys: the first key typed once
// it has begun ends it, whatever was typed before, and so does a tap on a
// touch screen, where there may be no key to press. Ctrl-C, at any time,
// ends the run at once.
//
// The lines of the run also go to a transcript (transcript.mjs), for screen
// readers, and the terminal's input is named by what the program asks. On
// the screen, the program's lines break between words where the terminal is
// too narrow for them; the transcript keeps them as the program wrote them.

const encoder = new TextEncoder();

// The names of the terminal's input while the program asks for the number,
// and while it waits for a key.
export const ASKING_FOR_THE_NUMBER = "Nombre décimal à convertir, de 0 à 255";
const ASKING_FOR_A_KEY = "Une touche pour continuer";

// A host for one run (see program.mjs) on `terminal`, an xterm.js Terminal,
// with its lines going to `transcript` too. `typedAhead` is typed before the
// run; `answered` is called with each line of eight binary digits that the
// program writes, its answer, and `handedOver` as the user hands each line
// over. `interrupted` is a promise that resolves when Ctrl-C ends the run,
// and `waiting` one that resolves when the program first waits for the
// user; `tap` is the page's word that the terminal was tapped, and `enter`
// that its Enter control was used; `waitsForKey` tells whether the program
// waits for a key, and `atLineStart` whether the terminal's cursor is at
// the start of a line; `close` lets go of the terminal once the run is over.
export function createTerminalHost(terminal, transcript, options = {}) {
  const { typedAhead = "", answered = () => {}, handedOver = () => {} } = options;
  const decoder = new TextDecoder();
  let beforeFirstRead = typedAhead; // typed before the program first reads
  let column = 0; // where the next character written goes on its row
  let rowFull = false; // whether the last row written was filled to its end
  let line = ""; // typed, not yet handed over
  let unread = []; // Uint8Arrays not yet read; an empty one ends the input
  let pendingRead = null; // { size, resolve } while the program waits for input
  let pendingKey = null; // resolves the wait for a key
  let interrupt;
  const interrupted = new Promise((resolve) => (interrupt = resolve));
  let wait;
  const waiting = new Promise((resolve) => (wait = resolve));

  // Writes text to the terminal, breaking it between words where a word
  // would not fit on what is left of the row. A word wider than the row
  // breaks where the row ends. A space after a word that ended a row at its
  // last cell becomes the break itself: it would begin the next row, and
  // without it, the terminal would take the two rows for one line, and a
  // wider terminal would bring the next word up to the first, without the
  // space between them.
  function show(text) {
    let shown = "";
    for (const piece of text.split(/( |\r\n|\r|\n|\x08)/)) {
      if (piece === "") continue;
      const rowFilled = column === 0 && rowFull;
      rowFull = false;
      if (piece === "\r\n" || piece === "\n" || piece === "\r") {
        column = 0;
      } else if (piece === "\x08") {
        column = Math.max(0, column - 1);
      } else if (piece === " " && rowFilled) {
        shown += "\r\n";
        continue;
      } else {
        const width = Array.from(piece).length;
        if (piece !== " " && column > 0 && column + width > terminal.cols) {
          shown += "\r\n";
          column = 0;
        }
        column = (column + width) % terminal.cols;
        rowFull = column === 0;
      }
      shown += piece;
    }
    terminal.write(shown);
  }

  function handOver(text) {
    unread.push(encoder.encode(text));
  }

  // Gives a waiting read what has been handed over: at most one line, as a
  // terminal's read does, and no more than it asked for.
  function serveRead() {
    if (pendingRead === null || unread.length === 0) return;
    const { size, resolve } = pendingRead;
    pendingRead = null;
    const next = unread[0];
    if (next.length > size) {
      unread[0] = next.subarray(size);
      resolve(next.subarray(0, size));
    } else {
      unread.shift();
      resolve(next);
    }
  }

  // Keeps what is typed, not yet handed over, in the terminal's input too,
  // where a screen reader reads it back before Enter, and hears what
  // Backspace takes away. The terminal draws the line itself; its input
  // only holds it.
  function keepInInput() {
    const input = terminal.textarea;
    if (!input || input.value === line) return;
    input.value = line;
    input.setSelectionRange(line.length, line.length);
  }

  function editLine(data) {
    // An arrow or function key means nothing to the line.
    if (data.startsWith("\x1b")) return;
    for (const character of data) {
      if (character === "\r" || character === "\n") {
        show("\r\n");
        transcript.line(line);
        handOver(line + "\n");
        handedOver();
        line = "";
      } else if (character === "\x7f" || character === "\b") {
        if (line !== "") {
          line = Array.from(line).slice(0, -1).join("");
          show("\b \b");
        }
      } else if (character === "\x04") {
        transcript.line(line);
        handOver(line);
        handedOver();
        line = "";
      } else if (character >= " ") {
        line += character;
        show(character);
      }
    }
    keepInInput();
    serveRead();
  }

  // Ends the wait for a key, if the program waits for one.
  function keyPressed() {
    if (pendingKey === null) return false;
    const resolve = pendingKey;
    pendingKey = null;
    resolve();
    return true;
  }

  // Names the terminal's input, for a screen reader, once it is there.
  function name(label) {
    terminal.textarea?.setAttribute("aria-label", label);
  }

  // What is typed, or given by the Enter control.
  function received(data) {
    if (data === "\x03") {
      typing.dispose();
      line = "";
      keepInInput();
      show("^C\r\n");
      interrupt();
    } else if (beforeFirstRead !== null) {
      beforeFirstRead += data;
    } else if (!keyPressed()) {
      editLine(data);
    }
  }
  const typing = terminal.onData(received);

  return {
    interrupted,
    waiting,
    tap: keyPressed,
    enter: () => received("\r"),
    waitsForKey: () => pendingKey !== null,
    atLineStart: () => column === 0,
    close: () => typing.dispose(),
    isTerminal: () => true,
    read(size) {
      name(ASKING_FOR_THE_NUMBER);
      wait();
      if (beforeFirstRead !== null) {
        const typed = beforeFirstRead;
        beforeFirstRead = null;
        editLine(typed);
      }
      return new Promise((resolve) => {
        pendingRead = { size, resolve };
        serveRead();
      });
    },
    key() {
      // As at a Linux terminal, what was typed before the wait began does
      // not count.
      line = "";
      keepInInput();
      unread = [];
      beforeFirstRead = null;
      transcript.flush();
      name(ASKING_FOR_A_KEY);
      wait();
      return new Promise((resolve) => (pendingKey = resolve));
    },
    write(fd, bytes) {
      show(decoder.decode(bytes, { stream: true }));
      for (const line of transcript.output(bytes)) if (/^[01]{8}$/.test(line)) answered(line);
    },
  };
}
