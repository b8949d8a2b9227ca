// Marks in a page's timeline, for the web benches (web_bench.mjs,
// idle_page.mjs): one stamped the moment the page first shows what a bench
// waits for, and what the page's main thread did between two marks, read
// from a trace. Both benches take the moment the same way, so that the
// loads' time to the prompt ends where the idle page's ten seconds begin.

// Puts an observer into `page` before any of its own scripts run, which
// stamps the mark `name` as `shown()`, run in the page at each change of its
// document, first holds; `window.__shownAt` is then the mark's time, in
// milliseconds from navigation.
export function markWhenShown(page, shown, name) {
  return page.evaluateOnNewDocument(
    (test, mark) => {
      const holds = new Function(`return (${test})();`);
      new MutationObserver((_, observer) => {
        if (!holds()) return;
        observer.disconnect();
        window.__shownAt = performance.mark(mark).startTime;
      }).observe(document, { childList: true, subtree: true, characterData: true });
    },
    shown.toString(),
    name,
  );
}

// Waits until `page` has stamped the mark of markWhenShown; resolves with
// its time, in milliseconds from navigation.
export async function shownAt(page, timeout) {
  await page.waitForFunction(() => window.__shownAt !== undefined, { timeout });
  return page.evaluate(() => window.__shownAt);
}

// What the page's main thread did from the mark `from` to the mark `to`, in
// a trace's `events`, each mark stamped by the trace with the thread's own
// processor clock as the system counts it for that thread, at that
// instant: `work`, its processor time, and `span`, the time between, both
// in milliseconds.
export function between(events, from, to) {
  const [start, end] = [from, to].map((name) => events.find((event) => event.name === name));
  if (!start || !end) throw new Error(`the trace lacks the mark "${start ? to : from}"`);
  if (start.pid !== end.pid || start.tid !== end.tid || start.tts === undefined || end.tts === undefined) {
    throw new Error(`the marks "${from}" and "${to}" are not stamped with one thread's processor time`);
  }
  return { work: (end.tts - start.tts) / 1000, span: (end.ts - start.ts) / 1000 };
}
