// The web page in real browsers, headless Chromium and Firefox, driven by
// puppeteer-core (Firefox over WebDriver BiDi), on the site served from
// 127.0.0.1. Each case loads the page afresh, types, pastes and clicks as a
// user would at a computer, and compares the whole console. Every case also
// checks that the page asked nothing of any other host and that its console
// showed no error but the one a planted fault makes. A screenshot of the
// first case in each browser goes into the scratch folder.
//
//     node browser_test.mjs --site SITE --chromium CHROMIUM --firefox FIREFOX
//                           --node-modules NODE_MODULES --scratch SCRATCH
//
// The browsers' profiles and homes are in SCRATCH, and the last test
// checks that the user's own home was left alone.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { before, describe, test } from "node:test";

import {
  AGAIN,
  ENDED,
  ENDED_AND_GOES_ON,
  HEADING,
  HINT,
  INTERRUPTED,
  PROMPT,
  REFUSAL,
  STEPS_SHOWN,
  SUM_0,
  SUM_255,
  SUM_5,
  WAIT,
  ctrl,
  heard,
  homeListing,
  notLoaded,
  openAtPrompt,
  options,
  programOutput,
  screen,
  sharedBrowsers,
  stepsHeading,
  transcript,
  typedLine,
  waitFor,
  waitForLastLine,
  waitForLastRow,
} from "./page.mjs";

const shared = sharedBrowsers({ firefox: true });

