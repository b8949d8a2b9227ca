// The steps of the last answer beside the console, or below it on a narrow
// screen: by the program's own method first (steps.mjs), and by the
// divisions by 2 that French classes teach (divisions.mjs), as the learner
// chooses. A control leads there from the console, and another back. The
// first shows below the console's last line, in view with it, and is next
// after the console as Tab goes.

import { divisionRows, readBackLine } from "./divisions.mjs";
import { stepRows, sumLine } from "./steps.mjs";

function cell(row, tag, text, scope) {
  const element = document.createElement(tag);
  element.textContent = text;
  if (scope) element.scope = scope;
  row.append(element);
}

// Puts `rows` into the table's body `body`, in place of what it held: each
// row's first text heads it.
function fillRows(body, rows) {
  body.replaceChildren();
  for (const [head, ...texts] of rows) {
    const row = document.createElement("tr");
    cell(row, "th", head, "row");
    for (const text of texts) cell(row, "td", text);
    body.append(row);
  }
}

// Lets the keyboard reach `box`, which scrolls sideways, while its content
// is wider than it: a reader who cannot drag it scrolls it with the arrow
// keys once it has the focus. While all of it shows, it is no stop of Tab.
function reachableWhileWider(box) {
  const observer = new ResizeObserver(() => {
    if (box.scrollWidth > box.clientWidth) box.tabIndex = 0;
    else box.removeAttribute("tabindex");
  });
  // The box as the view's width changes it; its content as the text's size
  // and spacing do.
  for (const element of [box, ...box.children]) observer.observe(element);
}

// The steps view in `section` (index.html): `show(digits)` shows an
// answer's, `hide()` hides it. `opener` is the control that leads to it;
// the view's "Retour à la console" calls `back()`; and `moved()` is called
// as the console's room changes with the view.
export function createSteps(section, opener, { back, moved }) {
  const heading = section.querySelector("#steps-heading");
  // The heading, and the number in it, as one text: a screen reader given
  // the number apart says the heading in two, in Chromium.
  const title = heading.textContent;
  const digitRow = section.querySelector("#steps-digits");
  const stepTable = section.querySelector("#steps-table tbody");
  const sum = section.querySelector("#steps-sum");
  const divisionTable = section.querySelector("#divisions-table tbody");
  const readBack = section.querySelector("#divisions-read");
  for (const box of section.querySelectorAll(".steps-tables")) reachableWhileWider(box);

  // One method at a time, the one the learner chose. The console's room
  // does not change with it, and the page stays where the learner reads.
  // The choice is read as each answer shows: Firefox, as the page is
  // loaded again, gives the buttons back as the learner left them.
  const methods = { places: section.querySelector("#by-places"), divisions: section.querySelector("#by-divisions") };
  const choice = section.querySelector("#methods");
  const showChosen = () => {
    const chosen = choice.querySelector("input:checked").value;
    for (const [name, view] of Object.entries(methods)) view.hidden = name !== chosen;
  };
  choice.addEventListener("change", showChosen);

  // The heading takes the focus, where a screen reader starts to read, and
  // the view shows from its top: beside the console, where it scrolls in
  // its own box, that box too, which a reader may have left at its end.
  opener.addEventListener("click", () => {
    heading.focus({ preventScroll: true });
    section.scrollTop = 0;
    section.scrollIntoView({ block: "start" });
  });
  section.querySelector("#to-console").addEventListener("click", back);

  return {
    show(digits) {
      const value = Number.parseInt(digits, 2);
      heading.textContent = `${title} de\u00a0${value}\u202f?`;
      digitRow.replaceChildren();
      cell(digitRow, "th", "Chiffre", "row");
      for (const digit of digits) cell(digitRow, "td", digit);

      fillRows(stepTable, stepRows(value));
      sum.textContent = sumLine(value);

      fillRows(divisionTable, divisionRows(value));
      // The program's own digits, which the remainders give back.
      const program = `Ce sont bien les huit chiffres donnés par le programme\u202f: ${digits}.`;
      readBack.textContent = `${readBackLine(value)} ${program}`;
      showChosen();
      section.hidden = false;
      opener.hidden = false;
      document.body.classList.add("with-steps");
      moved();
    },
    hide() {
      if (section.hidden) return;
      section.hidden = true;
      opener.hidden = true;
      document.body.classList.remove("with-steps");
      moved();
    },
  };
}
