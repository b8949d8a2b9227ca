// The page under every reader setting at once, not one by one: forced
// colours (none, light, dark) × reduced motion × WCAG's text spacing, and in
// Firefox × the text alone zoomed to 200%, each at 320 and 1280 px wide, in
// headless Chromium and Firefox. At each, at the wait after 200, with the
// steps shown:
// - the focused cursor stands out from the terminal's background, in the
//   pixels that the screen shows, at one look at least over a blink; and
//   it is still, no animation on it, with forced colours or reduced motion;
// - every row of the terminal is whole: inside the terminal and the window,
//   its text inside its row and inside the terminal's cells;
// - every cell of the steps tables can be reached: inside the window, or
//   inside a box that scrolls and is itself inside the window, and cut by
//   no box that hides what overflows it. Measured by the cells' own boxes.
//
// Chromium takes text spacing on a loaded page, as a reader's bookmarklet
// sets it, and forced colours and reduced motion as the page loads; Firefox takes forced colours, motion and zoom from
// its preferences, one Firefox for each. With --layout-sample, only the
// settings that move the terminal's layout, and so depend on its font, are
// crossed: the widths, text spacing and text zoom; forced colours and
// reduced motion change colours and the cursor's blink, in any font.
//
//     node reader_settings_test.mjs --site SITE --chromium CHROMIUM --firefox FIREFOX
//                                   --node-modules NODE_MODULES --scratch SCRATCH [--font FAMILY]
//                                   [--layout-sample]

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { launchChromium, launchFirefox, serve } from "./local_browser.mjs";
import { WAIT, fontEnvironment, homeListing, openAtPrompt, options, sleep, waitForLastLine } from "./page.mjs";

const SIZES = [
  { width: 320, height: 640 },
  { width: 1280, height: 800 },
];
const FORCED_COLOURS = options["layout-sample"] ? [null] : [null, "light", "dark"];
const MOTIONS = options["layout-sample"] ? ["no-preference"] : ["no-preference", "reduce"];
const TEXT_ZOOMS = [100, 200];
// The style that WCAG's text spacing criterion (1.4.12) asks a page to
// bear, set as a reader's bookmarklet sets it.
const TEXT_SPACING = `* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
  word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }`;
// How long the cursor is looked at when it may blink: more than a blink.
const BLINK_LOOKS = 4;
const BETWEEN_LOOKS = 400;

let server;
let homeBefore;
let chromium;

before(async () => {
  homeBefore = homeListing();
  fs.rmSync(options.scratch, { recursive: true, force: true });
  server = await serve(options.site);
  chromium = await launchChromium({
    nodeModules: options["node-modules"],
    chromium: options.chromium,
    scratch: options.scratch,
    env: fontEnvironment(),
  });
});

after(async () => {
  await chromium?.close();
  server?.close();
});

// The page at the wait after 200, at `size`, with the steps shown.
async function openAtWait(browser, size, prepare) {
  const opened = await openAtPrompt(browser, server.origin + "/", {
    async prepare(page) {
      await page.setViewport(size);
      await prepare?.(page);
    },
  });
  await opened.page.keyboard.type("200\n");
  await waitForLastLine(opened.page, WAIT);
  return opened;
}

