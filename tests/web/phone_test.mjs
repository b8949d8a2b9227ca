// The web page on a phone, in headless Chromium emulating a Pixel 5 (a touch
// screen 393 px wide): the keyboard of digits, taps for the keys a phone
// may not have, nothing to scroll sideways, the prompt and the cursor in
// view when the on-screen keyboard takes the bottom of the screen, and a
// composing keyboard's digits taken once, and after an answer the way to
// its steps in view. Screenshots at the prompt, at the wait and at the
// steps go into the scratch folder.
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
  openAtPrompt,
  options,
  screen,
  sharedBrowsers,
  sleep,
  testHomeLeftAlone,
  heard,
  transcript,
  waitFor,
  waitForLastLine,
} from "./page.mjs";

const PHONE = puppeteerFrom(options["node-modules"]).KnownDevices["Pixel 5"];

const shared = sharedBrowsers();

const open = () =>
  openAtPrompt(shared.browser, shared.server.origin + "/", { prepare: (page) => page.emulate(PHONE) });

// A tap in the middle of the terminal.
async function tapTheTerminal(page) {
  const box = await (await page.$("#terminal")).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

test("the screen fits a phone: digits on its keyboard, text of 14 px, nothing sideways", async () => {
  const { page, errors } = await open();
  try {
    await page.screenshot({ path: path.join(options.scratch, "phone-prompt.png") });
    const layout = await page.evaluate(() => ({
      inputMode: document.querySelector(".xterm-helper-textarea").inputMode,
      fontSize: parseFloat(getComputedStyle(document.querySelector(".xterm-rows")).fontSize),
      sideways: document.documentElement.scrollWidth - window.innerWidth,
    }));
    assert.equal(layout.inputMode, "numeric");
    assert.ok(layout.fontSize >= 14, `text of ${layout.fontSize} px`);
    assert.ok(layout.sideways <= 0, `${layout.sideways} px to scroll sideways`);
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
    await tapTheTerminal(page);
    assert.ok(await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")),
      "the tap did not give the input the focus");

    await page.keyboard.type("200\n");
    await waitForLastLine(page, WAIT);
    await page.screenshot({ path: path.join(options.scratch, "phone-wait.png") });
    await tapTheTerminal(page);
    await waitForLastLine(page, ENDED_BY_TAP);
    await tapTheTerminal(page);
    await waitForLastLine(page, PROMPT);
    assert.deepEqual(
      await transcript(page),
      [PROMPT, "200", HEADING, "11001000", SUM_200, STEPS_SHOWN_BY_TAP, WAIT, ENDED_BY_TAP, PROMPT].map(heard),
    );
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("the prompt and the cursor stay in view when the on-screen keyboard opens", async () => {
  const { page, errors } = await open();
  try {
    // A few runs, so that the prompt is low on the screen.
    for (let run = 0; run < 4; run++) {
      await page.keyboard.type("7\n");
      await waitForLastLine(page, WAIT);
      await page.keyboard.press("x");
      await page.keyboard.press("y");
      await waitFor(async () => (await transcript(page)).filter((line) => line === heard(PROMPT)).length === run + 2,
        () => "no new run");
    }
    // The keyboard takes the bottom half of the screen.
    await page.setViewport({ ...PHONE.viewport, height: Math.round(PHONE.viewport.height / 2) });
    // The cursor waits on the row below the prompt, whose last row ends
    // with its bounds (a narrow screen wraps it).
    const inView = () =>
      page.evaluate(() => {
        const visible = window.visualViewport;
        const shown = (element) => {
          const box = element.getBoundingClientRect();
          return box.top >= visible.offsetTop && box.bottom <= visible.offsetTop + visible.height;
        };
        const cursorRow = document.querySelector(".xterm-rows .xterm-cursor")?.closest(".xterm-rows > div");
        const promptRow = cursorRow?.previousElementSibling;
        const enter = document.getElementById("enter");
        return Boolean(promptRow?.textContent.endsWith("(0<nombre<255)") && shown(promptRow) && shown(cursorRow) &&
          shown(enter));
      });
    await waitFor(inView, () => "the prompt or the cursor is out of view");
    await page.screenshot({ path: path.join(options.scratch, "phone-keyboard.png") });
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("after an answer the way to its steps is in view; a tap leads there, and another back", async () => {
  const { page, errors } = await open();
  try {
    // In the part of the screen that shows, of a size to tap, and under
    // nothing else.
    const reachable = (id) => page.evaluate((id) => {
      const element = document.getElementById(id);
      const box = element.getBoundingClientRect();
      const visible = window.visualViewport;
      const under = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return box.width >= 24 && box.height >= 24 && box.top >= visible.offsetTop - 0.5 &&
        box.bottom <= visible.offsetTop + visible.height + 0.5 && element.contains(under);
    }, id);
    const focused = () => page.evaluate(() => document.activeElement.id);
    const tap = async (id) => {
      const box = await (await page.$(`#${id}`)).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    };

    await page.keyboard.type("200\n");
    await waitForLastLine(page, WAIT);
    // With the on-screen keyboard open, over half the screen, and closed;
    // on a narrower phone too, beside the Enter control, not over it.
    const beside = () => page.evaluate(() => {
      const [way, enter] = ["to-steps", "enter"].map((id) => document.getElementById(id).getBoundingClientRect());
      return way.right <= enter.left || enter.right <= way.left;
    });
    for (const { width, height } of [{ ...PHONE.viewport, height: Math.round(PHONE.viewport.height / 2) },
      { width: 240, height: 480 }, PHONE.viewport]) {
      await page.setViewport({ ...PHONE.viewport, width, height });
      await waitFor(async () => (await reachable("to-steps")) && (await beside()),
        () => `at ${width} by ${height} px, the way to the steps is out of reach, or over the Enter control`);
    }
    await page.screenshot({ path: path.join(options.scratch, "phone-answer.png") });
    await tap("to-steps");
    await waitFor(async () => (await focused()) === "steps-heading" && (await reachable("steps-heading")),
      async () => `the focus is on "${await focused()}"; the heading in reach: ${await reachable("steps-heading")}`);
    await page.screenshot({ path: path.join(options.scratch, "phone-steps.png") });
    await page.$eval("#to-terminal", (control) => control.scrollIntoView({ block: "center" }));
    assert.ok(await reachable("to-terminal"), "the way back is out of reach");
    await tap("to-terminal");
    await waitFor(() => page.evaluate(() => {
      const box = document.getElementById("terminal").getBoundingClientRect();
      return document.activeElement.classList.contains("xterm-helper-textarea") && Math.abs(box.top) < 0.5;
    }), async () => `the focus is on "${await focused()}", or the terminal is out of its place`);
    // The program still waits for its key: the taps were not one.
    await sleep(300);
    assert.equal((await screen(page)).at(-1), WAIT, "a tap reached the program");
    await tapTheTerminal(page);
    await waitForLastLine(page, ENDED_BY_TAP);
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

    const tapTheControl = () => page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    const inputFocused = () => page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea"));
    await page.keyboard.type("200");
    await tapTheControl();
    await waitForLastLine(page, WAIT);
    assert.ok(await inputFocused(), "the control took the focus, and the keyboard would close");
    await tapTheControl();
    await waitForLastLine(page, ENDED_BY_TAP);
    await tapTheControl();
    await waitForLastLine(page, PROMPT);
    assert.ok(await inputFocused(), "the control took the focus, and the keyboard would close");
    assert.deepEqual(
      await transcript(page),
      [PROMPT, "200", HEADING, "11001000", SUM_200, STEPS_SHOWN_BY_TAP, WAIT, ENDED_BY_TAP, PROMPT].map(heard),
    );
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("on a narrow screen the program's lines break between words, and the transcript keeps them whole", async () => {
  const { page, errors } = await open();
  try {
    await page.keyboard.type("200\n");
    await waitForLastLine(page, WAIT);
    const rows = await screen(page);
    // The prompt's rows, then the typed line, and so on: the prompt's words
    // are whole on its rows.
    const promptRows = rows.slice(0, rows.indexOf("200"));
    assert.ok(promptRows.length > 1, "the prompt fits one row: the screen is not narrow");
    assert.equal(promptRows.join(" "), PROMPT);
    assert.deepEqual(await transcript(page),
      [PROMPT, "200", HEADING, "11001000", SUM_200, STEPS_SHOWN_BY_TAP, WAIT].map(heard));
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
      await sleep(20);
    }
    await client.send("Input.insertText", { text: "200" });
    await client.detach();
    await page.keyboard.press("Enter");
    await waitForLastLine(page, WAIT);
    assert.deepEqual(await transcript(page),
      [PROMPT, "200", HEADING, "11001000", SUM_200, STEPS_SHOWN_BY_TAP, WAIT].map(heard));
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

testHomeLeftAlone(shared);
