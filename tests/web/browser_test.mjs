// The web page in real browsers, headless Chromium and Firefox, driven by
// puppeteer-core (Firefox over WebDriver BiDi), on the site served from
// 127.0.0.1. Each case loads the page afresh, types as a user would at a
// computer, and compares the whole screen. Every case also checks that the
// page asked nothing of any other host and that its console showed no
// error. A screenshot of the first case in each browser goes into the
// scratch folder.
//
//     node browser_test.mjs --site SITE --chromium CHROMIUM --firefox FIREFOX
//                           --node-modules NODE_MODULES --scratch SCRATCH
//
// The browsers' profiles and homes are in SCRATCH, and the last test
// checks that the user's own home was left alone.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { launchFirefox } from "./local_browser.mjs";
import {
  ENDED,
  HEADING,
  INTERRUPTED,
  PROMPT,
  REFUSAL,
  STEPS_SHOWN,
  WAIT,
  AGAIN,
  ctrl,
  fontEnvironment,
  heard,
  homeListing,
  openAtPrompt,
  options,
  screen,
  sharedBrowsers,
  sleep,
  transcript,
  waitFor,
  waitForLastLine,
  waitForLastRow,
} from "./page.mjs";

const shared = sharedBrowsers({ firefox: true });

// The first instance of the program that the page makes fails, as a trap or
// a browser short of memory would fail it.
const PLANTED = "instance refusee";
function failFirstInstance(page) {
  return page.evaluateOnNewDocument((message) => {
    const instantiate = WebAssembly.instantiate;
    let first = true;
    WebAssembly.instantiate = function (...args) {
      if (!first) return instantiate.apply(this, args);
      first = false;
      return Promise.reject(new Error(message));
    };
  }, PLANTED);
}

// Once the page has `failWrite` set, the program's next write fails, as a
// trap would. After 12 and Ctrl-D, the run fails in mid-line, after the 12
// that the terminal echoed, as it writes its answer.
const PLANTED_IN_WRITE = "ecriture refusee";
function failWriteWhenAsked(page) {
  return page.evaluateOnNewDocument((message) => {
    const decode = TextDecoder.prototype.decode;
    TextDecoder.prototype.decode = function (...args) {
      if (window.failWrite) {
        window.failWrite = false;
        throw new Error(message);
      }
      return decode.apply(this, args);
    };
  }, PLANTED_IN_WRITE);
}

// What a browser that cannot compile the program says of it.
const NOT_COMPILED = "compilation refusee";