// What a reader could not read or reach on the page as it shows now, as a
// list of findings; empty when all is well.
function unreachable(page) {
  return page.evaluate(() => {
    const found = [];
    const view = { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
    const inside = (box, outer, axis = "xy") =>
      (!axis.includes("x") || (box.left >= outer.left - 0.5 && box.right <= outer.right + 0.5)) &&
      (!axis.includes("y") || (box.top >= outer.top - 0.5 && box.bottom <= outer.bottom + 0.5));
    const text = (element) => {
      const range = document.createRange();
      range.selectNodeContents(element);
      return range.getBoundingClientRect();
    };
    const show = (box) => `${Math.round(box.left)},${Math.round(box.top)} to ${Math.round(box.right)},${Math.round(box.bottom)}`;

    // The terminal's rows: each inside the terminal's cells and the window,
    // its text inside it.
    const cells = document.querySelector(".xterm-screen").getBoundingClientRect();
    const terminal = document.getElementById("terminal").getBoundingClientRect();
    for (const [i, row] of [...document.querySelectorAll(".xterm-rows > div")].entries()) {
      const box = row.getBoundingClientRect();
      if (!inside(box, view, "y") || !inside(box, terminal, "y")) found.push(`row ${i} at ${show(box)} is cut`);
      if (row.textContent.trim() && !(inside(text(row), box, "y") && inside(text(row), cells, "x"))) {
        found.push(`row ${i}'s text "${row.textContent.trim()}" at ${show(text(row))} leaves its row ${show(box)}`);
      }
    }

    // Each cell of the steps tables: inside every box that hides what
    // overflows it, up to the first box that scrolls that way, or the
    // window; and that box likewise.
    const reach = (element, box, axis) => {
      for (let at = element.parentElement; at && at !== document.documentElement; at = at.parentElement) {
        const overflow = getComputedStyle(at)[axis === "x" ? "overflowX" : "overflowY"];
        if (overflow === "visible") continue;
        const outer = at.getBoundingClientRect();
        if (overflow === "auto" || overflow === "scroll") return reach(at, outer, axis);
        if (!inside(box, outer, axis)) return `cut by ${at.tagName.toLowerCase()}${at.id ? "#" + at.id : ""}`;
      }
      return inside(box, view, axis) ? null : "out of the window";
    };
    for (const cell of document.querySelectorAll("#steps th, #steps td")) {
      const box = cell.getBoundingClientRect();
      const why = reach(cell, box, "x") ?? reach(cell, box, "y");
      if (why) found.push(`the steps' cell "${cell.textContent}" at ${show(box)}: ${why}`);
    }
    return found;
  });
}

// Whether the focused cursor stands out from the terminal's background:
// most pixels of its cell far in colour from the terminal's margin beside
// its row, in a screenshot of that row decoded in the page itself: a tab
// of its own would take the focus, and the terminal would draw the cursor
// of a terminal without it.
async function cursorStandsOut(page) {
  const { clip, cell } = await page.evaluate(() => {
    const cursor = document.querySelector(".xterm-rows .xterm-cursor").getBoundingClientRect();
    const left = document.querySelector("#terminal .xterm").getBoundingClientRect().left;
    return {
      clip: { x: left, y: cursor.top, width: cursor.right - left, height: cursor.height },
      cell: { x: cursor.left - left, width: cursor.width },
    };
  });
  // Taken from the screen as it is: by default, a clipped screenshot sizes
  // the page to its whole length for the capture, and back. The terminal
  // follows both resizes and draws its rows again, and a capture taken
  // while it did so, on a busy machine, showed no cursor.
  const png = await page.screenshot({ clip, encoding: "base64", captureBeyondViewport: false });
  return page.evaluate(async (data, cell, clipWidth) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const context = new OffscreenCanvas(image.width, image.height).getContext("2d");
    context.drawImage(image, 0, 0);
    const scale = image.width / clipWidth;
    const pixels = (x, width) =>
      context.getImageData(Math.round(x * scale), 0, Math.max(1, Math.round(width * scale)), image.height).data;
    // The margin: the terminal's padding, left of its first column.
    const margin = pixels(0, 2);
    const cursor = pixels(cell.x + 1, cell.width - 2);
    let far = 0;
    for (let i = 0; i < cursor.length; i += 4) {
      const distance = Math.max(...[0, 1, 2].map((c) => Math.abs(cursor[i + c] - margin[c])));
      if (distance > 128) far++;
    }
    return far / (cursor.length / 4) > 0.5;
  }, png, cell, clip.width);
}

