// The method that French classes most often teach for the same eight
// digits: divide by 2, again and again, down to a quotient of 0; the
// remainders, read from the last to the first, are the binary digits, and
// zeros before them make eight. The page shows it beside the program's own
// method (steps.mjs), from the digits the program printed.

// French typography: a narrow no-break space before ":" and ";", a no-break
// space on each side of the sign of a division.
const NARROW = "\u202f";
const NO_BREAK = "\u00a0";

// The divisions from `value`: a row of texts to each, the division, the
// quotient and the remainder. None for 0, whose quotient is 0 already.
export function divisionRows(value) {
  const rows = [];
  for (let number = value; number > 0; number = Math.floor(number / 2)) {
    rows.push([`${number}${NO_BREAK}\u00f7${NO_BREAK}2`, String(Math.floor(number / 2)), String(number % 2)]);
  }
  return rows;
}

// The remainders of `value`'s divisions read from the last to the first,
// and the zeros that make eight digits before them: { remainders, zeros }.
export function readBack(value) {
  const remainders = divisionRows(value).map((row) => row[2]).reverse().join("");
  return { remainders, zeros: "0".repeat(8 - remainders.length) };
}

// The sentence that reads them back, ending with the eight digits.
export function readBackLine(value) {
  const { remainders, zeros } = readBack(value);
  if (remainders === "") {
    return `Pour${NO_BREAK}0, il n\u2019y a rien à diviser${NARROW}: ` +
      `sur huit chiffres, il s\u2019écrit${NO_BREAK}${zeros}.`;
  }
  const read = `On lit les restes du dernier au premier${NARROW}: ${remainders}`;
  if (zeros === "") return `${read}.`;
  return `${read}${NARROW}; avec${NO_BREAK}${zeros} devant, on obtient huit chiffres${NARROW}: ${zeros}${remainders}.`;
}
