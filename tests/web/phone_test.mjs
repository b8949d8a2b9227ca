// The web page on a phone, in headless Chromium emulating a Pixel 5 (a touch
// screen 393 px wide): the keyboard of digits, taps for the keys a phone
// may not have, nothing to scroll sideways, the prompt and the line typed
// in view when the on-screen keyboard takes the bottom of the screen, a
// composing keyboard's digits taken once, and after an answer the way to
// its steps in view, and there each method chosen by a tap. Screenshots at
// the prompt, at the wait, with the keyboard open, after an answer and at
// the steps, by each method, go into the scratch folder.
//
//     node phone_test.mjs --site SITE --chromium CHROMIUM
//                         --node-modules NODE_MODULES --scratch SCRATCH

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import { puppeteerFrom } from "./local_browser.mjs";
import {
  ENDED_BY_TAP,
  HEADING,
  PROMPT,
  STEPS_SHOWN_BY_TAP,
  SUM_200,
  WAIT,
  heard,
  openAtPrompt,
  options,
  screen,
  sharedBrowsers,
  sleep,
  testHomeLeftAlone,
  transcript,
  typedLine,
  waitFor,
  waitForLastLine,
  waitForLastRow,
} from "./page.mjs";

const PHONE = puppeteerFrom(options["node-modules"]).KnownDevices["Pixel 5"];
// The screen as the on-screen keyboard leaves it: its top half.
const WITH_KEYBOARD = { ...PHONE.viewport, height: Math.round(PHONE.viewport.height / 2) };

const shared = sharedBrowsers();

const open = () =>
  openAtPrompt(shared.browser, shared.server.origin + "/", { prepare: (page) => page.emulate(PHONE) });

const shot = (page, name) => page.screenshot({ path: path.join(options.scratch, `phone-${name}.png`) });
const focused = (page) => page.evaluate(() => document.activeElement.id);

