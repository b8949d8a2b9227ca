// The page at every width, as a reader meets it: the browser wraps the
// console's lines. In headless Chromium, as a phone (a touch screen, with
// the Enter control): loaded at every width from 300 to 440 px, and every
// 20 px from 240 to 1280 px; in Firefox, as a computer's window, at a
// sample of those widths, closer around 50rem, where the steps move beside
// the console. At each, at the prompt and at the wait after 200 (see
// layout.mjs): nothing to scroll sideways; every word of the console whole
// in the window, under nothing, and broken over two lines only when wider
// than one; the input on the console's last line after its text, a few
// characters wide, and in view, with what to type below it at the prompt;
// at the wait, the answer, the wait line and "Voir les étapes" in view
// too, and the steps beside the console or below it, by each method in
// turn, each cell, control and word of theirs within reach and cut by
// nothing. Then, with the console full of runs and a line begun, at each
// width and at heights from 600 to 900 px: all that again, the line being
// typed in view.
//
// One browser of each, one page, loaded again or resized in place through
// the browser's driver. With --font, FAMILY is the browsers' monospace font;
// with --layout-sample, Chromium takes Firefox's sample of widths.
//
//     node widths_test.mjs --site SITE --chromium CHROMIUM --firefox FIREFOX
//                          --node-modules NODE_MODULES --scratch SCRATCH [--font FAMILY]
//                          [--layout-sample]

import assert from "node:assert/strict";
import { test } from "node:test";

import { assertSettles, layoutFindings } from "./layout.mjs";
import {
  ENDED,
  ENDED_BY_TAP,
  METHODS,
  PROMPT,
  WAIT,
  chooseMethod,
  heard,
  options,
  sharedBrowsers,
  testHomeLeftAlone,
  transcript,
  waitFor,
  waitForLastLine,
} from "./page.mjs";

const range = (from, to, step) => Array.from({ length: Math.floor((to - from) / step) + 1 }, (_, i) => from + i * step);
const PHONE_WIDTHS = [...new Set([...range(300, 440, 1), ...range(240, 1280, 20)])].sort((a, b) => a - b);
// A phone's widths, a tablet's and a computer's, and each pixel around
// 800, the 50rem of a text of 16 px, where the steps move beside the
// console and the console loses their width.
const WINDOW_WIDTHS = [240, 255, 270, 300, 320, 360, 390, 412, 440, 470, 640, 700, 760,
  ...range(795, 805, 1), 820, 860, 1024, 1280];
const LOAD_HEIGHT = 800;
// Three heights at each width: both ends, and one between that moves with
// the width.
const heightsAt = (width) => [600, 600 + ((width * 37) % 301), 900];
// Runs enough to make the console taller than the tallest window at its
// widest, whose runs take the fewest lines.
const RUNS_TO_FILL = 9;

const shared = sharedBrowsers({ firefox: true });

// A page of `browserName` sized to `width` by `height`: as a phone in
// Chromium, and as a computer's window in Firefox.
async function resize(page, browserName, width, height) {
  const phone = browserName === "Chromium" ? { isMobile: true, hasTouch: true, deviceScaleFactor: 2.75 } : {};
  await page.setViewport({ width, height, ...phone });
}

// Loads the page afresh on `page` and waits for its prompt.
async function load(page) {
  await page.goto(shared.server.origin + "/", { waitUntil: "load" });
  await waitForLastLine(page, PROMPT);
}

const CHROMIUM_WIDTHS = options["layout-sample"] ? WINDOW_WIDTHS : PHONE_WIDTHS;
for (const [browserName, widths] of [["Chromium", CHROMIUM_WIDTHS], ["Firefox", WINDOW_WIDTHS]]) {
  test(`${browserName}, loaded at ${widths.length} widths: the console's words whole, the input after them, ` +
    "at the wait the answer and the steps in place", async () => {
    const page = await shared.browsers[browserName].newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    try {
      for (const width of widths) {
        const where = `${browserName} at ${width} px`;
        await resize(page, browserName, width, LOAD_HEIGHT);
        await load(page);
        await assertSettles(`${where}, at the prompt`, () =>
          layoutFindings(page, { inView: [PROMPT], elementsInView: ["#hint"] }));
        await page.keyboard.type("200\n");
        await waitForLastLine(page, WAIT);
        for (const method of METHODS) {
          await chooseMethod(page, method);
          await assertSettles(`${where}, at the wait after 200, by ${method}`, () =>
            layoutFindings(page, { inView: ["11001000", WAIT], elementsInView: ["#to-steps"], steps: method }));
        }
      }
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test(`${browserName}, the console full, at ${widths.length} widths and heights from 600 to 900 px: ` +
    "the line being typed in view", async () => {
    const page = await shared.browsers[browserName].newPage();
    try {
      await resize(page, browserName, widths.at(-1), 900);
      await load(page);
      const ended = heard(browserName === "Chromium" ? ENDED_BY_TAP : ENDED);
      for (let run = 1; run <= RUNS_TO_FILL; run++) {
        await page.keyboard.type("7\n");
        await waitForLastLine(page, WAIT);
        await page.keyboard.press("x");
        await waitFor(async () => (await transcript(page)).at(-1) === ended, () => "the run did not end");
        await page.keyboard.press("x");
        await waitFor(async () => (await transcript(page)).filter((line) => line === heard(PROMPT)).length === run + 1,
          () => "no new run");
      }
      await page.keyboard.type("12");
      const full = await page.evaluate(() => document.documentElement.scrollHeight > 1.5 * window.innerHeight);
      assert.ok(full, "the runs did not fill the console");
      for (const width of [...widths].reverse()) {
        for (const height of heightsAt(width)) {
          await resize(page, browserName, width, height);
          await assertSettles(`${browserName} at ${width} by ${height} px`, () =>
            layoutFindings(page, { inView: [PROMPT], elementsInView: ["#hint"] }));
        }
      }
    } finally {
      await page.close();
    }
  });
}

testHomeLeftAlone(shared);
