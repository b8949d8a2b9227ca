// The cost of dec2bin's web page, as one table: the size of each of its files,
// raw and gzipped, against a bar on the total; the time from navigation to
// the prompt in headless Chromium, as a ratio to a page that only opens an
// empty terminal with the same widget, both timed in turn in the same run,
// each load a first visit; and Lighthouse's four scores for a phone, on the
// site served compressed, as static hosts serve it. Exits 1 when a bar is
// missed.
//
//     node bench/web_bench.mjs BUILD_DIR [--chromium CHROMIUM]
//
// BUILD_DIR is the web build's tree (build/web): the site is its site/,
// whose files its site_files.txt lists, the widget and the tools come from
// the npm packages that its tests installed, and the scratch files,
// Chromium's profile and home among them, go into its bench/.
//
// Lighthouse's performance score rests on timing: it simulates a phone from
// how long the page's tasks took here. A busy machine stretches those tasks
// while another process holds the processor, and so the score: from 98 or 99
// on a quiet machine down to 85 with two busy processes beside the bench.
// Lighthouse's own calibration does not help, since its benchmark index
// stayed between 1840 and 2210 under that load, as quiet. What load cannot
// stretch is the work itself: each task's thread time, the processor time
// the page's thread spent on it, which the trace holds beside its length.
// So each run's trace is audited twice: as recorded, for the score that
// Lighthouse would show, printed without a bar; and with every task shrunk
// to its thread time, whose total blocking time and score carry the bars.
// Noise can still only slow, never speed: the bars are on the best of the
// runs. The other three scores do not rest on timing, and every run must
// reach their bars.

import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import zlib from "node:zlib";

import { launchChromium, serve } from "../tests/web/local_browser.mjs";

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: { chromium: { type: "string", default: "/usr/bin/chromium" } },
});
const build = path.resolve(positionals[0]);
const site = path.join(build, "site");
const scratch = path.join(build, "bench");
const nodeModules = path.join(build, "tests", "npm", "node_modules");

const SIZE_BAR = 130_000; // bytes, gzipped, for the whole page
// Our page's time to the prompt, to the empty terminal's (the median of
// paired ratios). With a build looping beside the bench and the page's
// tests running too, 20 runs in a row gave 1.22 to 1.56, and CI runs of the
// page as it is now 1.28 to 1.61, quiet or not. A tenth of a second more
// work before the prompt gives 1.64 to 2.45, depending on the machine: the
// bar leaves room for noise, and that tenth is caught for certain by
// Lighthouse's blocking time in thread time, below, which load does not
// move.
const TIME_BAR = 2.0;
const LOADS = 41; // of each page, taken in turn
const WARM_UPS = 3; // of each page, before those
// Lighthouse's performance score and total blocking time from the page's
// thread time, the best of the runs. With a build looping beside the bench
// and the page's tests running too (a load of 5 to 12 on two cores), 20
// runs in a row gave a best score of 98 or 99 and a least blocking time of
// 45 to 87 ms, while Lighthouse's own score fell as low as 75; with a tenth
// of a second more work before the prompt, 94 to 97 and 170 to 235 ms. On
// a slower machine of the same kind, beside a CI run: 97 or 98 and 87 to
// 120 ms, and 94 and 221 ms with that tenth of a second. The blocking time
// parts them; the score follows it.
const PERFORMANCE_BAR = 96;
const BLOCKING_BAR = 160; // milliseconds
const SCORE_BAR = 100; // its other scores, in every run
const LIGHTHOUSE_RUNS = 5;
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

// The yardstick: the same widget, opened empty, with nothing else.
const empty = path.join(scratch, "empty");
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(empty, { recursive: true });
for (const file of ["xterm.mjs", "xterm.css", "addon-fit.mjs", "style.css", "favicon.svg"]) {
  fs.copyFileSync(path.join(site, file), path.join(empty, file));
}
fs.writeFileSync(
  path.join(empty, "index.html"),
  `<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>dec2bin</title>
<link rel="icon" href="favicon.svg">
<link rel="stylesheet" href="xterm.css">
<link rel="stylesheet" href="style.css">
<script type="module" src="empty.mjs"></script>
</head>
<body><div id="terminal"></div></body>
</html>
`,
);
fs.writeFileSync(
  path.join(empty, "empty.mjs"),
  `import { Terminal } from "./xterm.mjs";
import { FitAddon } from "./addon-fit.mjs";
const terminal = new Terminal({ convertEol: true, cursorBlink: true });
const fit = new FitAddon();
terminal.loadAddon(fit);
terminal.open(document.getElementById("terminal"));
fit.fit();
terminal.focus();
`,
);

