// The web page as a screen reader gets it. In headless Chromium and
// Firefox: what the page's live region (the transcript) is given, addition
// by addition. In Chromium: what the accessibility tree holds
// (Accessibility.getFullAXTree), the input named by what the program asks
// and the visible console kept out of it, the steps and the choice of
// their method named; axe-core's findings and the contrast of every text
// (the answer's at 7:1), in each state of a run, the steps by each
// method, and at three widths; and,
// under forced colours and reduced motion, the caret and the underline that
// show where one types. What a screen reader is then told over the
// desktop's bus is accessibility_events_test.mjs's.
//
//     node screen_reader_test.mjs --site SITE --chromium CHROMIUM [--firefox FIREFOX]
//                                 --node-modules NODE_MODULES --scratch SCRATCH

import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { test } from "node:test";

import { puppeteerFrom } from "./local_browser.mjs";

import {
  ENDED,
  ENDED_AND_GOES_ON,
  ENDED_BY_TAP,
  HEADING,
  HINT,
  HINT_BY_TAP,
  PROMPT,
  REFUSAL,
  STEPS_SHOWN,
  STEPS_SHOWN_BY_TAP,
  SUM_200,
  SUM_5,
  WAIT,
  ctrl,
  heard,
  openAtPrompt,
  options,
  screen,
  sleep,
  sharedBrowsers,
  stepsHeading,
  testHomeLeftAlone,
  transcript,
  typedLine,
  waitFor,
  waitForLastLine,
} from "./page.mjs";

const AXE = createRequire(path.resolve(options["node-modules"], "..", "package.json")).resolve(
  "axe-core/axe.min.js",
);

const shared = sharedBrowsers({ firefox: Boolean(options.firefox) });

// Before the page loads: a record of every change to its live region, in
// order: each addition as the lines it holds, any text changed or taken
// away marked as such.
function listen(page) {
  return page.evaluateOnNewDocument(() => {
    window.announced = [];
    const inLog = (node) => node.closest?.("#transcript") ?? node.parentElement?.closest("#transcript");
    const lines = (node) =>
      node.nodeType === Node.TEXT_NODE
        ? [node.data]
        : [...node.childNodes].filter((child) => child.nodeType === Node.TEXT_NODE).map((text) => text.data);
    new MutationObserver((records) => {
      for (const record of records) {
        if (!inLog(record.target)) continue;
        if (record.type === "characterData") window.announced.push([`changed: ${record.target.data}`]);
        for (const node of record.addedNodes) window.announced.push(lines(node));
        for (const node of record.removedNodes) window.announced.push([`removed: ${node.textContent}`]);
      }
    }).observe(document, { childList: true, characterData: true, subtree: true });
  });
}

const announced = (page) => page.evaluate(() => window.announced);

// The accessibility tree as Chromium gives it to screen readers: its nodes
// that are not ignored, each with its role, name, value, properties, the
// texts under it, and whether an element of the visible console made it.
async function accessibilityTree(page) {
  const client = await page.createCDPSession();
  const { nodes } = await client.send("Accessibility.getFullAXTree");
  const { root } = await client.send("DOM.getDocument", { depth: -1 });
  await client.detach();
  const inConsole = new Set();
  const idOf = ({ attributes = [] }) => attributes.find((_, at) => at % 2 === 1 && attributes[at - 1] === "id");
  const walk = (node, under) => {
    const here = under || idOf(node) === "console";
    if (here) inConsole.add(node.backendNodeId);
    for (const child of node.children ?? []) walk(child, here);
  };
  walk(root, false);
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const texts = (node) =>
    node.role?.value === "StaticText"
      ? [node.name.value]
      : (node.childIds ?? []).flatMap((id) => (byId.has(id) ? texts(byId.get(id)) : []));
  const inside = (node, ancestor) => {
    for (let at = node; at; at = byId.get(at.parentId)) if (at === ancestor) return true;
    return false;
  };
  return nodes
    .filter((node) => !node.ignored)
    .map((node) => ({
      node,
      role: node.role?.value,
      name: node.name?.value ?? "",
      value: node.value?.value ?? "",
      property: (name) => node.properties?.find((p) => p.name === name)?.value.value,
      texts: () => texts(node),
      inside: (other) => inside(node, other.node),
      ofConsole: inConsole.has(node.backendDOMNodeId),
    }));
}

