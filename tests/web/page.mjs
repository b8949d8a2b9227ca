// What the page's browser tests share: the texts they expect, the command
// line they take, and the one way they open the page, at the prompt.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { parseArgs } from "node:util";

import { launchChromium, launchFirefox, serve } from "./local_browser.mjs";
import { PROMPT, heard } from "./texts.mjs";

// The texts the tests expect.
export * from "./texts.mjs";

// How long a step waits for what it expects.
export const TIMEOUT = 10_000;

// The command line of a browser test:
//     node TEST.mjs --site SITE --node-modules NODE_MODULES --scratch SCRATCH
//                   [--chromium CHROMIUM] [--firefox FIREFOX] [--cmake CMAKE] [--zopfli ZOPFLI]
//                   [--site-files LIST] [--python PYTHON] [--font FAMILY] [--layout-sample]
//                   [--espeak ESPEAK_NG] [--sox SOX]
//
// --layout-sample asks the tests of the console's layout (widths,
// reader_settings) for a sample of their cases, those that move the layout:
// as CI runs them in the fonts besides the machine's.
export const options = parseArgs({
  options: {
    site: { type: "string" },
    "node-modules": { type: "string" },
    scratch: { type: "string" },
    chromium: { type: "string" },
    firefox: { type: "string" },
    cmake: { type: "string" },
    zopfli: { type: "string" },
    "site-files": { type: "string" },
    python: { type: "string" },
    font: { type: "string" },
    "layout-sample": { type: "boolean", default: false },
    espeak: { type: "string" },
    sox: { type: "string" },
  },
}).values;

