// The page's line discipline (web/console_host.mjs) under Node, with the
// console's input played as the browser and console_input.mjs drive it:
// lines handed over by Enter and Ctrl-D, reads served a line at a time,
// pastes and their line breaks, what is typed ahead, the wait for a key,
// the wait between runs, taps, Ctrl-C, and the program's writes.
//
//     node console_host_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { createConsoleHost } from "../../web/console_host.mjs";

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// What the reader does at the input, as console_input.mjs tells the host:
// a string is a key that types it at the caret (the input's end); the
// others are keys that type nothing, a paste, a tap, and Ctrl-C.
const ENTER = { press: "Enter" };
const CTRL_D = { press: "EndOfInput" };
// The browser's own editing of the line, unless the host takes the key.
const BACKSPACE = { press: "Key", edit: (value) => value.slice(0, -1) };
const ESCAPE = { press: "Key" };
const TAP = { tap: true };
const CTRL_C = { interrupt: true };
const paste = (text) => ({ paste: text });
// An input event that leaves the input as empty as it was: a composition
// given up.
const NOTHING_TYPED = paste("");
// What the program does: read up to `size` bytes, and wait for a key.
const read = (size) => ({ read: size });
const KEY = { key: true };

// The host of one page, its events recorded in their order as [event,
// argument], and the input that its `show` changes. `act(step)` plays a
// step of the reader's, or of the program's in the run going on; `run` is
// the run started last (startRun()'s).
function ttyOf() {
  const events = [];
  const input = { value: "" };
  const host = createConsoleHost({
    echo: (text) => events.push(["echo", text]),
    show(line) {
      input.value = line;
      events.push(["show", line]);
    },
    output: (bytes) => events.push(["output", decoder.decode(bytes)]),
    handedOver: (line) => events.push(["handedOver", line]),
    asking: (what) => events.push(["asking", what]),
  });
  const only = (name) => events.filter(([event]) => event === name).map(([, argument]) => argument);
  const tty = { host, events, input, only, run: null };
  tty.startRun = () => (tty.run = host.startRun());
  // What each step returns: the program's promises, and whether the host
  // took a key, a tap or Ctrl-C.
  tty.act = (step) => {
    if (typeof step === "string") {
      input.value += step;
      host.edited(input.value);
      return undefined;
    }
    if (step.paste !== undefined) {
      // The paste goes in through the host alone: the input itself would
      // drop its line breaks.
      host.edited(input.value + step.paste);
      return undefined;
    }
    if (step.press !== undefined) {
      const taken = host.pressed(step.press);
      if (!taken && step.edit) {
        input.value = step.edit(input.value);
        host.edited(input.value);
      }
      return taken;
    }
    if (step.tap) return host.tap();
    if (step.interrupt) return host.interrupt();
    if (step.read !== undefined) return tty.run.host.read(step.read);
    if (step.key) return tty.run.host.key();
    throw new Error(`no such step: ${JSON.stringify(step)}`);
  };
  return tty;
}

// Whether `promise` has settled, once what is due before it has run.
async function settled(promise) {
  let done = false;
  promise.then(
    () => (done = true),
    () => (done = true),
  );
  await new Promise((resolve) => setImmediate(resolve));
  return done;
}

// The text that a read got, or null while it waits.
const got = async (reading) => ((await settled(reading)) ? decoder.decode(await reading) : null);

// A line typed, as far as Enter, at the program's first read.
async function firstLine(tty, typed = "7") {
  const reading = tty.act(read(100));
  for (const step of [...typed, ENTER]) tty.act(step);
  assert.equal(await got(reading), `${typed}\n`);
}

