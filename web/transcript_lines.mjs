// The program's output as the lines that a screen reader hears, whole.

// Whether `line` is an answer: eight binary digits.
export const isAnswer = (line) => /^[01]{8}$/.test(line);

// The program's output cut into lines: `output(bytes)` returns the lines
// they end, `flush()` the line begun, then taken as written.
export function createLines() {
  const decoder = new TextDecoder();
  let partial = ""; // what the program has written of a line not yet ended
  return {
    output(bytes) {
      const lines = (partial + decoder.decode(bytes, { stream: true })).split("\n");
      partial = lines.pop();
      return lines;
    },
    flush() {
      const line = partial;
      partial = "";
      return line;
    },
  };
}
