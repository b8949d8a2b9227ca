// The program's output as the transcript's lines (web/transcript_lines.mjs)
// under Node: whole lines, however the output is cut into writes, and the
// answers among them.
//
//     node transcript_lines_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { createLines, isAnswer } from "../../web/transcript_lines.mjs";
import { HEADING, PROMPT, REFUSAL, WAIT } from "./texts.mjs";

const encoder = new TextEncoder();
const ANSWERS = Array.from({ length: 256 }, (_, value) => value.toString(2).padStart(8, "0"));

// A run's output, and what a French learner might see besides.
const OUTPUT = encoder.encode(`${PROMPT}\n${HEADING}\n11001000\n${REFUSAL}\nélève à 5 €\n${WAIT}`);
const LINES = [PROMPT, HEADING, "11001000", REFUSAL, "élève à 5 €"];

test("the lines of the program's output, however it is cut into writes", () => {
  // Cut at every byte, within a character too, and at every pair of bytes.
  for (let first = 0; first <= OUTPUT.length; first++) {
    for (const second of [first, Math.min(first + 1, OUTPUT.length), OUTPUT.length]) {
      const lines = createLines();
      const ended = [OUTPUT.subarray(0, first), OUTPUT.subarray(first, second), OUTPUT.subarray(second)]
        .flatMap((bytes) => lines.output(bytes));
      assert.deepEqual(ended, LINES, `cut at ${first} and ${second}`);
      assert.equal(lines.flush(), WAIT);
      assert.equal(lines.flush(), "", "the line begun was taken twice");
      assert.deepEqual(lines.output(encoder.encode("\n")), [""]);
    }
  }
});

test("an answer is eight binary digits", () => {
  for (const answer of ANSWERS) assert.ok(isAnswer(answer), answer);
  for (const line of ["", "1100100", "110010001", "11001002", " 11001000", "11001000 ", "1100 1000", "x11001000",
    "11001000\n", HEADING, "200", "00000000x"]) {
    assert.ok(!isAnswer(line), JSON.stringify(line));
  }
});
