// The page under every reader setting at once, not one by one: forced
// colours (none, light, dark) × reduced motion × WCAG's text spacing, and in
// Firefox × the text alone zoomed to 160% and 200%, each at 320 and 1280 px
// wide, in headless Chromium and Firefox. At each, at the prompt with 200
// typed, and at the wait after it, with the steps shown by each method in
// turn, the program's and the divisions by 2:
// - all that the widths test checks (layout.mjs): nothing to scroll
//   sideways, every word of the console whole in the window and in its
//   box, under nothing, broken only when wider than a line; the input
//   after the last line's text, a few characters wide, in view; every
//   cell, control and word of the steps within reach: inside the window,
//   or inside a box that scrolls and is itself inside the window, and cut
//   by no box that hides what overflows it;
// - the typed text whole inside the input;
// - the caret, or the focused input's underline, stands out from the
//   background in the pixels that the screen shows;
// - no animation runs on the page with reduced motion or forced colours;
// - where colours are not forced, every text keeps WCAG's AA contrast, and
//   the answer 7:1; where they are, the answer still 7:1 with what lies
//   behind it; and in both, the answer bold among lines that are not.
//
// One page for each size in Chromium, at 320 px as a phone, where forced
// colours and motion are emulated in place; in Firefox, they and the text
// zoom are preferences, read as it starts: a Firefox for each crossing of
// them, one page in it, resized in place. Text spacing is a style sheet
// added and taken away in place, as a reader's bookmarklet adds it. With
// --layout-sample, only the settings that move the console's layout, and
// so depend on its font, are crossed: the widths, text spacing and text
// zoom; forced colours and reduced motion change colours and motion, in any
// font.
//
//     node reader_settings_test.mjs --site SITE --chromium CHROMIUM --firefox FIREFOX
//                                   --node-modules NODE_MODULES --scratch SCRATCH [--font FAMILY]
//                                   [--layout-sample]

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";

import { assertSettles, layoutFindings } from "./layout.mjs";
import { launchFirefox } from "./local_browser.mjs";
import {
  ENDED,
  ENDED_BY_TAP,
  METHODS,
  PROMPT,
  WAIT,
  chooseMethod,
  fontEnvironment,
  openAtPrompt,
  options,
  sharedBrowsers,
  testHomeLeftAlone,
  waitForLastLine,
} from "./page.mjs";

const SIZES = [
  { width: 320, height: 640 },
  { width: 1280, height: 800 },
];
const FORCED_COLOURS = options["layout-sample"] ? [null] : [null, "light", "dark"];
const MOTIONS = options["layout-sample"] ? ["no-preference"] : ["no-preference", "reduce"];
const TEXT_ZOOMS = [100, 160, 200];
// The style that WCAG's text spacing criterion (1.4.12) asks a page to
// bear, as a reader's bookmarklet sets it.
const TEXT_SPACING = `* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
  word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }`;

const shared = sharedBrowsers();

// What a reader could not read beyond what layout.mjs checks: the typed
// text cut by the input's box.
function typedTextCut(page) {
  return page.evaluate(() => {
    // The typed text: as wide as the input shows, and its glyphs as tall,
    // measured in the font the input takes from the console around it.
    const input = document.getElementById("line");
    const style = getComputedStyle(input);
    const glyphs = document.createElement("span");
    Object.assign(glyphs.style, { position: "absolute", whiteSpace: "pre" });
    glyphs.textContent = input.value || "0";
    input.parentElement.append(glyphs);
    const text = glyphs.getBoundingClientRect();
    glyphs.remove();
    const room = {
      width: input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
      height: input.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom),
    };
    if (input.scrollWidth > input.clientWidth || text.width > room.width + 0.5 || text.height > room.height + 0.5) {
      return [`the input's ${Math.round(text.width)} by ${Math.round(text.height)} px of text, ` +
        `"${input.value}", in ${Math.round(room.width)} by ${Math.round(room.height)} px`];
    }
    return [];
  });
}

