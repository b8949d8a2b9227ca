// The page's runs as a screen reader receives them from Chromium: the
// accessibility events that Chromium sends over the desktop's accessibility
// bus (AT-SPI), which Orca speaks in the order they come. Chromium runs with
// a window, on the virtual screen that the test is started in, since only
// then does it speak to the bus; accessibility_events.py listens there.
// Several runs, one after the other, of every kind the page has: every line
// of each is heard once, in the order the program wrote it, from a polite
// live region that is not said whole again. Then what the bus told is said
// by espeak-ng in French, Orca's voice, and each line has a pause after it.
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
  ENDED_AND_GOES_ON,
  HEADING,
  INTERRUPTED,
  PROMPT,
  REFUSAL,
  STEPS_SHOWN,
  SUM_0,
  SUM_200,
  SUM_255,
  WAIT,
  ctrl,
  heard,
  homeListing,
  options,
  transcript,
  waitFor,
} from "./page.mjs";

const LISTENER = path.join(path.dirname(fileURLToPath(import.meta.url)), "accessibility_events.py");

const typing = (text) => (page) => page.keyboard.type(text);
const withCtrl = (letter) => (page) => ctrl(page, letter);
const aKey = (page) => page.keyboard.press("x");
// A key ends the run at its wait, and another starts the next.
const NEXT_RUN = [
  [aKey, [ENDED]],
  [aKey, [PROMPT]],
];

// What is typed, one step after the other, from the first prompt, and the
// lines that each step brings, in the order the page writes them: every
// kind of line and of run the page has.
const DIALOGUE = [
  [typing("200\n"), ["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT]],
  ...NEXT_RUN,
  [typing("abc\n"), ["abc", REFUSAL, WAIT]],
  // A digit at the wait ends it, and begins the next run's line.
  [typing("5"), [ENDED_AND_GOES_ON, PROMPT]],
  [typing("7\n"), ["57", HEADING, "00111001", "57 = 32 + 16 + 8 + 1", STEPS_SHOWN, WAIT]],
  ...NEXT_RUN,
  [typing("0\n"), ["0", HEADING, "00000000", SUM_0, STEPS_SHOWN, WAIT]],
  ...NEXT_RUN,
  [typing("255\n"), ["255", HEADING, "11111111", SUM_255, STEPS_SHOWN, WAIT]],
  ...NEXT_RUN,
  // Ctrl-D hands over the digits with no line break; the program waits
  // for the rest of its number until a second one ends the input.
  [typing("12"), []],
  [withCtrl("d"), ["12"]],
  [withCtrl("d"), [HEADING, "00001100", "12 = 8 + 4", STEPS_SHOWN, WAIT]],
  ...NEXT_RUN,
  // Ctrl-C ends the run: what was typed is not handed over.
  [typing("34"), []],
  [withCtrl("c"), [INTERRUPTED]],
  [aKey, [PROMPT]],
  [typing("200\n"), ["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT]],
  [aKey, [ENDED]],
];

let homeBefore;
let listener;
let server;
let browser;
const said = []; // each text inserted into a live region, as it came
const regions = new Set(); // the kinds of live region they came from

before(async () => {
  homeBefore = homeListing();
  fs.rmSync(options.scratch, { recursive: true, force: true });
  listener = spawn(options.python, [LISTENER], { stdio: ["ignore", "pipe", "inherit"] });
  const ready = new Promise((resolve, reject) => {
    listener.on("exit", (code) => reject(new Error(`the listener ended, status ${code}`)));
    readline.createInterface({ input: listener.stdout }).on("line", (line) => {
      const event = JSON.parse(line);
      if (event.ready) resolve();
      else {
        said.push(event.text);
        const { "container-live": live, "container-atomic": atomic } = event.attributes;
        regions.add(JSON.stringify({ live, atomic }));
      }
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
    const written = [];
    for (const [act, lines] of [[() => {}, [PROMPT]], ...DIALOGUE]) {
      await act(page);
      written.push(...lines.map(heard));
      await waitFor(
        async () => (await transcript(page)).length >= written.length,
        async () => `waited for ${written.length} lines; the page wrote:\n${(await transcript(page)).join("\n")}`,
      );
    }
    assert.deepEqual(await transcript(page), written);
    // The bus may lag behind the page on a busy machine, never reorder.
    const lines = () => said.flatMap((text) => text.split("\n"));
    await waitFor(
      () => lines().length >= written.length,
      () => `the bus told ${lines().length} of ${written.length} lines:\n${lines().join("\n")}`,
      60_000,
    );
    assert.deepEqual(lines(), written);
    // From a polite region, whose additions a screen reader says as they
    // come, after what it is saying, and not the whole region again.
    assert.deepEqual([...regions], [JSON.stringify({ live: "polite", atomic: "false" })]);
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
