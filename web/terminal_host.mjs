// The page's terminal as the program's standard input and output, doing what
// a terminal's line discipline does for a program on Linux.
//
// While the program reads, what is typed is echoed and gathered into a line:
// Backspace takes back a character, Enter hands the line over, and Ctrl-D
// hands over what is typed so far; on an empty line that is nothing, the end
// of the input. Lines typed before the program reads wait for it. For the
// wait, single keys: the first key typed once it has begun ends it, whatever
// was typed before, and so does a tap on a touch screen, where there may be
// no key to press. Ctrl-C, at any time, ends the run at once.
//
// The lines of the run also go to a transcript (transcript.mjs), for screen
// readers, and the terminal's input is named by what the program asks.

const encoder = new TextEncoder();

// The names of the terminal's input while the program asks for the number,
// and while it waits for a key.
export const ASKING_FOR_THE_NUMBER = "Nombre decimal a convertir, de 0 a 255";
const ASKING_FOR_A_KEY = "Une touche pour continuer";

// A host for one run (see program.mjs) on `terminal`, an xterm.js Terminal,
// with its lines going to `transcript` too. `interrupted` is a promise that
// resolves when Ctrl-C ends the run, and `waiting` one that resolves when the
// program first waits for the user; `tap` is the page's word that the
// terminal was tapped; `close` lets go of the terminal once the run is over.
export function createTerminalHost(terminal, transcript) {
  let line = ""; // typed, not yet handed over
  let handedOver = []; // Uint8Arrays not yet read; an empty one ends the input
  let pendingRead = null; // { size, resolve } while the program waits for input
  let pendingKey = null; // resolves the wait for a key
  let interrupt;
  const interrupted = new Promise((resolve) => (interrupt = resolve));
  let wait;
  const waiting = new Promise((resolve) => (wait = resolve));

  function handOver(text) {
    handedOver.push(encoder.encode(text));
  }

  // Gives a waiting read what has been handed over: at most one line, as a
  // terminal's read does, and no more than it asked for.
  function serveRead() {
    if (pendingRead === null || handedOver.length === 0) return;
    const { size, resolve } = pendingRead;
    pendingRead = null;
    const next = handedOver[0];
    if (next.length > size) {
      handedOver[0] = next.subarray(size);
      resolve(next.subarray(0, size));
    } else {
      handedOver.shift();
      resolve(next);
    }
  }

  function editLine(data) {
    // An arrow or function key means nothing to the line.
    if (data.startsWith("\x1b")) return;
    for (const character of data) {
      if (character === "\r" || character === "\n") {
        terminal.write("\r\n");
        transcript.line(line);
        handOver(line + "\n");
        line = "";
      } else if (character === "\x7f" || character === "\b") {
        if (line !== "") {
          line = Array.from(line).slice(0, -1).join("");
          terminal.write("\b \b");
        }
      } else if (character === "\x04") {
        transcript.line(line);
        handOver(line);
        line = "";
      } else if (character >= " ") {
        line += character;
        terminal.write(character);
      }
    }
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

  const typing = terminal.onData((data) => {
    if (data === "\x03") {
      typing.dispose();
      terminal.write("^C\r\n");
      interrupt();
    } else if (!keyPressed()) {
      editLine(data);
    }
  });

  return {
    interrupted,
    waiting,
    tap: keyPressed,
    close: () => typing.dispose(),
    isTerminal: () => true,
    read(size) {
      name(ASKING_FOR_THE_NUMBER);
      wait();
      return new Promise((resolve) => {
        pendingRead = { size, resolve };
        serveRead();
      });
    },
    key() {
      // As at a Linux terminal, what was typed before the wait began does
      // not count.
      line = "";
      handedOver = [];
      transcript.flush();
      name(ASKING_FOR_A_KEY);
      wait();
      return new Promise((resolve) => (pendingKey = resolve));
    },
    write(fd, bytes) {
      terminal.write(bytes);
      transcript.output(bytes);
    },
  };
}