// Once the page has done what it had to do: two frames drawn, and the task
// after them. For the cases where nothing must happen.
const settled = (page) =>
  page.evaluate(async () => {
    for (let frame = 0; frame < 2; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
    await new Promise((resolve) => setTimeout(resolve));
  });

// Pastes `text` as a user does: into the clipboard, then Ctrl+V, which the
// browser turns into the page's paste event.
async function paste(page, text) {
  await page.evaluate((text) => navigator.clipboard.writeText(text), text);
  await ctrl(page, "v");
}

// Ends the wait with a key, then a key starts the next run; once its prompt
// is in the transcript too, which follows the console.
async function nextRun(page) {
  await page.keyboard.press("x");
  await waitForLastRow(page, ENDED);
  await page.keyboard.press("y");
  await waitForLastLine(page, PROMPT);
}

// The first instance of the program that the page makes fails, as a trap or
// a browser short of memory would fail it.
const PLANTED = "instance refusee";
function failFirstInstance(page) {
  return page.evaluateOnNewDocument((message) => {
    let first = true;
    WebAssembly.Instance = new Proxy(WebAssembly.Instance, {
      construct(target, args) {
        if (!first) return Reflect.construct(target, args);
        first = false;
        throw new Error(message);
      },
    });
  }, PLANTED);
}

// Once the page has `failWrite` set, the program's next write fails, as a
// trap would. After 12 and Ctrl-D, the run fails in mid-line, after the 12
// that the console echoed, as it writes its answer.
const PLANTED_IN_WRITE = "ecriture refusee";
// Every instance of the program after the first fails, as on a phone short
// of memory for a new one.
function failInstancesAfterTheFirst(page) {
  return page.evaluateOnNewDocument((message) => {
    let first = true;
    WebAssembly.Instance = new Proxy(WebAssembly.Instance, {
      construct(target, args) {
        if (first) {
          first = false;
          return Reflect.construct(target, args);
        }
        throw new Error(message);
      },
    });
  }, PLANTED);
}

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

// What a browser that cannot compile the program (WebAssembly turned off by
// a policy, or short of memory) says of it.
const NOT_COMPILED = "compilation refusee";
const failCompiling = (page) =>
  page.evaluateOnNewDocument((message) => {
    WebAssembly.Module = new Proxy(WebAssembly.Module, {
      construct() {
        throw new Error(message);
      },
    });
  }, NOT_COMPILED);

const failed = (message) => `Programme arrêté par une erreur (${message}). ${AGAIN}`;

// A number of 100,000 digits, pasted: the program reads it a block at a
// time, its zeros and then 200, which lies past the first block.
const LONG_NUMBER = "0".repeat(99_997) + "200";

// Each case: what the user does on a freshly loaded page, once it shows the
// prompt (or the line `until`), the whole console that it ends on, what of
// it the program wrote (`output`, byte for byte), and the errors the
// console shows, if any. `prepare` plants a fault. In each, the answers,
// the lines after the program's heading, stand out, and no other line.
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
    output: `${PROMPT}\n${HEADING}\n11001000\n${WAIT}\n`,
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
  // Eight binary digits typed are the learner's line, not an answer: the
  // program's answer alone is marked, though it reads the same.
  "00000001 typed gives 00000001, and only the answer stands out": {
    async act(page) {
      await page.keyboard.type("00000001\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "00000001", HEADING, "00000001", WAIT],
    output: `${PROMPT}\n${HEADING}\n00000001\n${WAIT}`,
  },
  "256 is refused": {
    async act(page) {
      await page.keyboard.type("256\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "256", REFUSAL, WAIT],
    output: `${PROMPT}\n${REFUSAL}\n${WAIT}`,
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
    output: `${PROMPT}\n${HEADING}\n00001100\n${WAIT}`,
  },
  "Ctrl-C with nothing selected ends the run at once, and a key starts the next": {
    async act(page) {
      await page.keyboard.type("12");
      await ctrl(page, "c");
      await waitForLastRow(page, INTERRUPTED);
      await page.keyboard.press("x");
      await waitForLastRow(page, PROMPT);
    },
    screen: [PROMPT, "12^C", INTERRUPTED, "", PROMPT],
  },
  // The answer selected as a user selects a word, by a double click, and
  // copied; the program still waits for its key.
  "Ctrl-C with the answer selected copies it, and the run goes on": {
    async act(page) {
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
      const { x, y } = await page.evaluate(() => {
        const texts = document.createTreeWalker(document.getElementById("console-lines"), NodeFilter.SHOW_TEXT);
        let text = texts.nextNode();
        while (!text.data.includes("11001000")) text = texts.nextNode();
        const range = document.createRange();
        range.setStart(text, text.data.indexOf("11001000"));
        range.setEnd(text, text.data.indexOf("11001000") + 8);
        const box = range.getBoundingClientRect();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      });
      await page.mouse.click(x, y, { count: 2 });
      assert.equal(await page.evaluate(() => String(document.getSelection())), "11001000");
      await page.evaluate(() => {
        window.copied = [];
        document.addEventListener("copy", () => window.copied.push(String(document.getSelection())));
      });
      await ctrl(page, "c");
      assert.deepEqual(await page.evaluate(() => window.copied), ["11001000"]);
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "11001000");
      // Had Ctrl-C ended the run, this key would start the next one.
      await page.keyboard.press("x");
      await waitForLastRow(page, ENDED);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED],
  },
  "a paste of 200 and a line break hands the line over": {
    async act(page) {
      await paste(page, "200\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT],
  },
  // Tab, VT and FF stay white space, as the program reads them.
  "a paste of 1, a tab and 2, then Enter, gives 00000001": {
    async act(page) {
      await paste(page, "1\t2");
      await page.keyboard.press("Enter");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "1\t2", HEADING, "00000001", WAIT],
  },
  "a paste of 200, a tab and 300, then Enter, gives 11001000": {
    async act(page) {
      await paste(page, "200\t300");
      await page.keyboard.press("Enter");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "200\t300", HEADING, "11001000", WAIT],
  },
  "a line pasted between runs starts a run, which converts it": {
    async act(page) {
      await page.keyboard.type("5\n");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastRow(page, ENDED);
      await paste(page, "200\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "5", HEADING, "00000101", WAIT, ENDED, "", PROMPT, "200", HEADING, "11001000", WAIT],
  },
  // The second line waits for the next run, which takes it at once: the
  // page only says that the run has ended.
  "two lines pasted: the first is converted, the second in the next run": {
    async act(page) {
      await paste(page, "200\n5\n");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED_AND_GOES_ON, "", PROMPT, "5", HEADING, "00000101",
      WAIT],
  },
  // Answered as the program answers it, and the page still takes keys.
  "a paste of 100,000 digits is answered, and the page goes on": {
    async act(page) {
      await paste(page, `${LONG_NUMBER}\n`);
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastRow(page, ENDED);
      await page.keyboard.type("5");
      await waitForLastRow(page, PROMPT);
      await page.keyboard.press("Enter");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, LONG_NUMBER, HEADING, "11001000", WAIT, ENDED, "", PROMPT, "5", HEADING, "00000101", WAIT],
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
      await page.click("#console");
      // Had the click ended the wait, this key would start the next run.
      await page.keyboard.press("x");
      await waitForLastRow(page, ENDED);
    },
    screen: [PROMPT, "5", HEADING, "00000101", WAIT, ENDED],
  },
  // The 5 ends the wait and is the first digit of the next run's number.
  "57 and Enter typed at the wait convert 57": {
    async act(page) {
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
      await page.keyboard.type("57\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED_AND_GOES_ON, "", PROMPT, "57", HEADING, "00111001",
      WAIT],
  },
  // In one go, as a paste gives them: the 7 comes before the wait begins.
  // Had it ended the wait, the x would be in the next line.
  "a key typed before the wait line does not end it, and is not lost": {
    async act(page) {
      await paste(page, "200\n7");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastRow(page, PROMPT);
      assert.equal(await typedLine(page), "7");
      await page.keyboard.press("Enter");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED_AND_GOES_ON, "", PROMPT, "7", HEADING, "00000111",
      WAIT],
  },
  "a second run gives its own answer": {
    async act(page) {
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
      await nextRun(page);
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
  "a run that fails in mid-line ends with its line on a line of its own, and the next run works": {
    prepare: failWriteWhenAsked,
    async act(page) {
      await page.keyboard.type("12");
      await ctrl(page, "d");
      await page.evaluate(() => (window.failWrite = true));
      await ctrl(page, "d");
      await waitForLastRow(page, failed(PLANTED_IN_WRITE));
      await page.keyboard.press("x");
      await waitForLastRow(page, PROMPT);
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "12", failed(PLANTED_IN_WRITE), "", PROMPT, "200", HEADING, "11001000", WAIT],
    errors: [new RegExp(`^Error: ${PLANTED_IN_WRITE}`)],
  },
  "a run that fails ends with a line of its own, and the next run works": {
    prepare: failFirstInstance,
    until: failed(PLANTED),
    async act(page) {
      await page.keyboard.press("x");
      await waitForLastRow(page, PROMPT);
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [failed(PLANTED), "", PROMPT, "200", HEADING, "11001000", WAIT],
    errors: [new RegExp(`^Error: ${PLANTED}`)],
  },
  // A digit at the wait is the next run's, which fails before it reads:
  // the page then waits for a key, and the next key tries again.
  "what is typed ahead of a run that fails waits for the next key": {
    prepare: failInstancesAfterTheFirst,
    async act(page) {
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("5");
      await waitForLastRow(page, failed(PLANTED));
      await page.keyboard.press("6");
      await waitFor(async () => (await screen(page)).filter((line) => line === failed(PLANTED)).length === 2,
        async () => `no second failed run; the console shows:\n${(await screen(page)).join("\n")}`);
    },
    screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED_AND_GOES_ON, "", failed(PLANTED), "", failed(PLANTED)],
    errors: [new RegExp(`^Error: ${PLANTED}`), new RegExp(`^Error: ${PLANTED}`)],
  },
  // A few digits selected in the input, then a click on the console's
  // text: the selection, unseen, no longer stands in the way.
  "a selection left in the input goes with the focus": {
    async act(page) {
      await page.keyboard.type("123");
      await page.keyboard.down("Shift");
      await page.keyboard.press("ArrowLeft");
      await page.keyboard.press("ArrowLeft");
      await page.keyboard.up("Shift");
      await page.click("#console-lines");
      await page.keyboard.type("4\n");
      await waitForLastRow(page, WAIT);
    },
    screen: [PROMPT, "1234", REFUSAL, WAIT],
  },
  // The page says so in the console, and nothing else happens: there is no
  // line to type.
  "a program that does not compile is said so": {
    prepare: failCompiling,
    until: notLoaded(NOT_COMPILED),
    async act(page) {
      assert.equal(await page.$eval("#line", (input) => input.checkVisibility()), false, "a line to type");
      await page.keyboard.type("200\n");
      await settled(page);
    },
    screen: [notLoaded(NOT_COMPILED)],
    errors: [new RegExp(NOT_COMPILED)],
  },
};

// What the steps show for each line typed, by the program's method: the
// answer's digits, the sum, and for some the whole table, a row to each
// place value (the number left before, its comparison with the place
// value, the digit, what is left after); and by divisions, for some, each
// division's row (the division, its quotient and its remainder) and the
// sentence that reads the remainders back. null where the program refuses
// the line. The reading is the program's: 0007 is 7, 12abc is 12. A
// refusal comes after an answer, whose steps it takes away. The texts are
// in French typography: a no-break space on each side of a sign, a narrow
// one before ":" and ";".
const fits = (left, place) => `${left}\u00a0\u2265\u00a0${place}\u202f: oui`;
const under = (left, place) => `${left}\u00a0<\u00a0${place}\u202f: non`;
const none = (left) => (place) => [String(place), String(left), under(left, place), "0", String(left)];
const divided = (number, quotient, remainder) => [`${number}\u00a0÷\u00a02`, String(quotient), String(remainder)];
const program = (digits) => `Ce sont bien les huit chiffres donnés par le programme\u202f: ${digits}.`;
const STEPS = {
  "200": {
    digits: "11001000",
    sum: "200 = 128 + 64 + 8",
    rows: [
      ["128", "200", fits(200, 128), "1", "72"],
      ["64", "72", fits(72, 64), "1", "8"],
      ["32", "8", under(8, 32), "0", "8"],
      ["16", "8", under(8, 16), "0", "8"],
      ["8", "8", fits(8, 8), "1", "0"],
      ...[4, 2, 1].map(none(0)),
    ],
    divisions: [divided(200, 100, 0), divided(100, 50, 0), divided(50, 25, 0), divided(25, 12, 1), divided(12, 6, 0),
      divided(6, 3, 0), divided(3, 1, 1), divided(1, 0, 1)],
    readBack: `On lit les restes du dernier au premier\u202f: 11001000. ${program("11001000")}`,
  },
  "256": null,
  "0": {
    digits: "00000000",
    sum: SUM_0,
    rows: [128, 64, 32, 16, 8, 4, 2, 1].map(none(0)),
    divisions: [],
    readBack: "Pour\u00a00, il n\u2019y a rien à diviser\u202f: " +
      `sur huit chiffres, il s\u2019écrit\u00a000000000. ${program("00000000")}`,
  },
  "1": { digits: "00000001", sum: "1 = 1" },
  "5": {
    digits: "00000101",
    sum: SUM_5,
    divisions: [divided(5, 2, 1), divided(2, 1, 0), divided(1, 0, 1)],
    readBack: "On lit les restes du dernier au premier\u202f: 101\u202f; " +
      `avec\u00a000000 devant, on obtient huit chiffres\u202f: 00000101. ${program("00000101")}`,
  },
  "127": { digits: "01111111", sum: "127 = 64 + 32 + 16 + 8 + 4 + 2 + 1" },
  "128": { digits: "10000000", sum: "128 = 128" },
  "255": {
    digits: "11111111",
    sum: SUM_255,
    divisions: [divided(255, 127, 1), divided(127, 63, 1), divided(63, 31, 1), divided(31, 15, 1), divided(15, 7, 1),
      divided(7, 3, 1), divided(3, 1, 1), divided(1, 0, 1)],
    readBack: `On lit les restes du dernier au premier\u202f: 11111111. ${program("11111111")}`,
  },
  "0007": { digits: "00000111", sum: "7 = 4 + 2 + 1" },
  "12abc": { digits: "00001100", sum: "12 = 8 + 4" },
};

// The method whose steps show, as its button is checked: "places" or
// "divisions"; else what is checked and what shows.
const shownMethod = (page) =>
  page.evaluate(() => {
    const checked = document.querySelector("#methods input:checked").value;
    const shown = ["places", "divisions"].filter((method) => document.getElementById(`by-${method}`).checkVisibility());
    return shown.length === 1 && shown[0] === checked ? checked : `${checked} checked, ${shown.join(" and ")} shown`;
  });

// The console's lines that stand out as answers, each with its line break.
const markedLines = (page) => page.$$eval("#console .answer", (lines) => lines.map((line) => line.textContent));

const url = () => shared.server.origin + "/";
// The element that has the focus: its id, or a radio button's name and
// value ("method-places").
const focused = (page) =>
  page.evaluate(() => {
    const { activeElement: element } = document;
    return element.type === "radio" ? `${element.name}-${element.value}` : element.id;
  });

// Whether the element `id` shows whole in the window, as it is now.
const inView = (page, id) =>
  page.evaluate((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return box.width > 1 && box.top >= 0 && box.bottom <= window.innerHeight;
  }, id);

// Where the program is, from a fresh page at the prompt, and the last line
// the console shows there.
const states = {
  "at the prompt": { reach: async () => {}, last: PROMPT },
  "at the wait": {
    async reach(page) {
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
    },
    last: WAIT,
  },
  "at the end of a run": {
    async reach(page) {
      await page.keyboard.type("200\n");
      await waitForLastRow(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastRow(page, ENDED);
    },
    last: ENDED,
  },
};

// The browser's own keys: reload, the next pane, the address bar, reload,
// find, the address bar.
const BROWSERS_KEYS = [["F5"], ["F6"], ["Control", "l"], ["Control", "r"], ["Control", "f"], ["Alt", "d"]];

for (const browserName of ["Chromium", "Firefox"]) {
  describe(browserName, () => {
    // The page may read and write the clipboard, as a user's paste and copy
    // do (Firefox lets a page of 127.0.0.1 do so as it is).
    before(async () => {
      if (browserName !== "Chromium") return;
      await shared.browser.defaultBrowserContext().overridePermissions(shared.server.origin, [
        "clipboard-read",
        "clipboard-write",
        "clipboard-sanitized-write",
      ]);
    });
    const open = (settings) => openAtPrompt(shared.browsers[browserName], url(), settings);
    let first = true;
    for (const [name, { prepare, until, act, screen: expected, output, errors: expectedErrors = [] }] of
      Object.entries(cases)) {
      test(name, async () => {
        const { page, requests, errors } = await open({ prepare, until });
        try {
          await act(page);
          assert.deepEqual(await screen(page), expected);
          if (output !== undefined) assert.equal(await programOutput(page), output);
          const answers = expected.filter((_, i) => i > 0 && expected[i - 1].endsWith(HEADING));
          assert.deepEqual(await markedLines(page), answers.map((answer) => `${answer}\n`), "the lines that stand out");
          if (first) {
            await page.screenshot({ path: path.join(options.scratch, `${browserName}.png`) });
            first = false;
          }
          assert.deepEqual(requests.filter((request) => !request.startsWith(url())), [], "asked another host");
          assert.equal(errors.length, expectedErrors.length, `errors in the console: ${errors}`);
          errors.forEach((error, i) => assert.match(error, expectedErrors[i]));
        } finally {
          await page.close();
        }
      });
    }

    // The server sends a file's compressed copy to a browser that takes its
    // encoding, as hosts that serve the build's copies do: the page works
    // from it. In a context of its own, which has no offline copy.
    test("the page comes from the compressed copy beside it", async () => {
      const context = await shared.browsers[browserName].createBrowserContext();
      try {
        shared.server.encodings.delete("/");
        await openAtPrompt(context, url());
        assert.match(shared.server.encodings.get("/"), /^(br|gzip)$/);
      } finally {
        await context.close();
      }
    });

    for (const [state, { reach, last }] of Object.entries(states)) {
      test(`${state}, Tab and Shift+Tab leave the console, and the browser keeps its keys`, async () => {
        const { page } = await open();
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
          for (const keys of BROWSERS_KEYS) {
            for (const key of keys) await page.keyboard.down(key);
            for (const key of [...keys].reverse()) await page.keyboard.up(key);
          }
          assert.deepEqual(await page.evaluate(() => window.keys), BROWSERS_KEYS.map((keys) => keys.at(-1)));
          await settled(page);
          assert.equal((await screen(page)).at(-1), last, "a browser's key reached the program");
          assert.equal(await typedLine(page), "", "a browser's key typed into the line");

          // A headless browser has no address bar to take the focus next:
          // a button before the page's content and one after it stand for
          // what a browser has around the page. After the console, Tab goes
          // to the way to the steps, once there is an answer.
          await page.evaluate(() => {
            for (const [id, where] of [["before", "prepend"], ["after", "append"]]) {
              const button = document.createElement("button");
              button.id = id;
              button.textContent = id;
              document.body[where](button);
            }
          });
          await page.keyboard.press("Tab");
          assert.equal(await focused(page), last === PROMPT ? "after" : "to-steps", "Tab did not move the focus on");
          await page.focus("#line");
          await page.keyboard.down("Shift");
          await page.keyboard.press("Tab");
          await page.keyboard.up("Shift");
          assert.equal(await focused(page), "before", "Shift+Tab did not move the focus back");
          await settled(page);
          assert.equal((await screen(page)).at(-1), last, "Tab reached the program");
        } finally {
          await page.close();
        }
      });
    }

    // A click in the steps leaves the focus on the page's body, or on the
    // method clicked, and the way to the steps on their heading; the key
    // after any of them is the program's all the same, and the line typed
    // comes into view. On a phone's width, the reader has gone down to the
    // choice of a method, below the console.
    const lineInView = (page) => waitFor(() => inView(page, "line"), () => "the line typed is out of sight");
    const onAMethod = async (page) => {
      await page.$eval("#methods", (methods) => methods.scrollIntoView({ block: "start" }));
      await page.click('#methods input[value="divisions"]');
      assert.equal(await focused(page), "method-divisions", "the click left the focus elsewhere");
    };
    const afterAClick = {
      "after a click in the steps, at the prompt, a digit": {
        async act(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
          await nextRun(page);
          await page.click("#steps-sum");
          await page.keyboard.type("5");
          assert.equal(await typedLine(page), "5");
          await page.keyboard.press("Enter");
          await waitForLastRow(page, WAIT);
        },
        screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED, "", PROMPT, "5", HEADING, "00000101", WAIT],
      },
      "after a click in the steps, at the wait, a key": {
        async act(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
          await page.click("#steps-sum");
          await page.keyboard.press("x");
          await waitForLastRow(page, ENDED);
        },
        screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED],
      },
      // The way there leaves the focus on the steps' heading.
      "after the way to the steps, at the wait, the next number": {
        async act(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
          await page.click("#to-steps");
          await page.keyboard.type("57\n");
          await waitForLastRow(page, WAIT);
        },
        screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED_AND_GOES_ON, "", PROMPT, "57", HEADING, "00111001",
          WAIT],
      },
      "after a click on a method, at the prompt, a digit": {
        viewport: { width: 390, height: 844 },
        async act(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
          await nextRun(page);
          await onAMethod(page);
          await page.keyboard.type("5");
          assert.equal(await typedLine(page), "5");
          await lineInView(page);
          await page.keyboard.press("Enter");
          await waitForLastRow(page, WAIT);
        },
        screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED, "", PROMPT, "5", HEADING, "00000101", WAIT],
      },
      // The digit ends the wait, and is the next run's line's first.
      "after a click on a method, at the wait, the next number": {
        viewport: { width: 390, height: 844 },
        async act(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
          await onAMethod(page);
          await page.keyboard.type("5");
          await waitForLastRow(page, PROMPT);
          assert.equal(await typedLine(page), "5");
          await page.keyboard.type("7\n");
          await waitForLastRow(page, WAIT);
        },
        screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED_AND_GOES_ON, "", PROMPT, "57", HEADING, "00111001",
          WAIT],
      },
      // Enter and Backspace, which a choice leaves alone, edit the line.
      "after a click on a method, at the prompt, Backspace and Enter": {
        async act(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
          await nextRun(page);
          await page.keyboard.type("64");
          await onAMethod(page);
          await page.keyboard.press("Backspace");
          assert.equal(await typedLine(page), "6");
          await page.keyboard.press("Enter");
          await waitForLastRow(page, WAIT);
        },
        screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED, "", PROMPT, "6", HEADING, "00000110", WAIT],
      },
      "after the way to the steps, at the wait, Enter": {
        async act(page) {
          await page.keyboard.type("200\n");
          await waitForLastRow(page, WAIT);
          await page.click("#to-steps");
          await page.keyboard.press("Enter");
          await waitForLastRow(page, ENDED);
        },
        screen: [PROMPT, "200", HEADING, "11001000", WAIT, ENDED],
      },
    };
    for (const [where, { viewport, act, screen: expected }] of Object.entries(afterAClick)) {
      test(`${where} reaches the program`, async () => {
        const { page, errors } = await open({ prepare: viewport && ((page) => page.setViewport(viewport)) });
        try {
          await act(page);
          assert.deepEqual(await screen(page), expected);
          assert.equal(await focused(page), "line");
          await lineInView(page);
          assert.deepEqual(errors, []);
        } finally {
          await page.close();
        }
      });
    }

    // The page's own line that says what to type, below the console's last
    // line, while the program asks for the number: at the prompt, as the
    // line is typed and after a Ctrl-D that hands over part of it, not at
    // the wait, nor between runs, and at the next prompt again.
    test("what to type shows below the console while the program asks for the number, and only then", async () => {
      const { page, errors } = await open();
      try {
        const hint = () =>
          page.evaluate(() => {
            const hint = document.getElementById("hint");
            if (!hint.checkVisibility()) return "hidden";
            const line = document.getElementById("line").getBoundingClientRect();
            const below = hint.getBoundingClientRect().top >= line.bottom;
            return `${hint.textContent}${below ? "" : " (not below the line typed)"}`;
          });
        const hintIs = (expected, where) =>
          waitFor(async () => (await hint()) === expected, async () => `${where}: what to type is ${await hint()}`);
        await hintIs(HINT, "at the prompt");
        await page.keyboard.type("20");
        await hintIs(HINT, "with a line typed");
        await page.keyboard.type("0\n");
        await waitForLastRow(page, WAIT);
        await hintIs("hidden", "at the wait");
        await page.keyboard.press("x");
        await waitForLastRow(page, ENDED);
        await hintIs("hidden", "between runs");
        await page.keyboard.press("x");
        await waitForLastRow(page, PROMPT);
        await hintIs(HINT, "at the next prompt");
        await page.keyboard.type("12");
        await ctrl(page, "d");
        await hintIs(HINT, "after 12 and Ctrl-D");
        await ctrl(page, "d");
        await waitForLastRow(page, WAIT);
        await hintIs("hidden", "at the wait after 12");
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });

    // Beside the console, which is taller than the window, scrolled up to
    // its first run as a reader reads it again: there the method is chosen
    // by the keyboard (Tab to the choice, then the arrows, which go round),
    // by the mouse (on a button, or on its words) and by touch. Each choice
    // shows its steps in the other's place, and leaves the page and the
    // buttons where they were. None is a key for the program, which still
    // waits; a digit typed on the choice then is the first of the next
    // run's line. The page loaded again shows the steps of the method whose
    // button it checks.
    test("the method is chosen by keyboard, mouse and touch, in place, and the program still waits", async () => {
      const { page, errors } = await open({ prepare: (page) => page.setViewport({ width: 1280, height: 400 }) });
      try {
        for (const number of ["7", "5", "3"]) {
          await page.keyboard.type(`${number}\n`);
          await waitForLastRow(page, WAIT);
          await nextRun(page);
        }
        await page.keyboard.type("200\n");
        await waitForLastRow(page, WAIT);
        await page.keyboard.press("Tab");
        await page.keyboard.press("Enter");
        await waitFor(async () => (await focused(page)) === "steps-heading",
          () => "the steps' heading has not the focus");
        // The reader scrolls up to the first run, as a mouse's wheel does.
        await settled(page);
        const endBelow = await page.evaluate(() => {
          window.scrollTo(0, 0);
          return document.getElementById("controls").getBoundingClientRect().top > window.innerHeight;
        });
        assert.ok(endBelow, "the console's end is not below the window");
        const where = () =>
          page.evaluate(() => [window.scrollY, document.getElementById("steps").scrollTop,
            ...[...document.querySelectorAll("#methods input")].map((radio) => radio.getBoundingClientRect().top)]
            .map(Math.round).join(", "));
        const place = await where();
        const chose = async (how, method, focus = `method-${method}`) => {
          assert.equal(await shownMethod(page), method, how);
          assert.equal(await focused(page), focus, `${how}: the focus`);
          assert.equal(await where(), place, `${how}: the page or the choice moved`);
        };

        await page.keyboard.press("Tab");
        await chose("Tab", "places");
        for (const [key, method] of [["ArrowDown", "divisions"], ["ArrowUp", "places"], ["ArrowRight", "divisions"],
          ["ArrowLeft", "places"], ["ArrowUp", "divisions"], ["ArrowDown", "places"]]) {
          await page.keyboard.press(key);
          await chose(key, method);
        }
        await page.click("label:has(> input[value=divisions])");
        await chose("a click on the words", "divisions");
        await page.click("#methods input[value=places]");
        await chose("a click on the button", "places");
        const box = await (await page.$("#methods input[value=divisions]")).boundingBox();
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        await chose("a tap", "divisions");

        await settled(page);
        assert.equal((await screen(page)).at(-1), WAIT, "a key reached the program");
        await page.keyboard.type("5");
        await waitForLastRow(page, PROMPT);
        await page.keyboard.type("7\n");
        await waitForLastRow(page, WAIT);
        assert.deepEqual((await markedLines(page)).at(-1), "00111001\n");
        assert.equal(await shownMethod(page), "divisions", "the next answer's method");

        await page.reload({ waitUntil: "load" });
        await waitForLastLine(page, PROMPT);
        await page.keyboard.type("200\n");
        await waitForLastRow(page, WAIT);
        assert.match(await shownMethod(page), /^(places|divisions)$/, "after the page was loaded again");
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });

    // Beside the console at 900 and 1280 px, below it at 390; in every one,
    // the way there shows with the answer, by the keyboard and by the mouse.
    for (const viewport of [{ width: 390, height: 600 }, { width: 900, height: 600 }, { width: 1280, height: 800 }]) {
      test(`at ${viewport.width} px, the way to the steps is in view after an answer, and a control leads back`,
        async () => {
          const { page, errors } = await open({ prepare: (page) => page.setViewport(viewport) });
          try {
            // Below the console, the steps come back up to a console that
            // fills the window: the way back must bring its last line down.
            if (viewport.width < 800) {
              for (let run = 0; run < 6; run++) {
                await page.keyboard.type("7\n");
                await waitForLastRow(page, WAIT);
                await nextRun(page);
              }
            }
            await page.keyboard.type("200\n");
            await waitForLastLine(page, WAIT);
            await waitFor(() => inView(page, "to-steps"), () => "the way to the steps is out of sight");
            assert.equal(await page.$eval("#to-steps", (control) => control.textContent), "Voir les étapes");
            const backToTheConsole = () =>
              waitFor(async () => (await focused(page)) === "line" && (await inView(page, "line")),
                async () => `the focus is on "${await focused(page)}", or the console's line is out of sight`);
            const atTheSteps = () =>
              waitFor(async () => (await focused(page)) === "steps-heading" && (await inView(page, "steps-heading")),
                async () => `the focus is on "${await focused(page)}", or the steps' heading is out of sight`);

            await page.keyboard.press("Tab");
            assert.equal(await focused(page), "to-steps");
            await page.keyboard.press("Enter");
            await atTheSteps();
            // Through the steps to their last control.
            for (let tab = 0; tab < 10 && (await focused(page)) !== "to-console"; tab++) {
              await page.keyboard.press("Tab");
              assert.ok(await page.evaluate(() => document.getElementById("steps").contains(document.activeElement)),
                "Tab left the steps before their way back");
            }
            await page.keyboard.press("Enter");
            await backToTheConsole();

            await page.click("#to-steps");
            await atTheSteps();
            await page.$eval("#to-console", (control) => control.scrollIntoView({ block: "nearest" }));
            await page.click("#to-console");
            await backToTheConsole();

            // The program still waits for its key: Enter and the clicks on
            // the way were not one.
            await settled(page);
            assert.equal((await screen(page)).at(-1), WAIT, "a key reached the program");
            await page.keyboard.press("x");
            await waitForLastRow(page, ENDED);
            assert.deepEqual(errors, []);
          } finally {
            await page.close();
          }
        });
    }

    // Each answer's steps by both methods, from the program's answer; the
    // method the learner chose kept from one answer to the next: each
    // answer shows the method chosen last, then the other is clicked,
    // which the next answer shows in turn.
    test("each answer shows how its digits came by both methods, the one chosen kept; a refusal shows nothing",
      async () => {
        const { page, errors } = await open();
        const text = (element) => element.textContent;
        // By the program's method: the heading, the digits and the table,
        // the sum; the transcript; the place values' columns.
        async function byPlaces(typed, expected) {
          const shown = await page.evaluate(() => ({
            heading: document.getElementById("steps-heading").textContent,
            digits: [...document.querySelectorAll("#steps-digits td")].map((cell) => cell.textContent).join(""),
            rows: [...document.querySelectorAll("#steps-table tbody tr")].map((row) =>
              [...row.children].map((cell) => cell.textContent)),
            sum: document.getElementById("steps-sum").textContent,
          }));
          assert.equal(shown.digits, expected.digits, typed);
          assert.equal(shown.heading, stepsHeading(Number.parseInt(expected.digits, 2)), typed);
          assert.equal(shown.sum, expected.sum, typed);
          assert.deepEqual(shown.rows.map((row) => row[0]), ["128", "64", "32", "16", "8", "4", "2", "1"]);
          const digitColumn = shown.rows.map((row) => row[3]).join("");
          assert.equal(digitColumn, expected.digits, `${typed}: digits of the steps`);
          if (expected.rows) assert.deepEqual(shown.rows, expected.rows, typed);
          // In the transcript, the sum follows the answer, and a word
          // that the steps are shown.
          const lines = await transcript(page);
          assert.deepEqual(lines.slice(-4), [expected.digits, expected.sum, STEPS_SHOWN, WAIT].map(heard));
          // The place values' columns, 128 to 1, all as wide, but one
          // whose text would not fit in the others' width (128, in
          // Firefox's wider font, where the steps are beside the console):
          // that one no wider than its text and its borders need.
          const wider = await page.$$eval("#steps-places tr:first-child th[scope=col]", (cells) => {
            const width = (box) => box.getBoundingClientRect().width;
            const share = Math.min(...cells.map(width));
            return cells.flatMap((cell) => {
              const text = document.createRange();
              text.selectNodeContents(cell);
              const { paddingLeft, paddingRight } = getComputedStyle(cell);
              const needed = width(text) + parseFloat(paddingLeft) + parseFloat(paddingRight);
              const tooWide = width(cell) - share >= 1 && width(cell) - needed > 2;
              return tooWide ? [`${cell.textContent}: ${width(cell)} px`] : [];
            });
          });
          assert.deepEqual(wider, [], `${typed}: columns wider than the others' ${wider}`);
        }
        // By divisions: from the number the program read down to a
        // quotient of 0, each division taking the quotient before; the
        // remainders read from the last, after the zeros that make eight,
        // are the program's digits, which the sentence gives.
        async function byDivisions(typed, expected, answer) {
          const rows = await page.$$eval("#divisions-table tbody tr", (rows) =>
            rows.map((row) => [...row.children].map((cell) => cell.textContent)));
          const readBack = await page.$eval("#divisions-read", text);
          const value = Number.parseInt(answer, 2);
          const numbers = [value, ...rows.map((row) => Number(row[1]))].filter((number) => number > 0);
          assert.deepEqual(rows.map((row) => row[0]), numbers.map((number) => `${number}\u00a0÷\u00a02`), typed);
          if (rows.length > 0) assert.equal(rows.at(-1)[1], "0", `${typed}: the last quotient`);
          const remainders = rows.map((row) => row[2]).reverse().join("");
          assert.equal(remainders.padStart(8, "0"), answer, `${typed}: the remainders`);
          assert.ok(readBack.endsWith(` ${program(answer)}`), `${typed}: ${readBack}`);
          if (expected.divisions) assert.deepEqual(rows, expected.divisions, typed);
          if (expected.readBack) assert.equal(readBack, expected.readBack, typed);
        }

        try {
          let chosen = "places";
          for (const [typed, expected] of Object.entries(STEPS)) {
            await page.keyboard.type(`${typed}\n`);
            await waitForLastLine(page, WAIT);
            if (expected === null) {
              assert.equal(await page.$eval("#steps", (section) => section.hidden), true,
                `${typed}: steps shown after a refusal`);
              assert.equal(await page.$eval("#to-steps", (control) => control.hidden), true,
                `${typed}: the way to the steps shows after a refusal`);
              await nextRun(page);
              continue;
            }
            // The program's answer, as the console shows it.
            const answer = (await markedLines(page)).at(-1).trimEnd();
            assert.equal(answer, expected.digits, typed);
            assert.equal(await shownMethod(page), chosen, `${typed}: the method chosen before`);
            for (const method of chosen === "places" ? ["places", "divisions"] : ["divisions", "places"]) {
              if (method !== chosen) {
                await page.click(`#methods input[value="${method}"]`);
                chosen = method;
                assert.equal(await shownMethod(page), method, `${typed}: the method clicked`);
              }
              await (method === "places" ? byPlaces(typed, expected) : byDivisions(typed, expected, answer));
            }
            await nextRun(page);
          }
          assert.deepEqual(errors, []);
        } finally {
          await page.close();
        }
      });

    test("the page is in French, with a title, and the input has the focus", async () => {
      const { page } = await open();
      try {
        assert.equal(await page.$eval("html", (html) => html.lang), "fr");
        assert.equal(await page.title(), "dec2bin\u202f: un nombre décimal de\u00a00\u00a0à\u00a0255 en binaire");
        assert.equal(await focused(page), "line");
      } finally {
        await page.close();
      }
    });

    // Before the page's script runs, the HTML itself says that the program
    // is loading; without JavaScript, that the page needs it. The script is
    // kept from running as a policy of the server's would keep it, the page
    // otherwise as it is; JavaScript is turned off in Chromium only, which
    // lets its driver do so. In a context of their own, which has no
    // offline copy of the page from the tests before. (Once the script
    // runs, the prompt takes the loading line's place: every case above
    // compares the whole console.)
    const withoutScript = {
      "its script blocked": {
        page: "Chargement de dec2bin…",
        async prepare(page) {
          await page.setRequestInterception(true);
          page.on("request", (request) =>
            request.respond({
              status: 200,
              contentType: "text/html",
              headers: { "Content-Security-Policy": "script-src 'none'" },
              body: fs.readFileSync(path.join(options.site, "index.html")),
            }),
          );
        },
      },
      ...(browserName === "Chromium" && {
        "JavaScript turned off": {
          page: "Cette page a besoin de JavaScript pour faire fonctionner dec2bin.",
          prepare: (page) => page.setJavaScriptEnabled(false),
        },
      }),
    };
    for (const [how, { page: line, prepare }] of Object.entries(withoutScript)) {
      test(`with ${how}, the page's own line says why there is no prompt`, async () => {
        const context = await shared.browsers[browserName].createBrowserContext();
        try {
          const page = await context.newPage();
          await prepare(page);
          await page.goto(url(), { waitUntil: "load" });
          // The page's lines that show, what the console shows, and whether
          // it offers a line to type: while the script may still come, but
          // not without JavaScript.
          const shown = await page.evaluate(() => [
            [...document.querySelectorAll(".page")].filter((element) => element.checkVisibility()).map((element) =>
              element.innerText),
            document.getElementById("console").innerText.trim(),
            document.getElementById("line").checkVisibility(),
          ]);
          const loading = line === "Chargement de dec2bin…";
          assert.deepEqual(shown, [[line], loading ? line : "", loading]);
        } finally {
          await context.close();
        }
      });
    }

    // The line typed is underlined where the focus is: in a screenshot, the
    // row of pixels below the input is far from the page's black when it
    // has the focus, and black when it has not. Decoded in the page.
    test("the input has the focus, with a visible indicator", async () => {
      const { page } = await open();
      try {
        assert.equal(await focused(page), "line");
        const underline = async () => {
          await settled(page);
          const box = await page.$eval("#line", (input) => input.getBoundingClientRect().toJSON());
          const clip = { x: box.x, y: box.bottom - 2, width: box.width, height: 2 };
          const png = await page.screenshot({ clip, encoding: "base64", captureBeyondViewport: false });
          return page.evaluate(async (data) => {
            const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
            const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
            const context = new OffscreenCanvas(image.width, image.height).getContext("2d");
            context.drawImage(image, 0, 0);
            const pixels = context.getImageData(0, 0, image.width, image.height).data;
            let light = 0;
            for (let i = 0; i < pixels.length; i += 4) {
              if (Math.min(pixels[i], pixels[i + 1], pixels[i + 2]) > 200) light++;
            }
            return light / (pixels.length / 4);
          }, png);
        };
        const focusedShare = await underline();
        assert.ok(focusedShare > 0.9, `${focusedShare} of the underline is light with the focus`);
        await page.evaluate(() => document.activeElement.blur());
        const blurredShare = await underline();
        assert.equal(blurredShare, 0, "the underline shows without the focus");
      } finally {
        await page.close();
      }
    });
  });
}

// The program's texts come from the program alone, as it writes them: the
// page has none of them.
test("the page's HTML holds none of the program's texts", () => {
  const html = fs.readFileSync(path.join(options.site, "index.html"), "utf8");
  for (const text of [PROMPT, HEADING, REFUSAL, WAIT]) assert.ok(!html.includes(text), `the page holds "${text}"`);
});

test("the browsers left $HOME alone", () => {
  // Their profiles and homes went into the scratch folder, as they were told.
  assert.ok(fs.existsSync(path.join(options.scratch, "profile")));
  assert.ok(fs.existsSync(path.join(options.scratch, "firefox-profile")));
  assert.deepEqual(homeListing(), shared.homeBefore);
});
