// The cost of dec2bin's web page, as one table, each figure beside a
// yardstick taken in the same run:
//
// - the page's size: its site's files, as their gzip copies that the site
//   serves;
// - its time from navigation to the prompt in headless Chromium, and the
//   processor time that its main thread spent by then, each as the median
//   of the ratios of loads paired with two yardsticks' (yardsticks.mjs): the
//   static page, whose HTML holds the prompt's line, and the floor with the
//   program, which runs the program to its prompt and does nothing else;
// - the processor time its main thread spends in the seconds after the
//   prompt, nobody typing (idle_page.mjs), beside the static page's;
// - Lighthouse's four scores for a phone, on the site served compressed, as
//   static hosts serve it.
//
// Exits 1 when a bar is missed.
//
//     node bench/web_bench.mjs BUILD_DIR [--chromium CHROMIUM] [--zopfli ZOPFLI]
//                              [--read-after MILLISECONDS] [--lighthouse-runs N]
//                              [--plant size|time|work|idle|accessibility]
//
// BUILD_DIR is the web build's tree (build/web): the site is its site/,
// whose files its site_files.txt lists, the program comes from its
// modules/, the tools from the npm packages that its tests installed, and
// the scratch files, the yardsticks and Chromium's profile and home among
// them, go into its bench/. ZOPFLI compresses the yardsticks as the build
// compresses the site (the build's own, by default). With --read-after,
// each load's figures are read that long after the prompt has shown, not
// at once: they hold for the moment the prompt showed, and should not move.
// Lighthouse runs five times unless told otherwise: CI asks for one, which
// checks the scores that have bars, and leaves the scores built on timing
// to a quiet machine. With --plant, the bench weighs and loads a copy of the
// site with that fault planted in it (plant_fault.mjs), to see the bar that
// is there to catch it fail.
//
// Lighthouse's performance score and its total blocking time rest on
// timing: it simulates a phone from how long the page's tasks took here,
// and a busy machine stretches those tasks while another process holds the
// processor. Each run's trace is audited twice: as recorded, for the score
// that Lighthouse would show, and with every task shrunk to its thread
// time, the processor time the page's thread spent on it, which is steadier
// but still moves with the machine. Both are shown without a bar; the bars
// on the page's work are on its main thread's processor time, as ratios to
// the yardsticks'. The other three scores do not rest on timing, and every
// run must reach their bars.

import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

import { launchChromium, serve } from "../tests/web/local_browser.mjs";
import { IDLE_BAR, IDLE_MILLISECONDS, idleWork } from "./idle_page.mjs";
import { between, markWhenShown, promptShown, shownAt } from "./page_marks.mjs";
import { FAULT_NAMES, plantFault } from "./plant_fault.mjs";
import { writeYardsticks } from "./yardsticks.mjs";

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    chromium: { type: "string", default: "/usr/bin/chromium" },
    zopfli: { type: "string" },
    "read-after": { type: "string", default: "0" },
    "lighthouse-runs": { type: "string", default: "5" },
    plant: { type: "string" },
  },
});
if (!/^[1-9]\d*$/.test(options["lighthouse-runs"])) {
  throw new Error(`--lighthouse-runs takes a whole number of runs, at least 1: ${options["lighthouse-runs"]}`);
}
if (options.plant !== undefined && !FAULT_NAMES.includes(options.plant)) {
  throw new Error(`--plant takes one of ${FAULT_NAMES.join(", ")}: ${options.plant}`);
}
const build = path.resolve(positionals[0]);
const modules = path.join(build, "modules");
const scratch = path.join(build, "bench");
const nodeModules = path.join(build, "tests", "npm", "node_modules");
// The build's own zopfli, as its cache names it.
const zopfli =
  options.zopfli ??
  fs.readFileSync(path.join(build, "CMakeCache.txt"), "utf8").match(/^ZOPFLI:FILEPATH=(.*)$/m)?.[1] ??
  "zopfli";

// The bars. Where a bar lies under a floor that the bench measures, which
// the page cannot go below, it is shown against the page, met or not, and
// what fails the bench is the page's own cost beyond that floor, as a ratio
// to it. Which bars lie under their floor was found by measuring them, and
// HACKING.md ("What the page costs to load") tells where each figure stood.
const SIZE_BAR = 16_000; // bytes, the site's gzip copies
const SIZE_AIM = 12_000;
// Time from navigation to the prompt, and the main thread's processor time
// to it, to the static page's: the median of paired ratios.
const TIME_BAR = 1.6;
const TIME_AIM = 1.3;
const WORK_BAR = 1.6;
// Where the bar above lies under the floor with the program, which any page
// that runs the program pays: the page's own, to that floor's. The program's
// start, compiled and run to its prompt, already costs more processor time
// than the static page's bar allows.
const FLOOR_BARS = { work: 2.2 };
// The page's processor time a second at rest, to the static page's over
// the same seconds from its prompt: the static page's first drawing, after
// its prompt is in its text, already costs more than IDLE_BAR. The caret
// that blinks in the page's input, and nowhere in the static page, wakes
// it twice a second, and costs the more on a busy machine: the bar leaves
// it room, and still fails a timer that wakes the page between.
const IDLE_FLOOR_BAR = 3;
const LOADS = 41; // rounds, each of one load of each page
const WARM_UPS = 3; // of each page, before those
const IDLE_ROUNDS = 5; // of the page and the static page, each left alone
const SCORE_BAR = 100; // Lighthouse's scores that rest on no timing, in every run
const LIGHTHOUSE_RUNS = Number(options["lighthouse-runs"]);
const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];

