// The terminal's input, as a screen reader knows it: named by what the
// program asks, and holding the line typed.

// Its names while the program asks for the number (a "line"), waits for a
// key, and between runs.
export const INPUT_NAMES = {
  line: "Nombre décimal à convertir, de 0 à 255",
  key: "Une touche pour continuer",
  run: "Une touche pour recommencer",
};

// Names the input of `terminal` for `asking`, once it is there.
export function nameInput(terminal, asking) {
  terminal.textarea?.setAttribute("aria-label", INPUT_NAMES[asking]);
}

// Keeps the line typed, not yet handed over, in the input too, where a
// screen reader reads it back before Enter and hears what Backspace takes
// away. The terminal draws the line itself.
export function keepInInput(terminal, line) {
  const input = terminal.textarea;
  if (!input || input.value === line) return;
  input.value = line;
  input.setSelectionRange(line.length, line.length);
}
