// The page's line discipline (web/terminal_host.mjs) under Node: what is
// typed, as the program reads it and as the terminal echoes it, the wait
// for a key, taps, and Ctrl-C.
//
//     node terminal_host_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { createTerminalHost } from "../../web/terminal_host.mjs";

const decoder = new TextDecoder();
const BACKSPACE = "\x7f";

// A host whose events are recorded, in their order, as [event, argument].
function recordedHost(typedAhead) {
  const events = [];
  const record = (name) => (argument) => events.push([name, argument]);
  const host = createTerminalHost(typedAhead, {
    echo: record("echo"),
    output: (bytes) => events.push(["output", decoder.decode(bytes)]),
    editing: record("editing"),
    handedOver: record("handedOver"),
    asking: record("asking"),
  });
  const only = (name) => events.filter(([event]) => event === name).map(([, argument]) => argument);
  return { host, events, only };
}

// Whether `promise` has settled, once the promises before it have run.
async function settled(promise) {
  let done = false;
  promise.then(() => (done = true), () => (done = true));
  await new Promise((resolve) => setImmediate(resolve));
  return done;
}

// The text that `read` got, or null while it waits.
const got = async (read) => ((await settled(read)) ? decoder.decode(await read) : null);

// Each case: what is typed before the program first reads, and then, key by
// key or in one go, once it reads; the reads, of so many bytes, and what
// they get; what the terminal echoes; the lines handed over; and the line
// in the input as the first read begins, and after each key.
const cases = {
  "a line typed with Backspace, handed over by Enter": {
    keys: ["2", "0", "5", "1", BACKSPACE, BACKSPACE, "0", "\r"],
    reads: [[100, "200\n"], [100, null]],
    echo: ["2", "0", "5", "1", "\b \b", "\b \b", "0", "\r\n"],
    handedOver: ["200"],
    editing: ["", "2", "20", "205", "2051", "205", "20", "200", ""],
  },
  "lines pasted in one go, read a line at a time and no more than asked": {
    keys: ["12\r345\n"],
    reads: [[1, "1"], [10, "2\n"], [10, "345\n"], [10, null]],
    echo: ["1", "2", "\r\n", "3", "4", "5", "\r\n"],
    handedOver: ["12", "345"],
    editing: ["", ""],
  },
  "a read of a line's length takes it whole, and the next waits for another": {
    keys: ["345\r"],
    reads: [[4, "345\n"], [4, null]],
    echo: ["3", "4", "5", "\r\n"],
    handedOver: ["345"],
    editing: ["", ""],
  },
  "spaces are typed as any character": {
    keys: [" ", "1", " ", "2", " ", "\r"],
    reads: [[100, " 1 2 \n"]],
    echo: [" ", "1", " ", "2", " ", "\r\n"],
    handedOver: [" 1 2 "],
    editing: ["", " ", " 1", " 1 ", " 1 2", " 1 2 ", ""],
  },
  "typed before the first read, echoed and read after it": {
    typedAhead: "2",
    keys: [],
    reads: [[100, null]],
    echo: ["2"],
    handedOver: [],
    editing: ["2"],
  },
  "Ctrl-D hands over the line without its end, and on an empty line ends the input": {
    keys: ["1", "2", "\x04", "\x04"],
    reads: [[100, "12"], [100, ""], [100, null]],
    echo: ["1", "2"],
    handedOver: ["12", ""],
    editing: ["", "1", "12", "", ""],
  },
  "Backspace on an empty line does nothing, and takes back a whole character": {
    keys: [BACKSPACE, "é", "𠀀", "\b", "\r"],
    reads: [[100, "é\n"]],
    echo: ["é", "𠀀", "\b \b", "\r\n"],
    handedOver: ["é"],
    editing: ["", "", "é", "é𠀀", "é", ""],
  },
  "arrow and function keys and other control characters mean nothing to the line": {
    keys: ["\x1b[A", "\x1bOP", "5", "\t", "\x01", "\x1b", "\r"],
    reads: [[100, "5\n"]],
    echo: ["5", "\r\n"],
    handedOver: ["5"],
    editing: ["", "5", "5", "5", ""],
  },
};