// Every text shown whose contrast with what lies behind it is under 4.5:1,
// WCAG's AA for text, from the colours the browser computes: the console's
// lines, the page's own, the typed line, the controls and the steps; and
// the answer's under 7:1, WCAG's AAA, as it must stand out. Where colours
// are forced, which make every text one colour, the answer alone is
// measured, and its weight shows it apart: an answer that is not bold, or
// lines around it that are, are found too. With `answer`, an answer must
// show.
function textFindings(page, { forced, answer }) {
  return page.evaluate(
    ({ forced, answer }) => {
      const channels = (color) => color.match(/[\d.]+/g).map(Number);
      const luminance = (color) => {
        const [r, g, b] = channels(color)
          .slice(0, 3)
          .map((value) => value / 255)
          .map((value) => (value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4));
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const background = (element) => {
        for (let at = element; at; at = at.parentElement) {
          const color = getComputedStyle(at).backgroundColor;
          if ((channels(color)[3] ?? 1) > 0) return color;
        }
        return getComputedStyle(document.documentElement).backgroundColor;
      };
      const texts = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let text = walker.nextNode(); text; text = walker.nextNode()) {
        const element = text.parentElement;
        const box = element.getBoundingClientRect();
        const shown = box.width > 1 && box.height > 1 && element.checkVisibility({ visibilityProperty: true });
        if (text.data.trim() && shown) texts.push([text.data.trim(), element]);
      }
      const input = document.getElementById("line");
      if (input.value) texts.push([input.value, input]);
      const found = texts.flatMap(([text, element]) => {
        const isAnswer = element.closest(".answer") !== null;
        if (forced && !isAnswer) return [];
        const [fore, back] = [getComputedStyle(element).color, background(element)];
        const [lighter, darker] = [luminance(fore), luminance(back)].sort((a, b) => b - a);
        const ratio = (lighter + 0.05) / (darker + 0.05);
        const least = isAnswer ? 7 : 4.5;
        if (ratio >= least) return [];
        return [`"${text.slice(0, 40)}": ${fore} on ${back}, ${ratio.toFixed(2)}:1, under ${least}:1`];
      });
      const answers = document.querySelectorAll("#console .answer");
      if (answer && answers.length === 0) found.push("no answer stands out");
      const weight = (element) => Number(getComputedStyle(element).fontWeight);
      const around = weight(document.getElementById("console-lines"));
      for (const one of answers) {
        if (weight(one) < 700 || around >= 700) {
          found.push(`"${one.textContent.trim()}" of weight ${weight(one)}, the lines around it of ${around}`);
        }
      }
      return found;
    },
    { forced, answer },
  );
}

// Whether the caret, or the focused input's underline, stands out from
// the background, in a screenshot of the input's box beyond its text: a
// stroke down as tall as half the text, or across as long as two
// characters, of pixels at 3:1 at least against the colour most of the box
// has (WCAG's contrast for what is not text). The screenshot is decoded in
// the page itself: a tab of its own would take the focus from the input.
async function caretStandsOut(page) {
  const { clip, stroke } = await page.evaluate(() => {
    const input = document.getElementById("line");
    const style = getComputedStyle(input);
    const typed = document.createElement("span");
    Object.assign(typed.style, { position: "absolute", whiteSpace: "pre" });
    input.parentElement.append(typed);
    const widthOf = (text) => {
      typed.textContent = text;
      return text ? typed.getBoundingClientRect().width : 0;
    };
    const [width, character] = [widthOf(input.value), widthOf("0")];
    typed.remove();
    // In the page's pixels, from its top left corner, as the driver takes
    // a clip.
    const box = input.getBoundingClientRect();
    const [x, y] = [box.left + parseFloat(style.paddingLeft) + width - input.scrollLeft, box.top]
      .map((at, axis) => Math.floor(at + (axis ? window.scrollY : window.scrollX)));
    const [right, bottom] = [Math.ceil(box.right + window.scrollX), Math.ceil(box.bottom + window.scrollY)];
    return {
      clip: { x, y, width: right - x, height: bottom - y },
      stroke: { down: parseFloat(style.fontSize) / 2, across: 2 * character },
    };
  });
  // Taken from the screen as it is: by default, a clipped screenshot sizes
  // the page to its whole length for the capture, and back.
  const png = await page.screenshot({ clip, encoding: "base64", captureBeyondViewport: false });
  return page.evaluate(
    async (data, stroke, clipWidth) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const context = new OffscreenCanvas(image.width, image.height).getContext("2d");
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const scale = image.width / clipWidth;
      const luminance = (colour) => {
        const [r, g, b] = [16, 8, 0]
          .map((shift) => ((colour >> shift) & 255) / 255)
          .map((value) => (value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4));
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const colourAt = (x, y) => {
        const i = (y * image.width + x) * 4;
        return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      };
      const counts = new Map();
      for (let y = 0; y < image.height; y++) {
        for (let x = 0; x < image.width; x++) counts.set(colourAt(x, y), (counts.get(colourAt(x, y)) ?? 0) + 1);
      }
      const back = luminance([...counts].sort((a, b) => b[1] - a[1])[0][0]);
      const standsOut = (x, y) => {
        const fore = luminance(colourAt(x, y));
        return (Math.max(fore, back) + 0.05) / (Math.min(fore, back) + 0.05) >= 3;
      };
      let down = 0;
      for (let x = 0; x < image.width; x++) {
        let column = 0;
        for (let y = 0; y < image.height; y++) column += standsOut(x, y);
        down = Math.max(down, column);
      }
      let across = 0;
      for (let y = 0; y < image.height; y++) {
        let row = 0;
        for (let x = 0; x < image.width; x++) row += standsOut(x, y);
        across = Math.max(across, row);
      }
      return down >= stroke.down * scale || across >= stroke.across * scale;
    },
    png,
    stroke,
    clip.width,
  );
}

