// Which keys the page leaves to the browser (web/keys.mjs), and which key
// that starts a run is the first of its number, under Node.
//
//     node keys_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { browsersKey, firstKeys } from "../../web/keys.mjs";

// A keyboard event: `key`, with the modifiers named in `held` down.
function keyEvent(key, held = "") {
  const modifiers = held.split("+").filter(Boolean);
  return {
    key,
    ctrlKey: modifiers.includes("Ctrl"),
    altKey: modifiers.includes("Alt"),
    metaKey: modifiers.includes("Meta"),
    getModifierState: (name) => name === "AltGraph" && modifiers.includes("AltGr"),
  };
}

// Each key, with its modifiers, and whether the browser keeps it while the
// program reads a line, and while it (or the page) waits for a key.
const KEYS = [
  ["Tab", "", true, true],
  ["Tab", "Shift", true, true],
  ...Array.from({ length: 24 }, (_, index) => [`F${index + 1}`, "", true, true]),
  ["F5", "Ctrl", true, true],
  ["Escape", "", true, false],
  ["r", "Ctrl", true, true],
  ["l", "Ctrl", true, true],
  ["f", "Ctrl", true, true],
  ["d", "Alt", true, true],
  ["c", "Meta", true, true],
  ["v", "Ctrl+Shift", true, true],
  ["End", "Ctrl", true, true],
  ["Delete", "Ctrl", true, true],
  // The program's own: Ctrl-C and Ctrl-D, whatever the case.
  ["c", "Ctrl", false, false],
  ["d", "Ctrl", false, false],
  ["C", "Ctrl", false, false],
  ["D", "Ctrl", false, false],
  ["c", "Ctrl+Alt", true, true],
  ["d", "Ctrl+Meta", true, true],
  // Typing, AltGr's characters included.
  ["2", "", false, false],
  ["a", "Shift", false, false],
  ["Enter", "", false, false],
  ["Backspace", "", false, false],
  ["ArrowUp", "", false, false],
  ["F", "", false, false],
  ["F100", "", false, false],
  ["Fx", "", false, false],
  ["@", "Ctrl+Alt+AltGr", false, false],
  ["€", "AltGr", false, false],
  ["c", "Ctrl+AltGr", false, false],
];

for (const [key, held, reading, waiting] of KEYS) {
  test(`${held ? `${held}+` : ""}${key}: the browser's ${reading ? "" : "not "}while reading, ` +
    `${waiting ? "" : "not "}while waiting for a key`, () => {
    assert.equal(browsersKey(keyEvent(key, held), () => false), reading);
    assert.equal(browsersKey(keyEvent(key, held), () => true), waiting);
  });
}

test("an event without getModifierState is no AltGr", () => {
  const { getModifierState, ...event } = keyEvent("r", "Ctrl");
  assert.equal(browsersKey(event, () => false), true);
});

test("the key that starts a run is the first of its number only when it is digits", () => {
  const cases = [["2", "2"], ["200", "200"], ["0", "0"], ["x", ""], ["", ""], [" ", ""], ["2x", ""], ["x2", ""],
    ["\r", ""], ["\x1b[A", ""], ["-1", ""], ["٣", ""]];
  for (const [typed, first] of cases) assert.equal(firstKeys(typed), first, JSON.stringify(typed));
});
