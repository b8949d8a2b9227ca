// What the page costs while nobody types: the processor time that its main
// thread spends in the seconds after the prompt shows, in headless
// Chromium, with the terminal focused and its cursor showing where one
// types. A page at rest should cost a phone's battery next to nothing; a
// cursor blinking by a timer, or a style animated on the main thread, costs
// tens of milliseconds a second there.
//
// The web bench takes `idleWork` as one of its rows. Alone, to try it many
// times in a row, on a busy machine or with a fault planted in the site:
//
//     node bench/idle_page.mjs BUILD_DIR [--chromium CHROMIUM] [--runs N]
//
// prints each run's figure, and exits 1 if one misses the bar.

import path from "node:path";
import { parseArgs } from "node:util";
import { pathToFileURL } from "node:url";

import { launchChromium, serve } from "../tests/web/local_browser.mjs";
import { between, markWhenShown, shownAt } from "./page_marks.mjs";

// Milliseconds of the main thread's processor time a second, at most.
export const IDLE_BAR = 5;
// How long the page is left alone, from the prompt on.
const IDLE_MILLISECONDS = 10_000;

const START = "dec2bin bench: idle from";
const END = "dec2bin bench: idle to";

// The main thread's processor time, in milliseconds a second, over the
// IDLE_MILLISECONDS that follow the prompt of the page at `url`, opened in
// a context of its own of `browser`. `prompted()`, run in the page, tells
// when the prompt is there. Two marks bound the time, stamped with the
// thread's own processor clock in a trace (page_marks.mjs). The first is
// stamped as the prompt comes into the terminal's rows, as the web bench's
// loads stop, so that no work of the page's falls between the two: the
// drawing of the prompt counts here, and whatever the page does straight
// after it. The second is stamped by the page's own timer, on the same
// thread, so that it waits behind none of the page's tasks that a request
// from the bench would.
export async function idleWork(browser, url, prompted) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await markWhenShown(page, prompted, START);
    await page.tracing.start({ categories: ["blink.user_timing"] });
    await page.goto(url);
    const start = await shownAt(page, 30_000);
    // The end, IDLE_MILLISECONDS after the start by the page's own clock.
    await page.evaluate(
      (end, at) =>
        new Promise((resolve) =>
          setTimeout(() => {
            performance.mark(end);
            resolve();
          }, at - performance.now()),
        ),
      END,
      start + IDLE_MILLISECONDS,
    );
    const { traceEvents } = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
    const { work, span } = between(traceEvents, START, END);
    return work / (span / 1000);
  } finally {
    await context.close();
  }
}

// The prompt of the page, in its terminal's rows.
export const prompted = () => (document.querySelector(".xterm-rows")?.textContent ?? "").includes("(0<nombre<255)");

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { values: options, positionals } = parseArgs({
    allowPositionals: true,
    options: {
      chromium: { type: "string", default: "/usr/bin/chromium" },
      runs: { type: "string", default: "1" },
    },
  });
  const build = path.resolve(positionals[0]);
  const server = await serve(path.join(build, "site"));
  const browser = await launchChromium({
    nodeModules: path.join(build, "tests", "npm", "node_modules"),
    chromium: options.chromium,
    scratch: path.join(build, "bench", "idle"),
  });
  let missed = 0;
  for (let run = 1; run <= Number(options.runs); run++) {
    const work = await idleWork(browser, `${server.origin}/`, prompted);
    if (work > IDLE_BAR) missed++;
    console.log(`run ${run}: ${work.toFixed(2)} ms a second idle (bar ${IDLE_BAR})${work > IDLE_BAR ? " MISSED" : ""}`);
  }
  await browser.close();
  server.close();
  process.exitCode = missed > 0 ? 1 : 0;
}
