// The page's console as the program's standard input, doing what a
// terminal's line discipline does for a program at a Linux terminal. The
// line itself is the browser's own, in a native input: the page hands it
// over, by Enter or Ctrl-D, and echoes it into the console as it goes.
//
// What is typed while the program reads no line (before its first read, at
// its wait for a key, between runs) is kept, in its order, and becomes the
// line once the program reads: nothing typed ahead is lost. Each line break
// in it hands a line over, as each one in a paste does. The wait for a key
// ends on the first key once it has begun: typed before, a key does not
// count. Ctrl-C ends the run at once, and drops what was typed ahead.

import { startsALine } from "./keys.mjs";

const encoder = new TextEncoder();
const LINE_BREAK = /\r\n|[\n\r]/;

// The console's input for every run. The page hears of it through `events`,
// each optional:
//   echo(text)        what the console shows of the typing, once handed over;
//   show(line)        what the input now holds, where the host changed it;
//   output(bytes)     what the program writes;
//   handedOver(line)  a line handed over, by Enter or Ctrl-D;
//   asking(what)      what the input is for now: a "line", a "key", or the
//                     "run" that a key starts.
// The page tells the host what happens at the input: `edited(value)`, the
// input's new value; `pressed(key)`, a key that types nothing ("Enter",
// "EndOfInput" or "Key", from keys.mjs), which returns whether the host took
// it; `tap()`, on a touch screen; `interrupt()`, Ctrl-C, which returns
// whether it ended a run. `startRun()` begins a run: its `host`, for the
// program (program.mjs), and `interrupted`, which resolves if Ctrl-C ends
// it. `endRun()` ends it; `typedAhead()` then tells whether the next run
// has its start already, and `nextRun()` resolves once a key, a tap or
// some text asks for it.
export function createConsoleHost(events) {
  const none = () => {};
  const { echo = none, show = none, output = none, handedOver = none, asking = none } = events;
  // "starting" (the program has not read yet), "line" (it reads a line),
  // "running" (it has its line), "key" (it waits for a key) or "ended".
  let state = "ended";
  let pending = ""; // typed, not yet the line
  let line = ""; // in the input, not yet handed over
  let unread = []; // Uint8Arrays handed over, not yet read; an empty one ends the input
  let pendingRead = null; // { size, resolve } while the program waits for input
  let keyPressed = null; // ends the program's wait for a key
  let goOn = null; // ends the page's wait for the next run
  let run = null; // the run going on: { interrupt }

  // Gives a waiting read what has been handed over: at most one line, as a
  // terminal's read does, and no more than it asked for.
  function serveRead() {
    if (pendingRead === null || unread.length === 0) return;
    const { size, resolve } = pendingRead;
    pendingRead = null;
    state = "running";
    const next = unread[0];
    if (next.length > size) {
      unread[0] = next.subarray(size);
      resolve(next.subarray(0, size));
    } else {
      unread.shift();
      resolve(next);
    }
  }

  function handOver(typed, end) {
    line = "";
    show("");
    echo(typed + end);
    handedOver(typed);
    unread.push(encoder.encode(typed + end));
    serveRead();
  }

  // The line as `text` makes it while the program reads: a line break in it
  // hands over what comes before, and what follows waits for the next read.
  function takeLine(text) {
    const lineBreak = LINE_BREAK.exec(text);
    if (lineBreak === null) {
      if (text !== line) show(text);
      line = text;
      return;
    }
    pending = text.slice(lineBreak.index + lineBreak[0].length) + pending;
    handOver(text.slice(0, lineBreak.index), "\n");
  }

  function typed(text) {
    if (text === "") return;
    if (state === "key") {
      keyPressed();
      if (startsALine(text)) pending += text;
    } else if (state === "ended" && goOn !== null) {
      goOn(startsALine(text) ? text : "");
    } else {
      pending += text;
    }
  }

  // Ends the run going on, whatever the program does next.
  function endRun() {
    run = null;
    state = "ended";
    unread = [];
    pendingRead = null;
    keyPressed = null;
  }

  return {
    edited(value) {
      if (state === "line") {
        takeLine(value);
      } else {
        if (value !== "") show("");
        typed(value);
      }
    },
    pressed(key) {
      if (state === "line") {
        if (key === "Enter") handOver(line, "\n");
        else if (key === "EndOfInput") handOver(line, "");
        else return false;
      } else if (state === "key") {
        keyPressed();
      } else if (state === "ended") {
        if (goOn === null) return false;
        goOn("");
      } else if (key === "Enter") {
        pending += "\n";
      }
      return true;
    },
    tap() {
      if (state === "key") keyPressed();
      else if (state === "ended" && goOn !== null) goOn("");
      else return false;
      return true;
    },
    interrupt() {
      if (run === null) return false;
      const { interrupt } = run;
      echo(`${line}^C\n`);
      line = "";
      show("");
      pending = "";
      endRun();
      interrupt();
      return true;
    },
    startRun() {
      endRun();
      state = "starting";
      const thisRun = {};
      run = thisRun;
      const interrupted = new Promise((resolve) => (thisRun.interrupt = resolve));
      const going = () => run === thisRun;
      const host = {
        isTerminal: () => true,
        read(size) {
          return new Promise((resolve) => {
            if (!going()) return;
            pendingRead = { size, resolve };
            if (unread.length > 0) {
              serveRead();
              return;
            }
            state = "line";
            asking("line");
            const typedAhead = pending;
            pending = "";
            takeLine(typedAhead);
          });
        },
        key() {
          return new Promise((resolve) => {
            if (!going()) return;
            state = "key";
            asking("key");
            keyPressed = () => {
              keyPressed = null;
              state = "running";
              resolve();
            };
          });
        },
        write(fd, bytes) {
          if (going()) output(bytes);
        },
      };
      return { host, interrupted };
    },
    endRun,
    typedAhead: () => pending !== "",
    nextRun() {
      asking("run");
      return new Promise((resolve) => {
        goOn = (text) => {
          goOn = null;
          pending += text;
          resolve();
        };
      });
    },
    // Whether the program or the page waits for a key.
    waitsForAKey: () => state === "key" || (state === "ended" && goOn !== null),
  };
}