const NOT_ENFORCED = "shown, not enforced";
const rows = []; // figure, ours, yardstick, bar, met: true, false, or why it is not enforced

fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });
const built = path.join(build, "site");
let site = built;
if (options.plant !== undefined) {
  const planted = path.join(scratch, `planted-${options.plant}`);
  plantFault(site, options.plant, planted, zopfli);
  site = planted;
  console.log(`With a fault planted on purpose (${options.plant}): ${planted}\n`);
}
const yardsticks = writeYardsticks({
  folder: path.join(scratch, "yardsticks"),
  site: built,
  modules,
  nodeModules,
  zopfli,
});

// Each file of the site, raw and as its gzip copy, which the site serves to
// a browser that takes gzip: the files that the build lists, whatever else
// lies in the folder.
let total = 0;
const names = fs.readFileSync(path.join(build, "site_files.txt"), "utf8").split("\n").filter(Boolean);
for (const name of names.sort()) {
  const raw = fs.statSync(path.join(site, name)).size;
  const gzipped = fs.statSync(path.join(site, `${name}.gz`)).size;
  total += gzipped;
  rows.push([`size, ${name}`, `${gzipped} B gzipped`, `${raw} B raw`, "", NOT_ENFORCED]);
}
rows.push([
  "size, the whole page",
  `${total} B gzipped`,
  "",
  `≤ ${SIZE_BAR} B (aim ${SIZE_AIM} B)`,
  total <= SIZE_BAR,
]);

// The three pages from one server of the build tree, compressed, as the
// site is served.
const server = await serve(build);
const address = (folder) => `${server.origin}/${path.relative(build, folder).split(path.sep).join("/")}/`;
const browser = await launchChromium({ nodeModules, chromium: options.chromium, scratch });

// The marks that the bench makes in a page's timeline: as its document is
// made, before any of its own scripts run, and as the prompt first shows.
const MADE = "dec2bin bench: document made";
const SHOWN = "dec2bin bench: shown";

// Milliseconds from navigation to the moment the prompt first is in the
// page's text, seen by an observer put in the page before any of its own
// scripts run, and the milliseconds of processor time that the page's main
// thread spent from the making of its document until that same moment, read
// from a trace of the page's marks (page_marks.mjs), whenever it is read.
// The thread's work for the navigation before its document is made is the
// browser's, not the page's. Each load is a first visit, in a browser
// context of its own: no cache, and no service worker left by the load
// before.
async function load(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((made) => performance.mark(made), MADE);
  await markWhenShown(page, promptShown, SHOWN);
  // What the page throws, for a page that shows no prompt.
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  // The page's marks alone: a trace of every task of every thread is large,
  // and slow to stop on a busy machine.
  await page.tracing.start({ categories: ["blink.user_timing"] });
  await page.goto(url);
  let milliseconds;
  try {
    milliseconds = await shownAt(page, 30_000);
  } catch (error) {
    throw new Error(`${url} showed no prompt${errors.length > 0 ? `: ${errors.join("; ")}` : ""}`, { cause: error });
  }
  await new Promise((resolve) => setTimeout(resolve, Number(options["read-after"])));
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  await context.close();
  return { milliseconds, work: between(trace.traceEvents, MADE, SHOWN).work };
}

const pages = { ours: address(site), static: address(yardsticks.static), program: address(yardsticks.program) };
const pageNames = Object.keys(pages);
const loads = Object.fromEntries(pageNames.map((name) => [name, []]));
// The browser's first loads of a page are slower than the later ones.
for (let i = 0; i < WARM_UPS; i++) {
  for (const name of pageNames) await load(pages[name]);
}
// Rounds of loads, one page after the other, each page first in turn: the
// loads of one round see the same load on a busy machine.
for (let i = 0; i < LOADS; i++) {
  for (let j = 0; j < pageNames.length; j++) {
    const name = pageNames[(i + j) % pageNames.length];
    loads[name].push(await load(pages[name]));
  }
}

