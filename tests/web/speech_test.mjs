// What a voice says of each line (web/speech.mjs) under Node: every answer
// digit by digit, every sum in words, and every line a sentence of its own.
// That a voice indeed pauses there, accessibility_events_test.mjs measures.
//
//     node speech_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { pageLines } from "../../web/page_lines.mjs";
import { heard } from "../../web/speech.mjs";
import { PLACES, sumLine } from "../../web/steps.mjs";
import { HEADING, PROMPT, REFUSAL, WAIT } from "./texts.mjs";

const VALUES = Array.from({ length: 256 }, (_, value) => value);

test("every answer is heard digit by digit, then a full stop", () => {
  for (const value of VALUES) {
    const digits = value.toString(2).padStart(8, "0");
    assert.equal(heard(digits), `${[...digits].join(" ")}.`);
  }
});

test("every sum is heard in words, then a full stop", () => {
  for (const value of VALUES.slice(1)) {
    const places = PLACES.filter((place) => (value & place) !== 0);
    assert.equal(heard(sumLine(value)), `${value} égale ${places.join(" plus ")}.`);
  }
  // 0's is a sentence already.
  assert.equal(heard(sumLine(0)), sumLine(0));
});

// Lines, and what is heard of them: the program's, what may be typed, and
// lines that only look like an answer or a sum.
const LINES = [
  [PROMPT, `${PROMPT}.`],
  [HEADING, HEADING],
  [REFUSAL, `${REFUSAL}.`],
  [WAIT, WAIT],
  ["200", "200."],
  ["0", "0."],
  ["12abc", "12abc."],
  ["200  ", "200."],
  ["1.5", "1.5."],
  ["1,", "1,."],
  ["fini.", "fini."],
  ["quoi ?", "quoi ?"],
  ["oui !", "oui !"],
  ["et puis…", "et puis…"],
  ["voici :", "voici :"],
  ["a ; b;", "a ; b;"],
  // French typography's narrow no-break space before the sign, and a
  // no-break space at the end, which is no word to say.
  ["voici\u202f:", "voici\u202f:"],
  ["quoi\u202f?", "quoi\u202f?"],
  ["200\u00a0", "200."],
  ["fini. ", "fini."],
  ["", ""],
  ["   ", "   "],
  ["1100100", "1100100."],
  ["110010001", "110010001."],
  ["11001000 ", "11001000."],
  [" 11001000", " 11001000."],
  ["1 = 1", "1 égale 1."],
  ["1 = 1 + 1", "1 égale 1 plus 1."],
  ["x1 = 1", "x1 = 1."],
  ["1 = 1x", "1 = 1x."],
  ["1 = 1 + 1 +", "1 = 1 + 1 +."],
  ["200 = 128 + 64 + 8 ", "200 = 128 + 64 + 8."],
  ["1=1", "1=1."],
  ["1 + 1", "1 + 1."],
  ["a = 1", "a = 1."],
  ["1 = a", "1 = a."],
  ["1 = 1 + a", "1 = 1 + a."],
];

test("each line is a sentence: a full stop after it, unless it ends one or a clause already", () => {
  for (const [line, expected] of LINES) assert.equal(heard(line), expected, JSON.stringify(line));
});

test("the page's own lines are heard as written, sentences already", () => {
  for (const touchScreen of [true, false]) {
    const lines = pageLines(touchScreen);
    // Each end of a run, with what starts the next or without it.
    const ends = [lines.ended(0), lines.ended(1), lines.interrupted, lines.failed(new Error("panne"))];
    for (const line of [...ends.flatMap((end) => [end(true), end(false)]), lines.notLoaded(new Error("out of memory")),
      lines.noWebAssembly, lines.stepsShown]) {
      assert.equal(heard(line), line);
    }
  }
});
