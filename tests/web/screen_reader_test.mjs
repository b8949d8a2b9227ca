// The web page as a screen reader gets it, in headless Chromium: what the
// accessibility tree holds (Chromium's Accessibility.getFullAXTree), which
// lines the page's live region announces, axe-core's findings at the prompt
// and at the wait, and the contrast of every text the terminal draws.
//
//     node screen_reader_test.mjs --site SITE --chromium CHROMIUM
//                                 --node-modules NODE_MODULES --scratch SCRATCH

import assert from "node:assert/strict";
import { createRequire } from "node:module";
import path from "node:path";
import { test } from "node:test";

import { puppeteerFrom } from "./local_browser.mjs";

import {
  ENDED,
  HEADING,
  PROMPT,
  REFUSAL,
  STEPS_SHOWN,
  SUM_200,
  SUM_5,
  WAIT,
  ctrl,
  heard,
  openAtPrompt,
  options,
  sleep,
  sharedBrowsers,
  testHomeLeftAlone,
  waitFor,
  waitForLastLine,
} from "./page.mjs";

const AXE = createRequire(path.resolve(options["node-modules"], "..", "package.json")).resolve(
  "axe-core/axe.min.js",
);

const shared = sharedBrowsers();

// Before the page loads: a record of every change to its live region, each
// addition as the lines it holds, and the page's content security policy
// set aside, for axe-core only.
async function listen(page) {
  await page.setBypassCSP(true);
  await page.evaluateOnNewDocument(() => {
    window.announced = [];
    const inLog = (node) => node.parentElement?.closest("#transcript");
    const lines = (node) =>
      [...node.childNodes].filter((child) => child.nodeType === Node.TEXT_NODE).map((text) => text.textContent);
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.type === "characterData" && inLog(record.target)) {
          window.announced.push([`changed: ${record.target.textContent}`]);
        }
        for (const node of record.addedNodes) if (inLog(node)) window.announced.push(lines(node));
      }
    }).observe(document, { childList: true, characterData: true, subtree: true });
  });
}

const open = () => openAtPrompt(shared.browser, shared.server.origin + "/", { prepare: listen });
const announced = (page) => page.evaluate(() => window.announced);

// What the accessibility tree holds: the input's name, and the text of the
// live region, with the properties that make it one.
async function accessibilityTree(page) {
  const client = await page.createCDPSession();
  const { nodes } = await client.send("Accessibility.getFullAXTree");
  await client.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const texts = (node) =>
    node.role?.value === "StaticText"
      ? [node.name.value]
      : (node.childIds ?? []).flatMap((id) => (byId.has(id) ? texts(byId.get(id)) : []));
  const log = nodes.find((node) => node.role?.value === "log");
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  const textboxes = nodes.filter((node) => node.role?.value === "textbox");
  return {
    input: textboxes.map((node) => node.name?.value),
    typed: textboxes.map((node) => node.value?.value ?? ""),
    log: log && { live: property(log, "live"), lines: texts(log) },
  };
}

// What axe-core finds wrong with the page as it stands.
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.addScriptTag({ path: AXE });
  const results = await page.evaluate(() => window.axe.run());
  return results.violations.map((violation) => `${violation.id}: ${violation.help}`);
}

// Every text that the page shows whose contrast with what lies behind it is
// under 4.5:1 (WCAG's AA for normal text), from the colours the browser
// computes: axe-core cannot see those the terminal draws in its rows.
function lowContrastTexts(page) {
  return page.evaluate(() => {
    const channels = (color) => color.match(/[\d.]+/g).map(Number);
    const luminance = (color) => {
      const [r, g, b] = channels(color)
        .slice(0, 3)
        .map((value) => value / 255)
        .map((value) => (value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4));
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const opaque = (color) => (channels(color)[3] ?? 1) > 0;
    const background = (element) => {
      for (let at = element; at; at = at.parentElement) {
        const color = getComputedStyle(at).backgroundColor;
        if (opaque(color)) return color;
      }
      return "rgb(255, 255, 255)";
    };
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      const element = text.parentElement;
      const box = element.getBoundingClientRect();
      const onScreen = box.width > 1 && box.height > 1 && box.bottom > 0 && box.right > 0;
      const shown = onScreen && element.checkVisibility({ visibilityProperty: true });
      if (!text.textContent.trim() || !shown) continue;
      const [fore, back] = [getComputedStyle(element).color, background(element)];
      const [lighter, darker] = [luminance(fore), luminance(back)].sort((a, b) => b - a);
      const ratio = (lighter + 0.05) / (darker + 0.05);
      if (ratio < 4.5) found.push(`"${text.textContent.trim()}": ${fore} on ${back}, ${ratio.toFixed(2)}:1`);
    }
    return found;
  });
}