// One run, step by step: each case's steps, from the start of the run;
// what each read got, in order (null: it waits still); the echo, as the
// console shows it; the lines handed over; and the input after each step.
const LINES = {
  "Enter hands over the line as edited, echoed with its line break": {
    steps: [read(100), "2", "0", "5", BACKSPACE, "0", ENTER, read(100)],
    reads: ["200\n", null],
    echo: "200\n",
    handedOver: ["200"],
    input: ["", "2", "20", "205", "20", "200", "", ""],
  },
  "Enter on an empty line hands over an empty line": {
    steps: [read(100), BACKSPACE, ENTER, read(100)],
    reads: ["\n", null],
    echo: "\n",
    handedOver: [""],
    input: ["", "", "", ""],
  },
  "Ctrl-D on an empty line ends the input": {
    steps: [read(100), CTRL_D, read(100)],
    reads: ["", null],
    echo: "",
    handedOver: [""],
    input: ["", "", ""],
  },
  "Ctrl-D after 12 hands it over with no line break, and a second Ctrl-D ends the input": {
    steps: [read(100), "1", "2", CTRL_D, read(100), CTRL_D, read(100)],
    reads: ["12", "", null],
    echo: "12",
    handedOver: ["12", ""],
    input: ["", "1", "12", "", "", "", ""],
  },
  "Ctrl-D after 12, then more typed and Enter": {
    steps: [read(100), "1", "2", CTRL_D, read(100), "3", ENTER],
    reads: ["12", "3\n"],
    echo: "123\n",
    handedOver: ["12", "3"],
    input: ["", "1", "12", "", "", "3", ""],
  },
  "a line longer than a read is read in pieces, no more than asked each time": {
    steps: [read(1), "3", "4", "5", ENTER, read(2), read(2), read(2)],
    reads: ["3", "45", "\n", null],
    echo: "345\n",
    handedOver: ["345"],
    input: ["", "3", "34", "345", "", "", "", ""],
  },
  "a read of a line's length takes it whole, and the next waits for another": {
    steps: [read(4), "3", "4", "5", ENTER, read(4)],
    reads: ["345\n", null],
    echo: "345\n",
    handedOver: ["345"],
    input: ["", "3", "34", "345", "", ""],
  },
  "two lines pasted at once are read a line at a time, the second once the first is read": {
    steps: [read(1), paste("12\n34\n"), read(10), read(10), read(10)],
    reads: ["1", "2\n", "34\n", null],
    echo: "12\n34\n",
    handedOver: ["12", "34"],
    input: ["", "", "", "", ""],
  },
  "each of a paste's line breaks, \\n, \\r\\n or \\r, hands a line over; the rest is the next read's line": {
    steps: [read(100), paste("1\r\n2\r3\n\n4"), read(100), read(100), read(100), read(100), "5", ENTER],
    reads: ["1\n", "2\n", "3\n", "\n", "45\n"],
    echo: "1\n2\n3\n\n45\n",
    handedOver: ["1", "2", "3", "", "45"],
    input: ["", "", "", "", "", "4", "45", ""],
  },
  "a paste goes into the line begun, and what follows its line break waits": {
    steps: [read(100), "1", paste("2\n3"), read(100)],
    reads: ["12\n", null],
    echo: "12\n",
    handedOver: ["12"],
    input: ["", "1", "", "3"],
  },
  "a paste with no line break is the line, to edit and hand over": {
    steps: [read(100), "1", paste("23"), BACKSPACE, ENTER],
    reads: ["12\n"],
    echo: "12\n",
    handedOver: ["12"],
    input: ["", "1", "123", "12", ""],
  },
  "tab, vertical tab and form feed stay in the line": {
    steps: [read(100), paste("1\t2\v3\f4"), ENTER],
    reads: ["1\t2\v3\f4\n"],
    echo: "1\t2\v3\f4\n",
    handedOver: ["1\t2\v3\f4"],
    input: ["", "1\t2\v3\f4", ""],
  },
  "spaces and letters are typed as any character, and go over in UTF-8": {
    steps: [read(100), " ", "1", "é", " ", ENTER],
    reads: [" 1é \n"],
    echo: " 1é \n",
    handedOver: [" 1é "],
    input: ["", " ", " 1", " 1é", " 1é ", ""],
  },
  "what is typed before the first read waits for it, out of the input, and is the line then": {
    steps: ["2", "0", read(100), "0", ENTER],
    reads: ["200\n"],
    echo: "200\n",
    handedOver: ["200"],
    input: ["", "", "20", "200", ""],
  },
  "typed ahead with Enter, the line goes at the first read, and what follows at the next": {
    steps: ["2", "0", "0", ENTER, "5", read(100), read(100)],
    reads: ["200\n", null],
    echo: "200\n",
    handedOver: ["200"],
    input: ["", "", "", "", "", "", "5"],
  },
  "a paste typed ahead hands its lines over, one to each read": {
    steps: [paste("1\n2\n3"), read(100), read(100), read(100)],
    reads: ["1\n", "2\n", null],
    echo: "1\n2\n",
    handedOver: ["1", "2"],
    input: ["", "", "", "3"],
  },
  "keys that type nothing, typed ahead, are nothing": {
    steps: ["1", BACKSPACE, ESCAPE, "2", read(100), ENTER],
    reads: ["12\n"],
    echo: "12\n",
    handedOver: ["12"],
    input: ["", "", "", "", "12", ""],
  },
};

