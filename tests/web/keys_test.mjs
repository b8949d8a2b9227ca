// What a key pressed at the console is for (web/keys.mjs), under Node: each
// key that matters with the modifiers held, while a line is read and at a
// wait for a key, with some text of the page selected or not; and what,
// typed to end a wait, also begins the next line.
//
//     node keys_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { keyOf, startsALine } from "../../web/keys.mjs";

// A keydown event: `key`, with the modifiers named in `held` down
// ("Ctrl+Shift"); "AltGr" is the AltGraph modifier's state, which comes
// with Ctrl and Alt on Windows, and "composing" a key of a composition.
function keyEvent(key, held = "") {
  const modifiers = held.split("+").filter(Boolean);
  return {
    key,
    ctrlKey: modifiers.includes("Ctrl"),
    altKey: modifiers.includes("Alt"),
    metaKey: modifiers.includes("Meta"),
    shiftKey: modifiers.includes("Shift"),
    isComposing: modifiers.includes("composing"),
    getModifierState: (name) => name === "AltGraph" && modifiers.includes("AltGr"),
  };
}

// The keys that type nothing on their own, or nothing yet.
const NOTHING_YET = ["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper", "Fn", "FnLock", "Symbol",
  "SymbolLock", "CapsLock", "NumLock", "ScrollLock", "Dead", "Process", "Unidentified", "Compose"];

// The key's use in each of the four cases, in this order: while a line is
// read with nothing selected, and with something selected; at a wait, with
// nothing selected, and with something selected.
const everywhere = (use) => [use, use, use, use];
const KEYS = [
  // Tab leaves the console; the function keys are the browser's.
  ["Tab", "", everywhere("browser")],
  ["Tab", "Shift", everywhere("browser")],
  ...Array.from({ length: 24 }, (_, i) => [`F${i + 1}`, "", everywhere("browser")]),
  ["F5", "Ctrl", everywhere("browser")],
  ["F10", "Shift", everywhere("browser")],
  // Escape is the browser's (it leaves full screen, stops a load), but a key
  // like any other at a wait.
  ["Escape", "", ["browser", "browser", "Key", "Key"]],
  ["Escape", "Shift", ["browser", "browser", "Key", "Key"]],
  // Ctrl-C interrupts, or copies what is selected; Ctrl-D ends the input;
  // whatever the case of the letter.
  ["c", "Ctrl", ["Interrupt", "browser", "Interrupt", "browser"]],
  ["C", "Ctrl", ["Interrupt", "browser", "Interrupt", "browser"]],
  ["d", "Ctrl", everywhere("EndOfInput")],
  ["D", "Ctrl", everywhere("EndOfInput")],
  // With Shift, Alt or Meta besides, or with any other letter, Ctrl's
  // shortcuts are the browser's: reload, address bar, find, paste,
  // bookmark... Ctrl+Shift+C is a terminal's copy, and never interrupts.
  ["C", "Ctrl+Shift", everywhere("browser")],
  ["D", "Ctrl+Shift", everywhere("browser")],
  ["c", "Ctrl+Alt", everywhere("browser")],
  ["c", "Ctrl+Meta", everywhere("browser")],
  ["d", "Ctrl+Alt", everywhere("browser")],
  ["d", "Ctrl+Meta", everywhere("browser")],
  ["r", "Ctrl", everywhere("browser")],
  ["l", "Ctrl", everywhere("browser")],
  ["f", "Ctrl", everywhere("browser")],
  ["v", "Ctrl", everywhere("browser")],
  ["V", "Ctrl+Shift", everywhere("browser")],
  ["e", "Ctrl", everywhere("browser")],
  ["2", "Ctrl", everywhere("browser")],
  ["+", "Ctrl", everywhere("browser")],
  ["End", "Ctrl", everywhere("browser")],
  ["Delete", "Ctrl", everywhere("browser")],
  ["ArrowLeft", "Ctrl", everywhere("browser")],
  ["ContextMenu", "Ctrl", everywhere("browser")],
  ["Copy", "Ctrl", everywhere("browser")],
  ["Enter", "Ctrl", everywhere("browser")],
  ["d", "Alt", everywhere("browser")],
  ["ArrowLeft", "Alt", everywhere("browser")],
  ["Enter", "Alt", everywhere("browser")],
  ["c", "Meta", everywhere("browser")],
  ["v", "Meta", everywhere("browser")],
  ["r", "Meta+Shift", everywhere("browser")],
  // AltGr's characters type, though Ctrl and Alt come with it on Windows.
  ["@", "Ctrl+Alt+AltGr", everywhere("text")],
  ["€", "AltGr", everywhere("text")],
  ["c", "Ctrl+AltGr", everywhere("text")],
  ["d", "Ctrl+Alt+AltGr", everywhere("text")],
  // Enter hands the line over.
  ["Enter", "", everywhere("Enter")],
  ["Enter", "Shift", everywhere("Enter")],
  // The keys that edit the line, or move in it, are the browser's editing
  // while a line is typed, and keys like any other at a wait.
  ...["Backspace", "Delete", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End", "PageUp",
    "PageDown", "Insert", "ContextMenu"].map((key) => [key, "", everywhere("Key")]),
  ["ArrowLeft", "Shift", everywhere("Key")],
  // The keys that type: the input event brings what they typed.
  ...["0", "2", "9", "a", "z", "+", "-", " ", ".", "é", "€", "𠀀", "F"].map((key) => [key, "", everywhere("text")]),
  ["A", "Shift", everywhere("text")],
  ["%", "Shift", everywhere("text")],
  // Names that are no function key's.
  ["F100", "", everywhere("Key")],
  ["Fx", "", everywhere("Key")],
  // Keys that type nothing yet: the modifiers alone, a dead key, a phone's
  // keyboard, a composition, which then brings its text.
  ...NOTHING_YET.map((key) => [key, "", everywhere("text")]),
  ["Control", "Ctrl", everywhere("text")],
  ["Alt", "Alt", everywhere("text")],
  ["Meta", "Meta", everywhere("text")],
  ["Unidentified", "Ctrl", everywhere("text")],
  ["Dead", "Shift", everywhere("text")],
  ["a", "composing", everywhere("text")],
  ["Enter", "composing", everywhere("text")],
  ["Backspace", "composing", everywhere("text")],
  ["Escape", "composing", everywhere("text")],
  ["c", "Ctrl+composing", everywhere("text")],
];

