// The cost of dec2bin's web page, as one table: the size of each of its files,
// raw and gzipped, against a bar on the total; the time from navigation to
// the prompt in headless Chromium, and the processor time that the page's
// main thread spent by then, each as a ratio to a page that only opens an
// empty terminal with the same widget, and to one where that terminal
// writes the rows that ours shows at its prompt, the floor, all loaded in
// turn in the same run, each load a first visit, beside a third yardstick,
// the floor with the program: the same terminal in which the program runs
// to its prompt, and nothing else; and Lighthouse's four
// scores for a phone, on the site served compressed, as static hosts serve
// it. Exits 1 when a bar is missed.
//
//     node bench/web_bench.mjs BUILD_DIR [--chromium CHROMIUM] [--read-after MILLISECONDS]
//                              [--lighthouse-runs N]
//
// BUILD_DIR is the web build's tree (build/web): the site is its site/,
// whose files its site_files.txt lists, the widget and the tools come from
// the npm packages that its tests installed, and the scratch files,
// Chromium's profile and home among them, go into its bench/. With
// --read-after, each load's figures are read that long after the prompt
// has shown, not at once: they hold for the moment the prompt showed, and
// should not move. Lighthouse runs five times unless told otherwise: CI
// asks for one, which checks the scores that have bars, and leaves the
// scores built on timing to a quiet machine.
//
// Lighthouse's performance score rests on timing: it simulates a phone from
// how long the page's tasks took here. A busy machine stretches those tasks
// while another process holds the processor, and so the score: from 98 or 99
// on a quiet machine down to 85 with two busy processes beside the bench.
// Each run's trace is audited twice: as recorded, for the score that
// Lighthouse would show, and with every task shrunk to its thread time, the
// processor time the page's thread spent on it. Both are shown without a
// bar. Thread time is steadier, but it is still a time, and it moves with
// the machine and its load: on one machine of this kind the least total
// blocking time of five runs was 45 to 120 ms with a build beside the
// bench; on another, 135 to 142 ms quiet and 152 to 221 ms beside a build.
// So the bars on the page's work are on its main thread's processor time as
// ratios to the empty terminal's and to the floor's, taken in the same run
// (WORK_BAR, FLOOR_BAR).
// The other three scores do not rest on timing, and every run must reach
// their bars.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import zlib from "node:zlib";

import { launchChromium, serve } from "../tests/web/local_browser.mjs";
import { IDLE_BAR, idleWork, prompted } from "./idle_page.mjs";
import { between, markWhenShown, shownAt } from "./page_marks.mjs";

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    chromium: { type: "string", default: "/usr/bin/chromium" },
    "read-after": { type: "string", default: "0" },
    "lighthouse-runs": { type: "string", default: "5" },
  },
});
if (!/^[1-9]\d*$/.test(options["lighthouse-runs"])) {
  throw new Error(`--lighthouse-runs takes a whole number of runs, at least 1: ${options["lighthouse-runs"]}`);
}
const build = path.resolve(positionals[0]);
const site = path.join(build, "site");
const modules = path.join(build, "modules");
const scratch = path.join(build, "bench");
const nodeModules = path.join(build, "tests", "npm", "node_modules");

// The bars: the site's files, gzipped, and the page's time and work to the
// prompt, each as a ratio to the empty terminal's and to the floor's, taken
// in the same run.
// Where they stood, and where the floor of each ratio lies, are told in
// HACKING.md ("What the page costs to load").
const SIZE_BAR = 105_000; // bytes, gzipped, for the whole page
// Our page's time to the prompt, to the empty terminal's (the median of
// paired ratios).
const TIME_BAR = 1.25;
// The processor time of the page's main thread to the prompt, to the empty
// terminal's (the median of paired ratios), read from the marks' trace.
const WORK_BAR = 1.25;
// The processor time lies above its bar before the page does any work of
// its own, and the time near its bar: the floor page (below), which only
// shows the prompt's rows in the same terminal, is some 1.2 and 1.3 times
// the empty terminal; with the program started as cheaply as it can be and
// run to its prompt in it, and nothing else, some 1.25 and 1.35 times,
// where our page is 1.0 to 1.15 and 1.15 to 1.2 times that. So each is
// shown against its bar, met or not, and what fails the bench is the
// page's own work beyond the floor: at most 1.4 times the floor's, in time
// and in processor time. On a quiet machine the page was 1.1 and 1.2 times
// the floor; a tenth of a second more work before the prompt makes its
// processor time some four times the floor's.
const FLOOR_BAR = 1.4;
const LOADS = 41; // of each page, taken in turn
const WARM_UPS = 3; // of each page, before those
const SCORE_BAR = 100; // Lighthouse's scores that rest on no timing, in every run
const LIGHTHOUSE_RUNS = Number(options["lighthouse-runs"]);
const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];