// Each case: what the user does on a freshly loaded page, once it shows the
// prompt (or the line `until`), the whole screen that it ends on, and the
// errors the console shows, if any. `prepare` plants a fault.
const cases = {
  "200 gives 11001000": {
    async act(page) {
      await page.keyboard.type("200");
      await page.keyboard.press("Enter");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastRow(page, ENDED);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED],
  },
  // The program's WebAssembly comes in the page's script as base64, which
  // browsers before 2025 cannot read with Uint8Array.fromBase64.
  "200 gives 11001000 in a browser without Uint8Array.fromBase64": {
    prepare: (page) => page.evaluateOnNewDocument(() => delete Uint8Array.fromBase64),
    async act(page) {
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT],
  },
  "Backspace takes back what was typed": {
    async act(page) {
      await page.keyboard.type("2051");
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Backspace");
      await page.keyboard.type("0");
      await page.keyboard.press("Enter");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT],
  },
  "256 is refused": {
    async act(page) {
      await page.keyboard.type("256\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "256", REFUSAL, WAIT],
  },
  "abc is refused": {
    async act(page) {
      await page.keyboard.type("abc\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "abc", REFUSAL, WAIT],
  },
  "Ctrl-D on the empty line ends the input, which is refused": {
    async act(page) {
      await ctrl(page, "d");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, REFUSAL, WAIT],
  },
  "12, Ctrl-D, Ctrl-D gives 00001100": {
    async act(page) {
      await page.keyboard.type("12");
      await ctrl(page, "d");
      await ctrl(page, "d");
      await waitForLastRow(page, WAIT);
    },
    // The first Ctrl-D hands over 12, and the heading follows it, as at a
    // Linux terminal.
    screen: [PROMPT, "12" + HEADING, "00001100", WAIT],
  },
  "an arrow key ends the wait": {
    async act(page) {
      await page.keyboard.type("5\n");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("ArrowUp");
      await waitForLastRow(page, ENDED);
    },
    screen: [PROMPT, "5", HEADING, "00000101", WAIT, ENDED],
  },
  "a click with the mouse is no key": {
    async act(page) {
      await page.keyboard.type("5\n");
      await waitForLastRow(page, WAIT);
      await page.click("#terminal");
      await sleep(500);
    },
    screen: [PROMPT, "5", HEADING, "00000101", WAIT],
  },
  "a key typed before the wait line does not end it": {
    async act(page) {
      // In one go, as a phone's keyboard gives a word it suggests: the x
      // comes before the wait begins.
      await page.$eval(".xterm-helper-textarea", (textarea) => {
        textarea.dispatchEvent(new InputEvent("input", { data: "200\nx", inputType: "insertText" }));
      });
      await waitForLastRow(page, WAIT);
      await sleep(500);
    },
    // The x is echoed as it comes, before the answer, as at a terminal.
    screen: [PROMPT, "200", "x" + HEADING, "11001000", WAIT],
  },
  "Ctrl-C ends the run at once": {
    async act(page) {
      await page.keyboard.type("12");
      await ctrl(page, "c");
      await waitForLastRow(page, INTERRUPTED);
    },
    screen: [PROMPT, "12^C", INTERRUPTED],
  },
  "a second run gives its own answer": {
    async act(page) {
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastRow(page, ENDED);
      await page.keyboard.press("y");
      await waitForLastRow(page, PROMPT);
      await page.keyboard.type("5\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED, "", PROMPT, "5", HEADING, "00000101", WAIT],
  },
  "200 typed straight after a run is the next run's number": {
    async act(page) {
      await page.keyboard.type("5\n");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastRow(page, ENDED);
      // The 2 starts the run, and is the first digit of its number.
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "5", HEADING, "00000101", WAIT, ENDED, "", PROMPT, "200", HEADING, "11001000", WAIT],
  },
  "a run that fails in mid-line ends with its line on a row of its own": {
    prepare: failWriteWhenAsked,
    async act(page) {
      await page.keyboard.type("12");
      await ctrl(page, "d");
      await page.evaluate(() => (window.failWrite = true));
      await ctrl(page, "d");
      await waitForLastRow(page, `Programme arrêté par une erreur (${PLANTED_IN_WRITE}). ${AGAIN}`);
    },
    screen: [PROMPT, "12", `Programme arrêté par une erreur (${PLANTED_IN_WRITE}). ${AGAIN}`],
    errors: [new RegExp(PLANTED_IN_WRITE)],
  },
  "a run that fails ends with a line of its own, and the next run works": {
    prepare: failFirstInstance,
    until: `Programme arrêté par une erreur (${PLANTED}). ${AGAIN}`,
    async act(page) {
      await page.keyboard.press("x");
      await waitForLastRow(page, PROMPT);
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [`Programme arrêté par une erreur (${PLANTED}). ${AGAIN}`, "", PROMPT, "200", HEADING,
      "11001000", WAIT],
    errors: [new RegExp(`^Error: ${PLANTED}`)],
  },
  // A browser that cannot compile the program (WebAssembly turned off by a
  // policy, or short of memory): the page says so in the terminal, and
  // nothing else happens.
  "a program that does not compile is said so": {
    prepare: (page) => page.evaluateOnNewDocument((message) => {
      WebAssembly.compile = () => Promise.reject(new Error(message));
    }, NOT_COMPILED),
    until: `dec2bin n'a pas pu être chargé (${NOT_COMPILED}).`,
    async act(page) {
      await page.keyboard.type("200\n");
      await sleep(500);
    },
    screen: [`dec2bin n'a pas pu être chargé (${NOT_COMPILED}).`],
    errors: [new RegExp(NOT_COMPILED)],
  },
};

// What the steps show for each line typed: the answer's digits, the sum,
// and for some the whole table, a row to each place value (the number left
// before, whether the place value fits, the digit, what is left after);
// null where the program refuses the line. The reading is the program's:
// 0007 is 7, 12abc is 12. A refusal comes after an answer, whose steps it
// takes away.
const none = (left) => (place) => [String(place), String(left), `non : ${left} < ${place}`, "0", String(left)];
const STEPS = {
  "200": {
    digits: "11001000",
    sum: "200 = 128 + 64 + 8",
    rows: [
      ["128", "200", "oui : 200 \u2265 128", "1", "72"],
      ["64", "72", "oui : 72 \u2265 64", "1", "8"],
      ["32", "8", "non : 8 < 32", "0", "8"],
      ["16", "8", "non : 8 < 16", "0", "8"],
      ["8", "8", "oui : 8 \u2265 8", "1", "0"],
      ...[4, 2, 1].map(none(0)),
    ],
  },
  "256": null,
  "0": {
    digits: "00000000",
    sum: "0 ne contient aucune valeur de position : ses huit chiffres sont des 0.",
    rows: [128, 64, 32, 16, 8, 4, 2, 1].map(none(0)),
  },
  "1": { digits: "00000001", sum: "1 = 1" },
  "127": { digits: "01111111", sum: "127 = 64 + 32 + 16 + 8 + 4 + 2 + 1" },
  "128": { digits: "10000000", sum: "128 = 128" },
  "255": { digits: "11111111", sum: "255 = 128 + 64 + 32 + 16 + 8 + 4 + 2 + 1" },
  "0007": { digits: "00000111", sum: "7 = 4 + 2 + 1" },
  "12abc": { digits: "00001100", sum: "12 = 8 + 4" },
};

// Types 200 and Enter at the prompt, and checks every row of the terminal
// then, as it is drawn: its text neither past the terminal's right edge nor
// above or below its row, and the program's lines broken between words.
async function assertWholeRowsAt200(page) {
  await page.keyboard.type("200\n");
  await waitForLastLine(page, WAIT);
  const cut = await page.evaluate(async () => {
    // Two frames: the rows are written, then drawn, and a reader sees what
    // is drawn. Read at once, on a busy machine, the prompt's first row was
    // once found cut, in Firefox with the text spacing above.
    for (let frame = 0; frame < 2; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
    const screen = document.querySelector(".xterm-screen").getBoundingClientRect();
    return [...document.querySelectorAll(".xterm-rows > div")].flatMap((row) => {
      const text = document.createRange();
      text.selectNodeContents(row);
      const { right, top, bottom } = text.getBoundingClientRect();
      const box = row.getBoundingClientRect();
      const whole = right <= screen.right + 0.5 && top >= box.top - 0.5 && bottom <= box.bottom + 0.5;
      return row.textContent.trim() && !whole ? [row.textContent.trim()] : [];
    });
  });
  assert.deepEqual(cut, [], "rows cut at their end, their top or their bottom");
  const rows = await screen(page);
  assert.equal(rows.slice(0, rows.indexOf("200")).join(" "), PROMPT);
  assert.equal(rows.slice(rows.indexOf("11001000") + 1).join(" "), WAIT);
}

for (const browserName of ["Chromium", "Firefox"]) {
  describe(browserName, () => {
    let first = true;
    for (const [name, { prepare, until, act, screen: expected, errors: expectedErrors = [] }] of
      Object.entries(cases)) {
      test(name, async () => {
        const url = shared.server.origin + "/";
        const { page, requests, errors } = await openAtPrompt(shared.browsers[browserName], url, { prepare, until });
        try {
          await act(page);
          assert.deepEqual(await screen(page), expected);
          if (first) {
            await page.screenshot({ path: path.join(options.scratch, `${browserName}.png`) });
            first = false;
          }
          assert.deepEqual(requests.filter((url) => !url.startsWith(shared.server.origin + "/")), [],
            "asked another host");
          assert.equal(errors.length, expectedErrors.length, `errors in the console: ${errors}`);
          errors.forEach((error, i) => assert.match(error, expectedErrors[i]));
        } finally {
          await page.close();
        }
      });
    }

    // The server sends a file's compressed copy to a browser that takes its
    // encoding, as hosts that serve the build's copies do: the page works
    // from them.
    test("the page comes from the compressed copies beside its files", async () => {
      const { page } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/");
      try {
        for (const address of ["/", "/page.js", "/page.css"]) {
          assert.match(shared.server.encodings.get(address), /^(br|gzip)$/, address);
        }
      } finally {
        await page.close();
      }
    });

    // Where the program is, from a fresh page at the prompt, and the last
    // row the screen shows there.
    const states = {
      "at the prompt": { reach: async () => {}, last: PROMPT, next: "after" },
      "at the wait": {
        async reach(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
        },
        last: WAIT,
        next: "to-steps",
      },
      "at the end of a run": {
        async reach(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
          await page.keyboard.press("x");
          await waitForLastRow(page, ENDED);
        },
        last: ENDED,
        next: "to-steps",
      },
    };
    // The browser's own keys: reload, the next pane, the address bar, reload,
    // find, the address bar.
    const browsersKeys = [["F5"], ["F6"], ["Control", "l"], ["Control", "r"], ["Control", "f"], ["Alt", "d"]];
    for (const [state, { reach, last, next }] of Object.entries(states)) {
      test(`${state}, Tab and Shift+Tab leave the terminal, and the browser keeps its keys`, async () => {
        const { page } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/");
        try {
          await reach(page);
          // Each key that reaches the window, and whether the page took it
          // (it would have stopped it on its way, or prevented what it
          // does); the browser does nothing with it after, here.
          await page.evaluate(() => {
            window.keys = [];
            window.addEventListener("keydown", (event) => {
              if (["Control", "Alt", "Shift"].includes(event.key)) return;
              window.keys.push(`${event.key}${event.defaultPrevented ? " taken" : ""}`);
              if (event.key !== "Tab") event.preventDefault();
            });
          });
          for (const keys of browsersKeys) {
            for (const key of keys) await page.keyboard.down(key);
            for (const key of [...keys].reverse()) await page.keyboard.up(key);
          }
          assert.deepEqual(await page.evaluate(() => window.keys), browsersKeys.map((keys) => keys.at(-1)));
          await sleep(300);
          assert.equal((await screen(page)).at(-1), last, "a browser's key reached the program");

          // A headless browser has no address bar to take the focus next:
          // a button before the page's content and one after it stand for
          // what a browser has around the page.
          await page.evaluate(() => {
            for (const [id, where] of [["before", "prepend"], ["after", "append"]]) {
              const button = document.createElement("button");
              button.id = id;
              button.textContent = id;
              document.body[where](button);
            }
          });
          const focused = () => page.evaluate(() => document.activeElement.id);
          await page.keyboard.press("Tab");
          assert.equal(await focused(), next, "Tab did not move the focus on");
          await page.focus(".xterm-helper-textarea");
          await page.keyboard.down("Shift");
          await page.keyboard.press("Tab");
          await page.keyboard.up("Shift");
          assert.equal(await focused(), "before", "Shift+Tab did not move the focus back");
          assert.equal((await screen(page)).at(-1), last, "Tab reached the program");
        } finally {
          await page.close();
        }
      });
    }

    test("with WCAG's text spacing at 320 px, every row is whole, and the words too", async () => {
      const { page } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/", {
        prepare: (page) => page.setViewport({ width: 320, height: 640 }),
      });
      try {
        // The style that WCAG's text spacing criterion (1.4.12) asks a page
        // to bear, set as a reader's bookmarklet sets it; then the terminal
        // takes its new rows, as high as a line of its text is now in the
        // font that the browser took, whatever its own line height was.
        await page.addStyleTag({
          content: `* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
            word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }`,
        });
        const heights = () => page.$eval(".xterm-rows > div", (row) => {
          const line = document.createElement("span");
          const { fontFamily, fontSize } = getComputedStyle(row);
          Object.assign(line.style, { fontFamily, fontSize });
          line.style.position = "absolute";
          line.textContent = "0";
          document.body.append(line);
          const text = line.getBoundingClientRect().height;
          line.remove();
          return { row: row.getBoundingClientRect().height, text };
        });
        await waitFor(async () => {
          const { row, text } = await heights();
          return row >= Math.floor(text);
        }, async () => `the rows kept their height: ${JSON.stringify(await heights())}`);
        await assertWholeRowsAt200(page);
      } finally {
        await page.close();
      }
    });

    for (const viewport of [{ width: 900, height: 600 }, { width: 1280, height: 800 }]) {
      test(`at ${viewport.width} px, Tab leads from the terminal to the steps, and a control back`, async () => {
        const { page, errors } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/", {
          prepare: (page) => page.setViewport(viewport),
        });
        try {
          const focused = () => page.evaluate(() => document.activeElement.id);
          const inView = (id) => page.evaluate((id) => {
            const box = document.getElementById(id).getBoundingClientRect();
            return box.width > 1 && box.top >= 0 && box.bottom <= window.innerHeight;
          }, id);
          await page.keyboard.type("200\n");
          await waitForLastLine(page, WAIT);
          await page.keyboard.press("Tab");
          assert.equal(await focused(), "to-steps");
          assert.ok(await inView("to-steps"), "the control that leads to the steps is out of sight");
          await page.keyboard.press("Enter");
          await waitFor(async () => (await focused()) === "steps-heading" && (await inView("steps-heading")),
            async () => `the focus is on "${await focused()}", the heading in view: ${await inView("steps-heading")}`);
          // Through the steps to their last control.
          for (let tab = 0; tab < 10 && (await focused()) !== "to-terminal"; tab++) {
            await page.keyboard.press("Tab");
            assert.ok(await page.evaluate(() => document.getElementById("steps").contains(document.activeElement)),
              "Tab left the steps before their way back");
          }
          await page.keyboard.press("Enter");
          await waitFor(() => page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")),
            async () => `the focus is on "${await focused()}", not on the terminal`);
          assert.ok(await inView("terminal"), "the terminal is out of sight");
          // The program still waits for its key: Enter on the way back was
          // not one.
          await sleep(300);
          assert.equal((await screen(page)).at(-1), WAIT, "a key reached the program");
          await page.keyboard.press("x");
          await waitForLastRow(page, ENDED);
          assert.deepEqual(errors, []);
        } finally {
          await page.close();
        }
      });
    }

    test("each answer shows how its digits came, from the program's answer; a refusal shows nothing", async () => {
      const { page, errors } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/");
      try {
        for (const [typed, expected] of Object.entries(STEPS)) {
          await page.keyboard.type(`${typed}\n`);
          await waitForLastRow(page, WAIT);
          const shown = await page.evaluate(() => {
            const text = (element) => element.textContent.replace(/\u00a0/g, " ");
            const section = document.getElementById("steps");
            return section.hidden ? null : {
              digits: [...document.querySelectorAll("#steps-digits td")].map(text).join(""),
              rows: [...document.querySelectorAll("#steps-table tbody tr")].map((row) => [...row.children].map(text)),
              sum: text(document.getElementById("steps-sum")),
            };
          });
          if (expected === null) {
            assert.equal(shown, null, `${typed}: steps shown after a refusal`);
          } else {
            assert.equal(shown?.digits, expected.digits, typed);
            assert.equal(shown.sum, expected.sum, typed);
            assert.deepEqual(shown.rows.map((row) => row[0]), ["128", "64", "32", "16", "8", "4", "2", "1"]);
            const digitColumn = shown.rows.map((row) => row[3]).join("");
            assert.equal(digitColumn, expected.digits, `${typed}: digits of the steps`);
            if (expected.rows) assert.deepEqual(shown.rows, expected.rows, typed);
            // In the transcript, the sum follows the answer, and a word
            // that the steps are shown.
            const lines = await transcript(page);
            assert.deepEqual(lines.slice(-4), [expected.digits, expected.sum, STEPS_SHOWN, WAIT].map(heard));
            // The place values' columns, 128 to 1, all as wide.
            const widths = await page.$$eval("#steps-places tr:first-child th[scope=col]",
              (cells) => cells.map((cell) => cell.getBoundingClientRect().width));
            assert.equal(widths.length, 8);
            assert.ok(Math.max(...widths) - Math.min(...widths) < 1, `${typed}: columns of ${widths.join(", ")} px`);
          }
          await page.keyboard.press("x");
          await waitForLastRow(page, ENDED);
          await page.keyboard.press("x");
          await waitForLastRow(page, PROMPT);
        }
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });

    test("the page is in French, with a title, and the terminal has the focus", async () => {
      const { page } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/");
      try {
        assert.equal(await page.$eval("html", (html) => html.lang), "fr");
        assert.match(await page.title(), /dec2bin/);
        assert.ok(await page.$eval(".xterm", (terminal) => terminal.contains(document.activeElement)));
      } finally {
        await page.close();
      }
    });

    // The blink stops after a while with nobody typing: the cursor must
    // then stay showing. Its blink is run to its end at once, not waited for
    // (on a machine slow enough, it may be over already).
    test("once the cursor's blink is over, the cursor still shows", async () => {
      const { page } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/");
      try {
        const opacity = await page.$eval(".xterm-rows .xterm-cursor", (cursor) => {
          for (const animation of cursor.getAnimations()) animation.finish();
          return getComputedStyle(cursor).opacity;
        });
        assert.equal(opacity, "1");
      } finally {
        await page.close();
      }
    });

    // Firefox draws scroll bars that take room, as on Windows; headless
    // Chromium draws none, so there this holds whatever the page does.
    test("no scroll bar shows but the terminal's own", async () => {
      const { page } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/");
      try {
        const scrollBars = await page.evaluate(() =>
          // What a scroll bar takes of each box that scrolls: its room less
          // its borders and what is inside them.
          [document.documentElement, ...document.querySelectorAll("#terminal, #terminal *")].flatMap((element) => {
            const style = getComputedStyle(element);
            if (![style.overflowX, style.overflowY].some((overflow) => /scroll|auto/.test(overflow))) return [];
            const across = parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
            const down = parseFloat(style.borderTopWidth) + parseFloat(style.borderBottomWidth);
            const taken = [
              element.offsetWidth - across - element.clientWidth,
              element.offsetHeight - down - element.clientHeight,
            ];
            return taken.some((pixels) => pixels >= 1) ? [`${element.className}: ${taken} px`] : [];
          }),
        );
        assert.deepEqual(scrollBars, []);
      } finally {
        await page.close();
      }
    });
  });
}

// Firefox's "zoom text only", at sizes that a reader with poor sight picks:
// a Firefox of its own, whose text the system's text scale zooms, and the
// text alone.
for (const percent of [160, 200]) {
  test(`Firefox, the text alone zoomed to ${percent}%: every row whole, its words too`, async () => {
    const browser = await launchFirefox({
      nodeModules: options["node-modules"],
      firefox: options.firefox,
      scratch: path.join(options.scratch, `text-zoom-${percent}`),
      prefs: { "ui.textScaleFactor": percent, "browser.display.os-zoom-behavior": 2 },
      env: fontEnvironment(),
    });
    try {
      const { page } = await openAtPrompt(browser, shared.server.origin + "/");
      const [textSize, pixelRatio] = await page.evaluate(() => [
        parseFloat(getComputedStyle(document.body).fontSize),
        window.devicePixelRatio,
      ]);
      assert.ok(Math.abs(textSize - (16 * percent) / 100) < 0.5, `text of ${textSize} px`);
      assert.equal(pixelRatio, 1, "the whole page was zoomed, not its text alone");
      await assertWholeRowsAt200(page);
    } finally {
      await browser.close();
    }
  });
}

test("the browsers left $HOME alone", () => {
  // Their profiles and homes went into the scratch folder, as they were told.
  assert.ok(fs.existsSync(path.join(options.scratch, "profile")));
  assert.ok(fs.existsSync(path.join(options.scratch, "firefox-profile")));
  assert.deepEqual(homeListing(), shared.homeBefore);
});
