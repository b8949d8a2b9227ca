// What the page costs while nobody types: the processor time that its main
// thread spends in the seconds after the prompt shows, in headless
// Chromium, with the input focused where one types. A page at rest should
// cost a phone's battery next to nothing; a caret blinking, a timer, or a
// style animated on the main thread wakes it over and over.
//
// The web bench takes `idleWork` as one of its rows. Alone, to try it many
// times in a row, on a busy machine or on a site with a fault planted in it:
//
//     node bench/idle_page.mjs BUILD_DIR [--site SITE] [--chromium CHROMIUM] [--runs N]
//
// prints each run's figure, and exits 1 if one misses the bar. SITE is the
// built site (BUILD_DIR/site) unless told otherwise.

import path from "node:path";
import { parseArgs } from "node:util";
import { pathToFileURL } from "node:url";

import { launchChromium, serve } from "../tests/web/local_browser.mjs";
import { between, markWhenShown, promptShown, shownAt } from "./page_marks.mjs";

// Milliseconds of the main thread's processor time a second, at most.
export const IDLE_BAR = 1;
// How long the page is left alone, from the prompt on.
export const IDLE_MILLISECONDS = 10_000;

const START = "dec2bin bench: idle from";
const END = "dec2bin bench: idle to";

// The main thread's processor time, in milliseconds a second, over the
// IDLE_MILLISECONDS that follow the prompt of the page at `url`, opened in
// a context of its own of `browser`. Two marks bound the time, stamped with
// the thread's own processor clock in a trace (page_marks.mjs). The first is
// stamped as the prompt comes into the page's text, as the web bench's
// loads stop, so that no work of the page's falls between the two: the
// drawing of the prompt counts here, and whatever the page does straight
// after it, the service worker's registration among it. The second is
// stamped by a timer that the first one sets, on the same thread, so that
// it waits behind none of the page's tasks that a request from the bench
// would; the bench asks for it only once it is due, so that its requests
// are no work of the page's either.
export async function idleWork(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await markWhenShown(page, promptShown, START);
    await page.evaluateOnNewDocument(
      (end, milliseconds) => {
        window.__idleEnd = window.__shown.then(
          (start) =>
            new Promise((resolve) =>
              setTimeout(() => resolve(performance.mark(end).startTime), start + milliseconds - performance.now()),
            ),
        );
      },
      END,
      IDLE_MILLISECONDS,
    );
    await page.tracing.start({ categories: ["blink.user_timing"] });
    const opened = performance.now();
    await page.goto(url);
    await new Promise((resolve) => setTimeout(resolve, opened + IDLE_MILLISECONDS + 2000 - performance.now()));
    await shownAt(page, 30_000);
    await page.evaluate(() => window.__idleEnd);
    const { traceEvents } = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
    const { work, span } = between(traceEvents, START, END);
    return work / (span / 1000);
  } finally {
    await context.close();
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { values: options, positionals } = parseArgs({
    allowPositionals: true,
    options: {
      site: { type: "string" },
      chromium: { type: "string", default: "/usr/bin/chromium" },
      runs: { type: "string", default: "1" },
    },
  });
  const build = path.resolve(positionals[0]);
  const server = await serve(options.site ?? path.join(build, "site"));
  const browser = await launchChromium({
    nodeModules: path.join(build, "tests", "npm", "node_modules"),
    chromium: options.chromium,
    scratch: path.join(build, "bench", "idle"),
  });
  let missed = 0;
  for (let run = 1; run <= Number(options.runs); run++) {
    const work = await idleWork(browser, `${server.origin}/`);
    if (work > IDLE_BAR) missed++;
    console.log(`run ${run}: ${work.toFixed(2)} ms a second idle (bar ${IDLE_BAR})${work > IDLE_BAR ? " MISSED" : ""}`);
  }
  await browser.close();
  server.close();
  process.exitCode = missed > 0 ? 1 : 0;
}
