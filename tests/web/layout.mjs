// What a reader meets of the console's layout, as the browser lays it out:
// what the tests of widths and of reader settings check at each width and
// setting. Each check is measured in the page, a frame after its last
// change, and returns a list of findings, empty when all is well.

import assert from "node:assert/strict";

import { TIMEOUT } from "./page.mjs";

// The fewest characters the input holds in view, and the room left on the
// last line past which the input must stay on that line, after its text.
export const INPUT_CHARACTERS = 4;
export const ROOM_FOR_THE_INPUT = 8;

// Findings on the page as it shows now:
// - anything to scroll sideways, or a page zoomed out to fit;
// - each word of the console: inside the window across, inside its own
//   box, under no other element where it is in view, and whole on its
//   line unless it is wider than a line;
// - the input: on the console's last line after its text (on the row below
//   when that line leaves less room than ROOM_FOR_THE_INPUT characters),
//   INPUT_CHARACTERS wide at least, in view and under nothing;
// - each phrase of `inView`, as the console last shows it, and each element
//   of `elementsInView` (by selector), whole in view;
// - with `steps`, the method whose steps show ("places" or "divisions"):
//   the steps beside the console in a window of 50rem or more, below the
//   console and its controls in a narrower one; that method's steps alone
//   shown, its button checked; and every cell, control and word of the
//   steps within reach: inside the window across, or inside a box that
//   scrolls and is itself within reach, and cut by no box that hides what
//   overflows it.
export function layoutFindings(page, { inView = [], elementsInView = [], steps = null } = {}) {
  return page.evaluate(
    async ({ inView, elementsInView, steps, inputCharacters, roomForTheInput }) => {
      for (let frame = 0; frame < 2; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
      const found = [];
      const view = window.visualViewport;
      const shown = {
        left: view.offsetLeft,
        top: view.offsetTop,
        right: view.offsetLeft + view.width,
        bottom: view.offsetTop + view.height,
      };
      const inside = (box, outer, axes = "xy") =>
        (!axes.includes("x") || (box.left >= outer.left - 0.5 && box.right <= outer.right + 0.5)) &&
        (!axes.includes("y") || (box.top >= outer.top - 0.5 && box.bottom <= outer.bottom + 0.5));
      const show = (box) =>
        `${Math.round(box.left)},${Math.round(box.top)} to ${Math.round(box.right)},${Math.round(box.bottom)}`;
      const root = document.documentElement;
      const sideways = root.scrollWidth - root.clientWidth;
      if (sideways > 0) found.push(`${sideways} px to scroll sideways`);
      if (Math.abs(view.scale - 1) > 0.01) found.push(`the page zoomed to ${view.scale}`);

      const console_ = document.getElementById("console");
      const style = getComputedStyle(console_);
      const consoleBox = console_.getBoundingClientRect();
      const content = {
        left: consoleBox.left + parseFloat(style.paddingLeft) + parseFloat(style.borderLeftWidth),
        right: consoleBox.right - parseFloat(style.paddingRight) - parseFloat(style.borderRightWidth),
      };
      // A character of the console's font, with its spacing: measured in
      // the console itself, as a size copied from it would be zoomed again
      // by a browser that zooms the text alone.
      const probe = document.createElement("span");
      Object.assign(probe.style, { position: "absolute", whiteSpace: "pre" });
      probe.textContent = "0".repeat(10);
      console_.append(probe);
      const character = probe.getBoundingClientRect().width / 10;
      probe.remove();

      // Every word of the console, with its boxes, one to each line it is on.
      const words = [];
      const walker = document.createTreeWalker(console_, NodeFilter.SHOW_TEXT);
      for (let text = walker.nextNode(); text; text = walker.nextNode()) {
        for (const match of text.data.matchAll(/\S+/g)) {
          const range = document.createRange();
          range.setStart(text, match.index);
          range.setEnd(text, match.index + match[0].length);
          const boxes = [...range.getClientRects()].filter((box) => box.width > 0);
          words.push({ text, word: match[0], boxes });
        }
      }
      const blockOf = (element) => {
        while (getComputedStyle(element).display.startsWith("inline")) element = element.parentElement;
        return element;
      };
      for (const { text, word, boxes } of words) {
        const own = blockOf(text.parentElement).getBoundingClientRect();
        for (const box of boxes) {
          if (!inside(box, shown, "x")) found.push(`"${word}" at ${show(box)} is cut by the window's edge`);
          if (!inside(box, own)) found.push(`"${word}" at ${show(box)} leaves its box ${show(own)}`);
          if (!inside(box, shown, "y")) continue;
          const middle = (box.top + box.bottom) / 2;
          for (const x of [box.left + Math.min(1, box.width / 2), box.right - Math.min(1, box.width / 2)]) {
            const over = document.elementFromPoint(x, middle);
            if (over && !text.parentElement.contains(over)) {
              found.push(`"${word}" at ${show(box)} is under ${over.tagName.toLowerCase()}#${over.id}`);
              break;
            }
          }
        }
        const lines = new Set(boxes.map((box) => Math.round(box.top)));
        const width = boxes.reduce((sum, box) => sum + box.width, 0);
        // Within half a pixel of the line's width, the browser decides.
        if (lines.size > 1 && width < content.right - content.left - 0.5) {
          found.push(`"${word}" is broken over ${lines.size} lines, though it fits on one`);
        }
      }

      // The input, after the last line's text, or at the start of the row
      // below the complete lines.
      const input = document.getElementById("line");
      const box = input.getBoundingClientRect();
      const lastLine = document.createRange();
      lastLine.selectNodeContents(document.getElementById("console-line"));
      const lastText = [...lastLine.getClientRects()].filter((one) => one.width > 0).at(-1);
      if (lastText) {
        const sameRow = box.top < lastText.bottom - 0.5 && box.bottom > lastText.top + 0.5;
        const room = (content.right - lastText.right) / character;
        if (sameRow && box.left < lastText.right - 0.5) {
          found.push(`the input at ${show(box)} is not after its line's text, which ends at ${show(lastText)}`);
        } else if (!sameRow && (box.top < lastText.bottom - 0.5 || room >= roomForTheInput)) {
          found.push(`the input at ${show(box)} is not on its line, whose text ends at ${show(lastText)}, ` +
            `leaving room for ${room.toFixed(1)} characters`);
        }
      } else {
        const lines = document.getElementById("console-lines").getBoundingClientRect();
        if (box.top < lines.bottom - 0.5 || box.left > content.left + 0.5) {
          found.push(`the input at ${show(box)} is not at the start of the line below ${show(lines)}`);
        }
      }
      const inputStyle = getComputedStyle(input);
      const inputWidth = input.clientWidth - parseFloat(inputStyle.paddingLeft) - parseFloat(inputStyle.paddingRight);
      if (inputWidth < inputCharacters * character - 0.5) {
        found.push(`the input is ${(inputWidth / character).toFixed(1)} characters wide`);
      }
      if (!inside(box, shown)) {
        found.push(`the input at ${show(box)} is out of view ${show(shown)}`);
      } else {
        const [x, y] = [box.left + Math.min(box.width / 2, character), (box.top + box.bottom) / 2];
        const over = document.elementFromPoint(x, y);
        if (over !== input) found.push(`the input is under ${over?.tagName.toLowerCase()}#${over?.id}`);
      }

      // The phrases that must be in view, as the console last shows them.
      for (const phrase of inView) {
        const length = phrase.split(" ").length;
        const start = words.findLastIndex((_, i) =>
          words.slice(i, i + length).map(({ word }) => word).join(" ") === phrase);
        if (start < 0) {
          found.push(`no "${phrase}" in the console`);
          continue;
        }
        for (const { word, boxes } of words.slice(start, start + length)) {
          for (const one of boxes) if (!inside(one, shown)) found.push(`"${word}" at ${show(one)} is out of view`);
        }
      }
      for (const selector of elementsInView) {
        const element = document.querySelector(selector);
        const one = element.getBoundingClientRect();
        if (!element.checkVisibility() || !inside(one, shown)) found.push(`${selector} at ${show(one)} is out of view`);
      }

      if (steps) {
        const section = document.getElementById("steps");
        const stepsBox = section.getBoundingClientRect();
        const controls = document.getElementById("controls").getBoundingClientRect();
        // As a media query measures the window: with its scroll bar.
        const wide = window.innerWidth >= 50 * parseFloat(getComputedStyle(root).fontSize);
        if (section.hidden) {
          found.push("the steps are hidden");
        } else if (wide && !(stepsBox.left >= consoleBox.right - 0.5 && stepsBox.top < consoleBox.bottom)) {
          found.push(`the steps at ${show(stepsBox)} are not beside the console at ${show(consoleBox)}`);
        } else if (!wide && !(stepsBox.top >= Math.max(consoleBox.bottom, controls.bottom) - 0.5)) {
          found.push(`the steps at ${show(stepsBox)} are not below the console at ${show(consoleBox)}`);
        }
        const checked = section.querySelector("#methods input:checked").value;
        const views = [...section.querySelectorAll("#by-places, #by-divisions")]
          .filter((view) => view.checkVisibility());
        if (checked !== steps || views.length !== 1 || views[0].id !== `by-${steps}`) {
          found.push(`the steps by ${steps}: ${checked} checked, ${views.map(({ id }) => id).join(" and ")} shown`);
        }

        // Each box of the steps: inside every box that hides what
        // overflows it, up to the first box that scrolls that way, or the
        // window; and that box likewise. Down the page is reached by
        // scrolling it.
        const reach = (from, box, axis) => {
          for (let at = from; at && at !== root; at = at.parentElement) {
            const overflow = getComputedStyle(at)[axis === "x" ? "overflowX" : "overflowY"];
            if (overflow === "visible") continue;
            const outer = at.getBoundingClientRect();
            if (overflow === "auto" || overflow === "scroll") return reach(at.parentElement, outer, axis);
            const name = at.id ? `#${at.id}` : at.classList.length > 0 ? `.${at.classList[0]}` : "";
            if (!inside(box, outer, axis)) return `cut by ${at.tagName.toLowerCase()}${name}`;
          }
          return axis === "y" || inside(box, shown, "x") ? null : "out of the window";
        };
        const boxes = [];
        for (const element of section.querySelectorAll("th, td, input, button, legend")) {
          if (!element.checkVisibility()) continue;
          boxes.push([element.parentElement, element.getBoundingClientRect(), element.textContent || element.value]);
        }
        const texts = document.createTreeWalker(section, NodeFilter.SHOW_TEXT);
        for (let text = texts.nextNode(); text; text = texts.nextNode()) {
          if (!text.parentElement.checkVisibility()) continue;
          for (const match of text.data.matchAll(/\S+/g)) {
            const range = document.createRange();
            range.setStart(text, match.index);
            range.setEnd(text, match.index + match[0].length);
            for (const box of range.getClientRects()) {
              if (box.width > 0) boxes.push([text.parentElement, box, match[0]]);
            }
          }
        }
        for (const [from, box, what] of boxes) {
          const why = reach(from, box, "x") ?? reach(from, box, "y");
          if (why) found.push(`the steps' "${what}" at ${show(box)}: ${why}`);
        }
      }
      return found;
    },
    { inView, elementsInView, steps, inputCharacters: INPUT_CHARACTERS, roomForTheInput: ROOM_FOR_THE_INPUT },
  );
}

// Waits until `findings()` finds nothing, as the page settles after a
// change of size or of style; fails with what it found last, under `where`.
export async function assertSettles(where, findings) {
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    const found = await findings();
    if (found.length === 0) return;
    if (Date.now() > deadline) assert.deepEqual(found, [], where);
  }
}
