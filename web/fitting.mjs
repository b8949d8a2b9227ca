// The terminal in the window: in the part of it that shows, less the Enter
// control's bar and the steps view, its cells as wide and tall as the
// reader's text (text_metrics.mjs).

import { followTextMetrics } from "./text_metrics.mjs";

// The height of the Enter control's bar, in CSS pixels (style.css).
const enterBar = () => parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--enter-bar"));

// Gives `terminal` the columns and rows that its room takes: its box less
// its padding, and less its scroll bar for the columns, in cells as the
// terminal draws them, all measured.
function fit(terminal) {
  const { element } = terminal;
  const style = getComputedStyle(element);
  const box = element.getBoundingClientRect();
  const screen = element.querySelector(".xterm-screen").style;
  const scrollBar = element.querySelector(".scrollbar.vertical").getBoundingClientRect().width;
  const width = box.width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - scrollBar;
  const height = box.height - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  const cell = { width: parseFloat(screen.width) / terminal.cols, height: parseFloat(screen.height) / terminal.rows };
  if (!(cell.width > 0 && cell.height > 0)) return; // no text measured yet
  const columns = Math.max(2, Math.floor(width / cell.width));
  const rows = Math.max(1, Math.floor(height / cell.height));
  if (columns !== terminal.cols || rows !== terminal.rows) terminal.resize(columns, rows);
  terminal.scrollToBottom();
}

// Keeps the terminal in the part of the window that shows. A phone's
// on-screen keyboard may cover the bottom of the page without resizing it:
// then only the visual viewport shrinks, and the terminal shrinks with it,
// so that the prompt and the cursor stay in view. Pinch-zooming leaves the
// terminal as it is. The Enter control's bar, where there is one, stays
// below the terminal, in view too.
function fitToVisibleArea(element, terminal) {
  const viewport = window.visualViewport;
  const control = document.getElementById("enter");
  // The controls in the Enter control's bar: it, and the way to the steps.
  const inTheBar = [control, document.getElementById("to-steps")];
  const refit = () => {
    if (viewport && Math.abs(viewport.scale - 1) < 0.01) {
      const below = control.hidden ? 0 : enterBar();
      element.style.height = `${viewport.height - below}px`;
      element.style.top = `${viewport.offsetTop}px`;
      if (below > 0) for (const each of inTheBar) each.style.top = `${viewport.offsetTop + viewport.height - below}px`;
    }
    fit(terminal);
  };
  refit();
  (viewport ?? window).addEventListener("resize", refit);
  viewport?.addEventListener("scroll", refit);
  return refit;
}

// Shows `terminal`, an xterm.js Terminal, fitted and with the focus; its
// input asks a phone for its keyboard of digits, as every number that
// converts is digits. Returns what fits it again.
export function show(terminal) {
  const element = document.getElementById("terminal");
  terminal.open(element);
  terminal.textarea.setAttribute("inputmode", "numeric");
  const refit = fitToVisibleArea(element, terminal);
  followTextMetrics(terminal, element, () => fit(terminal));
  terminal.focus();
  return refit;
}