const rows = []; // figure, ours, yardstick, bar, met

// Each file of the page, raw and gzipped as a server would send it: the
// files that the build lists, whatever else lies in the folder.
let total = 0;
const names = fs.readFileSync(path.join(build, "site_files.txt"), "utf8").split("\n").filter(Boolean);
for (const name of names.sort()) {
  const bytes = fs.readFileSync(path.join(site, name));
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  total += gzipped;
  rows.push([`size, ${name}`, `${bytes.length} B raw`, `${gzipped} B gzipped`, "", ""]);
}
rows.push(["size, the whole page", `${total} B gzipped`, "", `<= ${SIZE_BAR} B`, total <= SIZE_BAR]);

// A page of the widget alone, as npm ships it, in `folder` of the scratch
// folder: the terminal made with `settings`, opened, fitted, focused, and
// given `text` to write; with `program`, also the program, started as the
// script starts (below) and run to its read, what it writes written to the
// terminal as it comes. Served as the site is, from compressed copies.
function terminalPage(folder, settings, { text = "", program = false } = {}) {
  const pageFolder = path.join(scratch, folder);
  fs.mkdirSync(pageFolder, { recursive: true });
  for (const file of ["xterm.mjs", "xterm.css", "addon-fit.mjs", "style.css", ...(program ? ["dec2bin.mjs"] : [])]) {
    fs.copyFileSync(path.join(modules, file), path.join(pageFolder, file));
  }
  fs.copyFileSync(path.join(site, "favicon.png"), path.join(pageFolder, "favicon.png"));
  fs.writeFileSync(
    path.join(pageFolder, "index.html"),
    `<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>dec2bin</title>
<link rel="icon" href="favicon.png" sizes="32x32">
<link rel="stylesheet" href="xterm.css">
<link rel="stylesheet" href="style.css">
<script type="module" src="terminal.mjs"></script>
</head>
<body><div id="terminal"></div></body>
</html>
`,
  );
  fs.writeFileSync(
    path.join(pageFolder, "terminal.mjs"),
    `import { Terminal } from "./xterm.mjs";
import { FitAddon } from "./addon-fit.mjs";
${program ? programStart : ""}const terminal = new Terminal(${JSON.stringify(settings)});
const fit = new FitAddon();
terminal.loadAddon(fit);
terminal.open(document.getElementById("terminal"));
fit.fit();
terminal.focus();
${text ? `terminal.write(${JSON.stringify(text)});\n` : ""}${program ? programRun : ""}`,
  );
  execFileSync(process.execPath, [
    fileURLToPath(new URL("../web/precompress.mjs", import.meta.url)),
    ...fs.readdirSync(pageFolder).map((file) => path.join(pageFolder, file)),
  ]);
}

// The program in a yardstick's script, started as cheaply as it can be:
// its WebAssembly in the script, as in our page's, decoded by the
// browser's own decoder where it has one, as our page's bundle decodes
// it, and compiled and made at once, on the main thread, where our page
// compiles it off it; then run with a host that writes what it writes,
// and never answers its read.
const programStart = `import createDec2bin from "./dec2bin.mjs";
const base64 = "${fs.readFileSync(path.join(modules, "dec2bin.wasm")).toString("base64")}";
const wasm = new WebAssembly.Module(
  Uint8Array.fromBase64 ? Uint8Array.fromBase64(base64) : Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)),
);
`;
const programRun = `const decoder = new TextDecoder();
const host = {
  isTerminal: () => true,
  read: () => new Promise(() => {}),
  key: () => new Promise(() => {}),
  write: (fd, bytes) => terminal.write(decoder.decode(bytes, { stream: true })),
};
createDec2bin({
  host,
  instantiateWasm: (imports, receiveInstance) => receiveInstance(new WebAssembly.Instance(wasm, imports)),
})
  .then((program) => program.ccall("main", "number", [], [], { async: true }));
`;

