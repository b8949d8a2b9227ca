// The web page with no network, and as an app to install, in headless
// Chromium: its manifest, the copy that its service worker keeps after one
// visit, and a new version of the site taking over at the next visit
// online, from this build's worker or an earlier release's, whose copy it
// drops. "No network" is the site's server closed, connections and all.
//
//     node offline_test.mjs --site SITE --site-files LIST --chromium CHROMIUM
//                           --cmake CMAKE --zopfli ZOPFLI
//                           --node-modules NODE_MODULES --scratch SCRATCH

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { test } from "node:test";
import { isDeepStrictEqual } from "node:util";

import { serve } from "./local_browser.mjs";
import {
  HEADING,
  PROMPT,
  STEPS_SHOWN,
  SUM_200,
  WAIT,
  heard,
  openAtPrompt,
  options,
  sharedBrowsers,
  testHomeLeftAlone,
  transcript,
  waitFor,
  waitForLastLine,
} from "./page.mjs";

// What writes a site's page, with its style and script, and its service
// worker, as the build does.
const web = (file) => fileURLToPath(new URL(`../../web/${file}`, import.meta.url));
const PAGE_HTML = web("page_html.mjs");
const SERVICE_WORKER_SCRIPT = web("service_worker.cmake");
// And what writes each file's compressed copies beside it, with zopfli.
const precompress = (...files) => execFileSync(process.execPath, [web("precompress.mjs"), options.zopfli, ...files]);

const shared = sharedBrowsers({ serveSite: false });

// A visit to the site at `url` in a browser context of its own, as a new
// visitor's, once the page is at its prompt and its service worker holds
// the page's copy: resolves with the page, and the names of the copies kept.
async function visit(context, url) {
  const opened = await openAtPrompt(context, url);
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
  assert.deepEqual((await transcript(page)).slice(-6),
    ["200", HEADING, "11001000", SUM_200, STEPS_SHOWN, WAIT].map(heard));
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
    assert.match(fields.name, /décimal de\u00a00\u00a0à\u00a0255/);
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

// Put into a page before its own scripts: records, as the page registers
// its service worker, how many frames the browser had run since the
// console first held `prompt` (it counts two: 0, 1, or 2 for two or
// more), or "before the prompt".
function watchRegistration(prompt) {
  let frames = "before the prompt";
  const count = () => {
    frames++;
    if (frames < 2) requestAnimationFrame(count);
  };
  new MutationObserver((_, observer) => {
    if (!(document.getElementById("console")?.textContent ?? "").includes(prompt)) return;
    observer.disconnect();
    frames = 0;
    requestAnimationFrame(count);
  }).observe(document, { childList: true, subtree: true, characterData: true });
  const register = ServiceWorkerContainer.prototype.register;
  ServiceWorkerContainer.prototype.register = function (...args) {
    window.framesAtRegistration = frames;
    return register.apply(this, args);
  };
}
// What watchRegistration recorded, once the page has registered its worker.
const registration = async (page) =>
  (
    await waitFor(
      () => page.evaluate(() => "framesAtRegistration" in window && [window.framesAtRegistration]),
      () => "the page did not register its service worker",
    )
  )[0];

// Registered sooner, the worker's script and its first fetches of the site
// take the processor from the prompt's first drawing.
test("the page keeps its copy once the frame after the prompt's first drawing has run", async () => {
  const server = await serve(options.site);
  const context = await shared.browser.createBrowserContext();
  try {
    const prepare = (page) => page.evaluateOnNewDocument(watchRegistration, PROMPT);
    const { page, errors } = await openAtPrompt(context, server.origin + "/", { prepare });
    assert.equal(await registration(page), 2);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    server.close();
  }
});

// A tab out of sight draws no frames: the copy cannot wait for one.
test("in a tab out of sight, the page keeps its copy all the same", async () => {
  const server = await serve(options.site);
  const context = await shared.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(watchRegistration, PROMPT);
    await (await context.newPage()).bringToFront();
    await page.goto(server.origin + "/", { waitUntil: "load" });
    assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
    // With no frame run since the prompt, or none since it came.
    assert.ok([0, "before the prompt"].includes(await registration(page)), "the page waited for a frame");
    await waitFor(
      () => page.evaluate(async () => (await navigator.serviceWorker.ready).active !== null),
      () => "the service worker did not start",
    );
  } finally {
    await context.close();
    server.close();
  }
});

// The site's files, as the build lists them.
const SITE_FILES = fs.readFileSync(options["site-files"], "utf8").split("\n").filter(Boolean);