for (const [name, { typedAhead = "", keys, reads: expectedReads, echo, handedOver, editing }] of
  Object.entries(cases)) {
  test(name, async () => {
    const { host, only } = recordedHost(typedAhead);
    const [[firstSize], ...later] = expectedReads;
    const first = host.read(firstSize);
    for (const key of keys) host.typed(key);
    const texts = [await got(first)];
    for (const [size] of later) texts.push(await got(host.read(size)));
    assert.deepEqual(texts, expectedReads.map(([, text]) => text));
    assert.deepEqual(only("echo"), echo);
    assert.deepEqual(only("handedOver"), handedOver);
    assert.deepEqual(only("editing"), editing);
    assert.deepEqual(only("asking"), Array(expectedReads.length).fill("line"));
  });
}

test("the Enter control hands the line over, as Enter does", async () => {
  const { host, only } = recordedHost("");
  const read = host.read(100);
  host.typed("12");
  host.enter();
  assert.equal(await got(read), "12\n");
  assert.deepEqual(only("echo"), ["1", "2", "\r\n"]);
  assert.deepEqual(only("handedOver"), ["12"]);
});

test("typed before the first read, nothing is echoed until the program reads", async () => {
  const { host, events } = recordedHost("1");
  host.typed("2");
  host.typed("\r");
  assert.deepEqual(events, []);
  assert.equal(await settled(host.waiting), false);
  assert.equal(await got(host.read(100)), "12\n");
  assert.equal(await settled(host.waiting), true);
});

test("the wait for a key: what was typed before it does not count; a key or a tap ends it", async () => {
  for (const end of ["key", "tap", "enter", "escape sequence"]) {
    const { host, events, only } = recordedHost("");
    const first = host.read(100);
    host.typed("7\r");
    assert.equal(await got(first), "7\n");
    host.typed("9\r");
    host.typed("8");
    assert.equal(host.waitsForKey(), false);
    assert.equal(host.tap(), false, "a tap ended no wait");
    const key = host.key();
    assert.deepEqual(events.slice(-2), [["editing", ""], ["asking", "key"]]);
    assert.equal(host.waitsForKey(), true);
    assert.equal(await settled(key), false, `${end}: the wait ended before the key`);
    const before = events.length;
    if (end === "key") host.typed("x");
    else if (end === "tap") assert.equal(host.tap(), true);
    else if (end === "enter") host.enter();
    else host.typed("\x1b[A");
    assert.equal(await settled(key), true, `${end} did not end the wait`);
    assert.equal(host.waitsForKey(), false);
    assert.deepEqual(events.slice(before), [], `${end}: the key was echoed or kept`);
    // What was handed over and not read before the wait is gone.
    assert.equal(await got(host.read(100)), null);
    assert.deepEqual(only("handedOver"), ["7", "9"]);
  }
});

test("a wait for a key before any read: the first key typed once it has begun ends it", async () => {
  const { host, events } = recordedHost("5");
  host.typed("6");
  const key = host.key();
  assert.equal(await settled(host.waiting), true);
  assert.equal(await settled(key), false, "what was typed before the wait ended it");
  host.typed("x");
  assert.equal(await settled(key), true);
  assert.deepEqual(events, [["editing", ""], ["asking", "key"]]);
});

test("Ctrl-C ends the run at once, and nothing typed after it counts", async () => {
  const { host, events, only } = recordedHost("");
  const read = host.read(100);
  host.typed("12");
  host.typed("\x03");
  assert.equal(await settled(host.interrupted), true);
  assert.deepEqual(events.slice(-2), [["editing", ""], ["echo", "^C\r\n"]]);
  const before = events.length;
  host.typed("3\r");
  host.enter();
  const key = host.key();
  assert.equal(host.tap(), false);
  host.typed("x");
  assert.deepEqual(events.slice(before).filter(([event]) => event !== "editing" && event !== "asking"), []);
  assert.equal(await settled(read), false);
  assert.equal(await settled(key), false);
  assert.deepEqual(only("handedOver"), []);
});

test("Ctrl-C within other keys is no Ctrl-C", async () => {
  const { host } = recordedHost("");
  host.typed("1\x03");
  assert.equal(await settled(host.interrupted), false);
});

test("the program's output goes to the page as it is written; the host is a terminal", () => {
  const { host, only } = recordedHost("");
  host.write(1, new TextEncoder().encode("le nombre"));
  host.write(2, new TextEncoder().encode(" binaire\n"));
  assert.deepEqual(only("output"), ["le nombre", " binaire\n"]);
  assert.equal(host.isTerminal(), true);
});
