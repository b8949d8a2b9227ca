// The page at every width. In headless Chromium, as a phone (a touch screen,
// with the Enter control): loaded at every width from 300 to 440 px, and
// every 20 px from 240 to 1280 px; in Firefox, as a computer's window, at a
// sample of those widths and of the widths where words were once broken. At
// each: the prompt's words whole on its rows, no text under the terminal's
// scroll bar, and the terminal as wide as its room allows. Then, with the
// terminal full of runs, at each width and at heights from 600 to 900 px:
// the row being typed on whole in the window, the prompt's words whole, and
// the terminal as tall as its room allows.
//
// One browser of each, one page, loaded again or resized in place through
// the browser's driver. With --font, the machine's monospace font (and
// Courier, which the terminal asks for first) is FAMILY for the browsers;
// with --layout-sample, Chromium takes Firefox's sample of widths.
//
//     node widths_test.mjs --site SITE --chromium CHROMIUM --firefox FIREFOX
//                          --node-modules NODE_MODULES --scratch SCRATCH [--font FAMILY]
//                          [--layout-sample]

import assert from "node:assert/strict";
import { test } from "node:test";

import {
  ENDED,
  ENDED_BY_TAP,
  PROMPT,
  TIMEOUT,
  WAIT,
  heard,
  options,
  sharedBrowsers,
  testHomeLeftAlone,
  transcript,
  waitFor,
} from "./page.mjs";

const range = (from, to, step) => Array.from({ length: Math.floor((to - from) / step) + 1 }, (_, i) => from + i * step);
const PHONE_WIDTHS = [...new Set([...range(300, 440, 1), ...range(240, 1280, 20)])].sort((a, b) => a - b);
const WINDOW_WIDTHS = [240, 255, 270, 300, 320, 360, 390, 412, 440, 470, 640, 1024, 1280];
const LOAD_HEIGHT = 800;
// Three heights at each width: both ends, and one between that moves with
// the width, so that the rows' heights meet every remainder.
const heightsAt = (width) => [600, 600 + ((width * 37) % 301), 900];
// Runs enough to fill the tallest terminal at its widest, whose runs take
// the fewest rows: seven rows each, for rows of 17 px or more.
const RUNS_TO_FILL = 9;

const shared = sharedBrowsers({ firefox: true });

