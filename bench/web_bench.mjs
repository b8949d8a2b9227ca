// The cost of dec2bin's web page, as one table: the size of each of its files,
// raw and gzipped, against a bar on the total; and the time from navigation
// to the prompt in headless Chromium, as a ratio to a page that only opens an
// empty terminal with the same widget, both timed in turn in the same run. Exits 1
// when a bar is missed.
//
//     node bench/web_bench.mjs BUILD_DIR [--chromium CHROMIUM]
//
// BUILD_DIR is the web build's tree (build/web): the site is its site/, the
// widget comes from the npm packages it installed, and the scratch files,
// Chromium's profile and home among them, go into its bench/.

import fs from "node:fs";
import path from "node:path";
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

const SIZE_BAR = 130_000; // bytes, gzipped, for the whole page
const TIME_BAR = 1.5; // our page's time to the prompt, to the empty terminal's
const LOADS = 41; // of each page, taken in turn
const WARM_UPS = 3; // of each page, before those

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
const browser = await launchChromium({
  nodeModules: path.join(build, "web", "npm", "node_modules"),
  chromium: options.chromium,
  scratch,
});

// Milliseconds from navigation to the moment `shown` first holds, seen by an
// observer put in the page before any of its own scripts run.
async function timeTo(url, shown) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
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
  await page.close();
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
await browser.close();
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

const header = ["figure", "ours", "yardstick", "bar", "met"];
const cells = rows.map((row) => row.map((cell) => (cell === true ? "yes" : cell === false ? "NO" : String(cell))));
const widths = header.map((_, i) => Math.max(...[header, ...cells].map((row) => row[i].length)));
for (const row of [header, ...cells]) {
  console.log(row.map((cell, i) => cell.padEnd(widths[i])).join("  ").trimEnd());
}
process.exitCode = rows.some((row) => row[4] === false) ? 1 : 0;
