// Keeps the terminal's grid as wide and as tall as its text really is. The
// terminal measures its cells once, from its font; a reader who widens the
// spacing of letters or lines (WCAG's text spacing, a style sheet of their
// own) or zooms the text alone (Firefox's "zoom text only") makes the text
// wider or taller than those cells, and the ends of rows are cut. A probe in
// the terminal's font, which such styles and zoom reach as they reach the
// rows, shows the text as it is: the grid takes its letter spacing and line
// height from it, and `changed` is called to fit the terminal again.

const PROBE_CHARACTERS = 10;

export function followTextMetrics(terminal, element, changed) {
  const probe = document.createElement("span");
  probe.className = "text-probe";
  probe.setAttribute("aria-hidden", "true");
  probe.textContent = "0".repeat(PROBE_CHARACTERS);
  element.append(probe);
  // The glyph as the terminal measures it, with no style of the page's.
  const canvas = new OffscreenCanvas(1, 1).getContext("2d");

  const follow = () => {
    const { fontSize, fontFamily } = terminal.options;
    probe.style.fontFamily = fontFamily;
    probe.style.fontSize = `${fontSize}px`;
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
}
