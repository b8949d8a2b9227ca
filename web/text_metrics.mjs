// Keeps the terminal's grid as wide and as tall as its text really is. The
// terminal measures its cells once, from its font; a reader who widens the
// spacing of letters or lines (WCAG's text spacing, a style sheet of their
// own) or zooms the text alone (Firefox's "zoom text only") makes the text
// wider or taller than those cells, and the ends of rows are cut. A probe in
// the terminal's font, which such styles and zoom reach as they reach the
// rows, shows the text as it is: the grid takes its letter spacing and line
// height from it, and `changed` is called to fit the terminal again. The
// rows' line height, as a number of the text's size, stays the rows' own
// height (style.css), whatever zooms the text.

const PROBE_CHARACTERS = 10;

// A probe in `element`, in the terminal's font.
function textProbe(terminal, element) {
  const probe = document.createElement("span");
  probe.className = "text-probe";
  probe.setAttribute("aria-hidden", "true");
  probe.textContent = "0".repeat(PROBE_CHARACTERS);
  element.append(probe);
  const fit = () => {
    probe.style.fontFamily = terminal.options.fontFamily;
    probe.style.fontSize = `${terminal.options.fontSize}px`;
  };
  fit();
  return { probe, fit };
}

export function followTextMetrics(terminal, element, changed) {
  const { probe, fit } = textProbe(terminal, element);
  // The glyph as the terminal measures it, with no style of the page's.
  const canvas = new OffscreenCanvas(1, 1).getContext("2d");

  const follow = () => {
    const { fontSize, fontFamily } = terminal.options;
    fit();
    canvas.font = `${fontSize}px ${fontFamily}`;
    const glyph = canvas.measureText("0");
    const glyphHeight = glyph.fontBoundingBoxAscent + glyph.fontBoundingBoxDescent;
    const text = probe.getBoundingClientRect();
    // Less than half a pixel, or a twentieth of the height, is rounding.
    const wider = text.width / PROBE_CHARACTERS - glyph.width;
    const letterSpacing = wider > 0.5 ? Math.ceil(wider * 10) / 10 : 0;
    const taller = text.height / glyphHeight;
    const lineHeight = taller > 1.05 ? Math.ceil(taller * 100) / 100 : 1;
    if (letterSpacing !== terminal.options.letterSpacing || lineHeight !== terminal.options.lineHeight) {
      terminal.options.letterSpacing = letterSpacing;
      terminal.options.lineHeight = lineHeight;
      changed();
    }
  };
  new ResizeObserver(follow).observe(probe);

  const rows = element.querySelector(".xterm-rows");
  const keepLinesInRows = () => {
    const row = rows.firstElementChild;
    if (!row) return;
    const rowHeight = parseFloat(row.style.height); // the terminal's, in pixels
    const textSize = parseFloat(getComputedStyle(row).fontSize); // zoomed, if it is
    element.style.setProperty("--row-line-height", String(rowHeight / textSize));
  };
  new ResizeObserver(keepLinesInRows).observe(rows);
}
