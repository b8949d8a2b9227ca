// What a screen reader hears of the runs. The console's own text is kept
// from screen readers: made the live region, it was heard wrongly by Orca,
// the whole console said again at each line and each digit typed into its
// input (Chromium), the prompt left out and the wait line said twice
// (Firefox), an answer read as one number (both). So the page keeps, beside
// it, a log of the same lines as text: visually hidden, and a polite live
// region (role "log"), which announces what is added to it. Lines go in whole, never a character at a time: the
// program's lines once it ends them, what the user typed once Enter hands
// it over, the wait line once the program waits for the key, and the page's
// own lines, each as a voice should say it (speech.mjs), ending a sentence.
// The whole of the runs stays there, to be read back, a line to a row.
//
// The lines that come together (what was typed, the heading, the answer,
// its sum, the word that the steps are shown and the wait line come in one
// go) go into the log together, as one paragraph with a line break between
// its lines: one addition, which a screen reader says whole and in order,
// pausing at the end of each sentence. Lines added one by one come out
// of Chromium in an order of its own, and Orca, given several additions
// at once by Firefox, says only the last.

import { heard } from "./speech.mjs";
import { createLines } from "./transcript_lines.mjs";

// A transcript into `log`, an element with role "log".
export function createTranscript(log) {
  const lines = createLines();
  let group = null; // the lines that will go into the log together

  function add(text) {
    if (text === "") return; // nothing to hear
    if (group === null) {
      group = document.createElement("p");
      // Once the page has finished with what came together.
      setTimeout(() => {
        log.append(group);
        group = null;
      });
    } else {
      group.append(document.createElement("br"));
    }
    group.append(heard(text));
  }

  // The line the program has begun, complete or not.
  const flush = () => add(lines.flush());

  return {
    // What the program writes, as bytes: its complete lines go in. Returns
    // them.
    output(bytes) {
      const ended = lines.output(bytes);
      ended.forEach(add);
      return ended;
    },
    // The program waits for the user: what it has written of a line goes in.
    flush,
    // A line of the user's or of the page's, after what the program wrote.
    line(text) {
      flush();
      add(text);
    },
  };
}