// What a screen reader finds in the tree: the input (its name, what it
// holds, whether it has the focus), the live regions, the lines of the
// log, every text outside the log, and what the visible console gives
// besides the boxes that hold its lines.
async function heardInTree(page) {
  const tree = await accessibilityTree(page);
  const textboxes = tree.filter((node) => node.role === "textbox");
  const live = tree.filter((node) => (node.property("live") ?? "off") !== "off");
  const log = tree.find((node) => node.role === "log");
  return {
    inputs: textboxes.map(({ name, value, property }) => ({ name, value, focused: property("focused") === true })),
    live: live.map(({ role, property }) => ({ role, live: property("live"), atomic: property("atomic") })),
    lines: log?.texts() ?? [],
    outside: tree.filter((node) => node.role === "StaticText" && !(log && node.inside(log))).map(({ name }) => name),
    console: tree
      .filter((node) => node.ofConsole && node.role !== "generic")
      .map(({ role, name }) => `${role} ${name}`),
  };
}

// What axe-core finds wrong with the page as it stands: evaluated as the
// browser's own tools evaluate a script, which the page's content security
// policy, admitting no script but its own, leaves alone.
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(fs.readFileSync(AXE, "utf8"));
  const results = await page.evaluate(() => window.axe.run());
  return results.violations.map(
    (violation) => `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target).join(", ")})`,
  );
}

// Every text that the page shows, the input's line among them, with the
// contrast of its colour on what lies behind it, from the colours the
// browser computes: `low` those under 4.5:1 (WCAG's AA for normal text),
// `measured` all, and `ratios` each with its contrast.
function contrasts(page) {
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
      return getComputedStyle(document.documentElement).backgroundColor;
    };
    const shown = (element) => {
      const box = element.getBoundingClientRect();
      const onScreen = box.width > 1 && box.height > 1 && box.bottom > 0 && box.right > 0;
      return onScreen && element.checkVisibility({ visibilityProperty: true });
    };
    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      if (text.data.trim() && shown(text.parentElement)) texts.push([text.data.trim(), text.parentElement]);
    }
    for (const input of document.querySelectorAll("input")) {
      if (input.value && shown(input)) texts.push([input.value, input]);
    }
    const measured = texts.map(([text, element]) => {
      const [fore, back] = [getComputedStyle(element).color, background(element)];
      const [lighter, darker] = [luminance(fore), luminance(back)].sort((a, b) => b - a);
      return { text, fore, back, ratio: (lighter + 0.05) / (darker + 0.05) };
    });
    return {
      measured: measured.map(({ text }) => text),
      ratios: measured.map(({ text, ratio }) => [text, ratio]),
      low: measured
        .filter(({ ratio }) => ratio < 4.5)
        .map(({ text, fore, back, ratio }) => `"${text}": ${fore} on ${back}, ${ratio.toFixed(2)}:1`),
    };
  });
}

// Pastes `text` into the input from the browser's clipboard, as the user
// does with Ctrl-V. The clipboard is written from the page, which a key
// (Shift, which the page leaves alone) lets it do.
async function paste(page, text) {
  await page.keyboard.press("Shift");
  await page.evaluate((copied) => navigator.clipboard.writeText(copied), text);
  await ctrl(page, "v");
}

const SUM_7 = "7 = 4 + 2 + 1";
const SUM_57 = "57 = 32 + 16 + 8 + 1";