// Both pages from one server of the build tree: ours at /site/, the
// yardstick at /bench/empty/.
const server = await serve(build);
const browser = await launchChromium({ nodeModules, chromium: options.chromium, scratch });

// Milliseconds from navigation to the moment `shown` first holds, seen by an
// observer put in the page before any of its own scripts run. Each load is
// a first visit, in a browser context of its own: no cache, and no service
// worker left by the load before.
async function timeTo(url, shown) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((test) => {
    const holds = new Function(`return (${test})();`);
    new MutationObserver((_, observer) => {
      if (window.__shownAt === undefined && holds()) {
        window.__shownAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { childList: true, subtree: true, characterData: true });
  }, shown.toString());
  await page.goto(url);
  await page.waitForFunction(() => window.__shownAt !== undefined, { timeout: 30_000 });
  const milliseconds = await page.evaluate(() => window.__shownAt);
  await context.close();
  return milliseconds;
}

const prompt = () => (document.querySelector(".xterm-rows")?.textContent ?? "").includes("(0<nombre<255)");
const cursor = () => document.querySelector(".xterm-rows .xterm-cursor") !== null;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const loadOurs = () => timeTo(`${server.origin}/site/`, prompt);
const loadTheirs = () => timeTo(`${server.origin}/bench/empty/`, cursor);
const ours = [];
const theirs = [];
// The browser's first loads of a page are slower than the later ones.
for (let i = 0; i < WARM_UPS; i++) {
  await loadOurs();
  await loadTheirs();
}
// Pairs of loads, one after the other, each page first in every other pair.
for (let i = 0; i < LOADS; i++) {
  if (i % 2 === 0) {
    ours.push(await loadOurs());
    theirs.push(await loadTheirs());
  } else {
    theirs.push(await loadTheirs());
    ours.push(await loadOurs());
  }
}
server.close();

// Each pair of loads, taken one after the other, sees the same load on a
// busy machine: the bar is on the median of their ratios. The ratio of the
// least time of each page to the other's is shown beside it, without a bar:
// noise only ever slows a load, but the least of each page comes from the
// quietest moment of its own. In the same 20 runs that ratio ran from 1.14
// to 1.81, and the paired median from 1.22 to 1.56.
const least = (values) => Math.min(...values);
const ratio = median(ours.map((milliseconds, i) => milliseconds / theirs[i]));
rows.push([
  `navigation to prompt, median of ${LOADS} pairs`,
  `${median(ours).toFixed(0)} ms (least ${least(ours).toFixed(0)})`,
  `${median(theirs).toFixed(0)} ms (least ${least(theirs).toFixed(0)}), empty terminal; ` +
    `median ratio ${ratio.toFixed(2)}, least to least ${(least(ours) / least(theirs)).toFixed(2)}`,
  `<= ${TIME_BAR}x`,
  ratio <= TIME_BAR,
]);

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
const compressed = await serve(site, { compress: true });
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
const bestScore = Math.max(...threadTime.map((report) => score(report, "performance")));
const leastBlocking = Math.min(...threadTime.map(blocking));
rows.push([
  `Lighthouse performance in thread time, best of ${LIGHTHOUSE_RUNS}`,
  `${bestScore}`,
  `runs: ${threadTime.map((report) => score(report, "performance")).join(", ")}; as recorded: ${recorded
    .map((report) => score(report, "performance"))
    .join(", ")}`,
  `>= ${PERFORMANCE_BAR}`,
  bestScore >= PERFORMANCE_BAR,
]);
rows.push([
  `Lighthouse total blocking time in thread time, least of ${LIGHTHOUSE_RUNS}`,
  `${leastBlocking.toFixed(0)} ms`,
  `runs: ${threadTime.map((report) => blocking(report).toFixed(0)).join(", ")} ms; as recorded: ${recorded
    .map((report) => blocking(report).toFixed(0))
    .join(", ")} ms`,
  `<= ${BLOCKING_BAR} ms`,
  leastBlocking <= BLOCKING_BAR,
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
