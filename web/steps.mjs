// How the program found the eight digits of its answer, shown beside the
// terminal (below it on a narrow screen): the eight place values, 128 to 1,
// each with its digit under it; each step, from 128 down to 1, with the
// number left before it, whether the place value fits in it (digit 1, and
// what is left after taking it away) or not (digit 0); and the sum that
// results, such as 200 = 128 + 64 + 8. That is the program's own method.
//
// The steps come from the digits the program printed, never from what was
// typed: the program alone decides how a typed line reads. Its texts are
// without accents, as the page's other visible texts are.

const PLACES = [128, 64, 32, 16, 8, 4, 2, 1];

// The sum of place values that makes `value`, as a line: "200 = 128 + 64 +
// 8"; for 0, a line that says it takes none.
export function sumLine(value) {
  const taken = PLACES.filter((place) => (value & place) !== 0);
  if (taken.length === 0) return "0 ne contient aucune valeur de position : ses huit chiffres sont des 0.";
  return `${value} = ${taken.join(" + ")}`;
}

function cell(row, tag, text, scope) {
  const element = document.createElement(tag);
  element.textContent = text;
  if (scope) element.scope = scope;
  row.append(element);
  return element;
}

// A steps view in `section`, which holds the tables and the sum line that
// index.html lays out: `show(digits)` fills it from an answer of eight
// digits and shows it; `hide()` takes it away. `moved` is called when the
// terminal's room changes with it.
export function createSteps(section, moved) {
  const number = section.querySelector("#steps-number");
  const digitRow = section.querySelector("#steps-digits");
  const stepRows = section.querySelector("#steps-table tbody");
  const sum = section.querySelector("#steps-sum");

  return {
    show(digits) {
      const value = Number.parseInt(digits, 2);
      number.textContent = String(value);
      digitRow.replaceChildren();
      cell(digitRow, "th", "Chiffre", "row");
      for (const digit of digits) cell(digitRow, "td", digit);

      stepRows.replaceChildren();
      let left = value;
      for (const place of PLACES) {
        const row = document.createElement("tr");
        cell(row, "th", String(place), "row");
        cell(row, "td", String(left));
        const fits = left >= place;
        cell(row, "td", fits ? `oui : ${left}\u00a0\u2265\u00a0${place}` : `non : ${left}\u00a0<\u00a0${place}`);
        cell(row, "td", fits ? "1" : "0");
        if (fits) left -= place;
        cell(row, "td", String(left));
        stepRows.append(row);
      }
      sum.textContent = sumLine(value);
      section.hidden = false;
      document.body.classList.add("with-steps");
      moved();
    },
    hide() {
      if (section.hidden) return;
      section.hidden = true;
      document.body.classList.remove("with-steps");
      moved();
    },
  };
}