// The environment in which the browsers take the family given with --font
// as the monospace font (and as Courier), through a fontconfig file of
// their own in the scratch folder;
// none without --font, where they take the machine's. A family that
// fontconfig does not have would silently give another font: it fails.
export function fontEnvironment() {
  const family = options.font;
  if (!family) return {};
  const names = ["monospace", "courier", "courier new", "courier-new"];
  const file = path.resolve(options.scratch, "fonts.conf");
  fs.mkdirSync(options.scratch, { recursive: true });
  fs.writeFileSync(file, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
${names.map((name) => `  <match target="pattern">
    <test name="family" qual="any"><string>${name}</string></test>
    <edit name="family" mode="assign" binding="strong"><string>${family}</string></edit>
  </match>`).join("\n")}
</fontconfig>
`);
  const env = { FONTCONFIG_FILE: file };
  const found = execFileSync("fc-match", ["-f", "%{family}", "monospace"], { env: { ...process.env, ...env } });
  assert.ok(String(found).split(",").includes(family), `no font "${family}" here, but ${found}`);
  return env;
}

export const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Waits until `holds()` resolves to something true, and resolves with it;
// fails after `timeout` milliseconds with what `describe()` says then.
export async function waitFor(holds, describe, timeout = TIMEOUT) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const result = await holds();
    if (result) return result;
    if (Date.now() > deadline) assert.fail(await describe());
    await sleep(20);
  }
}

// What the console shows, line by line: the text of #console, without the
// line being typed in its input, nor the empty line after its last line
// break.
export async function screen(page) {
  const lines = (await page.$eval("#console", (console) => console.textContent)).split("\n");
  if (lines.at(-1) === "") lines.pop();
  return lines;
}

// The console's text as the program wrote it: without the lines typed,
// which the console echoes, nor the page's own lines.
export function programOutput(page) {
  return page.$eval("#console", (console) => {
    const pieces = document.createTreeWalker(console, NodeFilter.SHOW_TEXT);
    let text = "";
    while (pieces.nextNode()) {
      if (!pieces.currentNode.parentElement.closest(".typed, .page")) text += pieces.currentNode.data;
    }
    return text;
  });
}

// What the input holds: the line being typed.
export const typedLine = (page) => page.$eval("#line", (input) => input.value);

// Waits until the console's last line is `last`; fails with the console.
export function waitForLastRow(page, last) {
  return waitFor(
    async () => (await screen(page)).at(-1) === last,
    async () => `waited for "${last}"; the console shows:\n${(await screen(page)).join("\n")}`,
  );
}

// The lines of the page's transcript, which screen readers hear.
export function transcript(page) {
  return page.$$eval("#transcript p", (groups) =>
    groups.flatMap((group) => [...group.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE))
      .map((line) => line.textContent));
}

// Waits until the transcript's last line is `last` (as heard).
export function waitForLastLine(page, last) {
  return waitFor(
    async () => (await transcript(page)).at(-1) === heard(last),
    async () => `waited for "${last}"; the transcript holds:\n${(await transcript(page)).join("\n")}`,
  );
}

// The methods of the steps, as their buttons' values: the program's own,
// and the divisions by 2.
export const METHODS = ["places", "divisions"];

// Chooses the steps' method, one of METHODS, as a click on its button
// does, but leaving the page where it is and the focus where it was: for
// the tests of the layout, which check the page as it shows.
export const chooseMethod = (page, method) =>
  page.$eval(`#methods input[value="${method}"]`, (radio) => radio.click());

// Ctrl and a letter, as the keyboard sends it.
export async function ctrl(page, letter) {
  await page.keyboard.down("Control");
  await page.keyboard.press(letter);
  await page.keyboard.up("Control");
}

// Opens the page at `url` in a new tab of `browser` (or of a browser
// context), with a record of what it asked for and of the errors its
// console showed, and waits until it shows the prompt (or the line
// `until`). `prepare(page)`, if given, runs before the page is loaded: to
// emulate a phone, or plant a fault.
export async function openAtPrompt(browser, url, { prepare, until = PROMPT } = {}) {
  const page = await browser.newPage();
  const requests = [];
  const errors = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.setViewport({ width: 900, height: 600 });
  if (prepare) await prepare(page);
  await page.goto(url, { waitUntil: "load" });
  await waitForLastLine(page, until);
  return { page, requests, errors };
}

// What a browser would write into the user's own home: Chromium's NSS
// database, profile and cache, Firefox's profiles, the accessibility bus's,
// dconf's, the graphics driver's and fontconfig's files. Each test compares
// it before and after. Only those: on a shared machine anything else may
// write into $HOME meanwhile, and CI checks the whole of it at its end.
export function homeListing() {
  const home = os.homedir();
  const listing = [];
  for (const folder of [".pki", ".config/chromium", ".cache/chromium", ".mozilla", ".cache/mozilla",
    ".cache/at-spi", ".cache/dconf", ".config/dconf", ".cache/mesa_shader_cache", ".cache/fontconfig"]) {
    const full = path.join(home, folder);
    if (fs.existsSync(full)) listing.push(folder, ...fs.readdirSync(full, { recursive: true }));
  }
  return listing;
}

// The headless browsers, and the server of the site, that the tests of a
// file share: started before them, with the scratch folder emptied first,
// and stopped after them. `browsers` holds Chromium, and Firefox too with
// `firefox: true`; `browser` is the Chromium. They and `server` are set once
// the tests begin; `serveSite: false` leaves the serving to each test.
export function sharedBrowsers({ serveSite = true, firefox = false } = {}) {
  const shared = { browser: null, browsers: {}, server: null, homeBefore: null };
  before(async () => {
    shared.homeBefore = homeListing();
    fs.rmSync(options.scratch, { recursive: true, force: true });
    if (serveSite) shared.server = await serve(options.site);
    const common = { nodeModules: options["node-modules"], scratch: options.scratch, env: fontEnvironment() };
    shared.browser = shared.browsers.Chromium = await launchChromium({ ...common, chromium: options.chromium });
    if (firefox) shared.browsers.Firefox = await launchFirefox({ ...common, firefox: options.firefox });
  });
  after(async () => {
    for (const browser of Object.values(shared.browsers)) await browser.close();
    shared.server?.close();
  });
  return shared;
}

// The last test of a file: its browsers left the user's own home as
// sharedBrowsers found it.
export function testHomeLeftAlone(shared) {
  test("the browsers left $HOME alone", () => {
    assert.deepEqual(homeListing(), shared.homeBefore);
  });
}