// What the user does from the prompt, step by step, and the additions
// that each step brings to the log, each as its lines: whole lines, what
// was typed once it is handed over, the lines that come together in one
// addition.
const typings = {
  "200 and Enter": [
    [(page) => page.keyboard.type("200\n"), [["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT]]],
  ],
  "2051, two Backspaces, 0 and Enter": [
    [
      async (page) => {
        await page.keyboard.type("2051");
        await page.keyboard.press("Backspace");
        await page.keyboard.press("Backspace");
        await page.keyboard.type("0\n");
      },
      [["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT]],
    ],
  ],
  "abc and Enter, then 57 at the wait": [
    [(page) => page.keyboard.type("abc\n"), [["abc", REFUSAL, WAIT]]],
    // A digit at the wait ends it and begins the next run's line.
    [(page) => page.keyboard.type("5"), [[ENDED_AND_GOES_ON, PROMPT]]],
    [(page) => page.keyboard.type("7\n"), [["57", HEADING, "00111001", SUM_57, STEPS_SHOWN, WAIT]]],
  ],
  "12, Ctrl-D, Ctrl-D": [
    [(page) => page.keyboard.type("12"), []],
    // Handed over with no line break, and read: the program waits for the
    // rest of its number.
    [(page) => ctrl(page, "d"), [["12"]]],
    [(page) => ctrl(page, "d"), [[HEADING, "00001100", "12 = 8 + 4", STEPS_SHOWN, WAIT]]],
  ],
  "a paste of two lines, a key at the wait, Enter": [
    [(page) => paste(page, "5\n7"), [["5", HEADING, "00000101", SUM_5, STEPS_SHOWN, WAIT]]],
    // The second line, typed ahead, starts the next run at once; it is
    // heard once it is handed over.
    [(page) => page.keyboard.press("x"), [[ENDED_AND_GOES_ON, PROMPT]]],
    [(page) => page.keyboard.press("Enter"), [["7", HEADING, "00000111", SUM_7, STEPS_SHOWN, WAIT]]],
  ],
};

const browserNames = options.firefox ? ["Chromium", "Firefox"] : ["Chromium"];
for (const browserName of browserNames) {
  for (const [name, steps] of Object.entries(typings)) {
    test(`${browserName}, ${name}: each line added to the log once, whole, in order`, async () => {
      const browser = shared.browsers[browserName];
      const { page, errors } = await openAtPrompt(browser, shared.server.origin + "/", { prepare: listen });
      try {
        const expected = [[PROMPT]];
        for (const [act, additions] of steps) {
          await act(page);
          expected.push(...additions);
          const count = expected.flat().length;
          // Once the lines have come: one that should not have shows in the
          // record, now or at a later step.
          await waitFor(
            async () => (await transcript(page)).length >= count,
            async () => `waited for ${count} lines; the log holds:\n${(await transcript(page)).join("\n")}`,
          );
          const added = (await announced(page)).filter((lines) => lines.length > 0);
          const groups = expected.map((lines) => lines.map(heard));
          assert.deepEqual(added.flat(), groups.flat());
          // The lines of each group in one addition, which a screen reader
          // says as one; keys typed quickly may bring two groups into one.
          for (const group of groups) {
            assert.ok(
              added.some((addition) => addition.join("\n").includes(group.join("\n"))),
              `${JSON.stringify(group)} came in more than one addition: ${JSON.stringify(added)}`,
            );
          }
        }
        if (browserName === "Chromium") {
          const tree = await heardInTree(page);
          assert.deepEqual(tree.lines, expected.flat().map(heard));
          // The log alone speaks, polite, each addition as it comes, not
          // the whole log again.
          assert.deepEqual(tree.live, [{ role: "log", live: "polite", atomic: false }]);
        }
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
}

test("the input named by what the program asks, what it holds; the console's text kept out of the tree", async () => {
  const { page, errors } = await openAtPrompt(shared.browser, shared.server.origin + "/");
  try {
    // The visible console is said by the log: of its elements, only the
    // input is in the tree, named as the program asks.
    const input = async (state) => {
      const tree = await heardInTree(page);
      assert.deepEqual(tree.console, tree.inputs.map(({ name }) => `textbox ${name}`), state);
      return tree.inputs;
    };

    assert.deepEqual(await input("at the prompt"), [
      { name: "Nombre décimal à convertir, de 0 à 255", value: "", focused: true },
    ]);
    // What is typed is read back from the input before Enter, and
    // Backspace takes it away.
    await page.keyboard.type("20");
    assert.deepEqual((await input("typing")).map(({ value }) => value), ["20"]);
    await page.keyboard.type("51");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    assert.deepEqual((await input("after two Backspaces")).map(({ value }) => value), ["20"]);
    await page.keyboard.type("0");
    assert.equal(await typedLine(page), "200");
    await page.keyboard.press("Enter");
    await waitForLastLine(page, WAIT);
    assert.deepEqual(await input("at the wait"), [{ name: "Une touche pour continuer", value: "", focused: true }]);

    await page.keyboard.press("x");
    await waitForLastLine(page, ENDED);
    assert.deepEqual(await input("between runs"), [
      { name: "Une touche pour recommencer", value: "", focused: true },
    ]);
    // A second run, and the whole of both can be read back from the log:
    // the answers digit by digit, the sums in words.
    await page.keyboard.press("x");
    await waitForLastLine(page, PROMPT);
    assert.equal((await input("at the second prompt"))[0].name, "Nombre décimal à convertir, de 0 à 255");
    await page.keyboard.type("5\n");
    await waitForLastLine(page, WAIT);
    assert.deepEqual((await heardInTree(page)).lines, [
      `${PROMPT}.`,
      "200.",
      HEADING,
      "1 1 0 0 1 0 0 0.",
      "200 égale 128 plus 64 plus 8.",
      STEPS_SHOWN,
      WAIT,
      ENDED,
      `${PROMPT}.`,
      "5.",
      HEADING,
      "0 0 0 0 0 1 0 1.",
      "5 égale 4 plus 1.",
      STEPS_SHOWN,
      WAIT,
    ]);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

// A reader in the steps at the wait, the focus on no control: a screen
// reader's browse mode leaves it there in Firefox, as a click in the steps
// does in both. Shift-Tab goes back from there, to what comes before in the
// page, and the wait goes on: the Shift that comes first is no key for the
// program.
for (const browserName of browserNames) {
  test(`${browserName}: from the steps at the wait, Shift-Tab goes back from where the reader is`, async () => {
    const { page, errors } = await openAtPrompt(shared.browsers[browserName], shared.server.origin + "/");
    try {
      await page.keyboard.type("200\n");
      await waitForLastLine(page, WAIT);
      await page.click("#steps-sum");
      assert.equal(await page.evaluate(() => document.activeElement.tagName), "BODY");
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      // The way to the steps, or the steps' boxes that scroll, which
      // Firefox lets the keyboard reach.
      const focused = await page.evaluate(() => {
        const { activeElement } = document;
        return activeElement.matches("#to-steps, #steps, #steps *") ? "before" : activeElement.outerHTML.slice(0, 60);
      });
      assert.equal(focused, "before", "Shift-Tab went elsewhere");
      assert.equal((await transcript(page)).at(-1), heard(WAIT));
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
}

// The sizes at which a run is looked at: three widths of a window, the
// narrowest as a desktop's at 400% zoom, and that width again on a touch
// screen, where the page's lines and controls are a phone's.
const phone = puppeteerFrom(options["node-modules"]).KnownDevices["Pixel 5"];
const SIZES = {
  "320 px": { prepare: (page) => page.setViewport({ width: 320, height: 640 }) },
  "900 px": { prepare: (page) => page.setViewport({ width: 900, height: 600 }) },
  "1280 px": { prepare: (page) => page.setViewport({ width: 1280, height: 800 }) },
  "320 px, touch": {
    prepare: (page) => page.emulate({ ...phone, viewport: { ...phone.viewport, width: 320 } }),
    touch: true,
  },
};

// The steps' names as a screen reader finds them: the region, its
// heading's texts, the groups, the radio buttons of the choice of a method
// (each with the group it is in, and whether it is checked), the tables by
// their captions, their header cells.
async function stepsInTree(page) {
  const tree = await accessibilityTree(page);
  const named = (role) => tree.filter((node) => node.role === role).map(({ name }) => name);
  const region = tree.find((node) => node.role === "region");
  const groups = tree.filter((node) => node.role === "group" && region && node.inside(region));
  return {
    region: named("region"),
    heading: tree.find((node) => node.role === "heading" && region && node.inside(region))?.texts(),
    groups: groups.map(({ name }) => name),
    radios: tree.filter((node) => node.role === "radio").map((radio) => ({
      name: radio.name,
      group: groups.find((group) => radio.inside(group))?.name,
      checked: radio.property("checked"),
    })),
    tables: named("table"),
    rowHeaders: named("rowheader"),
    columnHeaders: named("columnheader"),
  };
}

// The choice of a method, as a screen reader finds it: a group named by
// its legend, and in it a radio button to each method, named by its words;
// `checked` the method checked.
const METHOD_NAMES = {
  places: "Soustraire les valeurs de position, comme le programme",
  divisions: "Diviser par\u00a02 plusieurs fois de suite",
};
const radiosOf = (checked) =>
  Object.entries(METHOD_NAMES).map(([method, name]) => ({
    name,
    group: "Méthode",
    checked: String(method === checked),
  }));

test("at every width, in every state of a run, by both methods: axe-core finds nothing, every text at 4.5:1 or more, " +
  "the answer at 7:1", async () => {
  for (const [size, { prepare, touch = false }] of Object.entries(SIZES)) {
    const { page, errors } = await openAtPrompt(shared.browser, shared.server.origin + "/", { prepare });
    const ended = touch ? ENDED_BY_TAP : ENDED;
    const hint = touch ? HINT_BY_TAP : HINT;
    try {
      // In `state`, with each text of `shows` measured, each of `atLeast`
      // at its contrast or more where it shows.
      const check = async (state, { shows = [], atLeast = {} } = {}) => {
        const where = `${size}, ${state}`;
        await page.screenshot({ path: path.join(options.scratch, `${where.replace(/\W+/g, "-")}.png`) });
        assert.deepEqual(await axeViolations(page), [], where);
        const { low, measured, ratios } = await contrasts(page);
        assert.deepEqual(low, [], where);
        for (const text of [...shows, ...Object.keys(atLeast)]) {
          assert.ok(measured.includes(text), `${where}: "${text}" not measured`);
        }
        for (const [text, least] of Object.entries(atLeast)) {
          const under = ratios.filter(([measured, ratio]) => measured === text && ratio < least);
          assert.deepEqual(under, [], `${where}: "${text}" under ${least}:1`);
        }
      };
      await check("at the prompt", { shows: [PROMPT], atLeast: { [hint]: 4.5 } });
      await page.keyboard.type("abc\n");
      await waitForLastLine(page, WAIT);
      await check("at the wait", { shows: [WAIT] });
      await page.keyboard.press("x");
      await waitForLastLine(page, ended);
      // The page's own line, in grey.
      await check("between runs", { shows: [ended] });
      await page.keyboard.press("x");
      await waitForLastLine(page, PROMPT);
      await page.keyboard.type("20");
      await check("with a line typed", { shows: ["20"], atLeast: { [hint]: 4.5 } });
      await page.keyboard.type("0\n");
      await waitForLastLine(page, WAIT);
      await check("at the wait, with the steps shown", {
        shows: ["Voir les étapes", SUM_200],
        atLeast: { "11001000": 7 },
      });
      const steps = {
        region: [stepsHeading(200)],
        // One text, which a screen reader says as one line.
        heading: [stepsHeading(200)],
      };
      assert.deepEqual(
        await stepsInTree(page),
        {
          ...steps,
          groups: ["Méthode", "Tableaux de la méthode du programme"],
          radios: radiosOf("places"),
          tables: [
            "Les huit chiffres et leurs valeurs de position",
            "Pour chaque valeur de position, de\u00a0128 à\u00a01\u202f: si elle ne dépasse pas le nombre restant, " +
              "le chiffre est\u00a01 et on la soustrait\u202f; sinon, le chiffre est\u00a00.",
          ],
          rowHeaders: ["Valeur de position", "Puissance de\u00a02", "Chiffre",
            ...["128", "64", "32", "16", "8", "4", "2", "1"]],
          columnHeaders: [
            ...["128", "64", "32", "16", "8", "4", "2", "1"],
            ...["Valeur de position", "Nombre restant", "Comparaison", "Chiffre", "Nombre restant ensuite"],
          ],
        },
        size,
      );
      assert.equal((await transcript(page)).at(-2), heard(touch ? STEPS_SHOWN_BY_TAP : STEPS_SHOWN), size);
      // The divisions by 2 chosen: their table alone, its rows headed by
      // each division, the program's method out of the tree.
      await page.click("#methods input[value=divisions]");
      await check("at the wait, with the steps by divisions", {
        shows: ["On lit les restes du dernier au premier\u202f: 11001000. " +
          "Ce sont bien les huit chiffres donnés par le programme\u202f: 11001000."],
        atLeast: { "11001000": 7 },
      });
      assert.deepEqual(
        await stepsInTree(page),
        {
          ...steps,
          groups: ["Méthode", "Tableau des divisions par 2"],
          radios: radiosOf("divisions"),
          tables: [
            "On divise le nombre par\u00a02, puis chaque quotient par\u00a02, " +
              "jusqu\u2019à obtenir un quotient de\u00a00, et on note chaque reste.",
          ],
          rowHeaders: [200, 100, 50, 25, 12, 6, 3, 1].map((number) => `${number}\u00a0÷\u00a02`),
          columnHeaders: ["Division", "Quotient", "Reste"],
        },
        size,
      );
      // The way to the steps, where a screen reader starts to read.
      await page.click("#to-steps");
      await waitFor(
        () => page.evaluate(() => document.activeElement?.id === "steps-heading"),
        () => `${size}: the steps' heading has not the focus`,
      );
      await check("in the steps, by divisions");
      await page.click("#to-console");
      await waitFor(
        () => page.evaluate(() => document.activeElement?.id === "line"),
        () => `${size}: the input has not the focus back`,
      );
      assert.deepEqual(errors, [], size);
    } finally {
      await page.close();
    }
  }
});

test("before the page's script runs, and with no script: the page's grey line, readable, and heard", async () => {
  // A context of its own, which the service worker that the other tests
  // registered does not serve.
  const context = await shared.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 900, height: 600 });
    // The page as it stands while its script has not run yet: served
    // without it.
    await page.setRequestInterception(true);
    page.on("request", async (request) => {
      if (new URL(request.url()).pathname !== "/") return request.continue();
      const html = await (await fetch(request.url())).text();
      const body = html.replace(/<script type="module">[\s\S]*?<\/script>/, "");
      assert.notEqual(body, html);
      return request.respond({ status: 200, contentType: "text/html", body });
    });
    await page.goto(shared.server.origin + "/");
    assert.deepEqual(await screen(page), ["Chargement de dec2bin…"]);
    const loading = await contrasts(page);
    assert.deepEqual([loading.measured, loading.low], [["Chargement de dec2bin…"], []]);
    // The input is there already, named, with the focus: what is typed now
    // is the first run's line.
    assert.deepEqual((await heardInTree(page)).inputs, [
      { name: "Nombre décimal à convertir, de 0 à 255", value: "", focused: true },
    ]);

    const noScript = await context.newPage();
    await noScript.setJavaScriptEnabled(false);
    await noScript.goto(shared.server.origin + "/");
    const said = "Cette page a besoin de JavaScript pour faire fonctionner dec2bin.";
    const without = await contrasts(noScript);
    assert.deepEqual([without.measured, without.low], [[said], []]);
    assert.ok((await heardInTree(noScript)).outside.includes(said), "its word that it needs scripts is not heard");
  } finally {
    await context.close();
  }
});

// The input's box as the screen shows it: `at(x, y)` is the colour of a
// pixel, in CSS pixels from the box's corner. The screenshot is decoded in
// the page itself: a tab of its own to decode it in would take the focus
// from the page, and the input's caret would start its blink again.
async function inputShown(page) {
  const clip = await page.$eval("#line", (input) => {
    const box = input.getBoundingClientRect();
    return { x: Math.floor(box.x), y: Math.floor(box.y), width: Math.ceil(box.width), height: Math.ceil(box.height) };
  });
  const png = await page.screenshot({ clip, encoding: "base64", captureBeyondViewport: false });
  const { pixels, scale } = await page.evaluate(
    async (data, width) => {
      const bytes = Uint8Array.from(atob(data), (character) => character.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const context = new OffscreenCanvas(image.width, image.height).getContext("2d");
      context.drawImage(image, 0, 0);
      return { pixels: [...context.getImageData(0, 0, image.width, image.height).data], scale: image.width / width };
    },
    png,
    clip.width,
  );
  const rowLength = Math.round(clip.width * scale);
  return {
    width: clip.width,
    height: clip.height,
    at(x, y) {
      const start = (Math.round(y * scale) * rowLength + Math.round(x * scale)) * 4;
      return pixels.slice(start, start + 3);
    },
  };
}

const distance = (one, other) => Math.max(...[0, 1, 2].map((c) => Math.abs(one[c] - other[c])));

// Where one types, as the screen shows the focused input with a line typed
// (`focused`), against the same input without the focus (`blurred`): the
// caret, the share of the rows down the middle of the input where a column
// (or two side by side, for a caret between two pixels) stands out from
// the input without the focus; and the underline, the share of the input's
// width where one of its bottom rows stands out from the input's empty
// end.
function whereOneTypes(focused, blurred) {
  const { width, height } = focused;
  let caret = 0;
  for (let x = 0; x + 1 < width; x++) {
    let rows = 0;
    let marked = 0;
    for (let y = Math.round(height / 4); y < (height * 3) / 4; y++, rows++) {
      const apart = distance(focused.at(x, y), blurred.at(x, y)) + distance(focused.at(x + 1, y), blurred.at(x + 1, y));
      if (apart > 128) marked++;
    }
    caret = Math.max(caret, marked / rows);
  }
  const background = focused.at(width - 4, height / 2);
  let underline = 0;
  for (let x = 0; x < width; x++) {
    if ([1, 2, 3].some((row) => distance(focused.at(x, height - row), background) > 128)) underline++;
  }
  return { caret, underline: underline / width };
}

// The settings crossed: forced colours (none, light, dark) and reduced
// motion, each set through Chromium's own protocol before the page loads
// (Puppeteer knows no forced colours).
const FORCED_COLOURS = { none: [], light: ["light"], dark: ["dark"] };
const MOTIONS = ["no-preference", "reduce"];

test("forced colours and reduced motion: the focused input shows where one types, at every look", async () => {
  for (const [forced, scheme] of Object.entries(FORCED_COLOURS)) {
    for (const motion of MOTIONS) {
      const setting = `forced colours ${forced}, motion ${motion}`;
      const features = [{ name: "prefers-reduced-motion", value: motion }];
      if (scheme.length > 0) {
        features.push({ name: "forced-colors", value: "active" }, { name: "prefers-color-scheme", value: scheme[0] });
      }
      let session;
      const { page } = await openAtPrompt(shared.browser, shared.server.origin + "/", {
        async prepare(page) {
          session = await page.createCDPSession();
          await session.send("Emulation.setEmulatedMedia", { features });
        },
      });
      try {
        const media = await page.evaluate(() =>
          ["(forced-colors: active)", "(prefers-color-scheme: dark)", "(prefers-reduced-motion: reduce)"].map(
            (query) => matchMedia(query).matches,
          ),
        );
        assert.deepEqual(media, [scheme.length > 0, scheme[0] === "dark", motion === "reduce"], setting);
        await page.keyboard.type("20");
        await page.$eval("#line", (input) => input.blur());
        const blurred = await inputShown(page);
        await page.$eval("#line", (input) => input.focus());
        // Looks over more than a blink of a caret that would blink: it
        // shows at each, still.
        for (let look = 0; look < 6; look++) {
          const { caret, underline } = whereOneTypes(await inputShown(page), blurred);
          assert.ok(caret > 0.9, `${setting}, look ${look}: a caret of ${(caret * 100).toFixed(0)}%`);
          assert.ok(underline > 0.9, `${setting}, look ${look}: an underline of ${(underline * 100).toFixed(0)}%`);
          await sleep(250);
        }
      } finally {
        await session.detach();
        await page.close();
      }
    }
  }
});

testHomeLeftAlone(shared);