// What the user types at the prompt, and what the log announces from the
// page's opening to the wait: whole lines, what was typed once handed over,
// and the lines that come together in one addition, in their order.
const typings = {
  "200 and Enter": {
    async type(page) {
      await page.keyboard.type("200");
      await page.keyboard.press("Enter");
    },
    announced: [[PROMPT], ["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT]],
  },
  "2051, two Backspaces, 0 and Enter": {
    async type(page) {
      await page.keyboard.type("2051");
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Backspace");
      await page.keyboard.type("0\n");
    },
    announced: [[PROMPT], ["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT]],
  },
  "abc and Enter": {
    type: (page) => page.keyboard.type("abc\n"),
    announced: [[PROMPT], ["abc", REFUSAL, WAIT]],
  },
  "12, Ctrl-D, Ctrl-D": {
    async type(page) {
      await page.keyboard.type("12");
      await ctrl(page, "d");
      await ctrl(page, "d");
    },
    announced: [[PROMPT], ["12"], [HEADING, "00001100", "12 = 8 + 4", STEPS_SHOWN, WAIT]],
  },
};

for (const [name, { type, announced: additions }] of Object.entries(typings)) {
  test(`${name}: each line announced whole, in order, and in the tree`, async () => {
    const { page } = await open();
    try {
      await type(page);
      await waitForLastLine(page, WAIT);
      // Every line in order, and the lines of each group in one addition
      // (keys typed quickly may bring two groups into one).
      const expected = additions.map((lines) => lines.map(heard));
      const added = await announced(page);
      assert.deepEqual(added.flat(), expected.flat());
      for (const group of expected) {
        assert.ok(added.some((addition) => addition.join("\n").includes(group.join("\n"))),
          `${JSON.stringify(group)} came in more than one addition: ${JSON.stringify(added)}`);
      }
      const tree = await accessibilityTree(page);
      assert.deepEqual(tree.log, { live: "polite", lines: expected.flat() });
    } finally {
      await page.close();
    }
  });
}

test("a whole run: the input named by what it asks, axe-core content, every text readable", async () => {
  const { page, errors } = await open();
  try {
    assert.deepEqual((await accessibilityTree(page)).input, ["Nombre décimal à convertir, de 0 à 255"]);
    assert.deepEqual(await axeViolations(page), [], "at the prompt");

    await page.keyboard.type("200\n");
    await waitForLastLine(page, WAIT);
    assert.deepEqual((await accessibilityTree(page)).input, ["Une touche pour continuer"]);
    assert.deepEqual(await axeViolations(page), [], "at the wait");
    assert.deepEqual(await lowContrastTexts(page), [], "at the wait");

    await page.keyboard.press("x");
    await waitForLastLine(page, ENDED);
    assert.deepEqual((await accessibilityTree(page)).input, ["Une touche pour recommencer"]);
    assert.deepEqual(await lowContrastTexts(page), [], "with the page's own line, in grey");

    // A second run, and the whole of both can be read back.
    await page.keyboard.press("x");
    await waitForLastLine(page, PROMPT);
    await page.keyboard.type("5\n");
    await waitForLastLine(page, WAIT);
    assert.deepEqual((await accessibilityTree(page)).log.lines, [
      PROMPT, "200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT, ENDED,
      PROMPT, "5", HEADING, "00000101", SUM_5, STEPS_SHOWN, WAIT,
    ].map(heard));
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("what is typed can be read back before Enter, and Backspace takes it from the input", async () => {
  const { page, errors } = await open();
  try {
    const typed = async () => (await accessibilityTree(page)).typed;
    await page.keyboard.type("12");
    assert.deepEqual(await typed(), ["12"]);
    await page.keyboard.press("Backspace");
    assert.deepEqual(await typed(), ["1"]);
    await page.keyboard.type("0\n");
    await waitForLastLine(page, WAIT);
    assert.deepEqual(await typed(), [""], "the input still holds the line handed over");
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("the steps: French names, headers; axe-core, contrast, 14 px, nothing sideways, at three widths", async () => {
  const phone = puppeteerFrom(options["node-modules"]).KnownDevices["Pixel 5"];
  const sizes = {
    desktop: (page) => page.setViewport({ width: 1280, height: 800 }),
    phone: (page) => page.emulate(phone),
    "320 px": (page) => page.emulate({ ...phone, viewport: { ...phone.viewport, width: 320 } }),
  };
  for (const [size, prepare] of Object.entries(sizes)) {
    const { page, errors } = await openAtPrompt(shared.browser, shared.server.origin + "/", {
      async prepare(page) {
        await listen(page);
        await prepare(page);
      },
    });
    try {
      await page.keyboard.type("200\n");
      await waitForLastLine(page, WAIT);
      const shot = (name) =>
        page.screenshot({ path: path.join(options.scratch, `${name}-${size.replace(" ", "")}.png`) });
      await shot("steps");
      await page.$eval("#steps", (steps) => steps.scrollIntoView());
      await shot("steps-scrolled");
      const client = await page.createCDPSession();
      const { nodes } = await client.send("Accessibility.getFullAXTree");
      await client.detach();
      const named = (role) =>
        nodes.filter((node) => node.role?.value === role && !node.ignored).map((node) => node.name?.value);
      assert.deepEqual(named("region"), ["Comment viennent les huit chiffres de 200"], size);
      assert.deepEqual(named("table"), [
        "Les valeurs de position et leurs chiffres",
        "Chaque valeur de position, de 128 à 1 : si elle tient dans ce qui reste, le chiffre est 1 et on la retire",
      ], size);
      assert.equal(named("rowheader").length, 2 + 8, `${size}: the tables' row headers`);
      assert.equal(named("columnheader").length, 8 + 5, `${size}: the tables' column headers`);
      assert.deepEqual(await axeViolations(page), [], size);
      assert.deepEqual(await lowContrastTexts(page), [], size);
      const layout = await page.evaluate(() => ({
        sideways: document.documentElement.scrollWidth - window.innerWidth,
        smallest: Math.min(...[...document.querySelectorAll("#steps *")]
          .filter((element) => element.textContent.trim())
          .map((element) => parseFloat(getComputedStyle(element).fontSize))),
      }));
      assert.ok(layout.sideways <= 0, `${size}: ${layout.sideways} px to scroll sideways`);
      assert.ok(layout.smallest >= 14, `${size}: text of ${layout.smallest} px`);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  }
});

// How much of the focused cursor's cell stands out from the terminal's
// background, as the screen shows it: the share of its pixels whose colour
// is far from that of the empty cell beside it. Read from a screenshot,
// decoded in a blank tab.
async function cursorStandsOut(page) {
  const cell = await (await page.$(".xterm-rows .xterm-cursor")).boundingBox();
  const clip = { x: cell.x, y: cell.y, width: cell.width * 3, height: cell.height };
  // Taken from the screen as it is: by default, a clipped screenshot sizes
  // the page to its whole length for the capture, and back. The terminal
  // follows both resizes and draws its rows again, and a capture taken
  // while it did so, on a busy machine, showed no cursor.
  const png = await page.screenshot({ clip, encoding: "base64", captureBeyondViewport: false });
  const decoder = await shared.browser.newPage();
  try {
    return await decoder.evaluate(async (data, cellWidth) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const scale = image.width / (cellWidth * 3);
      const pixels = (x, width) =>
        context.getImageData(Math.round(x * scale), 0, Math.round(width * scale), image.height).data;
      const empty = pixels(cellWidth * 2, cellWidth);
      const background = [empty[0], empty[1], empty[2]];
      const cursor = pixels(0, cellWidth);
      let far = 0;
      for (let i = 0; i < cursor.length; i += 4) {
        const distance = Math.max(...[0, 1, 2].map((c) => Math.abs(cursor[i + c] - background[c])));
        if (distance > 128) far++;
      }
      return far / (cursor.length / 4);
    }, png, cell.width);
  } finally {
    await decoder.close();
  }
}

test("forced colours: the focused cursor stands out, still; reduced motion: it does not blink", async () => {
  // Puppeteer knows no forced colours: Chromium's own protocol does, for as
  // long as its session lasts.
  let session;
  const forced = await openAtPrompt(shared.browser, shared.server.origin + "/", {
    async prepare(page) {
      session = await page.createCDPSession();
      await session.send("Emulation.setEmulatedMedia", { features: [{ name: "forced-colors", value: "active" }] });
    },
  });
  try {
    // Two looks, half a blink apart: the cursor shows at both.
    for (const look of [0, 1]) {
      const share = await cursorStandsOut(forced.page);
      assert.ok(share > 0.5, `look ${look}: ${(share * 100).toFixed(0)}% of the cursor's cell stands out`);
      await sleep(600);
    }
  } finally {
    await session.detach();
    await forced.page.close();
  }
  const still = await openAtPrompt(shared.browser, shared.server.origin + "/", {
    prepare: (page) => page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]),
  });
  try {
    const blinking = () =>
      still.page.$eval(".xterm-rows .xterm-cursor", (cursor) =>
        cursor.getAnimations().some((animation) => animation.playState === "running"));
    assert.equal(await blinking(), false, "the cursor blinks with reduced motion asked for");
    await still.page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "no-preference" }]);
    await waitFor(blinking, () => "the cursor does not blink again once motion is allowed");
  } finally {
    await still.page.close();
  }
});

testHomeLeftAlone(shared);
