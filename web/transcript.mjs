// What a screen reader hears of the runs. The terminal draws its rows for the
// eye only, so the page keeps, beside it, a log of the same lines as text:
// visually hidden, and a polite live region (role "log"), which announces
// each line added to it. Lines go in whole, never a character at a time:
// the program's lines once it ends them, what the user typed once Enter
// hands it over, the wait line once the program waits for the key, and the
// page's own lines. The whole of the runs stays there, to be read back.

// A transcript into `log`, an element with role "log".
export function createTranscript(log) {
  const decoder = new TextDecoder();
  let partial = ""; // what the program has written of a line not yet ended

  function add(text) {
    if (text === "") return; // nothing to hear
    const line = document.createElement("p");
    line.textContent = text;
    log.append(line);
  }

  // The line the program has begun, complete or not.
  function flush() {
    add(partial);
    partial = "";
  }

  return {
    // What the program writes, as bytes: its complete lines go in.
    output(bytes) {
      const lines = (partial + decoder.decode(bytes, { stream: true })).split("\n");
      partial = lines.pop();
      lines.forEach(add);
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
