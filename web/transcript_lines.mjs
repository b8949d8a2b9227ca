// The program's output as the lines that a screen reader hears, whole.

// Whether `line` is an answer: eight binary digits.
export const isAnswer = (line) => /^[01]{8}$/.test(line);

// A line as a voice should read it: an answer with a space between its
// digits, as a voice reads a run of digits as a decimal number, "11001000"
// as eleven million one thousand, and the digits one by one as they are.
export const spoken = (line) => (isAnswer(line) ? Array.from(line).join(" ") : line);

// The program's output, as bytes, cut into lines: `output(bytes)` returns
// the lines that they end, and `flush()` the line begun and not ended,
// which is then taken as written.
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
