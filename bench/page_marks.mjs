// Marks in a page's timeline, for the web benches (web_bench.mjs,
// idle_page.mjs): one stamped the moment the page first shows what a bench
// waits for, and what the page's main thread did between two marks, read
// from a trace. Both benches take the moment the same way, so that the
// loads' time to the prompt ends where the idle page's ten seconds begin.

// Whether the page shows dec2bin's prompt: its line is in the document's
// text, whoever wrote it there, the HTML itself or a script. Run in the
// page. The text is the body's, which holds what the page shows; the head
// holds the pages' scripts, whose own text is no prompt shown.
export const promptShown = () => (document.body?.textContent ?? "").includes("(0<nombre<255)");

// Puts an observer into `page` before any of its own scripts run, which
// stamps the mark `name` as `shown()`, run in the page at each change of its
// document, first holds; `window.__shown` is a promise of the mark's time,
// in milliseconds from navigation. Awaited rather than polled for, so that
// the bench adds no work of its own to the page's thread while it waits.
export function markWhenShown(page, shown, name) {
  return page.evaluateOnNewDocument(
    (test, mark) => {
      const holds = new Function(`return (${test})();`);
      let stamp;
      window.__shown = new Promise((resolve) => (stamp = resolve));
      new MutationObserver((_, observer) => {
        if (!holds()) return;
        observer.disconnect();
        stamp(performance.mark(mark).startTime);
      }).observe(document, { childList: true, subtree: true, characterData: true });
    },
    shown.toString(),
    name,
  );
}

// Waits, at most `timeout` milliseconds, until `page` has stamped the mark
// of markWhenShown; resolves with its time, in milliseconds from
// navigation.
export async function shownAt(page, timeout) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`nothing shown in ${timeout} ms`)), timeout);
  });
  try {
    return await Promise.race([page.evaluate(() => window.__shown), late]);
  } finally {
    clearTimeout(timer);
  }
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
