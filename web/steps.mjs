// How the program found the eight digits of its answer, beside the terminal
// (below it on a narrow screen): the place values, 128 to 1, each with its
// digit; each step, with the number left before it and whether the place
// value fits in it (digit 1, and it is taken away) or not (digit 0); and
// the sum, such as 200 = 128 + 64 + 8. That is the program's own method.
// The steps come from the digits the program printed, never from what was
// typed: how a typed line reads is the program's alone.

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

// The steps view in `section` (index.html): `show(digits)` fills it from an
// answer and shows it, `hide()` hides it; `moved` is called as the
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