for (const [name, { steps, reads, echo, handedOver, input }] of Object.entries(LINES)) {
  test(name, async () => {
    const tty = ttyOf();
    tty.startRun();
    const readings = [];
    const inputs = [];
    for (const step of steps) {
      const returned = tty.act(step);
      if (step.read !== undefined) readings.push(returned);
      inputs.push(tty.input.value);
    }
    const texts = [];
    for (const reading of readings) texts.push(await got(reading));
    assert.deepEqual(texts, reads);
    assert.equal(tty.only("echo").join(""), echo);
    assert.deepEqual(tty.only("handedOver"), handedOver);
    assert.deepEqual(inputs, input);
    // Each read that found nothing handed over asked for a line.
    assert.ok(tty.only("asking").every((what) => what === "line"));
  });
}

test("a read that finds a line handed over already asks for none", async () => {
  const tty = ttyOf();
  tty.startRun();
  const first = tty.act(read(1));
  tty.act(paste("12\n"));
  assert.equal(await got(first), "1");
  assert.deepEqual(tty.only("asking"), ["line"]);
  assert.equal(await got(tty.act(read(10))), "2\n");
  assert.deepEqual(tty.only("asking"), ["line"]);
  tty.act(read(10));
  assert.deepEqual(tty.only("asking"), ["line", "line"]);
});

// The program's wait for a key, after its first line: each case's keys
// typed before the wait begins and at it; whether the wait ends; and, once
// the run is over, whether what was typed starts the next run at once, and
// that run's line at its first read: what that read got, and the input.
const AT_THE_WAIT = {
  "a letter only goes on": { at: ["x"], next: [null, ""] },
  "a space only goes on": { at: [" "], next: [null, ""] },
  "a digit goes on, and is the next line's first": { at: ["5"], next: [null, "5"] },
  "a plus sign goes on, and is the next line's first": { at: ["+"], next: [null, "+"] },
  "a minus sign goes on, and is the next line's first": { at: ["-"], next: [null, "-"] },
  "Enter only goes on": { at: [ENTER], next: [null, ""] },
  "Ctrl-D only goes on": { at: [CTRL_D], next: [null, ""] },
  "Backspace only goes on": { at: [BACKSPACE], next: [null, ""] },
  "Escape only goes on": { at: [ESCAPE], next: [null, ""] },
  "a tap goes on": { at: [TAP], next: [null, ""] },
  "a paste of two characters is kept whole": { at: [paste("57")], next: [null, "57"] },
  "a paste of letters is kept whole too": { at: [paste("ab")], next: [null, "ab"] },
  "a pasted line is the next run's, handed over at once": { at: [paste("57\n12")], next: ["57\n", ""] },
  "what is typed once the wait is over is kept, after a letter": { at: ["x", "5"], next: [null, "5"] },
  "what is typed once the wait is over is kept, after a digit": { at: ["5", "7"], next: [null, "57"] },
  "nothing yet: the wait goes on": { at: [], ends: false },
  "a composition given up is no key": { at: [NOTHING_TYPED], ends: false },
  "a key typed before the wait does not end it, and is kept": { before: ["3"], at: [], ends: false },
  "a paste typed before the wait does not end it": { before: [paste("1\n2")], at: [], ends: false },
  "Enter typed before the wait does not end it": { before: [ENTER], at: [], ends: false },
  "a key typed before the wait is the next line's, after the key at the wait": {
    before: ["3"],
    at: ["x"],
    next: [null, "3"],
  },
  "keys typed before the wait, and a digit at it, in their order": { before: ["3"], at: ["5"], next: [null, "35"] },
  "a line typed before the wait is the next run's, handed over at once": {
    before: ["3", ENTER],
    at: [TAP],
    next: ["3\n", ""],
  },
  "a paste's lines after the first are the next runs'": { before: [paste("1\n2")], at: ["x"], next: ["1\n", ""] },
};