// The style and the script that the page at `file` holds, as the build
// wrote them in.
function styleAndScript(file) {
  const page = fs.readFileSync(file, "utf8");
  const text = (name) => page.match(new RegExp(`<${name}[^>]*>([^]*?)</${name}>`))[1];
  return { style: text("style"), script: text("script") };
}

// Version B of the site, in the scratch folder under `name`: the same site
// with its title, its style and its script changed, its page written anew
// with their SHA-256 in its policy, and its service worker written anew,
// each with its compressed copies, as a build of it would. A file that an
// older build left in the folder lies beside it.
function makeVersionB(name) {
  const versionB = path.join(options.scratch, name);
  fs.cpSync(options.site, versionB, { recursive: true });
  const bundles = path.join(options.scratch, `${name}-bundles`);
  fs.mkdirSync(bundles, { recursive: true });
  const { style, script } = styleAndScript(path.join(options.site, "index.html"));
  const [styleFile, scriptFile] = ["page.css", "page.js"].map((file) => path.join(bundles, file));
  fs.writeFileSync(styleFile, `${style}body{--version:b}\n`);
  fs.writeFileSync(scriptFile, `${script}// Version B.\n`);
  const index = path.join(versionB, "index.html");
  execFileSync(process.execPath, [PAGE_HTML, web("index.html"), styleFile, scriptFile, index]);
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>", "<title>B "));
  fs.writeFileSync(path.join(versionB, "page.js"), "// An older build's script.\n");
  execFileSync(options.cmake, [`-DSITE=${versionB}`, `-DNAMES=${options["site-files"]}`, "-P", SERVICE_WORKER_SCRIPT]);
  precompress(...["index.html", "service_worker.js"].map((file) => path.join(versionB, file)));
  return versionB;
}

// Each address in the copy `name`, relative to the site, with the SHA-256 of
// the file kept for it.
function copyContent(page, name) {
  return page.evaluate(async (copyName) => {
    const copy = await caches.open(copyName);
    const content = {};
    for (const request of await copy.keys()) {
      const digest = await crypto.subtle.digest("SHA-256", await (await copy.match(request)).arrayBuffer());
      const address = new URL(request.url).pathname.slice(1) || "./";
      content[address] = Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, "0")).join("");
    }
    return content;
  }, name);
}

// What the copy of the site in `folder` should hold: every file that the
// build lists but the worker, and the folder's own address for its index.
function expectedCopy(folder) {
  const sum = (name) => crypto.createHash("sha256").update(fs.readFileSync(path.join(folder, name))).digest("hex");
  const names = SITE_FILES.filter((name) => name !== "service_worker.js");
  return Object.fromEntries([...names, "./"].map((name) => [name, sum(name === "./" ? "index.html" : name)]));
}

