// How the program found the eight digits of its answer: the place values,
// 128 to 1, each with its digit; each step, with the number left before it
// and whether the place value fits in it (digit 1, and it is taken away) or
// not (digit 0); and the sum, such as 200 = 128 + 64 + 8. That is the
// program's own method. The steps come from the digits the program
// printed, never from what was typed: how a typed line reads is the
// program's alone.

export const PLACES = [128, 64, 32, 16, 8, 4, 2, 1];

// The page's texts follow French typography: a narrow no-break space before
// ":" and ";", a no-break space on each side of a comparison's sign.
const NARROW = "\u202f";
const NO_BREAK = "\u00a0";

// The sum of place values that makes `value`, as a line: "200 = 128 + 64 +
// 8"; for 0, a line that says it takes none.
export function sumLine(value) {
  const taken = PLACES.filter((place) => (value & place) !== 0);
  if (taken.length === 0) {
    return `Pour${NO_BREAK}0, on ne soustrait aucune valeur de position${NARROW}: ` +
      `ses huit chiffres sont des${NO_BREAK}0.`;
  }
  return `${value} = ${taken.join(" + ")}`;
}

// The steps from `value`, a row of texts to each place value: the place
// value, the number left, its comparison with the place value and whether
// the place value fits in it, the digit, and the number left after.
export function stepRows(value) {
  let left = value;
  return PLACES.map((place) => {
    const fits = left >= place;
    const before = left;
    if (fits) left -= place;
    return [
      String(place),
      String(before),
      fits
        ? `${before}${NO_BREAK}\u2265${NO_BREAK}${place}${NARROW}: oui`
        : `${before}${NO_BREAK}<${NO_BREAK}${place}${NARROW}: non`,
      fits ? "1" : "0",
      String(left),
    ];
  });
}