for (const [name, { before = [], at, ends = true, next }] of Object.entries(AT_THE_WAIT)) {
  test(`at the program's wait for a key: ${name}`, async () => {
    const tty = ttyOf();
    tty.startRun();
    await firstLine(tty);
    for (const step of before) tty.act(step);
    assert.equal(tty.host.waitsForAKey(), false);
    const key = tty.act(KEY);
    assert.deepEqual(tty.events.at(-1), ["asking", "key"]);
    assert.equal(tty.host.waitsForAKey(), true);
    assert.equal(await settled(key), false, "the wait ended before its key");
    const eventsBefore = tty.events.length;
    const taken = at.map((step) => tty.act(step));
    assert.equal(await settled(key), ends);
    assert.equal(tty.host.waitsForAKey(), !ends);
    // A key, a tap at the wait is the host's: the browser does nothing more.
    for (const [i, step] of at.entries()) {
      if (step.press || step.tap) assert.equal(taken[i], true, "the host left a key at the wait to the browser");
    }
    // Nothing is echoed, nor handed over: what is kept waits for the next run.
    assert.deepEqual(tty.events.slice(eventsBefore).filter(([event]) => event !== "show"), []);
    assert.equal(tty.input.value, "");
    if (!ends) return;

    const [nextRead, nextInput] = next;
    tty.host.endRun();
    assert.equal(tty.host.typedAhead(), nextRead !== null || nextInput !== "");
    tty.startRun();
    const reading = tty.act(read(100));
    assert.equal(await got(reading), nextRead);
    assert.equal(tty.input.value, nextInput);
  });
}

// The page's wait between runs, after a run that left nothing typed ahead:
// each case's keys, whether the next run comes, and its line at its first
// read (what the read got, and the input).
const BETWEEN_RUNS = {
  "a letter starts the next run, with an empty line": { at: ["x"], next: [null, ""] },
  "a digit starts the next run, and is its line's first": { at: ["5"], next: [null, "5"] },
  "a minus sign starts the next run, and is its line's first": { at: ["-"], next: [null, "-"] },
  "Enter starts the next run": { at: [ENTER], next: [null, ""] },
  "Ctrl-D starts the next run": { at: [CTRL_D], next: [null, ""] },
  "Backspace starts the next run": { at: [BACKSPACE], next: [null, ""] },
  "Escape starts the next run": { at: [ESCAPE], next: [null, ""] },
  "a tap starts the next run": { at: [TAP], next: [null, ""] },
  "a paste starts the next run, and is its line": { at: [paste("12")], next: [null, "12"] },
  "a pasted line starts the next run, and is handed over at once": { at: [paste("12\n3")], next: ["12\n", ""] },
  "nothing yet: the page waits": { at: [], next: null },
  "a composition given up starts no run": { at: [NOTHING_TYPED], next: null },
  "Ctrl-C starts no run": { at: [CTRL_C], next: null },
};

