// When the page registers its service worker (web/offline.mjs), under Node,
// in a page of the test's own: its terminal's events, its visibility, and
// the browser's frames and timers come one step at a time, as each case
// says. The worker is registered once: a frame after the terminal first
// draws what was written to it; at once in a tab out of sight; and as soon
// as the tab goes out of sight, before then.
//
//     node keep_for_offline_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { keepForOffline } from "../../web/offline.mjs";

// Each case: the tab's visibility when the page calls keepForOffline, how
// many times the worker was registered right after, then each step, and
// how many times by then. The steps: the terminal's "parse" of what was
// written and its "draw"; the browser's next "frame" (its animation frame
// callbacks) and its "timers"; the tab "hidden" or "shown".
const CASES = [
  ["a tab out of sight registers at once", "hidden", 1, []],
  ["a tab in sight, a frame after the first drawing", "visible", 0,
    [["parse", 0], ["draw", 0], ["timers", 0], ["frame", 0], ["timers", 1], ["hidden", 1], ["shown", 1], ["draw", 1]]],
  ["a drawing before the first parse shows nothing written", "visible", 0,
    [["draw", 0], ["frame", 0], ["timers", 0], ["parse", 0], ["draw", 0], ["frame", 0], ["timers", 1]]],
  ["hidden before anything was parsed", "visible", 0,
    [["hidden", 1], ["shown", 1], ["parse", 1], ["draw", 1], ["frame", 1], ["timers", 1]]],
  ["hidden between the parse and the drawing", "visible", 0,
    [["parse", 0], ["hidden", 1], ["shown", 1], ["draw", 1], ["frame", 1], ["timers", 1]]],
  ["hidden between the drawing and the frame after it", "visible", 0,
    [["parse", 0], ["draw", 0], ["hidden", 1], ["frame", 1], ["timers", 1]]],
];

// The page's world, for one case: the globals that offline.mjs uses, put
// in place until `restore()`, and its steps.
function pageWorld(visibility) {
  const saved = ["document", "navigator", "requestAnimationFrame", "setTimeout"].map((name) => [name,
    Object.getOwnPropertyDescriptor(globalThis, name)]);
  const listeners = { parse: [], draw: [], visibility: new Set() };
  // What the browser runs at its next frame, and its timers due.
  const queued = { frame: [], timers: [] };
  const registered = []; // the scripts registered, in order
  const event = (list) => (listener) => {
    list.push(listener);
    return { dispose: () => list.splice(list.indexOf(listener), 1) };
  };
  const terminal = { onWriteParsed: event(listeners.parse), onRender: event(listeners.draw) };
  const document = {
    visibilityState: visibility,
    addEventListener: (name, listener) => name === "visibilitychange" && listeners.visibility.add(listener),
    removeEventListener: (name, listener) => name === "visibilitychange" && listeners.visibility.delete(listener),
  };
  const define = (name, value) => Object.defineProperty(globalThis, name, { value, configurable: true, writable: true });
  define("document", document);
  define("navigator", { serviceWorker: { register: (script) => (registered.push(script), Promise.resolve()) } });
  define("requestAnimationFrame", (callback) => queued.frame.push(callback));
  define("setTimeout", (callback) => queued.timers.push(callback));
  const fire = (list) => [...list].forEach((listener) => listener());
  // Those queued until now: what they queue waits for the next time.
  const runQueued = (name) => {
    const due = queued[name];
    queued[name] = [];
    fire(due);
  };
  const becomes = (state) => {
    document.visibilityState = state;
    fire(listeners.visibility);
  };
  const steps = {
    parse: () => fire(listeners.parse),
    draw: () => fire(listeners.draw),
    frame: () => runQueued("frame"),
    timers: () => runQueued("timers"),
    hidden: () => becomes("hidden"),
    shown: () => becomes("visible"),
  };
  return {
    terminal,
    steps,
    registered,
    restore: () => saved.forEach(([name, descriptor]) =>
      descriptor ? Object.defineProperty(globalThis, name, descriptor) : delete globalThis[name]),
  };
}

for (const [name, visibility, atOnce, steps] of CASES) {
  test(name, () => {
    const world = pageWorld(visibility);
    const seen = [];
    try {
      keepForOffline(world.terminal);
      seen.push(world.registered.length);
      for (const [step] of steps) {
        world.steps[step]();
        seen.push(world.registered.length);
      }
    } finally {
      world.restore();
    }
    assert.deepEqual(seen, [atOnce, ...steps.map(([, count]) => count)]);
    assert.deepEqual(world.registered, Array(seen.at(-1)).fill("service_worker.js"));
  });
}

// Service workers are for secure pages only: elsewhere the browser has
// none, and the page goes on without a copy.
test("a browser without service workers", () => {
  const world = pageWorld("hidden");
  try {
    delete globalThis.navigator.serviceWorker;
    keepForOffline(world.terminal);
  } finally {
    world.restore();
  }
});
