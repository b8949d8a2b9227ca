// The web page in a real browser: headless Chromium, driven by
// puppeteer-core, on the site served from 127.0.0.1. Each case loads the
// page afresh, types as a user would, and compares the whole screen. Every
// case also checks that the page asked nothing of any other host and that
// its console showed no error. A screenshot of the first case goes into the
// scratch folder.
//
//     node browser_test.mjs --site SITE --chromium CHROMIUM
//                           --node-modules NODE_MODULES --scratch SCRATCH
//
// Chromium's profile and home are in SCRATCH, and the last test checks that
// the user's own home was left alone.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { parseArgs } from "node:util";

import { launchChromium, serve } from "./local_browser.mjs";

const { values: options } = parseArgs({
  options: {
    site: { type: "string" },
    chromium: { type: "string" },
    "node-modules": { type: "string" },
    scratch: { type: "string" },
  },
});

// The program's lines, and the page's own at the end of a run.
const PROMPT = "enter le nombre decimal a convertir en binaire. (0<nombre<255)";
const HEADING = "le nombre binaire vaut:";
const REFUSAL = "le nombre est invalide";
const WAIT = "Appuyez sur une touche pour continuer...";
const ENDED = "Programme termine (code de sortie 0). Appuyez sur une touche pour recommencer.";
const INTERRUPTED = "Programme interrompu. Appuyez sur une touche pour recommencer.";

// How long a step waits for the screen it expects.
const TIMEOUT = 10_000;

// What Chromium would write into the user's own home: its NSS database, its
// profile and its cache, and anything new at the top.
function homeListing() {
  const home = os.homedir();
  const listing = fs.readdirSync(home);
  for (const folder of [".pki", ".config/chromium", ".cache/chromium"]) {
    const full = path.join(home, folder);
    if (fs.existsSync(full)) listing.push(folder, ...fs.readdirSync(full, { recursive: true }));
  }
  return listing;
}

let server;
let origin;
let browser;
let homeBefore;

before(async () => {
  homeBefore = homeListing();
  fs.rmSync(options.scratch, { recursive: true, force: true });
  server = await serve(options.site);
  origin = server.origin;
  browser = await launchChromium({
    nodeModules: options["node-modules"],
    chromium: options.chromium,
    scratch: options.scratch,
    args: ["--window-size=900,600"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The page, loaded afresh, with a record of what it asked for and of the
// errors its console showed.
async function openPage() {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 600 });
  const requests = [];
  const errors = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(origin + "/", { waitUntil: "load" });
  return { page, requests, errors };
}

// What the terminal shows, row by row, without the empty rows at its end.
async function screen(page) {
  const rows = await page.$$eval(".xterm-rows > div", (divs) =>
    divs.map((div) => div.textContent.replace(/\u00a0/g, " ").trimEnd()),
  );
  while (rows.length > 0 && rows[rows.length - 1] === "") rows.pop();
  return rows;
}

// Waits until the screen's last row is `last`; fails with the screen.
async function waitForLastRow(page, last) {
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    const rows = await screen(page);
    if (rows[rows.length - 1] === last) return rows;
    if (Date.now() > deadline) assert.fail(`waited for "${last}"; the screen shows:\n${rows.join("\n")}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Ctrl and a letter, as the keyboard sends it.
async function ctrl(page, letter) {
  await page.keyboard.down("Control");
  await page.keyboard.press(letter);
  await page.keyboard.up("Control");
}

// Each case: what the user does on a freshly loaded page, once it shows the
// prompt, and the whole screen that it ends on.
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
  "a key typed before the wait line does not end it": {
    async act(page) {
      // Pasted in one go: the x comes before the wait begins.
      await page.$eval(".xterm-helper-textarea", (textarea) => {
        const clipboardData = new DataTransfer();
        clipboardData.setData("text/plain", "200\nx");
        textarea.dispatchEvent(new ClipboardEvent("paste", { clipboardData, bubbles: true }));
      });
      await waitForLastRow(page, WAIT);
      await new Promise((resolve) => setTimeout(resolve, 500));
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
};

let first = true;
for (const [name, { act, screen: expected }] of Object.entries(cases)) {
  test(name, async () => {
    const { page, requests, errors } = await openPage();
    try {
      await waitForLastRow(page, PROMPT);
      await act(page);
      assert.deepEqual(await screen(page), expected);
      if (first) {
        await page.screenshot({ path: path.join(options.scratch, "page.png") });
        first = false;
      }
      assert.deepEqual(requests.filter((url) => !url.startsWith(origin + "/")), [], "asked another host");
      assert.deepEqual(errors, [], "errors in the console");
    } finally {
      await page.close();
    }
  });
}

test("the page is in French, with a title, and the terminal has the focus", async () => {
  const { page } = await openPage();
  try {
    await waitForLastRow(page, PROMPT);
    assert.equal(await page.$eval("html", (html) => html.lang), "fr");
    assert.match(await page.title(), /dec2bin/);
    assert.ok(await page.$eval(".xterm", (terminal) => terminal.contains(document.activeElement)));
  } finally {
    await page.close();
  }
});

test("Chromium left $HOME alone", () => {
  // Its profile and home went into the scratch folder, as it was told.
  assert.ok(fs.existsSync(path.join(options.scratch, "profile")));
  assert.deepEqual(homeListing(), homeBefore);
});
