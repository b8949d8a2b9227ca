// When the page registers its service worker (web/offline.mjs), under Node,
// in a page of the test's own: its visibility, and the browser's frames and
// timers, come one step at a time, as each case says. keepForOffline() is
// called once the prompt is written; the worker is registered once: in the
// task after the second frame from then, the first having drawn the
// prompt; at once in a tab out of sight; and as soon as the tab goes out of
// sight, before then.
//
//     node keep_for_offline_test.mjs

import assert from "node:assert/strict";
import { test } from "node:test";

import { keepForOffline } from "../../web/offline.mjs";

// Each case: the tab's visibility when the page calls keepForOffline, how
// many times the worker was registered right after, then each step, and
// how many times by then. The steps: the browser's next "frame" (its
// animation frame callbacks) and its "timers"; the tab "hidden" or "shown".
const CASES = [
  ["a tab out of sight registers at once", "hidden", 1, [["frame", 1], ["frame", 1], ["timers", 1], ["shown", 1]]],
  ["a tab in sight, in the task after the second frame", "visible", 0,
    [["timers", 0], ["frame", 0], ["timers", 0], ["frame", 0], ["timers", 1], ["frame", 1], ["timers", 1]]],
  ["once registered, the tab out of sight and back registers no more", "visible", 0,
    [["frame", 0], ["frame", 0], ["timers", 1], ["hidden", 1], ["shown", 1], ["hidden", 1]]],
  ["hidden before the first frame", "visible", 0,
    [["hidden", 1], ["shown", 1], ["frame", 1], ["frame", 1], ["timers", 1], ["hidden", 1]]],
  ["hidden between the two frames", "visible", 0, [["frame", 0], ["hidden", 1], ["frame", 1], ["timers", 1]]],
  ["hidden after the second frame, before its task", "visible", 0,
    [["frame", 0], ["frame", 0], ["hidden", 1], ["timers", 1]]],
  ["shown again, still in sight: no sooner", "visible", 0,
    [["shown", 0], ["frame", 0], ["shown", 0], ["frame", 0], ["timers", 1]]],
];

// The page's world, for one case: the globals that offline.mjs uses, put
// in place until `restore()`, and its steps.
function pageWorld(visibility) {
  const names = ["document", "navigator", "requestAnimationFrame", "setTimeout", "console"];
  const saved = names.map((name) => [name, Object.getOwnPropertyDescriptor(globalThis, name)]);
  const listeners = new Set(); // of visibilitychange
  // What the browser runs at its next frame, and its timers due.
  const queued = { frame: [], timers: [] };
  const registered = []; // the scripts registered, in order
  const warnings = [];
  const document = {
    visibilityState: visibility,
    addEventListener: (name, listener) => name === "visibilitychange" && listeners.add(listener),
    removeEventListener: (name, listener) => name === "visibilitychange" && listeners.delete(listener),
  };
  const serviceWorker = { register: (script) => (registered.push(script), Promise.resolve({})) };
  const define = (name, value) =>
    Object.defineProperty(globalThis, name, { value, configurable: true, writable: true });
  define("document", document);
  define("navigator", { serviceWorker });
  define("requestAnimationFrame", (callback) => queued.frame.push(callback));
  define("setTimeout", (callback) => queued.timers.push(callback));
  define("console", { ...console, warn: (message) => warnings.push(message) });
  // Those queued until now: what they queue waits for the next time.
  const runQueued = (name) => {
    const due = queued[name];
    queued[name] = [];
    due.forEach((callback) => callback());
  };
  const becomes = (state) => {
    document.visibilityState = state;
    [...listeners].forEach((listener) => listener());
  };
  const steps = {
    frame: () => runQueued("frame"),
    timers: () => runQueued("timers"),
    hidden: () => becomes("hidden"),
    shown: () => becomes("visible"),
  };
  return {
    steps,
    registered,
    listeners,
    warnings,
    serviceWorker,
    navigator: globalThis.navigator,
    restore: () =>
      saved.forEach(([name, descriptor]) =>
        descriptor ? Object.defineProperty(globalThis, name, descriptor) : delete globalThis[name],
      ),
  };
}

for (const [name, visibility, atOnce, steps] of CASES) {
  test(name, () => {
    const world = pageWorld(visibility);
    const seen = [];
    try {
      keepForOffline();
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
    // Once registered, the page no longer follows its visibility.
    assert.equal(world.listeners.size, 0);
  });
}

// Service workers are for secure pages only: elsewhere the browser has
// none, and the page goes on without a copy.
for (const visibility of ["hidden", "visible"]) {
  test(`a browser without service workers goes on, in a tab ${visibility}`, () => {
    const world = pageWorld(visibility);
    try {
      delete world.navigator.serviceWorker;
      keepForOffline();
      world.steps.frame();
      world.steps.frame();
      world.steps.timers();
      world.steps.hidden();
    } finally {
      world.restore();
    }
    assert.deepEqual(world.registered, []);
    assert.deepEqual(world.warnings, []);
  });
}

// A registration that fails (the worker's script not found, a file it
// keeps that is not the build's) leaves the page as it was, with a word
// for whoever looks into it.
test("a registration that fails is said, and the page goes on", async () => {
  const world = pageWorld("hidden");
  try {
    world.serviceWorker.register = () => Promise.reject(new Error("pas de script"));
    keepForOffline();
    await new Promise((resolve) => setImmediate(resolve));
  } finally {
    world.restore();
  }
  assert.deepEqual(world.warnings, ["dec2bin ne sera pas disponible hors ligne\u202f: pas de script"]);
});