const CASES = [
  { waitingForAKey: false, selected: false },
  { waitingForAKey: false, selected: true },
  { waitingForAKey: true, selected: false },
  { waitingForAKey: true, selected: true },
];

for (const [key, held, uses] of KEYS) {
  test(`${held ? `${held}+` : ""}${key}: ${[...new Set(uses)].join(", ")}`, () => {
    const seen = CASES.map((where) => keyOf(keyEvent(key, held), where));
    assert.deepEqual(seen, uses);
  });
}

test("an event without getModifierState is no AltGr", () => {
  const keys = [["r", "Ctrl", "browser"], ["c", "Ctrl", "Interrupt"], ["d", "Ctrl", "EndOfInput"],
    ["@", "Ctrl+Alt", "browser"], ["2", "", "text"]];
  for (const [key, held, use] of keys) {
    const { getModifierState, ...event } = keyEvent(key, held);
    assert.equal(keyOf(event, CASES[0]), use, `${held}+${key}`);
  }
});

// What, typed to end a wait or to go on between runs, also begins the next
// line: one digit or sign, or more than one character at once, a character
// being what a reader sees as one.
test("one digit or sign begins a line, and any text of more than one character", () => {
  const starts = [..."0123456789+-", "12", "ab", "x1", "1 ", "  ", "-5", "😀😀", "e\u0301e"];
  const goesOn = ["", " ", "x", "A", "é", "e\u0301", ".", ",", "*", "=", "\n", "\t", "٣", "１", "²", "😀", "𠀀",
    "🇫🇷", "👍🏽", "👨‍👩‍👧"];
  for (const text of starts) assert.equal(startsALine(text), true, JSON.stringify(text));
  for (const text of goesOn) assert.equal(startsALine(text), false, JSON.stringify(text));
});