for (const [name, { at, next }] of Object.entries(BETWEEN_RUNS)) {
  test(`between runs: ${name}`, async () => {
    const tty = ttyOf();
    tty.startRun();
    await firstLine(tty);
    const key = tty.act(KEY);
    tty.act(TAP);
    assert.equal(await settled(key), true);
    tty.host.endRun();
    assert.equal(tty.host.typedAhead(), false);
    assert.equal(tty.host.waitsForAKey(), false, "the page waits before it asks for a key");
    const nextRun = tty.host.nextRun();
    assert.deepEqual(tty.events.at(-1), ["asking", "run"]);
    assert.equal(tty.host.waitsForAKey(), true);
    const eventsBefore = tty.events.length;
    const taken = at.map((step) => tty.act(step));
    assert.equal(await settled(nextRun), next !== null);
    assert.equal(tty.host.waitsForAKey(), next === null);
    for (const [i, step] of at.entries()) {
      if (step.press || step.tap) assert.equal(taken[i], true, "the host left a key between runs to the browser");
    }
    if (at.includes(CTRL_C)) assert.equal(taken[0], false, "Ctrl-C between runs was taken");
    assert.deepEqual(tty.events.slice(eventsBefore).filter(([event]) => event !== "show"), []);
    assert.equal(tty.input.value, "");
    if (next === null) return;

    const [nextRead, nextInput] = next;
    tty.startRun();
    assert.equal(await got(tty.act(read(100))), nextRead);
    assert.equal(tty.input.value, nextInput);
  });
}

test("a paste of lines at the wait starts a run for each, one after the other", async () => {
  const tty = ttyOf();
  tty.startRun();
  await firstLine(tty);
  const key = tty.act(KEY);
  tty.act(paste("1\n2\n"));
  assert.equal(await settled(key), true);
  for (const line of ["1", "2"]) {
    tty.host.endRun();
    assert.equal(tty.host.typedAhead(), true, `no run for ${line}`);
    tty.startRun();
    assert.equal(await got(tty.act(read(100))), `${line}\n`);
    tty.act(KEY);
    tty.act("x");
  }
  tty.host.endRun();
  assert.equal(tty.host.typedAhead(), false);
});

// Before the page's first run, as when the program could not be loaded:
// nothing waits, and no key, tap or Ctrl-C is the host's.
test("before any run, the host takes no key", () => {
  const tty = ttyOf();
  for (const step of [ENTER, CTRL_D, BACKSPACE, ESCAPE, TAP, CTRL_C]) {
    assert.equal(tty.act(step), false, JSON.stringify(step));
  }
  assert.equal(tty.host.waitsForAKey(), false);
  assert.deepEqual(tty.events, []);
});

test("what is typed as a run ends, before the page waits, is kept for the next run", async () => {
  const tty = ttyOf();
  tty.startRun();
  await firstLine(tty);
  tty.act(KEY);
  tty.act("x");
  tty.host.endRun();
  tty.act("5");
  assert.equal(tty.host.waitsForAKey(), false);
  assert.equal(tty.host.typedAhead(), true);
  tty.startRun();
  tty.act(read(100));
  assert.equal(tty.input.value, "5");
});

// A tap, in each state of a run: whether the host takes it, and what it
// does there. Only a wait, the program's or the page's, takes a tap.
test("a tap ends a wait, and does nothing elsewhere", async () => {
  const tty = ttyOf();
  tty.startRun();
  assert.equal(tty.act(TAP), false, "before the first read");
  const reading = tty.act(read(100));
  tty.act("1");
  tty.act("2");
  assert.equal(tty.act(TAP), false, "while a line is read");
  assert.equal(await settled(reading), false, "a tap handed the line over");
  assert.equal(tty.input.value, "12");
  tty.act(ENTER);
  assert.equal(await got(reading), "12\n");
  assert.equal(tty.act(TAP), false, "while the program works");
  const key = tty.act(KEY);
  assert.equal(tty.act(TAP), true, "at the wait");
  assert.equal(await settled(key), true);
  tty.host.endRun();
  assert.equal(tty.act(TAP), false, "before the page waits for the next run");
  const nextRun = tty.host.nextRun();
  assert.equal(tty.act(TAP), true, "between runs");
  assert.equal(await settled(nextRun), true);
  assert.equal(tty.host.typedAhead(), false, "a tap is typed ahead");
});

