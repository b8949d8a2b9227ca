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
// thread's own processor clock in a trace. The first is stamped as the
// prompt comes into the terminal's rows, where the web bench's loads stop
// (web_bench.mjs), so that no work of the page's falls between the two:
// the drawing of the prompt counts here, and whatever the page does
// straight after it. The second is stamped by a timer that the first
// starts, on the same thread, so that no request from the bench, which
// would wait behind the page's tasks, lies in between.
export async function idleWork(browser, url, prompted) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.evaluateOnNewDocument(
      (test, start, end, milliseconds) => {
        const holds = new Function(`return (${test})();`);
        new MutationObserver((_, observer) => {
          if (!holds()) return;
          observer.disconnect();
          performance.mark(start);
          window.__idleOver = new Promise((resolve) =>
            setTimeout(() => resolve(performance.mark(end)), milliseconds),
          );
        }).observe(document, { childList: true, subtree: true, characterData: true });
      },
      prompted.toString(),
      START,
      END,
      IDLE_MILLISECONDS,
    );
    await page.tracing.start({ categories: ["blink.user_timing"] });
    await page.goto(url);
    await page.waitForFunction(() => window.__idleOver !== undefined, { timeout: 30_000 });
    await page.evaluate(() => window.__idleOver.then(() => true));
    const { traceEvents } = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
    const [start, end] = [START, END].map((name) => traceEvents.find((event) => event.name === name));
    if (!start?.tts || !end?.tts || start.tid !== end.tid) {
      throw new Error("the trace lacks the idle marks, or their thread's processor time");
    }
    return (end.tts - start.tts) / 1000 / ((end.ts - start.ts) / 1_000_000);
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