test("a new version takes over at the next visit online, and only its copy is kept", async () => {
  const versionB = makeVersionB("version-b");
  const server = await serve(options.site);
  const context = await shared.browser.createBrowserContext();
  try {
    const a = await visit(context, server.origin + "/");
    assert.equal(a.copies.length, 1);
    await a.page.close();

    // The next visit online uses version B's files, while its worker
    // makes B's copy, and takes over once A's pages have closed.
    server.serveFrom(versionB);
    const inUse = (page) => page.evaluate(() => [document.title.startsWith("B "),
      getComputedStyle(document.body).getPropertyValue("--version").trim()]);
    const b = await visit(context, server.origin + "/");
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

test("a new version's copy holds its own files, where the browser kept the old ones", async () => {
  // Each file may be kept ten minutes without asking again: the browser's
  // own cache still holds version A's files when B's worker installs.
  const versionB = makeVersionB("version-b-kept");
  const server = await serve(options.site, { maxAge: 600 });
  const context = await shared.browser.createBrowserContext();
  try {
    const a = await visit(context, server.origin + "/");
    await a.page.close();
    server.serveFrom(versionB);
    const b = await openAtPrompt(context, server.origin + "/");
    await b.page.close();
    const copies = await newWorkersCopies(context, server.origin, a.copies);
    assert.equal(copies.length, 1);

    // Offline, with the browser's own cache emptied, the page is B's copy
    // alone: each of its files is B's, and the copy holds nothing else.
    server.close();
    const later = await context.newPage();
    const client = await later.createCDPSession();
    await client.send("Network.clearBrowserCache");
    await later.goto(server.origin + "/", { waitUntil: "load" });
    await waitForLastLine(later, PROMPT);
    assert.deepEqual(await copyContent(later, copies[0]), expectedCopy(versionB));
    assert.ok((await later.title()).startsWith("B "));
    await convert(later);
  } finally {
    await context.close();
    server.close();
  }
});

// The site, in the scratch folder under `name`, with its page changed on
// the way, as a cache between the site and the browser might hand out a
// file that is not this version's: its worker still lists the file that
// the build made.
function makeChangedOnTheWay(name) {
  const site = path.join(options.scratch, name);
  fs.cpSync(options.site, site, { recursive: true });
  const index = path.join(site, "index.html");
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>", "<title>Changée "));
  precompress(index);
  return site;
}

test("a file that is not the one the build made keeps the worker from installing, and no copy is kept", async () => {
  const server = await serve(makeChangedOnTheWay("changed-on-the-way"));
  const context = await shared.browser.createBrowserContext();
  try {
    const { page } = await openAtPrompt(context, server.origin + "/");
    // The page's worker, followed to the end of its install: registering
    // the same script again joins the install under way, or makes another.
    const [state, copies] = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.register("service_worker.js");
      const worker = registration.installing ?? registration.waiting ?? registration.active;
      const ended = () => worker.state === "redundant" || worker.state === "activated";
      if (!ended()) {
        await new Promise((resolve) => worker.addEventListener("statechange", () => ended() && resolve()));
      }
      return [worker.state, await caches.keys()];
    });
    assert.deepEqual([state, copies], ["redundant", []]);
    // Online, the page works all the same.
    await convert(page);
  } finally {
    await context.close();
    server.close();
  }
});

test("two sites under one host each keep their own copy", async () => {
  const host = path.join(options.scratch, "host");
  for (const folder of ["dec2bin", "dec2bin-test"]) {
    fs.cpSync(options.site, path.join(host, folder), { recursive: true });
  }
  const server = await serve(host);
  const context = await shared.browser.createBrowserContext();
  try {
    const first = await visit(context, `${server.origin}/dec2bin/`);
    await first.page.close();
    const second = await visit(context, `${server.origin}/dec2bin-test/`);
    await second.page.close();
    assert.equal(second.copies.length, 2);

    server.close();
    const { page } = await openAtPrompt(context, `${server.origin}/dec2bin/`);
    await convert(page);
  } finally {
    await context.close();
    server.close();
  }
});

// The workers of earlier releases of the page, as they were
// (earlier_workers/README.md), each with what its build was given besides
// the folder, and whether two sites of the same files under one host shared
// one copy. The first named their copy "dec2bin-" and sixteen hexadecimal
// digits, the same under any scope; the later ones "dec2bin <scope> ...".
const EARLIER_WORKERS = fileURLToPath(new URL("earlier_workers/", import.meta.url));
const EARLIER_RELEASES = [
  { commit: "84ff5c8", definitions: [], sharedCopy: true },
  { commit: "db1e02d", definitions: [`-DNAMES=${options["site-files"]}`], sharedCopy: false },
];

// The site as an earlier release's build made it, in `folder`: the site's
// files, and that release's service worker for them.
function writeEarlierSite({ commit, definitions }, folder) {
  fs.mkdirSync(folder, { recursive: true });
  for (const name of SITE_FILES.filter((one) => one !== "service_worker.js")) {
    fs.copyFileSync(path.join(options.site, name), path.join(folder, name));
  }
  const script = path.join(EARLIER_WORKERS, commit, "service_worker.cmake");
  execFileSync(options.cmake, [`-DSITE=${folder}`, ...definitions, "-P", script]);
}

// The name of the copy that the worker in `folder`, of this build's kind,
// makes for the site at `url`.
function copyName(folder, url) {
  const worker = fs.readFileSync(path.join(folder, "service_worker.js"), "utf8");
  return `dec2bin ${url} ${worker.match(/const SITE_VERSION ?= ?"([0-9a-f]{16})"/)[1]}`;
}

// Every copy kept under the origin of `observer`, a page that no worker
// controls: each copy's name, with the address of each file in it and that
// file's SHA-256. Only once the workers of the sites at `urls` have settled,
// each active with none to come, and the copies `made` exist: no worker
// drops a copy then, which reading it would bring back empty. Else null.
function settledCopies(observer, urls, made = []) {
  return observer.evaluate(
    async (scopes, names) => {
      for (const scope of scopes) {
        const registration = await navigator.serviceWorker.getRegistration(scope);
        const active = registration?.active?.state === "activated";
        if (!active || registration.waiting || registration.installing) return null;
      }
      for (const name of names) if (!(await caches.has(name))) return null;
      const hex = (bytes) => Array.from(new Uint8Array(bytes), (byte) => byte.toString(16).padStart(2, "0")).join("");
      const copies = {};
      for (const name of await caches.keys()) {
        const copy = await caches.open(name);
        copies[name] = {};
        for (const request of await copy.keys()) {
          const content = await (await copy.match(request)).arrayBuffer();
          copies[name][request.url] = hex(await crypto.subtle.digest("SHA-256", content));
        }
      }
      return copies;
    },
    urls,
    made,
  );
}

// Of `copies`, the files of the site at `url` alone, by copy; a copy that
// holds none of them is left out.
function filesOf(copies, url) {
  const kept = {};
  for (const [name, files] of Object.entries(copies)) {
    const inFolder = (address) => address.startsWith(url) && !address.slice(url.length).includes("/");
    const own = Object.entries(files).filter(([address]) => inFolder(address));
    if (own.length > 0) kept[name] = Object.fromEntries(own);
  }
  return kept;
}

// What the copy of the site in `folder`, served at `url`, should hold, by
// address.
const expectedFiles = (folder, url) =>
  Object.fromEntries(Object.entries(expectedCopy(folder)).map(([name, sum]) => [new URL(name, url).href, sum]));

// The update of each site in turn, from an earlier release to this build's
// version B, with two sites of the same files under one host: each update
// drops the earlier copy of its own site, whatever its name, and leaves the
// other site's copy as it was, shared or not. Then both open offline as B.
for (const earlier of EARLIER_RELEASES) {
  test(`an update from the worker of ${earlier.commit} drops its copy, and no other site's`, async () => {
    const host = path.join(options.scratch, `from-${earlier.commit}`);
    const sites = ["dec2bin", "dec2bin-test"];
    for (const site of sites) writeEarlierSite(earlier, path.join(host, site));
    // The page that looks at the copies, outside both sites' scopes.
    fs.writeFileSync(path.join(host, "index.html"), "<!doctype html><title>copies</title>\n");
    const versionB = makeVersionB(`version-b-from-${earlier.commit}`);
    const server = await serve(host);
    const context = await shared.browser.createBrowserContext();
    const urls = sites.map((site) => `${server.origin}/${site}/`);
    try {
      for (const url of urls) await (await visit(context, url)).page.close();
      const observer = await context.newPage();
      await observer.goto(server.origin + "/", { waitUntil: "load" });
      let copies = await waitFor(
        () => settledCopies(observer, urls),
        () => "the earlier release's workers did not settle",
      );
      // Each site's files, by the copy that holds them.
      const expected = urls.map((url) => filesOf(copies, url));
      for (const [i, url] of urls.entries()) {
        assert.deepEqual(Object.values(expected[i]), [expectedFiles(path.join(host, sites[i]), url)]);
      }
      assert.equal(Object.keys(copies).length, earlier.sharedCopy ? 1 : 2, Object.keys(copies).join(", "));

      for (const [i, url] of urls.entries()) {
        // Version B online, at the next visit; its worker takes over once
        // the page of the earlier version has closed.
        const folder = path.join(host, sites[i]);
        fs.rmSync(folder, { recursive: true });
        fs.cpSync(versionB, folder, { recursive: true });
        const name = copyName(folder, url);
        await (await visit(context, url)).page.close();
        expected[i] = { [name]: expectedFiles(folder, url) };
        copies = await waitFor(
          async () => {
            const seen = await settledCopies(observer, urls, [name]);
            return seen && isDeepStrictEqual(filesOf(seen, url), expected[i]) && seen;
          },
          async () =>
            `${url} kept its files elsewhere than in ${name}:\n` +
            JSON.stringify(await settledCopies(observer, urls), null, 1),
          // The browser takes its time: about 3 s here on a quiet machine.
          30_000,
        );
        // The other site's copy is as it was, and no copy holds anything else.
        assert.deepEqual(urls.map((other) => filesOf(copies, other)), expected);
        const names = new Set(expected.flatMap((files) => Object.keys(files)));
        assert.deepEqual(Object.keys(copies).sort(), [...names].sort());
      }
      await observer.close();

      // With no network, each site opens as B, from its own copy.
      server.close();
      for (const url of urls) {
        const { page, errors } = await openAtPrompt(context, url);
        assert.ok((await page.title()).startsWith("B "), `${url} opens as version B`);
        await convert(page);
        assert.deepEqual(errors, []);
        await page.close();
      }
    } finally {
      await context.close();
      server.close();
    }
  });
}

testHomeLeftAlone(shared);