// Ctrl-C where a run may be: each case's steps before it, and the echo it
// makes. Then the page starts the next run as main.mjs does, at a key;
// nothing typed before the Ctrl-C reaches it.
const CTRL_C_CASES = {
  "while a line is typed": { steps: [read(100), "1", "2"], echo: "12^C\n" },
  "at a read, on an empty line": { steps: [read(100)], echo: "^C\n" },
  "while the program works, with a paste's rest waiting": { steps: [read(100), paste("1\n2")], echo: "1\n^C\n" },
  "before the first read, with a line typed ahead": { steps: ["1", "2", ENTER, "3"], echo: "^C\n" },
  "at the wait for a key, with keys typed before it": {
    steps: [read(100), paste("1\n2"), "3", KEY],
    echo: "1\n^C\n",
  },
  "once a digit has ended the wait for a key": { steps: [read(100), "1", ENTER, KEY, "5"], echo: "1\n^C\n" },
};

for (const [name, { steps, echo }] of Object.entries(CTRL_C_CASES)) {
  test(`Ctrl-C ${name} ends the run at once, and drops what is typed ahead`, async () => {
    const tty = ttyOf();
    const { host: runHost, interrupted } = tty.startRun();
    const waiting = steps.map((step) => tty.act(step)).filter((returned) => returned instanceof Promise);
    const settledBefore = await Promise.all(waiting.map(settled));
    assert.equal(await settled(interrupted), false);
    const handedOver = tty.only("handedOver");

    assert.equal(tty.act(CTRL_C), true);
    assert.equal(await settled(interrupted), true);
    assert.equal(tty.only("echo").join(""), echo);
    assert.equal(tty.input.value, "");
    assert.equal(tty.host.waitsForAKey(), false);

    // Nothing counts for the run any more: its read and its wait do not
    // end, its writes are not shown, a second Ctrl-C is no Ctrl-C.
    const late = [runHost.read(100), runHost.key()];
    runHost.write(1, encoder.encode("le nombre"));
    assert.equal(tty.act(CTRL_C), false, "a second Ctrl-C");
    assert.deepEqual(await Promise.all(late.map(settled)), [false, false]);
    assert.deepEqual(tty.only("output"), []);

    // The page's end of the run, and its wait for the next.
    tty.host.endRun();
    assert.equal(tty.host.typedAhead(), false, "what was typed ahead is kept");
    const nextRun = tty.host.nextRun();
    tty.act("x");
    assert.equal(await settled(nextRun), true);
    const next = tty.startRun();
    const reading = next.host.read(100);
    assert.equal(tty.input.value, "");
    tty.act("4");
    tty.act(ENTER);
    assert.equal(await got(reading), "4\n");
    runHost.write(1, encoder.encode("le nombre"));
    assert.deepEqual(await Promise.all(waiting.map(settled)), settledBefore);
    assert.deepEqual(await Promise.all(late.map(settled)), [false, false]);
    assert.deepEqual(tty.only("handedOver"), [...handedOver, "4"]);
    assert.deepEqual(tty.only("output"), []);
    assert.equal(tty.only("echo").join(""), `${echo}4\n`);
  });
}

test("Ctrl-C in the next run, before its first read, echoes no line of the run before", async () => {
  const tty = ttyOf();
  tty.startRun();
  tty.act(read(100));
  tty.act("1");
  tty.act("2");
  tty.act(CTRL_C);
  tty.host.endRun();
  const nextRun = tty.host.nextRun();
  tty.act(TAP);
  await nextRun;
  tty.startRun();
  assert.equal(tty.act(CTRL_C), true);
  assert.equal(tty.only("echo").join(""), "12^C\n^C\n");
});

test("Ctrl-C between runs is nothing, and echoes nothing", async () => {
  const tty = ttyOf();
  tty.startRun();
  await firstLine(tty);
  tty.act(KEY);
  tty.act("x");
  tty.host.endRun();
  assert.equal(tty.act(CTRL_C), false, "before the page waits");
  tty.host.nextRun();
  assert.equal(tty.act(CTRL_C), false, "as the page waits");
  assert.equal(tty.only("echo").join(""), "7\n");
});