// A tap in the middle of the element `selector`.
async function tap(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Once the page has done what it had to do: two frames drawn, and the task
// after them. For the cases where nothing must happen.
const settled = (page) =>
  page.evaluate(async () => {
    for (let frame = 0; frame < 2; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
    await new Promise((resolve) => setTimeout(resolve));
  });

// A whole run heard, from its prompt to its wait, as the transcript holds it.
const RUN_OF_200 = [PROMPT, "200", HEADING, "11001000", SUM_200, STEPS_SHOWN_BY_TAP, WAIT];

test("the screen fits a phone: digits on its keyboard, text of 14 px or more, nothing sideways", async () => {
  const { page, errors } = await open();
  try {
    await shot(page, "prompt");
    const layout = await page.evaluate(() => ({
      inputMode: document.getElementById("line").inputMode,
      // Every text the console shows, the line typed among them.
      fontSizes: [...new Set([document.getElementById("console"), ...document.querySelectorAll("#console *")]
        .map((element) => parseFloat(getComputedStyle(element).fontSize)))],
      sideways: document.documentElement.scrollWidth - window.innerWidth,
    }));
    assert.equal(layout.inputMode, "numeric");
    assert.ok(Math.min(...layout.fontSizes) >= 14, `text of ${layout.fontSizes} px`);
    assert.ok(layout.sideways <= 0, `${layout.sideways} px to scroll sideways`);
    // After an answer too, with the steps below the console.
    await page.keyboard.type("200\n");
    await waitForLastRow(page, WAIT);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
      "something to scroll sideways after an answer");
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("a tap ends the wait and starts the next run; a tap at the prompt brings the keyboard", async () => {
  const { page, errors } = await open();
  try {
    // As when the keyboard has been closed: the input has lost the focus.
    await page.evaluate(() => document.activeElement.blur());
    await tap(page, "#console");
    assert.equal(await focused(page), "line", "the tap did not give the input the focus");
    // A tap at the prompt is no key: the line is still to type.
    assert.deepEqual(await screen(page), [PROMPT]);

    await page.keyboard.type("200\n");
    await waitForLastLine(page, WAIT);
    await shot(page, "wait");
    await tap(page, "#console");
    await waitForLastLine(page, ENDED_BY_TAP);
    await tap(page, "#console");
    await waitForLastLine(page, PROMPT);
    assert.deepEqual(await transcript(page), [...RUN_OF_200, ENDED_BY_TAP, PROMPT].map(heard));
    assert.deepEqual(await screen(page), [PROMPT, "200", HEADING, "11001000", WAIT, ENDED_BY_TAP, "", PROMPT]);
    assert.equal(await focused(page), "line");
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("a double tap that ends the wait and starts the next run leaves the input focused", async () => {
  const { page, errors } = await open();
  try {
    await page.keyboard.type("200\n");
    await waitForLastLine(page, WAIT);
    // Twice on a word, soon enough for the browser to take it as a double
    // tap, which selects the word.
    const box = await (await page.$("#console-lines")).boundingBox();
    await page.touchscreen.tap(box.x + 40, box.y + 10);
    await sleep(150);
    await page.touchscreen.tap(box.x + 40, box.y + 10);
    await waitForLastLine(page, PROMPT);
    await settled(page);
    assert.equal(await focused(page), "line", "the next run's input has no focus");
    assert.equal(await page.evaluate(() => document.getSelection().toString()), "");
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("the prompt and the line typed stay in view when the on-screen keyboard opens", async () => {
  const { page, errors } = await open();
  try {
    // A few runs, so that the prompt is low on the page.
    for (let run = 0; run < 4; run++) {
      await page.keyboard.type("7\n");
      await waitForLastLine(page, WAIT);
      await tap(page, "#console");
      await waitForLastLine(page, ENDED_BY_TAP);
      await tap(page, "#console");
      await waitForLastLine(page, PROMPT);
    }
    await page.keyboard.type("12");
    await page.setViewport(WITH_KEYBOARD);
    // The last of the prompt's rows, the input that holds the line, and the
    // Enter control below them, in what the screen shows.
    const inView = () =>
      page.evaluate(() => {
        const visible = window.visualViewport;
        const shown = (box) =>
          box.top >= visible.offsetTop - 0.5 && box.bottom <= visible.offsetTop + visible.height + 0.5;
        const lines = document.getElementById("console-lines");
        const prompt = document.createRange();
        prompt.selectNodeContents(lines.lastChild);
        const promptRows = prompt.getClientRects();
        return lines.lastChild.textContent.endsWith("(0<nombre<255)\n") && shown(promptRows[promptRows.length - 1]) &&
          ["line", "enter"].every((id) => shown(document.getElementById(id).getBoundingClientRect()));
      });
    await waitFor(inView, () => "the prompt, the line typed or the Enter control is out of view");
    await shot(page, "keyboard");
    assert.equal(await typedLine(page), "12");
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("the Enter control hands the line over, ends the wait and starts a run, and the keyboard stays", async () => {
  const { page, errors } = await open();
  try {
    const control = await page.$("#enter");
    const box = await control.boundingBox();
    assert.ok(box && box.width >= 24 && box.height >= 24, `an Enter control of ${box?.width} by ${box?.height} px`);
    const { role, name } = await page.accessibility.snapshot({ root: control });
    assert.deepEqual([role, name], ["button", "Entrée"]);

    const tapTheControl = async () => {
      await tap(page, "#enter");
      assert.equal(await focused(page), "line", "the control took the focus, and the keyboard would close");
    };
    await page.keyboard.type("200");
    await tapTheControl();
    await waitForLastLine(page, WAIT);
    await tapTheControl();
    await waitForLastLine(page, ENDED_BY_TAP);
    await tapTheControl();
    await waitForLastLine(page, PROMPT);
    assert.deepEqual(await transcript(page), [...RUN_OF_200, ENDED_BY_TAP, PROMPT].map(heard));
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("after an answer its steps are in reach by taps: the way there, each method, and the way back", async () => {
  const { page, errors } = await open();
  try {
    // In the part of the screen that shows, of a size to tap, and under
    // nothing else.
    const reachable = (selector) =>
      page.evaluate((selector) => {
        const element = document.querySelector(selector);
        const box = element.getBoundingClientRect();
        const visible = window.visualViewport;
        const under = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return box.width >= 24 && box.height >= 24 && box.top >= visible.offsetTop - 0.5 &&
          box.bottom <= visible.offsetTop + visible.height + 0.5 && element.contains(under);
      }, selector);

    await page.keyboard.type("200\n");
    await waitForLastLine(page, WAIT);
    // With the on-screen keyboard open, over half the screen, and closed;
    // on a narrower phone too, beside the Enter control, not over it.
    const beside = () =>
      page.evaluate(() => {
        const [way, enter] = ["to-steps", "enter"].map((id) => document.getElementById(id).getBoundingClientRect());
        return way.right <= enter.left || enter.right <= way.left || way.bottom <= enter.top || enter.bottom <= way.top;
      });
    for (const { width, height } of [WITH_KEYBOARD, { width: 240, height: 480 }, PHONE.viewport]) {
      await page.setViewport({ ...PHONE.viewport, width, height });
      await waitFor(async () => (await reachable("#to-steps")) && (await beside()),
        () => `at ${width} by ${height} px, the way to the steps is out of reach, or over the Enter control`);
    }
    await shot(page, "answer");
    await tap(page, "#to-steps");
    await waitFor(
      async () => (await focused(page)) === "steps-heading" && (await reachable("#steps-heading")),
      async () =>
        `the focus is on "${await focused(page)}"; the heading in reach: ${await reachable("#steps-heading")}`,
    );
    await shot(page, "steps");
    // The method chosen by a tap on its words, in reach, and its steps
    // shown in the other's place; the program's again.
    for (const method of ["divisions", "places"]) {
      const words = `#methods label:has(> input[value=${method}])`;
      assert.ok(await reachable(words), `the words of ${method} are out of reach`);
      await tap(page, words);
      const shown = await page.evaluate(() => [
        document.querySelector("#methods input:checked").value,
        ...["places", "divisions"].filter((method) => document.getElementById(`by-${method}`).checkVisibility()),
      ]);
      assert.deepEqual(shown, [method, method], `a tap on ${method}: checked and shown`);
      if (method === "divisions") await shot(page, "steps-divisions");
    }
    await page.$eval("#to-console", (control) => control.scrollIntoView({ block: "center" }));
    assert.ok(await reachable("#to-console"), "the way back is out of reach");
    await tap(page, "#to-console");
    await waitFor(async () => (await focused(page)) === "line" && (await reachable("#line")),
      async () => `the focus is on "${await focused(page)}", or the line typed is out of reach`);
    // The program still waits for its key: the taps were not one.
    await settled(page);
    assert.equal((await screen(page)).at(-1), WAIT, "a tap reached the program");
    await tap(page, "#console");
    await waitForLastLine(page, ENDED_BY_TAP);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("a composing keyboard's digits are taken once", async () => {
  const { page, errors } = await open();
  try {
    // As a phone's keyboard sends them: 2, 20 and 200 composed, then given.
    const client = await page.createCDPSession();
    for (const text of ["2", "20", "200"]) {
      await client.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
    }
    assert.equal(await typedLine(page), "200");
    await client.send("Input.insertText", { text: "200" });
    await client.detach();
    assert.equal(await typedLine(page), "200");
    await page.keyboard.press("Enter");
    await waitForLastLine(page, WAIT);
    assert.deepEqual(await transcript(page), RUN_OF_200.map(heard));
    assert.deepEqual(await screen(page), [PROMPT, "200", HEADING, "11001000", WAIT]);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

testHomeLeftAlone(shared);
