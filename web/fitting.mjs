// The terminal in the window: it fills the part of the window that shows,
// with the Enter control's bar below it on a touch screen, and the steps
// view beside or below it, and its cells as wide and tall as the reader's
// text (text_metrics.mjs).

import { FitAddon } from "./addon-fit.mjs";
import { followTextMetrics } from "./text_metrics.mjs";

// The height of the bar below the terminal that holds the Enter control, in
// CSS pixels: style.css's --enter-bar.
const enterBar = () => parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--enter-bar"));

// Keeps the terminal in the part of the window that shows. A phone's
// on-screen keyboard may cover the bottom of the page without resizing it:
// then only the visual viewport shrinks, and the terminal shrinks with it,
// so that the prompt and the cursor stay in view. Pinch-zooming leaves the
// terminal as it is. The Enter control, where there is one, stays below the
// terminal, in view too.
function fitToVisibleArea(element, terminal, fit) {
  const viewport = window.visualViewport;
  const control = document.getElementById("enter");
  const refit = () => {
    if (viewport && Math.abs(viewport.scale - 1) < 0.01) {
      const below = control.hidden ? 0 : enterBar();
      element.style.height = `${viewport.height - below}px`;
      element.style.top = `${viewport.offsetTop}px`;
      control.style.top = `${viewport.offsetTop + viewport.height - below}px`;
    }
    fit.fit();
    terminal.scrollToBottom();
  };
  refit();
  (viewport ?? window).addEventListener("resize", refit);
  viewport?.addEventListener("scroll", refit);
  return refit;
}

// Shows `terminal`, an xterm.js Terminal, in the page, fitted to the window
// and with the focus. Its input asks a phone for its keyboard of digits: every number that
// converts is digits. The terminal stays out of sight until what it holds
// is written again for the columns it takes (screen.mjs). Resolves with
// what fits it again to the room it has.
export async function show(terminal) {
  const element = document.getElementById("terminal");
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.open(element);
  terminal.element.style.visibility = "hidden";
  terminal.textarea.setAttribute("inputmode", "numeric");
  const refit = fitToVisibleArea(element, terminal, fit);
  followTextMetrics(terminal, element, () => {
    fit.fit();
    terminal.scrollToBottom();
  });
  await new Promise((resolve) => terminal.write("", resolve));
  terminal.element.style.visibility = "";
  terminal.focus();
  return refit;
}