// Checks the page as it shows now under `setting`: its rows and the steps
// settled, then the cursor, which must stand out at one look at least over
// a blink, and run no animation if `still`.
async function assertReaderCanUse(page, setting, still) {
  // Settled: all well, and the terminal's grid and cursor where they were
  // a while before (a change of text spacing lays the terminal out again,
  // a frame or two later).
  // Each look waits for two frames, by which time the compositor has what
  // the page changed: a blink stopped on the page may run on there until
  // then, on a busy machine for a while.
  const grid = () => page.evaluate(async () => {
    for (let frame = 0; frame < 2; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
    const cursor = document.querySelector(".xterm-rows .xterm-cursor");
    return JSON.stringify([
      document.querySelector(".xterm-screen").getBoundingClientRect(),
      cursor?.getBoundingClientRect(),
      cursor?.getAnimations().length,
      getComputedStyle(document.querySelector(".xterm-rows > div")).lineHeight,
    ]);
  });
  let found;
  let before = null;
  const deadline = Date.now() + 10_000;
  for (;;) {
    const now = await grid();
    found = await unreachable(page);
    if ((found.length === 0 && now === before) || Date.now() > deadline) break;
    before = now;
    await sleep(300);
  }
  assert.deepEqual(found, [], setting);
  // The cursor shows at one look at least, over a blink. Where it should
  // be still, the page runs no animation on it. (Looks at a still cursor,
  // in Chromium on a busy machine, now and then missed it: the screenshot
  // itself resized the page then, which cursorStandsOut no longer lets it.)
  const looks = [];
  for (let look = 0; look < BLINK_LOOKS; look++) {
    if (look > 0) await sleep(BETWEEN_LOOKS);
    looks.push(await cursorStandsOut(page));
    if (looks.at(-1)) break;
  }
  const animated = await page.$eval(".xterm-rows .xterm-cursor", (cursor) =>
    cursor.getAnimations().map((animation) => animation.animationName ?? animation.id));
  if (still) assert.deepEqual(animated, [], `${setting}: the cursor is animated`);
  if (!looks.some(Boolean)) {
    const shot = path.join(options.scratch, `${setting.replace(/\W+/g, "-")}.png`);
    await page.screenshot({ path: shot });
    assert.fail(`${setting}: the cursor stood out at looks ${looks} (${shot})`);
  }
}

// The colour of the page's background, as forced colours make it: light
// or dark; or null when they are not forced.
function forcedScheme(page) {
  return page.evaluate(() => {
    if (!matchMedia("(forced-colors: active)").matches) return null;
    const probe = document.createElement("div");
    probe.style.backgroundColor = "Canvas";
    document.body.append(probe);
    const [r, g, b] = getComputedStyle(probe).backgroundColor.match(/\d+/g).map(Number);
    probe.remove();
    return r + g + b > 382 ? "light" : "dark";
  });
}

// Adds WCAG's text spacing to the page, or takes it away.
async function setTextSpacing(page, on) {
  await page.evaluate((style, on) => {
    document.getElementById("text-spacing")?.remove();
    if (!on) return;
    const element = document.createElement("style");
    element.id = "text-spacing";
    element.textContent = style;
    document.head.append(element);
  }, TEXT_SPACING, on);
}

for (const size of SIZES) {
  test(`Chromium at ${size.width} px: forced colours × reduced motion × text spacing`, async () => {
    for (const forced of FORCED_COLOURS) {
      for (const motion of MOTIONS) {
        // Forced colours and motion are set before the page loads: changed
        // on a loaded page, Chromium's compositor went on blinking the
        // cursor until it next moved (or the blink ended), though the page
        // had stopped the animation. Puppeteer knows no forced colours:
        // Chromium's own protocol does.
        let session;
        const { page } = await openAtWait(chromium, size, async (page) => {
          session = await page.createCDPSession();
          await session.send("Emulation.setEmulatedMedia", {
            features: [
              { name: "forced-colors", value: forced ? "active" : "none" },
              { name: "prefers-color-scheme", value: forced ?? "dark" },
              { name: "prefers-reduced-motion", value: motion },
            ],
          });
        });
        try {
          assert.equal(await forcedScheme(page), forced, "forced colours as asked");
          for (const spacing of [false, true]) {
            await setTextSpacing(page, spacing);
            const setting = `${size.width} px, forced colours ${forced ?? "none"}, motion ${motion}` +
              `${spacing ? ", text spacing" : ""}`;
            await assertReaderCanUse(page, setting, forced !== null || motion === "reduce");
          }
        } finally {
          await session.detach();
          await page.close();
        }
      }
    }
  });
}

// Firefox's preferences for forced colours in `forced` (null, "light" or
// "dark"), `motion`, and the text alone zoomed to `zoom` percent.
function firefoxPreferences(forced, motion, zoom) {
  const [foreground, background] = forced === "dark" ? ["#ffffff", "#000000"] : ["#000000", "#ffffff"];
  return {
    ...(forced && {
      "browser.display.document_color_use": 2,
      "browser.display.use_system_colors": false,
      "browser.display.foreground_color": foreground,
      "browser.display.background_color": background,
    }),
    "ui.prefersReducedMotion": motion === "reduce" ? 1 : 0,
    "ui.textScaleFactor": zoom,
    "browser.display.os-zoom-behavior": 2,
  };
}

for (const forced of FORCED_COLOURS) {
  for (const zoom of TEXT_ZOOMS) {
    test(`Firefox, forced colours ${forced ?? "none"}, text at ${zoom}%: × reduced motion × text spacing, ` +
      "at 320 and 1280 px", async () => {
      for (const motion of MOTIONS) {
        // A profile of its own for each Firefox: the driver puts a
        // profile's preferences back as they were once its Firefox has
        // ended, and a Firefox slow to end (five seconds, on a busy
        // machine) is left to end by itself, so that a profile used again
        // could have its new preferences put back under the next Firefox.
        const browser = await launchFirefox({
          nodeModules: options["node-modules"],
          firefox: options.firefox,
          scratch: path.join(options.scratch, `firefox-${forced ?? "none"}-${zoom}-${motion}`),
          prefs: firefoxPreferences(forced, motion, zoom),
          env: fontEnvironment(),
        });
        try {
          for (const size of SIZES) {
            const { page } = await openAtWait(browser, size);
            try {
              assert.equal(await forcedScheme(page), forced, "forced colours as asked");
              assert.equal(await page.evaluate(() => matchMedia("(prefers-reduced-motion: reduce)").matches),
                motion === "reduce", "reduced motion as asked");
              for (const spacing of [false, true]) {
                await setTextSpacing(page, spacing);
                const setting = `${size.width} px, forced colours ${forced ?? "none"}, motion ${motion}, ` +
                  `text at ${zoom}%${spacing ? ", text spacing" : ""}`;
                await assertReaderCanUse(page, setting, forced !== null || motion === "reduce");
              }
            } finally {
              await page.close();
            }
          }
        } finally {
          await browser.close();
        }
      }
    });
  }
}

test("the browsers left $HOME alone", () => {
  assert.deepEqual(homeListing(), homeBefore);
});
