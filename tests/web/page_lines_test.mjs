// The page's own lines (web/page_lines.mjs), under Node: at a computer and
// on a touch screen, each end of a run with what starts the next, or
// without it when what was typed ahead starts it at once.
//
//     node page_lines_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { pageLines } from "../../web/page_lines.mjs";
import {
  AGAIN,
  AGAIN_BY_TAP,
  ENDED,
  ENDED_AND_GOES_ON,
  ENDED_BY_TAP,
  HINT,
  HINT_BY_TAP,
  INTERRUPTED,
  STEPS_SHOWN,
  STEPS_SHOWN_BY_TAP,
  notLoaded,
} from "./texts.mjs";

// Each end of a run, and its line's first sentence, which is all of it
// when the next run starts at once; else what starts the next follows.
const ENDS = [
  ["the program's end", (lines) => lines.ended(0), "Programme terminé."],
  ...[1, 2, 255].map((status) => [
    `the program's end with a status of ${status}`,
    (lines) => lines.ended(status),
    `Programme terminé avec une erreur (code\u00a0${status}).`,
  ]),
  ["Ctrl-C", (lines) => lines.interrupted, "Programme interrompu."],
  [
    "a run that failed",
    (lines) => lines.failed(new Error("table index is out of bounds")),
    "Programme arrêté par une erreur (table index is out of bounds).",
  ],
];

for (const [name, end, first] of ENDS) {
  test(`${name}: its line, and what starts the next run`, () => {
    for (const [touchScreen, again] of [[false, AGAIN], [true, AGAIN_BY_TAP]]) {
      const line = end(pageLines(touchScreen));
      assert.deepEqual([line(true), line(false)], [`${first} ${again}`, first], `touch screen: ${touchScreen}`);
    }
  });
}

// The lines that the browser tests wait for are the page's.
test("the ends of a run that the browser tests expect", () => {
  const [computer, touchScreen] = [pageLines(false), pageLines(true)];
  assert.deepEqual(
    [computer.ended(0)(true), computer.ended(0)(false), touchScreen.ended(0)(true), computer.interrupted(true)],
    [ENDED, ENDED_AND_GOES_ON, ENDED_BY_TAP, INTERRUPTED],
  );
});

test("the lines that start no run, what to type, and the word that the steps are shown", () => {
  for (const [touchScreen, hint, stepsShown] of [[false, HINT, STEPS_SHOWN], [true, HINT_BY_TAP, STEPS_SHOWN_BY_TAP]]) {
    const lines = pageLines(touchScreen);
    assert.equal(lines.notLoaded(new Error("404")), notLoaded("404"));
    assert.equal(lines.notLoaded(new Error("404")), "dec2bin n\u2019a pas pu être chargé (404).");
    assert.equal(lines.noWebAssembly, "Ce navigateur ne prend pas en charge WebAssembly, dont dec2bin a besoin.");
    assert.equal(lines.hint, hint);
    assert.equal(lines.stepsShown, stepsShown);
  }
});

// Every line of the page's own, at a computer and on a touch screen, in
// French typography: no plain space before a colon, a semicolon, a
// question or exclamation mark (a narrow no-break space, which never lets
// the sign wrap to a line of its own), no typewriter apostrophe, "0 à 255"
// on one line, and each number kept with the word before it.
// An error's message is the browser's, and stays as it comes.
test("the page's own lines follow French typography", () => {
  const message = new Error("x");
  for (const touchScreen of [false, true]) {
    const lines = pageLines(touchScreen);
    const ends = [lines.ended(0), lines.ended(3), lines.interrupted, lines.failed(message)];
    const all = [...ends.flatMap((end) => [end(true), end(false)]), lines.notLoaded(message), lines.noWebAssembly,
      lines.hint, lines.stepsShown];
    for (const line of all) {
      assert.doesNotMatch(line, /[ \u00a0][:;?!]|[^\s\u202f][:;?!]/, `${line}: the space before a sign`);
      assert.doesNotMatch(line, /'/, `${line}: a typewriter apostrophe`);
      assert.doesNotMatch(line, /\p{L} \d|\d à/u, `${line}: a number apart from its word`);
    }
  }
});