// What the page shows, a frame after it has drawn what it was given: the
// terminal's rows, the row of its cursor, and the boxes that matter, in
// CSS pixels.
function layoutOf(page) {
  return page.evaluate(async () => {
    // Two frames: the terminal's text is written, then drawn.
    for (let frame = 0; frame < 2; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
    const box = (element) => element.getBoundingClientRect().toJSON();
    const textBox = (element) => {
      const range = document.createRange();
      range.selectNodeContents(element);
      return range.getBoundingClientRect().toJSON();
    };
    const rows = [...document.querySelectorAll(".xterm-rows > div")];
    const cursor = document.querySelector(".xterm-rows .xterm-cursor");
    const cursorRow = cursor?.closest(".xterm-rows > div");
    const filled = rows.find((row) => row.textContent.trim() !== "");
    const view = window.visualViewport;
    return {
      rows: rows.map((row) => row.textContent.replace(/\u00a0/g, " ").trimEnd()),
      textRights: rows.map((row) => textBox(row).right),
      cursorRow: rows.indexOf(cursorRow),
      cursorRowBox: cursorRow && box(cursorRow),
      cursorBox: cursor && box(cursor),
      cell: filled ? { width: textBox(filled).width / filled.textContent.length, height: box(filled).height } : null,
      screen: box(document.querySelector(".xterm-screen")),
      scrollBar: box(document.querySelector(".xterm .scrollbar.vertical")),
      terminal: box(document.getElementById("terminal")),
      padding: parseFloat(getComputedStyle(document.querySelector(".xterm")).paddingBottom),
      window: { top: view.offsetTop, bottom: view.offsetTop + view.height, width: view.width },
    };
  });
}

// Waits until each of `checks` passes on what the page shows, as it
// settles after a change of size (the terminal fits, then its text is laid
// out again); fails with what the checks found last.
async function assertSettles(page, where, ...checks) {
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    const layout = await layoutOf(page);
    try {
      for (const check of checks) check(layout, where);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
  }
}

// The rows of the last prompt that `layout` shows, above the cursor's row.
function promptRows({ rows, cursorRow }) {
  const above = rows.slice(0, cursorRow);
  const first = above.findLastIndex((row) => PROMPT.startsWith(row) && row !== "");
  return above.slice(first);
}

// Checks that the prompt's words are whole on its rows, that no text runs
// under the scroll bar or out of the window, and that the terminal has as
// many columns as its room allows.
function assertWidth(layout, where) {
  const prompt = promptRows(layout);
  assert.equal(prompt.join(" "), PROMPT, `${where}: the prompt's rows are ${JSON.stringify(prompt)}`);
  const { textRights, scrollBar, screen, window, cell } = layout;
  // Less than a pixel of the last cells under the scroll bar is the
  // terminal's rounding of its cells to the screen's pixels.
  const edge = Math.min(scrollBar.left + 1, window.width + 0.5);
  assert.ok(textRights.every((right) => right <= edge), `${where}: text past ${edge} px: ${textRights}`);
  assert.ok(screen.right <= edge, `${where}: the terminal's cells reach ${screen.right} px, past ${edge}`);
  assert.ok(scrollBar.right <= window.width + 0.5, `${where}: the scroll bar reaches ${scrollBar.right} px`);
  assert.ok(scrollBar.left - screen.right < cell.width, `${where}: room for another column, ` +
    `${scrollBar.left - screen.right} px for cells of ${cell.width}`);
}

// Checks that the terminal is full, that the row being typed on is whole in
// the window and in the terminal, and that the terminal has as many rows
// as its room allows.
function assertTypingRowWhole(layout, where) {
  const { rows, cursorRow, cursorRowBox, cursorBox, window, terminal, padding, screen, cell } = layout;
  assert.equal(cursorRow, rows.length - 1, `${where}: the terminal is not full, or its cursor not on its last row`);
  const bottom = Math.min(window.bottom, terminal.bottom) + 0.5;
  assert.ok(cursorRowBox.top >= Math.max(window.top, terminal.top) - 0.5 && cursorRowBox.bottom <= bottom,
    `${where}: the typing row, from ${cursorRowBox.top} to ${cursorRowBox.bottom} px, is cut at ${bottom}`);
  assert.ok(cursorBox.right <= window.width + 0.5, `${where}: the cursor reaches ${cursorBox.right} px`);
  assert.ok(terminal.bottom - screen.bottom < cell.height + padding + 0.5,
    `${where}: room for another row, ${terminal.bottom - screen.bottom} px for rows of ${cell.height}`);
}

// A page of `browser` sized to `width` by `height`: as a phone in
// Chromium, and as a computer's window in Firefox.
async function resize(page, browserName, width, height) {
  const phone = browserName === "Chromium" ? { isMobile: true, hasTouch: true, deviceScaleFactor: 2.75 } : {};
  await page.setViewport({ width, height, ...phone });
}

// Loads the page afresh on `page` and waits for its prompt.
async function load(page) {
  await page.goto(shared.server.origin + "/", { waitUntil: "load" });
  await waitFor(async () => (await transcript(page)).at(-1) === heard(PROMPT), () => "the prompt did not come");
}

const CHROMIUM_WIDTHS = options["layout-sample"] ? WINDOW_WIDTHS : PHONE_WIDTHS;
for (const [browserName, widths] of [["Chromium", CHROMIUM_WIDTHS], ["Firefox", WINDOW_WIDTHS]]) {
  test(`${browserName}, loaded at ${widths.length} widths: the prompt's words whole, no text under the scroll bar`,
    async () => {
      const page = await shared.browsers[browserName].newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(String(error)));
      try {
        for (const width of widths) {
          await resize(page, browserName, width, LOAD_HEIGHT);
          await load(page);
          await assertSettles(page, `${browserName} at ${width} px`, assertWidth);
        }
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });

  test(`${browserName}, the terminal full, at ${widths.length} widths and heights from 600 to 900 px: ` +
    "the typing row whole in the window", async () => {
    const page = await shared.browsers[browserName].newPage();
    try {
      await resize(page, browserName, widths.at(-1), 900);
      await load(page);
      const ended = heard(browserName === "Chromium" ? ENDED_BY_TAP : ENDED);
      for (let run = 1; run <= RUNS_TO_FILL; run++) {
        await page.keyboard.type("7\n");
        await waitFor(async () => (await transcript(page)).at(-1) === heard(WAIT), () => "no wait line");
        await page.keyboard.press("x");
        await waitFor(async () => (await transcript(page)).at(-1) === ended, () => "the run did not end");
        await page.keyboard.press("x");
        await waitFor(async () => (await transcript(page)).filter((line) => line === heard(PROMPT)).length === run + 1,
          () => "no new run");
      }
      for (const width of [...widths].reverse()) {
        for (const height of heightsAt(width)) {
          await resize(page, browserName, width, height);
          await assertSettles(page, `${browserName} at ${width} by ${height} px`, assertTypingRowWhole, assertWidth);
        }
      }
    } finally {
      await page.close();
    }
  });
}

testHomeLeftAlone(shared);