// The page and the static page left alone after their prompts, in turn,
// each first in turn.
const idle = { ours: [], static: [] };
for (let i = 0; i < IDLE_ROUNDS; i++) {
  for (const name of i % 2 === 0 ? ["ours", "static"] : ["static", "ours"]) {
    idle[name].push(await idleWork(browser, pages[name]));
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const least = (values) => Math.min(...values);
const times = (ratio) => `${ratio.toFixed(2)}×`;

// The bars are on the median of the rounds' ratios. The ratio of the least
// of each page to the other's is shown beside it, without a bar: noise only
// ever slows a load, but the least of each page comes from the quietest
// moment of its own.
const ratioOf = (field, a, b) => median(loads[a].map((one, i) => one[field] / loads[b][i][field]));
const figures = (name, field) => loads[name].map((one) => one[field]);
const summary = (name, field) =>
  `${median(figures(name, field)).toFixed(1)} ms (least ${least(figures(name, field)).toFixed(1)})`;
const against = (field, a, b) => {
  const leastToLeast = least(figures(a, field)) / least(figures(b, field));
  return `median ratio ${times(ratioOf(field, a, b))}, least to least ${times(leastToLeast)}`;
};
function pairedRows(figure, field, bar, aim) {
  const toStatic = ratioOf(field, "ours", "static");
  const floor = ratioOf(field, "program", "static");
  const toFloor = ratioOf(field, "ours", "program");
  const floorBar = FLOOR_BARS[field];
  const underFloor = floorBar !== undefined;
  return [
    [
      `${figure}, against the static page, median of ${LOADS} pairs`,
      summary("ours", field),
      `${summary("static", field)}, the static page; ${against(field, "ours", "static")}`,
      `≤ ${times(bar)}${aim ? ` (aim ${times(aim)})` : ""}`,
      underFloor
        ? `${toStatic <= bar ? "met" : "missed"}; ${NOT_ENFORCED}: under the floor of ${times(floor)}`
        : toStatic <= bar,
    ],
    [
      `${figure}, against the floor with the program, median of ${LOADS} pairs`,
      "",
      `${summary("program", field)}, the floor with the program; ${against(field, "ours", "program")}`,
      underFloor ? `≤ ${times(floorBar)}` : "",
      underFloor ? toFloor <= floorBar : NOT_ENFORCED,
    ],
    [
      `${figure}, the floor with the program against the static page`,
      "",
      against(field, "program", "static"),
      "",
      NOT_ENFORCED,
    ],
  ];
}
rows.push(...pairedRows("navigation to the prompt", "milliseconds", TIME_BAR, TIME_AIM));
rows.push(...pairedRows("main thread's processor time to the prompt", "work", WORK_BAR));

const perSecond = (value) => `${value.toFixed(2)} ms a second`;
const idleFigure = `idle: main thread's processor time over ${IDLE_MILLISECONDS / 1000} s after the prompt`;
const idleFloor = median(idle.static);
const idleRatio = median(idle.ours.map((ours, i) => ours / idle.static[i]));
rows.push([
  `${idleFigure}, median of ${IDLE_ROUNDS}`,
  perSecond(median(idle.ours)),
  `${perSecond(idleFloor)}, the static page`,
  `≤ ${perSecond(IDLE_BAR)}`,
  `${median(idle.ours) <= IDLE_BAR ? "met" : "missed"}; ${NOT_ENFORCED}: under the floor of ${perSecond(idleFloor)}`,
]);
const idleRuns = idle.ours.map((ours, i) => `${ours.toFixed(2)} to ${idle.static[i].toFixed(2)}`).join(", ");
rows.push([
  `${idleFigure}, against the static page, median of ${IDLE_ROUNDS} pairs`,
  "",
  `median ratio ${times(idleRatio)}; runs: ${idleRuns}`,
  `≤ ${times(IDLE_FLOOR_BAR)}`,
  idleRatio <= IDLE_FLOOR_BAR,
]);
server.close();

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
  NOT_ENFORCED,
]);
rows.push([
  `Lighthouse total blocking time in thread time, least of ${LIGHTHOUSE_RUNS}`,
  `${Math.min(...threadTime.map(blocking)).toFixed(0)} ms`,
  `runs: ${threadTime.map((report) => blocking(report).toFixed(0)).join(", ")} ms; as recorded: ${recorded
    .map((report) => blocking(report).toFixed(0))
    .join(", ")} ms`,
  "",
  NOT_ENFORCED,
]);
for (const category of CATEGORIES.slice(1)) {
  const worst = Math.min(...recorded.map((report) => score(report, category)));
  const failing = [
    ...new Set(
      recorded.flatMap((report) =>
        report.categories[category].auditRefs
          .filter((ref) => ref.weight > 0 && report.audits[ref.id].score !== null && report.audits[ref.id].score < 1)
          .map((ref) => ref.id),
      ),
    ),
  ];
  rows.push([
    `Lighthouse ${category}, worst of ${LIGHTHOUSE_RUNS}`,
    `${worst}`,
    failing.length > 0 ? `failing: ${failing.join(", ")}` : "",
    `≥ ${SCORE_BAR}`,
    worst >= SCORE_BAR,
  ]);
}

const header = ["figure", "ours", "yardstick", "bar", "met"];
const cells = rows.map((row) => row.map((cell) => (cell === true ? "yes" : cell === false ? "NO" : String(cell))));
const widths = header.map((_, i) => Math.max(...[header, ...cells].map((row) => row[i].length)));
for (const row of [header, ...cells]) {
  console.log(row.map((cell, i) => cell.padEnd(widths[i])).join("  ").trimEnd());
}
process.exitCode = rows.some((row) => row[4] === false) ? 1 : 0;
