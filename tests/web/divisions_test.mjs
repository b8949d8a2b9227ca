// The successive divisions by 2 of each answer (web/divisions.mjs) under
// Node, for every number from 0 to 255: each division's quotient and
// remainder, and the remainders read back as the program's eight digits.
//
//     node divisions_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { divisionRows, readBack, readBackLine } from "../../web/divisions.mjs";

const VALUES = Array.from({ length: 256 }, (_, value) => value);
const digitsOf = (value) => value.toString(2).padStart(8, "0");

test("each number is divided by 2 down to a quotient of 0, each quotient divided next", () => {
  for (const value of VALUES) {
    const rows = divisionRows(value).map(([division, quotient, remainder]) => {
      const [number, by] = division.split("\u00a0\u00f7\u00a0");
      assert.equal(by, "2", `${value}: ${division}`);
      return [Number(number), Number(quotient), Number(remainder)];
    });
    if (value === 0) {
      assert.deepEqual(rows, [], "0 needs no division");
      continue;
    }
    assert.equal(rows[0][0], value, `${value}: the first number divided`);
    assert.equal(rows.at(-1)[1], 0, `${value}: the last quotient`);
    for (const [i, [number, quotient, remainder]] of rows.entries()) {
      assert.equal(number, 2 * quotient + remainder, `${value}: ${number} ÷ 2`);
      assert.ok(remainder === 0 || remainder === 1, `${value}: ${number} ÷ 2 leaves ${remainder}`);
      if (i > 0) assert.equal(number, rows[i - 1][1], `${value}: division ${i + 1} takes the last quotient`);
    }
  }
});

test("the remainders read from the last, after the zeros that make eight digits, are the program's digits", () => {
  for (const value of VALUES) {
    const { remainders, zeros } = readBack(value);
    assert.equal(zeros + remainders, digitsOf(value), String(value));
    assert.match(zeros, /^0*$/);
    assert.ok(remainders === "" || remainders.startsWith("1"), `${value}: the first remainder read is a 1`);
    // The sentence gives the remainders as read, and the eight digits.
    const line = readBackLine(value);
    assert.ok(line.endsWith(`${digitsOf(value)}.`), line);
    if (remainders !== "") assert.ok(line.includes(`\u202f: ${remainders}`), line);
  }
  assert.equal(readBackLine(200), "On lit les restes du dernier au premier\u202f: 11001000.");
  assert.equal(readBackLine(5), "On lit les restes du dernier au premier\u202f: 101\u202f; " +
    "avec\u00a000000 devant, on obtient huit chiffres\u202f: 00000101.");
  assert.equal(readBackLine(0), "Pour\u00a00, il n\u2019y a rien à diviser\u202f: " +
    "sur huit chiffres, il s\u2019écrit\u00a000000000.");
});
