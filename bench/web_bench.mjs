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
// BUILD_DIR is the web build's tree (build/web): the site is its site/, the
// widget and the tools come from the npm packages that its tests installed,
// and the scratch files, Chromium's profile and home among them, go into
// its bench/.
//
// Lighthouse's performance score rests on timing, which a busy machine
// stretches: it ran 98 to 99 here on a quiet machine, and 78 with two busy
// processes and a CI run beside it. Noise only ever slows a page down, so it
// can pull a run's score down but never push it up: the bar is on the best
// of several runs, which a busy machine cannot fake, and a page that has
// really grown slower misses in every run. Its other three scores do not
// rest on timing, and every run must reach their bars.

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
// Our page's time to the prompt, to the empty terminal's. With two busy
// processes beside the bench, 20 runs in a row gave 1.07 to 1.47, and a CI
// run 1.49; a quiet machine gives about 1.3. A tenth of a second more work
// before the prompt gives 1.9.
const TIME_BAR = 1.75;
const LOADS = 41; // of each page, taken in turn
const WARM_UPS = 3; // of each page, before those
const PERFORMANCE_BAR = 95; // Lighthouse's performance score, the best of the runs
const SCORE_BAR = 100; // its other scores, in every run
const LIGHTHOUSE_RUNS = 5;
const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];

const rows = []; // figure, ours, yardstick, bar, met

// Each file of the page, raw and gzipped as a server would send it.
let total = 0;
for (const name of fs.readdirSync(site).sort()) {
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
// busy machine: the bar is on the median of their ratios.
const ratio = median(ours.map((milliseconds, i) => milliseconds / theirs[i]));
rows.push([
  `navigation to prompt, median of ${LOADS}`,
  `${median(ours).toFixed(0)} ms`,
  `${median(theirs).toFixed(0)} ms (empty terminal); median ratio ${ratio.toFixed(2)}`,
  `<= ${TIME_BAR}x`,
  ratio <= TIME_BAR,
]);

// Lighthouse, as for a phone (its default), on the site served compressed,
// in the same Chromium: it reaches it through its debugging port.
const lighthouse = (
  await import(pathToFileURL(createRequire(path.join(nodeModules, "..", "package.json")).resolve("lighthouse")))
).default;
const compressed = await serve(site, { compress: true });
const port = Number(new URL(browser.wsEndpoint()).port);
const scores = Object.fromEntries(CATEGORIES.map((category) => [category, []]));
for (let i = 0; i < LIGHTHOUSE_RUNS; i++) {
  const result = await lighthouse(`${compressed.origin}/`, {
    port,
    logLevel: "error",
    output: "json",
    onlyCategories: CATEGORIES,
  });
  for (const category of CATEGORIES) {
    scores[category].push(Math.round(result.lhr.categories[category].score * 100));
  }
}
compressed.close();
await browser.close();

const best = Math.max(...scores.performance);
rows.push([
  `Lighthouse performance, best of ${LIGHTHOUSE_RUNS}`,
  `${best}`,
  `runs: ${scores.performance.join(", ")}`,
  `>= ${PERFORMANCE_BAR}`,
  best >= PERFORMANCE_BAR,
]);
for (const category of CATEGORIES.slice(1)) {
  const worst = Math.min(...scores[category]);
  rows.push([
    `Lighthouse ${category}, worst of ${LIGHTHOUSE_RUNS}`,
    `${worst}`,
    "",
    `>= ${SCORE_BAR}`,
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
