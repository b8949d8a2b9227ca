// The page's runs as a screen reader receives them from Chromium: the
// accessibility events that Chromium sends over the desktop's accessibility
// bus (AT-SPI), which Orca speaks in the order they come. Chromium runs with
// a window, on the virtual screen that the test is started in, since only
// then does it speak to the bus; accessibility_events.py listens there.
// Several runs, one after the other: every line of each is heard once, in
// the order the program wrote it. Then what the bus told is said by
// espeak-ng in French, Orca's voice, and each line has a pause after it.
//
//     xvfb-run -a dbus-run-session -- node accessibility_events_test.mjs
//         --site SITE --chromium CHROMIUM --node-modules NODE_MODULES
//         --python PYTHON --espeak ESPEAK_NG --sox SOX --scratch SCRATCH
//
// PYTHON is one with Debian's python3-gi and gir1.2-atspi-2.0.

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";

import { speechRuns } from "./espeak.mjs";
import { launchChromium, serve } from "./local_browser.mjs";
import {
  ENDED,
  HEADING,
  PROMPT,
  REFUSAL,
  STEPS_SHOWN,
  SUM_0,
  SUM_200,
  SUM_255,
  SUM_5,
  WAIT,
  heard,
  homeListing,
  options,
  transcript,
  waitFor,
  waitForLastLine,
} from "./page.mjs";

const LISTENER = path.join(path.dirname(fileURLToPath(import.meta.url)), "accessibility_events.py");

// What is typed at each prompt, and the lines of its run up to the wait.
const RUNS = [
  ["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT],
  ["abc", REFUSAL, WAIT],
  ["5", HEADING, "00000101", SUM_5, STEPS_SHOWN, WAIT],
  ["0", HEADING, "00000000", SUM_0, STEPS_SHOWN, WAIT],
  ["255", HEADING, "11111111", SUM_255, STEPS_SHOWN, WAIT],
  ["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT],
];

let homeBefore;
let listener;
let server;
let browser;
const said = []; // each text inserted into a live region, as it came

before(async () => {
  homeBefore = homeListing();
  fs.rmSync(options.scratch, { recursive: true, force: true });
  listener = spawn(options.python, [LISTENER], { stdio: ["ignore", "pipe", "inherit"] });
  const ready = new Promise((resolve, reject) => {
    listener.on("exit", (code) => reject(new Error(`the listener ended, status ${code}`)));
    readline.createInterface({ input: listener.stdout }).on("line", (line) => {
      const event = JSON.parse(line);
      if (event.ready) resolve();
      else said.push(event.text);
    });
  });
  await ready;
  server = await serve(options.site);
  // Chromium speaks to the accessibility bus only when asked to.
  process.env.ACCESSIBILITY_ENABLED = "1";
  browser = await launchChromium({
    nodeModules: options["node-modules"],
    chromium: options.chromium,
    scratch: options.scratch,
    headless: false,
    args: ["--force-renderer-accessibility"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  listener?.kill();
});

test("Chromium tells the bus each line of each run once, in the order the program wrote it", async () => {
  const page = await browser.newPage();
  try {
    await page.goto(server.origin + "/");
    await waitForLastLine(page, PROMPT);
    for (const [typed] of RUNS) {
      await page.keyboard.type(`${typed}\n`);
      await waitForLastLine(page, WAIT);
      await page.keyboard.press("x");
      await waitForLastLine(page, ENDED);
      await page.keyboard.press("x");
      await waitForLastLine(page, PROMPT);
    }
    const written = [PROMPT, ...RUNS.flatMap((run) => [...run, ENDED, PROMPT])].map(heard);
    assert.deepEqual(await transcript(page), written);
    // The bus may lag behind the page on a busy machine, never reorder.
    const lines = () => said.flatMap((text) => text.split("\n"));
    await waitFor(
      () => lines().length >= written.length,
      () => `the bus told ${lines().length} of ${written.length} lines:\n${lines().join("\n")}`,
      60_000,
    );
    assert.deepEqual(lines(), written);
  } finally {
    await page.close();
  }
});

// A pause that a listener hears as the end of a line.
const PAUSE = 120; // ms

test(`each line that the bus told is said by espeak-ng with a pause of ${PAUSE} ms or more after it`, (t) => {
  assert.ok(said.some((text) => text.includes("\n")), "the bus told no text of several lines");
  const voice = { espeak: options.espeak, sox: options.sox, pause: PAUSE };
  const runsOf = new Map(); // each line's runs of speech, said alone
  const after = []; // the pause after each line but a text's last
  for (const text of said) {
    const lines = text.split("\n");
    for (const line of lines) if (!runsOf.has(line)) runsOf.set(line, speechRuns(line, voice).speech.length);
    // Said together, the lines keep their own runs of speech: none runs
    // into the next without a pause.
    const { speech, pauses } = speechRuns(text, voice);
    const apart = lines.map((line) => runsOf.get(line));
    assert.equal(speech.length, apart.reduce((sum, runs) => sum + runs, 0),
      `said with ${speech.length} runs of speech, alone ${apart.join(" + ")}:\n${text}`);
    let runs = 0;
    for (const count of apart.slice(0, -1)) {
      runs += count;
      after.push(pauses[runs - 1]);
    }
  }
  t.diagnostic(`pauses after a line: ${Math.min(...after)} to ${Math.max(...after)} ms, over ${after.length}`);
});

test("the browser and the listener left $HOME alone", () => {
  assert.deepEqual(homeListing(), homeBefore);
});