// The yardstick: the same widget, opened empty, with nothing else.
fs.rmSync(scratch, { recursive: true, force: true });
terminalPage("empty", { convertEol: true, cursorBlink: true });

// Both pages from one server of the build tree: ours at /site/, the
// yardstick at /bench/empty/.
const server = await serve(build);
const browser = await launchChromium({ nodeModules, chromium: options.chromium, scratch });

// The marks that the bench makes in a page's timeline: as its document is
// made, before any of its own scripts run, and as `shown` first holds.
const MADE = "dec2bin bench: document made";
const SHOWN = "dec2bin bench: shown";

// The milliseconds of processor time that the page's main thread spent from
// the mark MADE to the mark SHOWN, read from those marks in a trace
// (page_marks.mjs). The browser's own count, the Performance domain's
// TaskDuration in thread ticks, sums the thread's tasks on the same clock,
// and came within a few milliseconds of this between the same marks; but
// it is read by a request that reaches the page's thread after the prompt,
// however soon it is sent, even on the page's own signal: after the tasks
// queued there before it, and on a busy machine after the cursor's first
// blinks too, some 50 ms of work a second on either page. Read that way the
// figure grew with the wait; read from the marks, it is what it was at the
// prompt, whenever it is read.

// Milliseconds from navigation to the moment `shown` first holds, seen by an
// observer put in the page before any of its own scripts run, and the
// milliseconds of processor time that the page's main thread spent from the
// making of its document until that same moment, read from a trace of the
// page's marks. The thread's work for the navigation before its document is
// made, some 20 ms on either page, is the browser's, not the page's. Each
// load is a first visit, in a browser context of its own: no cache, and no
// service worker left by the load before.
async function load(url, shown) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((made) => performance.mark(made), MADE);
  await markWhenShown(page, shown, SHOWN);
  // What the page throws, for a page that shows no prompt.
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  // The page's marks alone: a trace of the tasks of every thread of the
  // browser is some 2 MB a load, and took seconds to stop on a busy machine.
  await page.tracing.start({ categories: ["blink.user_timing"] });
  await page.goto(url);
  let milliseconds;
  try {
    milliseconds = await shownAt(page, 30_000);
  } catch (error) {
    throw new Error(`${url} showed no prompt in 30 s${errors.length > 0 ? `: ${errors.join("; ")}` : ""}`, {
      cause: error,
    });
  }
  await new Promise((resolve) => setTimeout(resolve, Number(options["read-after"])));
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  await context.close();
  return { milliseconds, work: between(trace.traceEvents, MADE, SHOWN).work };
}

const cursor = () => document.querySelector(".xterm-rows .xterm-cursor") !== null;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The floor: the same widget, made as our page makes it (main.mjs), opened
// and fitted, writing the rows that our page shows at its prompt, and
// nothing else. Whatever shows the prompt in that terminal pays for the
// widget's first write and for drawing its rows (HACKING.md, "What the
// page costs to load"); this page pays that and no more. Its rows are read
// from our page, as this browser lays it out, up to the row of its cursor,
// where the floor's cursor ends too.
const rowsShown = await (async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${server.origin}/site/`);
  await page.waitForFunction(prompted, { timeout: 30_000 });
  const rows = await page.evaluate(() => {
    const all = [...document.querySelectorAll(".xterm-rows > div")];
    const cursorRow = all.findIndex((row) => row.querySelector(".xterm-cursor"));
    return all.slice(0, cursorRow).map((row) => row.textContent.replace(/\u00a0/g, " ").trimEnd());
  });
  await context.close();
  if (!rows.join(" ").includes("(0<nombre<255)")) throw new Error(`our page's rows lack the prompt: ${rows}`);
  return rows;
})();
const { KEPT_LINES } = await import(pathToFileURL(path.join(modules, "writer.mjs")).href);
const ourSettings = { convertEol: true, cursorBlink: false, minimumContrastRatio: 4.5, scrollback: KEPT_LINES };
terminalPage("floor", ourSettings, { text: rowsShown.map((row) => `${row}\r\n`).join("") });
// The floor with the program: whatever page shows dec2bin's prompt runs the
// program to its read first, and this one does nothing else. What our page
// costs beyond it is its own: the transcript, the steps, the fitting.
terminalPage("program", ourSettings, { program: true });