// Checks the page as it shows now under `setting`: what layout.mjs checks,
// with what it `shows` in view; then the typed text whole, the contrast of
// its texts (the answer's alone if `forced`) and the answer's weight, an
// answer shown if `answer`, the caret, and no animation if `still`.
async function assertReaderCanUse(page, setting, { shows, forced, still, answer = false }) {
  await assertSettles(setting, async () => [...(await layoutFindings(page, shows)), ...(await typedTextCut(page))]);
  assert.deepEqual(await textFindings(page, { forced, answer }), [], `${setting}: texts hard to read`);
  if (still) {
    const animations = await page.evaluate(() =>
      document.getAnimations().map((animation) => animation.animationName ?? animation.transitionProperty));
    assert.deepEqual(animations, [], `${setting}: animations run`);
  }
  if (!(await caretStandsOut(page))) {
    const shot = path.join(options.scratch, `${setting.replace(/\W+/g, "-")}.png`);
    await page.screenshot({ path: shot });
    assert.fail(`${setting}: neither the caret nor the input's underline stands out (${shot})`);
  }
}

// At the prompt, under `setting`: 200 typed, checked; Enter, and the wait
// checked, with the steps shown by each method; then a key to end the run,
// and another for the next prompt.
async function assertRunUsable(page, setting, { touch, forced, still }) {
  await page.keyboard.type("200");
  await assertReaderCanUse(page, `${setting}, 200 typed at the prompt`, { shows: { inView: [PROMPT] }, forced, still });
  await page.keyboard.press("Enter");
  await waitForLastLine(page, WAIT);
  for (const method of METHODS) {
    await chooseMethod(page, method);
    const atWait = { inView: ["11001000", WAIT], elementsInView: ["#to-steps"], steps: method };
    await assertReaderCanUse(page, `${setting}, at the wait after 200, by ${method}`,
      { shows: atWait, forced, still, answer: true });
  }
  await page.keyboard.press("x");
  await waitForLastLine(page, touch ? ENDED_BY_TAP : ENDED);
  await page.keyboard.press("x");
  await waitForLastLine(page, PROMPT);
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

// Adds WCAG's text spacing to the page, or takes it away: a style sheet of
// the reader's, which the page's content security policy leaves alone as a
// browser leaves a bookmarklet's or an extension's.
async function setTextSpacing(page, on) {
  const letterSpacing = await page.evaluate(
    (rules, on) => {
      window.textSpacing ??= new CSSStyleSheet();
      window.textSpacing.replaceSync(on ? rules : "");
      if (!document.adoptedStyleSheets.includes(window.textSpacing)) {
        document.adoptedStyleSheets = [...document.adoptedStyleSheets, window.textSpacing];
      }
      const style = getComputedStyle(document.getElementById("console"));
      return parseFloat(style.letterSpacing) / parseFloat(style.fontSize) || 0;
    },
    TEXT_SPACING,
    on,
  );
  assert.ok(Math.abs(letterSpacing - (on ? 0.12 : 0)) < 0.01, `text spacing ${on ? "on" : "off"} as asked`);
}

// Checks `page`, at the prompt under `forced` colours (null, "light" or
// "dark") and `motion`, as asked, then at each text spacing in turn.
async function assertSpacingsUsable(page, setting, { forced, motion, touch }) {
  assert.equal(await forcedScheme(page), forced, `${setting}: forced colours as asked`);
  assert.equal(await page.evaluate(() => matchMedia("(prefers-reduced-motion: reduce)").matches),
    motion === "reduce", `${setting}: reduced motion as asked`);
  for (const spacing of [false, true]) {
    await setTextSpacing(page, spacing);
    await assertRunUsable(page, `${setting}${spacing ? ", text spacing" : ""}`, {
      touch,
      forced: forced !== null,
      still: forced !== null || motion === "reduce",
    });
  }
}

for (const size of SIZES) {
  // At 320 px as a phone: a touch screen, with the Enter control.
  const touch = size.width === 320;
  test(`Chromium at ${size.width} px${touch ? " as a phone" : ""}: forced colours × reduced motion × text spacing`,
    async () => {
      const { page, errors } = await openAtPrompt(shared.browser, shared.server.origin + "/", {
        prepare: (page) => page.setViewport({ ...size, ...(touch && { isMobile: true, hasTouch: true }) }),
      });
      // Puppeteer knows no forced colours: Chromium's own protocol does,
      // which takes them, and their light or dark palette, in place.
      const session = await page.createCDPSession();
      try {
        for (const forced of FORCED_COLOURS) {
          for (const motion of MOTIONS) {
            await session.send("Emulation.setEmulatedMedia", {
              features: [
                { name: "forced-colors", value: forced ? "active" : "none" },
                { name: "prefers-color-scheme", value: forced ?? "dark" },
                { name: "prefers-reduced-motion", value: motion },
              ],
            });
            const setting = `Chromium at ${size.width} px, forced colours ${forced ?? "none"}, motion ${motion}`;
            await assertSpacingsUsable(page, setting, { forced, motion, touch });
          }
        }
        assert.deepEqual(errors, []);
      } finally {
        await session.detach();
        await page.close();
      }
    });
}

// Firefox's preferences for forced colours in `forced` (null, "light" or
// "dark"), `motion`, and the text alone zoomed to `zoom` percent. Its caret
// stays still, not blinking (ui.caretBlinkTime 0), so that one screenshot
// shows it where it is drawn; Firefox's screenshots leave the caret out
// today, and the focused input's underline is what they show.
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
    "ui.caretBlinkTime": 0,
  };
}

for (const zoom of TEXT_ZOOMS) {
  test(`Firefox, text at ${zoom}%: forced colours × reduced motion × text spacing, at 320 and 1280 px`, async () => {
    for (const forced of FORCED_COLOURS) {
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
          const { page, errors } = await openAtPrompt(browser, shared.server.origin + "/");
          // The text alone zoomed, not the whole page.
          const [textSize, pixelRatio] = await page.evaluate(() => [
            parseFloat(getComputedStyle(document.documentElement).fontSize),
            window.devicePixelRatio,
          ]);
          assert.ok(Math.abs(textSize - (16 * zoom) / 100) < 0.5, `text of ${textSize} px at ${zoom}%`);
          assert.equal(pixelRatio, 1, `the whole page was zoomed to ${zoom}%, not its text alone`);
          for (const size of SIZES) {
            await page.setViewport(size);
            const setting = `Firefox at ${size.width} px, text at ${zoom}%, forced colours ${forced ?? "none"}, ` +
              `motion ${motion}`;
            await assertSpacingsUsable(page, setting, { forced, motion, touch: false });
          }
          assert.deepEqual(errors, []);
        } finally {
          await browser.close();
        }
      }
    }
  });
}

testHomeLeftAlone(shared);
