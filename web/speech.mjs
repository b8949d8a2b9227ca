// A line of the terminal as a voice should say it, for the transcript that
// screen readers hear (transcript.mjs). The screen keeps the line as it is
// written; only what is heard changes:
// - every line ends a sentence, so that a voice pauses after it: a screen
//   reader gets the lines that come together as one text, and its voice
//   takes a line break for a space. A full stop is what voices pause on,
//   espeak-ng (Orca's voice, and NVDA's own) as the system's voices, and
//   screen readers leave it unsaid. A line that ends a sentence or a clause
//   already (".", "!", "?", "…", ":" or ";") keeps its own end, on which
//   voices pause too;
// - an answer's eight digits apart, or "11001000" is read as eleven million
//   one thousand;
// - the sum of place values in words, "200 égale 128 plus 64 plus 8":
//   voices leave "=" unsaid, and say "+" each their own way.

import { isAnswer } from "./transcript_lines.mjs";

// The sum line of the steps (steps.mjs): "200 = 128 + 64 + 8".
const SUM = /^\d+ = \d+(?: \+ \d+)*$/;

// What ends a sentence, or a clause, at the end of a line.
const ENDED = /[.!?…:;]$/;

export function heard(line) {
  if (line.trim() === "") return line; // nothing to say, nor to pause after
  let words = line;
  if (isAnswer(line)) words = Array.from(line).join(" ");
  else if (SUM.test(line)) words = line.replace(" = ", " égale ").replaceAll(" + ", " plus ");
  words = words.trimEnd();
  return ENDED.test(words) ? words : `${words}.`;
}