const pages = {
  ours: () => load(`${server.origin}/site/`, prompted),
  empty: () => load(`${server.origin}/bench/empty/`, cursor),
  floor: () => load(`${server.origin}/bench/floor/`, prompted),
  program: () => load(`${server.origin}/bench/program/`, prompted),
};
const pageNames = Object.keys(pages);
const loads = Object.fromEntries(pageNames.map((name) => [name, []]));
// The browser's first loads of a page are slower than the later ones.
for (let i = 0; i < WARM_UPS; i++) {
  for (const name of pageNames) await pages[name]();
}
// Rounds of loads, one page after the other, each page first in turn.
for (let i = 0; i < LOADS; i++) {
  for (let j = 0; j < pageNames.length; j++) {
    const name = pageNames[(i + j) % pageNames.length];
    loads[name].push(await pages[name]());
  }
}

// The page left alone after its prompt (idle_page.mjs): its cursor
// showing, and its main thread all but still.
const idle = await idleWork(browser, `${server.origin}/site/`, prompted);
rows.push(["main thread's processor time, idle after the prompt", `${idle.toFixed(2)} ms a second`, "",
  `<= ${IDLE_BAR} ms a second`, idle <= IDLE_BAR]);
server.close();

// The loads of one round, taken one after the other, see the same load on
// a busy machine: the bars are on the median of their ratios. The ratio of
// the least time of each page to the other's is shown beside it, without a
// bar: noise only ever slows a load, but the least of each page comes from
// the quietest moment of its own.
const least = (values) => Math.min(...values);
const ratioOf = (field, a, b) => median(loads[a].map((one, i) => one[field] / loads[b][i][field]));
const pairedRows = (figure, field, bar) => {
  const [a, b, c, d] = pageNames.map((name) => loads[name].map((one) => one[field]));
  const [toEmpty, floorToEmpty, toFloor] = [ratioOf(field, "ours", "empty"), ratioOf(field, "floor", "empty"),
    ratioOf(field, "ours", "floor")];
  const [programToEmpty, toProgram] = [ratioOf(field, "program", "empty"), ratioOf(field, "ours", "program")];
  const leastToLeast = (x, y) => `least to least ${(least(x) / least(y)).toFixed(2)}`;
  return [
    [
      `${figure}, median of ${LOADS} pairs`,
      `${median(a).toFixed(0)} ms (least ${least(a).toFixed(0)})`,
      `${median(b).toFixed(0)} ms (least ${least(b).toFixed(0)}), empty terminal; ` +
        `median ratio ${toEmpty.toFixed(2)}, ${leastToLeast(a, b)}`,
      `<= ${bar}x`,
      toEmpty <= bar
        ? "yes"
        : `no, the floor alone ${floorToEmpty.toFixed(2)}x, with the program ${programToEmpty.toFixed(2)}x`,
    ],
    [
      `${figure}, median of ${LOADS} pairs`,
      "",
      `${median(c).toFixed(0)} ms (least ${least(c).toFixed(0)}), the floor, the same terminal writing our rows; ` +
        `median ratio ${toFloor.toFixed(2)}, ${leastToLeast(a, c)}`,
      `<= ${FLOOR_BAR}x`,
      toFloor <= FLOOR_BAR,
    ],
    [
      `${figure}, median of ${LOADS} pairs`,
      "",
      `${median(d).toFixed(0)} ms (least ${least(d).toFixed(0)}), the floor with the program run to its prompt; ` +
        `median ratio ${toProgram.toFixed(2)}, ${leastToLeast(a, d)}`,
      "",
      "",
    ],
  ];
};
rows.push(...pairedRows("navigation to prompt", "milliseconds", TIME_BAR));
rows.push(...pairedRows("main thread's processor time to prompt", "work", WORK_BAR));