test("the program's writes go to the page as written, while its run goes on, and only then", async () => {
  const tty = ttyOf();
  const first = tty.startRun();
  assert.equal(first.host.isTerminal(), true);
  first.host.write(1, encoder.encode("le nombre"));
  first.host.write(2, encoder.encode(" binaire\n"));
  assert.deepEqual(tty.only("output"), ["le nombre", " binaire\n"]);
  tty.host.endRun();
  first.host.write(1, encoder.encode("après la fin"));
  assert.deepEqual(tty.only("output"), ["le nombre", " binaire\n"]);

  // A run started anew: the earlier run's host reads, writes and waits for
  // nothing of it.
  const second = tty.startRun();
  const earlierRead = first.host.read(100);
  const earlierKey = first.host.key();
  first.host.write(1, encoder.encode("la première"));
  const reading = second.host.read(100);
  tty.act("8");
  tty.act(ENTER);
  second.host.write(1, encoder.encode("la seconde"));
  assert.equal(await got(reading), "8\n");
  assert.equal(await settled(earlierRead), false);
  assert.equal(await settled(earlierKey), false);
  assert.deepEqual(tty.only("output"), ["le nombre", " binaire\n", "la seconde"]);
  assert.deepEqual(tty.only("asking"), ["line"]);
});

// A paste's cost, at two lengths, counted: the calls the console gets for
// it, the characters it is given to show, echo and hear (the input's line,
// the console's echo, the transcript's line), and the program's reads of
// a block (read_number.cpp's). Each grows no faster than the paste: twice
// the paste, at most twice the count. A line echoed or shown anew at each
// of its characters would make as many calls as characters, each of which
// copies the console's line or the input's, and grow with the paste's
// square; so would a line handed over, or read, a character at a time.
const BLOCK = 65536;

// The counts of a paste of `text` at the program's first read, handed over
// by Enter after its last line break: as the program reads until a line
// break, one run to a line, and each of its waits ended by a key.
async function pasteCounts(text) {
  const counts = { calls: 0, characters: 0, reads: 0, bytesRead: 0, runs: 0 };
  const given = (line) => {
    counts.calls++;
    counts.characters += line.length;
  };
  const host = createConsoleHost({ echo: given, show: given, handedOver: given });
  let pasted = false;
  while (host.typedAhead() || !pasted) {
    counts.runs++;
    const run = host.startRun();
    for (;;) {
      const reading = run.host.read(BLOCK);
      if (!pasted) {
        host.edited(text);
        if (!text.endsWith("\n")) host.pressed("Enter");
        pasted = true;
      }
      const bytes = await reading;
      counts.reads++;
      counts.bytesRead += bytes.length;
      if (bytes.at(-1) === 0x0a) break;
    }
    const key = run.host.key();
    host.edited("x");
    await key;
    host.endRun();
  }
  return counts;
}

// A line of digits that the program reads in blocks, and many short lines,
// each a run of its own.
const PASTES = {
  "one long line": (length) => "1".repeat(length),
  "a line to each two characters": (length) => "7\n".repeat(length / 2),
};

for (const [name, make] of Object.entries(PASTES)) {
  test(`a paste's cost grows as its length: ${name}`, async () => {
    const [small, large] = [100_000, 200_000];
    const [atSmall, atLarge] = [await pasteCounts(make(small)), await pasteCounts(make(large))];
    for (const [counts, length] of [[atSmall, small], [atLarge, large]]) {
      // All of it went over, a line to each run, in as few reads as the
      // lines allow.
      const lines = make(length).endsWith("\n") ? length / 2 : 1;
      const bytes = lines === 1 ? length + 1 : length;
      assert.equal(counts.bytesRead, bytes);
      assert.equal(counts.runs, lines);
      assert.equal(counts.reads, lines === 1 ? Math.ceil(bytes / BLOCK) : lines);
      // A few calls to a line, and each character given a few times.
      assert.ok(counts.calls <= 8 * lines, `${counts.calls} calls for ${lines} lines`);
      assert.ok(counts.characters <= 4 * length, `${counts.characters} characters for ${length}`);
    }
    for (const [count, value] of Object.entries(atLarge)) {
      assert.ok(value <= 2 * atSmall[count], `${count}: ${atSmall[count]} at ${small}, ${value} at ${large}`);
    }
  });
}
