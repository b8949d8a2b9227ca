// The web page with no network, and as an app to install, in headless
// Chromium: its manifest, the copy that its service worker keeps after one
// visit, and a new version of the site taking over at the next visit
// online. "No network" is the site's server closed, connections and all.
//
//     node offline_test.mjs --site SITE --chromium CHROMIUM --cmake CMAKE
//                           --node-modules NODE_MODULES --scratch SCRATCH

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { test } from "node:test";

import { serve } from "./local_browser.mjs";
import {
  HEADING,
  PROMPT,
  WAIT,
  openAtPrompt,
  options,
  sharedChromium,
  testHomeLeftAlone,
  transcript,
  waitFor,
  waitForLastLine,
} from "./page.mjs";

// What writes a site's service worker, as the build does.
const SERVICE_WORKER_SCRIPT = fileURLToPath(new URL("../../web/service_worker.cmake", import.meta.url));

const shared = sharedChromium({ serveSite: false });

// A visit to the site in a browser context of its own, as a new visitor's,
// once the page is at its prompt and its service worker holds the page's
// copy: resolves with the page, and the names of the copies kept.
async function visit(context, origin) {
  const opened = await openAtPrompt(context, origin + "/");
  const copies = await waitFor(
    () =>
      opened.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const names = await caches.keys();
        return registration.active?.state === "activated" && navigator.serviceWorker.controller && names;
      }),
    () => "the service worker did not take over",
  );
  return { ...opened, copies };
}

// The copies kept, once the active service worker of the site in `context`
// holds none of `oldCopies` and none waits: seen from a page that bypasses
// the workers, and so keeps none of them in use.
async function newWorkersCopies(context, origin, oldCopies) {
  const observer = await context.newPage();
  try {
    await observer.setBypassServiceWorker(true);
    await observer.goto(origin + "/", { waitUntil: "load" });
    return await waitFor(
      () =>
        observer.evaluate(async (old) => {
          const registration = await navigator.serviceWorker.getRegistration();
          const names = await caches.keys();
          const settled = registration?.active?.state === "activated" && !registration.waiting;
          return settled && !old.some((name) => names.includes(name)) && names;
        }, oldCopies),
      () => "version B's worker did not take over, or A's copy is still kept",
      // The browser takes its time: about 3 s here on a quiet machine.
      30_000,
    );
  } finally {
    await observer.close();
  }
}

// Converts 200 on the page, which is at its prompt.
async function convert(page) {
  await page.keyboard.type("200\n");
  await waitForLastLine(page, WAIT);
  assert.deepEqual((await transcript(page)).slice(-4), ["200", HEADING, "11001000", WAIT]);
}

test("the manifest makes the page an app that installs, in French", async () => {
  const server = await serve(options.site);
  const { page, errors } = await openAtPrompt(shared.browser, server.origin + "/");
  try {
    const client = await page.createCDPSession();
    const manifest = await client.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);
    const fields = JSON.parse(manifest.data);
    assert.equal(fields.lang, "fr");
    assert.equal(fields.short_name, "dec2bin");
    assert.match(fields.name, /decimal de 0 a 255/);
    assert.equal(fields.display, "standalone");
    assert.equal(fields.start_url, "./");
    assert.ok(fields.theme_color && fields.background_color);
    assert.deepEqual((await client.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    await client.detach();
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
    server.close();
  }
});

test("after one visit, the page opens and converts with no network", async () => {
  const server = await serve(options.site);
  const context = await shared.browser.createBrowserContext();
  try {
    const { page } = await visit(context, server.origin);
    server.close();
    await page.reload({ waitUntil: "load" });
    await waitForLastLine(page, PROMPT);
    await convert(page);
  } finally {
    await context.close();
    server.close();
  }
});

test("a new version takes over at the next visit online, and only its copy is kept", async () => {
  // Version B: the same site with its title and style changed, and its
  // service worker written anew, as a build of it would.
  const versionB = path.join(options.scratch, "version-b");
  fs.cpSync(options.site, versionB, { recursive: true });
  const index = path.join(versionB, "index.html");
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>", "<title>B "));
  fs.appendFileSync(path.join(versionB, "style.css"), "body { --version: b; }\n");
  execFileSync(options.cmake, [`-DSITE=${versionB}`, "-P", SERVICE_WORKER_SCRIPT]);

  const server = await serve(options.site);
  const context = await shared.browser.createBrowserContext();
  try {
    const a = await visit(context, server.origin);
    assert.equal(a.copies.length, 1);
    await a.page.close();

    // The next visit online uses version B's files, while its worker
    // makes B's copy, and takes over once A's pages have closed.
    server.serveFrom(versionB);
    const inUse = (page) => page.evaluate(() => [document.title.startsWith("B "),
      getComputedStyle(document.body).getPropertyValue("--version").trim()]);
    const b = await visit(context, server.origin);
    assert.deepEqual(await inUse(b.page), [true, "b"], "version B's files are in use");
    await convert(b.page);
    await b.page.close();

    // Once A's last page has closed, B's worker takes over and drops A's
    // copy, which a later visit then finds alone.
    const copies = await newWorkersCopies(context, server.origin, a.copies);
    const later = await openAtPrompt(context, server.origin + "/");
    assert.deepEqual(await later.page.evaluate(() => caches.keys()), copies);
    assert.notDeepEqual(copies, a.copies);

    // And with no network, version B opens from its own copy.
    server.close();
    await later.page.reload({ waitUntil: "load" });
    await waitForLastLine(later.page, PROMPT);
    assert.deepEqual(await inUse(later.page), [true, "b"], "version B's files are kept");
    await convert(later.page);
    assert.deepEqual([...a.errors, ...b.errors, ...later.errors], []);
  } finally {
    await context.close();
    server.close();
  }
});

testHomeLeftAlone(shared);
