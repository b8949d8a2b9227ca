// The steps of each answer (web/steps.mjs) under Node, for every number
// from 0 to 255: the place values taken, each step's number left, and the
// sum.
//
//     node steps_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { PLACES, stepRows, sumLine } from "../../web/steps.mjs";

const VALUES = Array.from({ length: 256 }, (_, value) => value);

test("the place values, 128 to 1", () => {
  assert.deepEqual(PLACES, [128, 64, 32, 16, 8, 4, 2, 1]);
});

test("each number's steps give its eight digits, and take its value away to 0", () => {
  for (const value of VALUES) {
    const rows = stepRows(value);
    assert.deepEqual(rows.map((row) => row[0]), PLACES.map(String), `${value}: the place values`);
    assert.equal(rows.map((row) => row[3]).join(""), value.toString(2).padStart(8, "0"), `${value}: the digits`);
    let left = value;
    for (const [place, before, fits, digit, after] of rows) {
      assert.equal(before, String(left), `${value}, ${place}: what is left before`);
      const taken = digit === "1" ? Number(place) : 0;
      assert.equal(after, String(left - taken), `${value}, ${place}: what is left after`);
      const comparison =
        digit === "1" ? `${left}\u00a0\u2265\u00a0${place}\u202f: oui` : `${left}\u00a0<\u00a0${place}\u202f: non`;
      assert.equal(fits, comparison);
      left -= taken;
    }
    assert.equal(left, 0, `${value}: something is left`);
  }
});

test("each number's sum adds up to it, with the place values of its 1 digits, largest first", () => {
  for (const value of VALUES.slice(1)) {
    const [number, sum] = sumLine(value).split(" = ");
    assert.equal(number, String(value));
    const places = sum.split(" + ").map(Number);
    assert.equal(places.reduce((total, place) => total + place, 0), value, sumLine(value));
    assert.deepEqual(places, PLACES.filter((place) => (value & place) !== 0), sumLine(value));
  }
  assert.equal(sumLine(200), "200 = 128 + 64 + 8");
  assert.equal(sumLine(1), "1 = 1");
  assert.equal(sumLine(0), "Pour\u00a00, on ne soustrait aucune valeur de position\u202f: " +
    "ses huit chiffres sont des\u00a00.");
});
