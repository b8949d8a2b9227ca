// The console on the page (index.html): the dialogue as the text of
// #console, each piece marked by who wrote it, and at the end of its last
// line the input where the line is typed. The complete lines are one
// element's text, and the last line, begun or empty, another's, followed
// by the input in the same flow of text: the browser wraps the lines, and
// the caret stands where the next character goes.

// Who wrote each piece of the text, and the class it is marked with: the
// program (no class), the user, whose typing the console echoes, and the
// page, with lines of its own.
const CLASSES = { output: "", typed: "typed", page: "page" };

// The input's names while the program asks for the number (a "line"), waits
// for a key, and between runs: a screen reader says what it is for.
export const INPUT_NAMES = {
  line: "Nombre décimal à convertir, de 0 à 255",
  key: "Une touche pour continuer",
  run: "Une touche pour recommencer",
};

// The console in `element`; `keepInView()` scrolls `lastInView()`, what
// comes last below the console, into view. Each line of the program's that
// ends is marked with the class `marked(line)` names, if any: the answer
// stands out so, its text the program's own.
export function createConsoleView(element, lastInView, marked = () => "") {
  const lines = element.querySelector("#console-lines");
  const lastLine = element.querySelector("#console-line");
  const input = element.querySelector("#line");
  let loading = element.querySelector("#loading");

  // Appends `text` to `parent`, as a piece of `kind`: to the last piece
  // there, when it is of the same kind.
  function append(parent, kind, text) {
    if (text === "") return;
    const last = parent.lastChild;
    const className = CLASSES[kind];
    if (className === "" ? last?.nodeType === Node.TEXT_NODE : last?.className === className) {
      (className === "" ? last : last.firstChild).appendData(text);
      return;
    }
    const node = document.createTextNode(text);
    if (className === "") {
      parent.append(node);
    } else {
      const span = document.createElement("span");
      span.className = className;
      span.append(node);
      parent.append(span);
    }
  }

  // What comes below the console may need more room than the window
  // leaves it, on a small screen with large text: the console's last
  // complete line (the program's question, at its prompt) then comes back
  // from above the window, as far as the line typed stays in view, and
  // what comes below goes out of view first. `lastComplete` is that line's
  // first piece, whose first character is measured: a line may be a paste
  // of many rows.
  let lastComplete = null;
  function keepLastLineInView() {
    if (lastComplete === null) return;
    const text = lastComplete.nodeType === Node.TEXT_NODE ? lastComplete : lastComplete.firstChild;
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(text, 1);
    const start = range.getClientRects()[0];
    const view = window.visualViewport ?? { offsetTop: 0, height: window.innerHeight };
    if (!start || start.top >= view.offsetTop) return;
    // In whole pixels, which is how a browser may scroll: the line's start
    // rounded into view, and the line typed kept there.
    const room = Math.floor(view.offsetTop + view.height - input.getBoundingClientRect().bottom);
    if (room > 0) window.scrollBy(0, -Math.min(Math.ceil(view.offsetTop - start.top), room));
  }

  // Once a frame, before it is drawn, whatever was written in between: the
  // page is laid out once, as it would be anyway. `block` is where it
  // goes in the window ("nearest" or "end"); "end" wins within a frame.
  let keeping = null;
  const keepInView = (block = "nearest") => {
    if (keeping === null) {
      requestAnimationFrame(() => {
        lastInView().scrollIntoView({ block: keeping });
        keepLastLineInView();
        keeping = null;
      });
    }
    if (keeping !== "end") keeping = block;
  };
  // A window made shorter or narrower (turned, resized, or shrunk by an
  // on-screen keyboard), or the console's text laid out anew (a reader's
  // text spacing, a larger text), leaves the page where it was scrolled:
  // the line the reader is typing on comes back into view, at the bottom
  // of the window with the console's last lines above it, as a terminal
  // shows them. Where a keyboard shrinks only the visual viewport, the
  // same; a pinch zoom, which changes its scale too, stays where the
  // reader took it.
  const follow = () => {
    if (document.activeElement === input) keepInView("end");
  };
  window.addEventListener("resize", follow);
  new ResizeObserver(follow).observe(element);
  window.visualViewport?.addEventListener("resize", () => {
    if (Math.abs(window.visualViewport.scale - 1) < 0.01) follow();
  });

  return {
    input,
    // Writes `text` of `kind` ("output", "typed" or "page"): up to its last
    // line break into the complete lines, with the last line as it stood,
    // and the rest into the last line. The line saying that the program is
    // loading gives its place to the first text.
    write(kind, text) {
      if (loading) {
        loading.remove();
        loading = null;
      }
      const pieces = text.split("\n");
      const rest = pieces.pop();
      for (const piece of pieces) {
        append(lastLine, kind, `${piece}\n`);
        const whole = kind === "output" && lastLine.childElementCount === 0;
        const className = whole ? marked(lastLine.textContent.slice(0, -1)) : "";
        if (className) {
          const line = document.createElement("span");
          line.className = className;
          line.append(...lastLine.childNodes);
          lines.append(line);
          lastComplete = line;
        } else {
          lastComplete = lastLine.firstChild;
          lines.append(...lastLine.childNodes);
        }
      }
      append(lastLine, kind, rest);
      keepInView();
    },
    // The line saying that the program is loading is no line of the
    // dialogue: what comes first takes its place.
    atLineStart: () => loading !== null || lastLine.textContent === "",
    // Shows `line` in the input, with the caret at its end.
    show(line) {
      if (input.value === line) return;
      input.value = line;
      input.setSelectionRange(line.length, line.length);
    },
    // Names the input for what the program, or the page, asks.
    asking(what) {
      input.setAttribute("aria-label", INPUT_NAMES[what]);
    },
    keepInView,
  };
}
