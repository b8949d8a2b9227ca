// The page's terminal as the program's standard input, doing what a
// terminal's line discipline does for a program on Linux. While the program
// reads, what is typed is echoed and gathered into a line: Backspace takes
// back a character, Enter hands the line over, Ctrl-D hands over what is
// typed so far (on an empty line, nothing: the end of the input). What is
// typed before the program first reads, the key that started the run
// included, waits for it, and is echoed after the prompt. The wait takes the
// first key typed once it has begun, or a tap on a touch screen. Ctrl-C, at
// any time, ends the run at once.

const encoder = new TextEncoder();

// A host for one run (see program.mjs), with `typedAhead` typed before it.
// The page hears of the run through `events`, each optional: echo(text),
// what the terminal shows of the typing; output(bytes), what the program
// writes; editing(line), the line typed and not yet handed over, as it
// changes; handedOver(line), by Enter or Ctrl-D; asking(what), when the
// program waits for a "line" or a "key". The host takes what is typed by
// `typed(data)`, a tap by `tap()` (true if it ended a wait), the Enter
// control by `enter()`. `interrupted` resolves when Ctrl-C ends the run,
// `waiting` when the program first waits for the user.
export function createTerminalHost(typedAhead, events) {
  const none = () => {};
  const { echo = none, output = none, editing = none, handedOver = none, asking = none } = events;
  let beforeFirstRead = typedAhead; // typed before the program first reads
  let line = ""; // typed, not yet handed over
  let unread = []; // Uint8Arrays not yet read; an empty one ends the input
  let pendingRead = null; // { size, resolve } while the program waits for input
  let pendingKey = null; // resolves the wait for a key
  let ended = false; // by Ctrl-C
  let interrupt;
  const interrupted = new Promise((resolve) => (interrupt = resolve));
  let wait;
  const waiting = new Promise((resolve) => (wait = resolve));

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

  function handOver(text) {
    handedOver(line);
    unread.push(encoder.encode(text));
    line = "";
  }

  function editLine(data) {
    // An arrow or function key means nothing to the line.
    if (data.startsWith("\x1b")) return;
    for (const character of data) {
      if (character === "\r" || character === "\n") {
        echo("\r\n");
        handOver(line + "\n");
      } else if (character === "\x7f" || character === "\b") {
        if (line !== "") {
          line = Array.from(line).slice(0, -1).join("");
          echo("\b \b");
        }
      } else if (character === "\x04") {
        handOver(line);
      } else if (character >= " ") {
        line += character;
        echo(character);
      }
    }
    editing(line);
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

  function typed(data) {
    if (ended) return;
    if (data === "\x03") {
      ended = true;
      line = "";
      editing(line);
      echo("^C\r\n");
      interrupt();
    } else if (beforeFirstRead !== null) {
      beforeFirstRead += data;
    } else if (!keyPressed()) {
      editLine(data);
    }
  }

  return {
    interrupted,
    waiting,
    typed,
    tap: () => !ended && keyPressed(),
    enter: () => typed("\r"),
    waitsForKey: () => pendingKey !== null,
    isTerminal: () => true,
    read(size) {
      asking("line");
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
      editing(line);
      unread = [];
      beforeFirstRead = null;
      asking("key");
      wait();
      return new Promise((resolve) => (pendingKey = resolve));
    },
    write(fd, bytes) {
      output(bytes);
    },
  };
}