// Each task of a trace shrunk to its thread time, and what it holds with
// it, in proportion, so that each event stays inside the task. A task
// recorded without thread time, and the time between tasks, stay as they are.
function toThreadTime(events) {
  const threads = new Map();
  for (const event of events) {
    const thread = `${event.pid}:${event.tid}`;
    if (!threads.has(thread)) threads.set(thread, []);
    threads.get(thread).push(event);
  }
  for (const threadEvents of threads.values()) {
    threadEvents.sort((a, b) => a.ts - b.ts);
    let start = 0;
    let end = 0;
    let scale = 1;
    for (const event of threadEvents) {
      const task = event.ph === "X" && event.name === "RunTask" && event.dur > 0 && event.tdur !== undefined;
      if (event.ts >= end && task) {
        [start, end, scale] = [event.ts, event.ts + event.dur, Math.min(1, event.tdur / event.dur)];
      } else if (event.ts >= end || !["X", "B", "E", "I", "i", "R"].includes(event.ph)) {
        continue;
      }
      event.ts = start + (event.ts - start) * scale;
      if (event.dur !== undefined) event.dur *= scale;
    }
  }
}

// Lighthouse, as for a phone (its default), on the site served compressed,
// in the same Chromium: it reaches it through its debugging port. Each run
// gathers into a folder of its own, which is then audited as it is, then
// with its trace in thread time.
const lighthouse = (
  await import(pathToFileURL(createRequire(path.join(nodeModules, "..", "package.json")).resolve("lighthouse")))
).default;
const compressed = await serve(site);
const port = Number(new URL(browser.wsEndpoint()).port);
const settings = { port, logLevel: "error", onlyCategories: CATEGORIES };
const audit = async (folder) => (await lighthouse(undefined, { ...settings, auditMode: folder })).lhr;
const recorded = [];
const threadTime = [];
for (let i = 0; i < LIGHTHOUSE_RUNS; i++) {
  const folder = path.join(scratch, `lighthouse-${i}`);
  await lighthouse(`${compressed.origin}/`, { ...settings, gatherMode: folder });
  recorded.push(await audit(folder));
  const traceFile = path.join(folder, "defaultPass.trace.json");
  const trace = JSON.parse(fs.readFileSync(traceFile, "utf8"));
  toThreadTime(trace.traceEvents);
  fs.writeFileSync(traceFile, JSON.stringify(trace));
  threadTime.push(await audit(folder));
}
compressed.close();
await browser.close();

const score = (report, category) => Math.round(report.categories[category].score * 100);
const blocking = (report) => report.audits["total-blocking-time"].numericValue;
rows.push([
  `Lighthouse performance in thread time, best of ${LIGHTHOUSE_RUNS}`,
  `${Math.max(...threadTime.map((report) => score(report, "performance")))}`,
  `runs: ${threadTime.map((report) => score(report, "performance")).join(", ")}; as recorded: ${recorded
    .map((report) => score(report, "performance"))
    .join(", ")}`,
  "",
  "",
]);
rows.push([
  `Lighthouse total blocking time in thread time, least of ${LIGHTHOUSE_RUNS}`,
  `${Math.min(...threadTime.map(blocking)).toFixed(0)} ms`,
  `runs: ${threadTime.map((report) => blocking(report).toFixed(0)).join(", ")} ms; as recorded: ${recorded
    .map((report) => blocking(report).toFixed(0))
    .join(", ")} ms`,
  "",
  "",
]);
for (const category of CATEGORIES.slice(1)) {
  const worst = Math.min(...recorded.map((report) => score(report, category)));
  const figure = `Lighthouse ${category}, worst of ${LIGHTHOUSE_RUNS}`;
  rows.push([figure, `${worst}`, "", `>= ${SCORE_BAR}`, worst >= SCORE_BAR]);
}

const header = ["figure", "ours", "yardstick", "bar", "met"];
const cells = rows.map((row) => row.map((cell) => (cell === true ? "yes" : cell === false ? "NO" : String(cell))));
const widths = header.map((_, i) => Math.max(...[header, ...cells].map((row) => row[i].length)));
for (const row of [header, ...cells]) {
  console.log(row.map((cell, i) => cell.padEnd(widths[i])).join("  ").trimEnd());
}
process.exitCode = rows.some((row) => row[4] === false) ? 1 : 0;
